// The attachment's pictures: the request in a format (charged or as a
// technical fetch), the two preview slots, the persistent picture cache
// (an entry filed under another stamp of the message is dropped), the kind
// icon as the mini picture's fall-back, and the value of a format with the
// video address asked of the server at every read.
#include "middleware/attachments/Anhang.h"
#include "middleware/attachments/TypBitmaps.h"
#include "middleware/attachments/UrlContent.h"
#include "middleware/services/Picture.h"

#include <memory>

CString CAnhang::NormalizedAddress(const CString& url) {
  return url.str().starts_with(u"//") ? CString(u"https:") + url : url;
}

CAnhang::Slot* CAnhang::SlotOf(const CString& format) {
  if (format == kAnhangFormatRminp) return &m_Minipic;
  if (format == kAnhangFormatSnaps) return &m_Snapshot;
  return nullptr;
}

std::size_t CAnhang::PictureLimit(const CString& format) {
  // A preview stays small; a full format is the picture the user opens or drags.
  return SlotOf(format) ? zav::anhang::kMaxPictureBytes : zav::anhang::kMaxFullPictureBytes;
}

CComPtr<IZavPicture> CAnhang::SlotPicture(const CString& format) {
  std::lock_guard lock(m_PictureLock);
  Slot* slot = SlotOf(format);
  return slot ? slot->picture : nullptr;
}

HRESULT CAnhang::get_m_Image(BSTR format, DWORD, RECT, LONG, LONG parallelCall, IPicture** picture) {
  return ImageRequest(FormatWordOf(format), true, parallelCall != 0, picture);
}

HRESULT CAnhang::get_m_ImageTechnicalFetch(BSTR format, DWORD, RECT, LONG, LONG parallelCall, IPicture** picture) {
  // The charge goes with this request alone, never into another thread's.
  return ImageRequest(FormatWordOf(format), false, parallelCall != 0, picture);
}

HRESULT CAnhang::ImageRequest(const CString& format, bool charge, bool parallel, IPicture** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  CComPtr<IZavPicture> result;
  try {
    const HeldHost host = Host();
    if (!host || !host->HasConnection()) return S_OK;
    std::lock_guard lock(m_PictureLock);
    if (CachedImage(host.get(), format)) {
      result = SlotOf(format)->picture;
    } else if (!m_bPreview) {
      if (format == kAnhangFormatRminp) result = LoadTypBitmap();
    } else {
      CString value;
      {
        std::lock_guard wert(m_WertLock);
        const auto it = std::find_if(m_mapWert.begin(), m_mapWert.end(), [&](const auto& p) { return p.first == format; });
        if (it == m_mapWert.end()) m_mapWert.emplace_back(format, CString());
        else value = it->second;
      }
      bool isHttp = false, isHttps = false;
      CheckHttp(value, isHttp, isHttps);
      if (isHttp || isHttps) {
        UINT announced = 0, received = 0;
        CComPtr<IZavPicture> loaded;
        LoadFromUrl(*host.get(), format, value, isHttps, std::addressof(loaded), nullptr, &announced, &received);
        result = loaded;
      } else {
        result = FetchImage(*host.get(), format, charge, parallel);
      }
    }
  } catch (const std::exception&) {
    return S_OK; // no picture; what a step kept stays
  }
  if (result) *picture = result.Detach();
  return S_OK;
}

HRESULT CAnhang::get_m_CachedImage(BSTR format, IPicture** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  const CString word = FormatWordOf(format);
  // A worker filling the slots holds the lock across its server call.
  std::unique_lock lock(m_PictureLock, std::try_to_lock);
  if (!lock.owns_lock()) return S_OK;
  CComPtr<IZavPicture> result;
  if (Slot* slot = SlotOf(word)) result = slot->picture;
  if (!result && !m_bPreview && word == kAnhangFormatRminp) result = LoadTypBitmap();
  if (result) *picture = result.Detach();
  return S_OK;
}

