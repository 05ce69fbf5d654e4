#include "app/procedures/DownloadAttachment.h"

#include "app/trace/TraceLog.h"
#include "platform/WinError.h"

#include <cerrno>
#include <unistd.h>

namespace {

// The download's progress lines belong to the debug-mode log.
void DebugLine(const CString& line) { WriteDebugModeLog(line); }

} // namespace

bool DeleteDownloadTarget(const CString& path, DWORD& error) {
  if (::unlink(path.ToUtf8().c_str()) == 0) return true;
  // A file that cannot go because something holds it is the sharing case;
  // everything else (missing, no right) ends the search for a free name.
  error = (errno == EBUSY || errno == ETXTBSY) ? kErrorSharingViolation
          : errno == ENOENT                     ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND)
                                                : static_cast<DWORD>(ERROR_ACCESS_DENIED);
  return false;
}

CString FreeAttachmentFileName(CString path, const DeleteFileFn& deleteFile) {
  DebugLine(u"Start DownloadAttachment - DeleteFile");
  for (int n = 1; n <= 10; ++n) {
    DWORD error = 0;
    if (deleteFile(path, error) || error != kErrorSharingViolation) break;
    const CString index = CString::Formatted(u"(%d)", n + 1);
    DebugLine(CString(u"strIndex: ") + index);
    // Only the file name's own extension counts: a dot in a folder name or
    // at the start of a hidden file's name would put the number elsewhere.
    const std::size_t slash = path.str().rfind(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = path.str().rfind(u'.');
    if (dot != std::u16string::npos && dot > nameStart) {
      DebugLine(u"strAttFileName.Insert");
      path.str().insert(dot, index.str());
    } else {
      DebugLine(u"strAttFileName.Append");
      path += index;
    }
  }
  return path;
}

DWORD ThreadDownloadAttachment(const DownloadAttachmentArgs& args, CSemaphore*) {
  IAttachmentSave* const attachment = args.attachment;
  IZavStream* const stream = args.stream;
  DWORD* const errorResult = args.errorResult;
  auto setResult = [&](DWORD code) {
    if (errorResult) *errorResult = code;
  };
  setResult(0);
  try {
    if (!attachment || !stream) zav::com::Check(E_POINTER);
    const CString path = FreeAttachmentFileName(args.path);
    DebugLine(CString(u"pstrStream->Open (") + path + u")");
    zav::com::Check(stream->Open(CComBSTR(path), kStreamModeCreate | kStreamModeWrite));
    DebugLine(CString(u"ptrAttachment->Save(") + args.format + u")");
    LONG success = 0;
    zav::com::Check(attachment->Save(CComBSTR(args.format), stream, args.written, args.received, &success));
    if (!success) {
      // A save that failed without a reason is taken for a full disk.
      const DWORD code = GetLastError();
      DebugLine(CString::Formatted(u"ptrAttachment->Save ERROR: 0x%x", code));
      if (code == 0) DebugLine(u"ptrAttachment->Save ERROR: ERROR_DISK_FULL");
      setResult(code ? code : kErrorDiskFull);
    }
    zav::com::Check(stream->Close());
  } catch (const _com_error& error) {
    WriteTraceLog(CString(u"Download attachment error: ") + error.ErrorMessage(), kTraceGeneral);
    const DWORD code = GetLastError();
    // A failure is never reported as success.
    setResult(code ? code : static_cast<DWORD>(ERROR_WRITE_FAULT));
    if (stream) stream->Close();
  }
  return 0;
}
