// What every way of getting an attachment's bytes uses: its id in a
// request, the test for a web address and the picture made from bytes.
#include "middleware/attachments/Anhang.h"
#include "middleware/services/Picture.h"

AnhangId CAnhang::IdFor(const AnhangHit& hit, const CString& format, const CString& pdfQuality) const {
  return AnhangId{hit.trefferIndex, m_wIndex, hit.mutation, format, pdfQuality};
}

void CAnhang::CheckHttp(const CString& value, bool& isHttp, bool& isHttps) {
  CString lower = value;
  lower.MakeLower();
  isHttp = lower.str().starts_with(u"http://");
  isHttps = lower.str().starts_with(u"https://");
}

bool CAnhang::CreatePictureFromData(CComPtr<IZavPicture>& picture, const BYTE* bytes, UINT& count) {
  picture = nullptr;
  CComPtr<CComObject<CPicture>> made;
  if (FAILED(zav::com::MakeObject<CPicture>(made))) return false;
  if (!bytes || count == 0 || count > 0x7FFFFFFF || FAILED(made->CreateImage(bytes, static_cast<LONG>(count)))) {
    count = 0;
    return false;
  }
  made->put_m_Transparent(0); // a picture from bytes draws opaque
  picture = made.get();
  return true;
}