CComPtr<IZavPicture> CAnhang::FetchImage(IAnhangHost& host, const CString& format, bool charge, bool parallel) {
  const AnhangHit hit = host.HitData();
  AnhangRequest request{charge, parallel};
  request.maxUrlBytes = PictureLimit(format);
  const std::optional<std::vector<AnhangImage>> images =
      host.GetImage({IdFor(hit, format, host.PdfQuality(format))}, request);
  CComPtr<IZavPicture> result;
  if (images && !images->empty()) {
    const AnhangImage& first = images->front();
    const std::vector<BYTE>& bytes = first.loaded.empty() ? first.data : first.loaded;
    result = StorePic(&host, static_cast<UINT>(bytes.size()), bytes.data(), format);
  }
  // A mini picture the server could not give is the kind icon, for good.
  if (!result && format == kAnhangFormatRminp) result = LoadTypBitmap();
  return result;
}

CComPtr<IZavPicture> CAnhang::LoadTypBitmap() {
  std::lock_guard lock(m_PictureLock);
  if (m_Minipic.picture) return m_Minipic.picture;
  CComPtr<CComObject<CPicture>> made;
  if (FAILED(zav::com::MakeObject<CPicture>(made))) return nullptr;
  const std::vector<BYTE> bitmap = zav::anhang::TypBitmapFile(m_cstrTyp);
  made->CreateImage(bitmap.data(), static_cast<LONG>(bitmap.size())); // drawn transparent, as a new picture is
  m_Minipic.picture = made.get();
  return m_Minipic.picture;
}

bool CAnhang::GetCachedImage(const CString& format) {
  const HeldHost host = Host();
  return CachedImage(host.get(), format);
}

bool CAnhang::CachedImage(IAnhangHost* host, const CString& format) {
  std::lock_guard lock(m_PictureLock);
  Slot* slot = SlotOf(format);
  if (!slot) return false;
  if (slot->picture) return true;
  if (!m_bPreview || !host) return false;
  const AnhangHit hit = host->HitData();
  std::optional<std::vector<BYTE>> bytes = host->CachedPicture(hit.meldungsKey, format, m_wIndex, hit.tstamp);
  if (!bytes || bytes->empty()) return false;
  UINT count = static_cast<UINT>(bytes->size());
  CComPtr<IZavPicture> picture;
  if (!CreatePictureFromData(picture, bytes->data(), count)) return false;
  slot->picture = picture;
  slot->data = std::move(*bytes);
  slot->hasData = true;
  return true;
}

CComPtr<IZavPicture> CAnhang::SetPic(UINT count, const BYTE* bytes, const CString& format) {
  const HeldHost host = Host();
  return StorePic(host.get(), count, bytes, format);
}

CComPtr<IZavPicture> CAnhang::StorePic(IAnhangHost* host, UINT count, const BYTE* bytes, const CString& format) {
  CComPtr<IZavPicture> picture;
  if (!CreatePictureFromData(picture, bytes, count)) return nullptr;
  {
    std::lock_guard lock(m_PictureLock);
    if (Slot* slot = SlotOf(format)) {
      slot->picture = picture;
      slot->data.clear();
      slot->hasData = false;
    }
  }
  // Every picture is filed; only the previews are looked up again.
  if (host && count > 0) {
    const AnhangHit hit = host->HitData();
    host->FilePicture(hit.meldungsKey, format, m_wIndex, hit.tstamp, bytes, count);
  }
  return picture;
}

std::optional<CString> CAnhang::VideoUrl(IAnhangHost& host) {
  const AnhangHit hit = host.HitData();
  AnhangRequest request;
  request.loadUrls = false;
  request.imageFlag = 0; // the address is asked for, not a picture
  const std::optional<std::vector<AnhangImage>> images =
      host.GetImage({IdFor(hit, kAnhangFormatVideoUrl, host.PdfQuality(kAnhangFormatVideoUrl))}, request);
  if (!images || images->empty()) return std::nullopt;
  return NormalizedAddress(images->front().url);
}

HRESULT CAnhang::get_m_Wert(BSTR format, BSTR* val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  const CString word = FormatWordOf(format);
  if (m_cstrTyp == u"VIDEO" && word == kAnhangFormatVideoUrl) {
    // Asked at every read: the address may change, and is charged.
    try {
      const HeldHost host = Host();
      if (!host || !host->HasConnection()) return S_OK;
      if (const std::optional<CString> url = VideoUrl(*host.get())) *val = zav::com::AllocBstr(url->str());
    } catch (const std::exception&) {
    }
    return S_OK;
  }
  if (const std::optional<CString> wert = WertOf(word)) *val = zav::com::AllocBstr(wert->str());
  return S_OK;
}

