/*
 * Lets an attachment save itself into a caller's function by handing it a COM stream whose Write
 * calls that function. SaveAttachmentThrough builds the stream, ties it to the sink and joins
 * three results into one: the call's HRESULT, the attachment's success flag and the stream's
 * failure mark.
 */
#include "app/helpers/AttachmentSave.h"

#include "middleware/interfaces/IZavAnhang.h"
#include "platform/com/StreamInterfaces.h"

namespace {

class CSinkStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream>>;
  // Borrowed from the caller of SaveAttachmentThrough, so it must not be used after that call
  // ends.
  const std::function<bool(const void*, std::size_t)>* sink = nullptr;
  bool failed = false;

  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void* data, ULONG size, ULONG* written) override {
    const bool ok = sink && (*sink)(data, size);
    // Stays set once a block was refused, even if later blocks succeed; the final result then no
    // longer depends on the attachment reporting the failed Write.
    failed = failed || !ok;
    if (written) *written = ok ? size : 0;
    return ok ? S_OK : E_FAIL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  // Succeeds because Write passes each block on at once and nothing is buffered here.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

} // namespace

bool SaveAttachmentThrough(IZavAnhang* attachment, const CString& format,
                           const std::function<bool(const void* data, std::size_t size)>& sink) {
  if (!attachment) return false;
  CComPtr<CComObject<CSinkStream>> stream;
  if (FAILED(zav::com::MakeObject<CSinkStream>(stream))) return false;
  stream->sink = &sink;
  UINT length = 0, received = 0;
  LONG success = 0;
  const HRESULT hr = attachment->Save(CComBSTR(format), stream.get(), &length, &received, &success);
  return SUCCEEDED(hr) && success && !stream->failed;
}
