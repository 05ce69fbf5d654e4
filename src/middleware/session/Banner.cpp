// The banner: its picture, text and link are server resources of the kind
// "BANNER"; the picture is built at its first request of a login.
#include "middleware/connection/ComValues.h"
#include "middleware/services/Picture.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Paths.h"
#include "utility/Registry.h"

using zavnet::Out;

HRESULT CZavConnection::get_m_BannerPicture(LONG kundenNummer, IZavPicture** pic) {
  if (!pic) return E_POINTER;
  *pic = nullptr;
  if (!m_BannerPicture) {
    try {
      BuildBannerPicture(kundenNummer);
    } catch (...) {
      // A banner that cannot be built is no error of the caller: no picture.
      m_BannerPicture.Release();
    }
  }
  if (m_BannerPicture) {
    *pic = m_BannerPicture;
    (*pic)->AddRef();
  }
  return S_OK;
}

HRESULT CZavConnection::get_m_BannerText(BSTR* pVal) { return Out(pVal, m_BannerText); }
HRESULT CZavConnection::get_m_BannerUrl(BSTR* pVal) { return Out(pVal, m_BannerUrl); }

void CZavConnection::BuildBannerPicture(LONG kundenNummer) {
  m_BannerPicture.Release();
  CComPtr<CComObject<CPicture>> picture;
  if (FAILED(zav::com::MakeObject<CPicture>(picture))) return;
  picture->QueryInterface(&m_BannerPicture);
  if (m_BannerFile.IsEmpty()) {
    if (kundenNummer == -1) m_KundenNummer.Empty();
    else m_KundenNummer = CString::FromUtf8(std::to_string(kundenNummer));
    LoadBanner();
  }
  if (!m_BannerPicture) return; // LoadBanner built it already and failed
  if (m_BannerPicture->CreateBitmapFromFile(CComBSTR(m_BannerFile.c_str())) != S_OK) m_BannerPicture.Release();
}

bool CZavConnection::LoadBanner() {
  const CString simulated = ReplaceVariablesInPath(CRegistry::GetPrivateProfileStringEx(u"PATH", u"BANNERSIM", u""));
  m_BannerText.Empty();
  m_BannerUrl.Empty();
  CDIBitmap bitmap;
  bool found = true;
  if (!simulated.IsEmpty()) {
    if (!bitmap.LoadFromFile(simulated.c_str())) return false;
    m_BannerFile = simulated;
  } else {
    CString path;
    try {
      found = m_Resources.GetBinaryResource(u"BANNER", u"banner", &bitmap, path, false) && bitmap.IsValid();
    } catch (...) {
      found = false;
    }
    if (found) m_BannerFile = path;
    std::vector<CString> names{u"banner", u"banner_url"};
    for (int round = 0; round < 2 && !names.empty(); ++round) {
      zavnet::CXTextResourceList received;
      try {
        r_GetTextResource(u"BANNER", ResourceRequest(names, {}), 0, false, &received);
      } catch (...) {
        break; // texts stay as far as they came
      }
      auto name = names.begin();
      for (auto element = received.begin(); element != received.end() && name != names.end(); ++element, ++name) {
        if (*name == u"banner") m_BannerText = element->Text;
        else m_BannerUrl = element->Text;
      }
      names.clear();
      if (m_BannerText.IsEmpty()) names.push_back(u"banner");
      if (m_BannerUrl.IsEmpty()) names.push_back(u"banner_url");
    }
    if (!found) return false;
  }
  // The file was found just now: build the picture from it.
  if (bitmap.IsValid() && !m_BannerFile.IsEmpty()) BuildBannerPicture(-1);
  return true;
}
