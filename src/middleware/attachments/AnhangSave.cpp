// Saving an attachment in a format to the caller's stream: the preview bytes
// the attachment holds from the cache, else what the server answers (its
// bytes, what the list loaded from the answer's address, or the address
// itself streamed into the stream).
#include "middleware/attachments/Anhang.h"

namespace {


// The count the stream took.
ULONG WriteAll(IStream* stream, const std::vector<BYTE>& bytes) {
  ULONG written = 0;
  if (!bytes.empty() && FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written))) return written;
  return written;
}

} // namespace

HRESULT CAnhang::Save(BSTR format, IStream* stream, UINT* dataLength, UINT* recDataLength, LONG* success) {
  if (!stream || !success || !dataLength || !recDataLength) return E_POINTER;
  *success = 1;
  const CString word = FormatWordOf(format);
  try {
    const HeldHost host = Host();
    {
      std::lock_guard lock(m_PictureLock);
      if (Slot* slot = SlotOf(word); slot && slot->hasData) {
        // The held preview goes out as it is; a stream that takes less of it
        // makes the save a failed one.
        const CString line = CString(u"CAnhang::Save strFormat == ANHANGFORMAT_BILD_") + word;
        if (host) host->Log(CString::Formatted(u"%s Size: %d", line.str(), static_cast<int>(slot->data.size())), false);
        const ULONG written = WriteAll(stream, slot->data);
        if (host) host->Log(CString::Formatted(u"%s Written: %d", line.str(), static_cast<int>(written)), false);
        if (written != slot->data.size()) *success = 0;
        return S_OK;
      }
    }
    if (!host || !host->HasConnection()) {
      *success = 0;
      return S_OK;
    }
    const AnhangHit hit = host->HitData();
    AnhangRequest request;
    request.dataLength = dataLength;
    request.recDataLength = recDataLength;
    // A web address goes chunk by chunk into the stream below, never whole
    // into memory; a file or FTP address within the bound of any content.
    request.loadWebUrls = false;
    request.maxUrlBytes = zav::anhang::kMaxContentBytes;
    host->Log(u"CAnhang::Save fetching Image ", false);
    const std::optional<std::vector<AnhangImage>> images =
        host->GetImage({IdFor(hit, word, host->PdfQuality(word))}, request);
    if (!images) {
      *success = 0;
      return S_OK;
    }
    host->Log(u"CAnhang::Save fetching Image S_OK", false);
    if (images->empty()) return S_OK;
    const AnhangImage& first = images->front();
    bool isHttp = false, isHttps = false;
    const CString url = NormalizedAddress(first.url);
    if (first.data.empty() && first.loaded.empty() && first.hasUrl) {
      host->Log(CString(u"CAnhang::Save CheckHttp ") + url, false);
      CheckHttp(url, isHttp, isHttps);
    }
    if (first.loaded.empty() && (isHttp || isHttps)) {
      // A failed or short transfer is a failed save: the caller's file is not whole.
      host->Log(CString(u"CAnhang::Save LoadFromUrl ") + url, false);
      const CString wert = WertOf(word).value_or(CString());
      if (!LoadFromUrl(*host.get(), wert, url, isHttps, nullptr, stream, dataLength, recDataLength)) *success = 0;
      return S_OK;
    }
    // What the list loaded from the answer's address, else the answer's own bytes.
    const bool fromUrl = !first.loaded.empty();
    const std::vector<BYTE>& bytes = fromUrl ? first.loaded : first.data;
    const CString line = fromUrl ? CString(u"CAnhang::Save writeUrlImage") : CString(u"CAnhang::Save write on buffer");
    host->Log(CString::Formatted(u"%s Size: %d", line.str(), static_cast<int>(bytes.size())), false);
    const ULONG written = WriteAll(stream, bytes);
    host->Log(CString::Formatted(u"%s Written: %d", line.str(), static_cast<int>(written)), false);
    if (written != bytes.size()) {
      host->Log(line + u" FAILED", false);
      *success = 0;
    }
  } catch (const std::exception&) {
    *success = 0;
  }
  return S_OK;
}
