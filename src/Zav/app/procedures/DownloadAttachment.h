#pragma once
// The one-shot download of an attachment into a file, started on the search
// thread table (key kThreadDownloadAttachment) while the caller shows its
// progress from the two counters: the old file is removed first (a file in
// use elsewhere makes the name gain "(2)", "(3)", …), the middleware's stream
// is opened for writing and the attachment saves itself into it. The caller
// reads the error result (0: success) once the thread has ended.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavStream.h"

#include <functional>

constexpr DWORD kErrorSharingViolation = 32;
constexpr DWORD kErrorDiskFull = 112;

// What the download needs of an attachment: to save itself into a stream.
class IAttachmentSave {
 public:
  virtual ~IAttachmentSave() = default;
  // success is set to 0 when it fails (the reason in the thread's last error).
  virtual HRESULT Save(BSTR format, IZavStream* stream, LONG* written, LONG* received, LONG* success) = 0;
};

// Removes the file at path; false with the error when it stays.
using DeleteFileFn = std::function<bool(const CString& path, DWORD& error)>;
bool DeleteDownloadTarget(const CString& path, DWORD& error);

// The name to write to: the path once its old file is gone or missing; while
// another program holds the file, the name gains "(n)" before its extension
// (or at its end), n = 2 … 11, the numbers adding up as they did.
CString FreeAttachmentFileName(CString path, const DeleteFileFn& deleteFile = DeleteDownloadTarget);

// What the download works with: the attachment and the stream are borrowed,
// like the result and the two counters the caller reads (all kept until the
// thread has ended).
struct DownloadAttachmentArgs {
  IAttachmentSave* attachment = nullptr;
  CString path;
  IZavStream* stream = nullptr;
  DWORD* errorResult = nullptr;
  LONG* written = nullptr;
  LONG* received = nullptr;
  CString format;
};
class CSemaphore;
// Started without a barrier.
DWORD ThreadDownloadAttachment(const DownloadAttachmentArgs& args, CSemaphore* barrier);
