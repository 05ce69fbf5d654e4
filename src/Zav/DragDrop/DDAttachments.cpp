#include "DragDrop/DDAttachments.h"

#include "DragDrop/DropFolder.h"

#include "Controls/pictures/DibPainter.h"
#include "Output/TripString.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <unistd.h>

#include <cerrno>

namespace {

QString Qt16(const CComBSTR& text) {
  return text.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.m_str)) : QString();
}

// A write-only stream into an open file: what an attachment saves itself into.
class CDropFileStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream>>;
  int fd = -1;
  bool failed = false;

  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void* data, ULONG size, ULONG* written) override {
    const bool ok = WriteAll(fd, data, size);
    failed = failed || !ok;
    if (written) *written = ok ? size : 0;
    return ok ? S_OK : E_FAIL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

} // namespace

std::vector<CComPtr<IZavAnhang>> AttachmentsOf(IZavTreffer* hit) {
  std::vector<CComPtr<IZavAnhang>> out;
  LONG count = 0;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&count))) return out;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavAnhang> attachment;
    if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment) out.push_back(attachment);
  }
  return out;
}

QString AttachmentType(IZavAnhang* attachment) {
  CComBSTR kind;
  return attachment && SUCCEEDED(attachment->get_m_Typ(&kind)) ? Qt16(kind).trimmed().toUpper() : QString();
}

QString AttachmentFormats(IZavAnhang* attachment) {
  CComBSTR formats;
  return attachment && SUCCEEDED(attachment->GetFormats(&formats)) ? Qt16(formats) : QString();
}

QString TrefferTitle(IZavTreffer* hit) {
  CComBSTR title;
  if (!hit || FAILED(hit->get_m_Titel(&title))) return {};
  CTripString parsed;
  parsed.Parse(CString(Qt16(title).toStdU16String()), nullptr);
  return QString::fromStdU16String(parsed.ToPlainText(0).str()).simplified();
}

bool HasAttachmentFormat(IZavTreffer* hit, const QString& format) {
  if (format.isEmpty()) return false;
  for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit))
    if (AttachmentFormats(attachment).contains(format)) return true;
  return false;
}

QImage AttachmentImage(IZavAnhang* attachment, const QString& format) {
  if (!attachment || format.isEmpty()) return {};
  CComPtr<IPicture> picture;
  if (FAILED(attachment->get_m_Image(CComBSTR(CString(format.toStdU16String())), 0, RECT{}, 0, 0, &picture)) || !picture)
    return {};
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return {};
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

bool SaveAttachmentFile(IZavAnhang* attachment, const QString& format, const QString& path) {
  if (!attachment) return false;
  const int fd = OpenDropFile(path);
  if (fd < 0) return false;
  CComPtr<CComObject<CDropFileStream>> stream;
  bool saved = false;
  if (SUCCEEDED(zav::com::MakeObject<CDropFileStream>(stream))) {
    stream->fd = fd;
    UINT length = 0, received = 0;
    LONG success = 0;
    const HRESULT hr =
        attachment->Save(CComBSTR(CString(format.toStdU16String())), stream.get(), &length, &received, &success);
    saved = SUCCEEDED(hr) && success && !stream->failed;
  }
  return ::close(fd) == 0 && saved;
}
