// What the program needs to print and present messages and to open its web
// pages: the print template and banner, the display's style sheet and HTML
// templates, the start page's address, the sign-on ticket and toolbar images.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/resources/StringTable.h"
#include "middleware/services/Picture.h"
#include "middleware/session/ZavConnection.h"
#include "platform/Utf.h"
#include "utility/MemPool.h"
#include "utility/Registry.h"
#include "utility/XMLFunctions.h"

#include <mutex>
#include <string>

using zavnet::Out;
using zavnet::View;

namespace {

// A query value made safe for the address: UTF-8, every byte outside the
// unreserved characters percent-encoded, so no value can add parameters.
CString EscapeQueryValue(const CString& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : zav::Utf16ToUtf8(value.str())) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return CString::FromUtf8(escaped);
}

int Count(const CString& text, const std::u16string_view what) {
  int count = 0;
  for (std::size_t at = text.str().find(what); at != std::u16string::npos; at = text.str().find(what, at + 1)) ++count;
  return count;
}

// The start page's address before its parameters: [NETWORK] ZAVSTARTURL, else
// the script on the login host.
CString StartUrlBase(const CString& currentHost) {
  CString base = CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"ZAVSTARTURL", u"");
  if (!base.IsEmpty() || currentHost.IsEmpty()) return base;
  CString path = CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"OV_PATH_ZAVSTARTURL",
                                                      u"/cgi-bin/zav_startseite_%s.cgi");
  if (path.IsEmpty()) return base;
  if (Count(path, u"%") == 1 && Count(path, u"%s") == 1) {
    const std::size_t at = path.str().find(u"%s");
    path = CString(path.str().substr(0, at) + u"6.8.2" + path.str().substr(at + 2));
  }
  const bool secure = CRegistry::GetPrivateProfileLong(u"NETWORK", u"LSSSL", 1) != 0;
  return CString(secure ? u"https://" : u"http://") + currentHost + path;
}

} // namespace

HRESULT CZavConnection::get_m_PrintTemplate(BSTR* val) {
  if (!val) return E_POINTER;
  return ComBoundary(*this, [&] {
    if (m_Connected != 0) {
      zavnet::CXTextResourceList received;
      r_GetTextResource(u"PRINT_TEMPLATE", ResourceRequest({u"Template"}, {}), 0, false, &received);
      if (!received.empty()) m_PrintTemplate = received.begin()->Text;
    }
    *val = zav::com::AllocBstr(m_PrintTemplate.str());
  });
}

HRESULT CZavConnection::SaveZavHtmlBanner(BSTR strPath) {
  const CString path = View(strPath);
  HRESULT result = S_FALSE;
  zav::com::Guard([&] {
    if (!m_HtmlBannerLoaded) {
      zavnet::CXBinaryResourceList received;
      if (!r_GetBinaryResource(u"PRINT_TEMPLATE", ResourceRequest({u"zav_html_banner"}, {}), 0, false, &received) ||
          received.empty())
        return S_OK;
      const zavnet::COvBlob& data = received.begin()->Data;
      if (data.GetSize() == 0 || !m_HtmlBanner.LoadFromMem(data.GetData(), data.GetSize())) return S_OK;
      m_HtmlBannerLoaded = true;
    }
    if (m_HtmlBanner.Save(path.c_str())) result = S_OK;
    return S_OK;
  });
  return result;
}

HRESULT CZavConnection::GetZavStartUrl(BSTR userName, LONG kundenNummer, BSTR clientVersion, BSTR clientLanguage,
                                       BSTR* url) {
  if (!url) return E_POINTER;
  return zav::com::Guard([&] {
    CString address = StartUrlBase(m_CurrentHost);
    if (!address.IsEmpty()) {
      address += address.Find(u"?") < 0 ? u"?username=" : u"&username=";
      address += EscapeQueryValue(View(userName));
      if (kundenNummer != -1) address += CString::FromUtf8("&kundennummer=" + std::to_string(kundenNummer));
      const CString version = View(clientVersion);
      if (!version.IsEmpty()) address += u"&clientversion=" + EscapeQueryValue(version);
      const CString language = View(clientLanguage);
      if (!language.IsEmpty()) address += u"&clientlanguage=" + EscapeQueryValue(language);
      if (!m_ClientName.IsEmpty()) address += u"&clientname=" + EscapeQueryValue(m_ClientName);
    }
    *url = zav::com::AllocBstr(address.str());
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_FilenameCSSMeldungsHTML(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return ComBoundary(*this, [&] {
    if (m_FilenameCSSMeldungsHTML.IsEmpty()) {
      CString text, path;
      if (m_Resources.GetTextResource(u"HTML_STYLES", u"volltext", text, path, false, false))
        m_FilenameCSSMeldungsHTML = path;
    }
    *pVal = zav::com::AllocBstr(m_FilenameCSSMeldungsHTML.str());
  });
}

HRESULT CZavConnection::get_m_HTMLTemplateMeldungsHTML(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return ComBoundary(*this, [&] {
    if (m_HTMLTemplateMeldungsHTML.IsEmpty()) {
      CString text, path;
      if (m_Resources.GetTextResource(u"HTML_TEMPLATE", u"volltext", text, path, false, false))
        m_HTMLTemplateMeldungsHTML = text;
    }
    *pVal = zav::com::AllocBstr(m_HTMLTemplateMeldungsHTML.str());
  });
}

HRESULT CZavConnection::get_m_HTMLTemplateMeldungsHTMLSave(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return ComBoundary(*this, [&] {
    CString text, path;
    if (!m_Resources.GetTextResource(u"HTML_TEMPLATE", u"saveTemplate", text, path, false, false)) text.Empty();
    *pVal = zav::com::AllocBstr(text.str());
  });
}

HRESULT CZavConnection::GetHttpService(IZavHttpService** httpService) {
  if (!httpService) return E_POINTER;
  *httpService = nullptr;
  return ComBoundary(*this, [&] {
    CComPtr<CComObject<CZavHttpService>> object;
    if (FAILED(zav::com::MakeObject<CZavHttpService>(object))) {
      ErrorCallback(zavnet::LoadResString(408), CString(), ShowUser, TRUE, 0, FALSE);
      return;
    }
    object->SetConnection(this, static_cast<IZavConnection*>(this));
    object->QueryInterface(httpService);
  });
}

HRESULT CZavConnection::GetURLTicket(BSTR* ticket) {
  if (!ticket) return E_POINTER;
  *ticket = nullptr;
  CComPtr<IZavHttpService> service;
  const CComPtr<CComObject<CUser>> user = HeldUser();
  if (!user || FAILED(GetHttpService(&service)) || !service) return E_POINTER;
  return zav::com::Guard([&] {
    service->ClearParams();
    service->ClearFileList();
    service->put_m_ServiceName(CComBSTR(u"GETTICKET"));
    if (SingleSignOn()) {
      // The session was opened with the provider's access token, which the
      // server took once and keeps no copy of: the server trusts the session
      // itself, so the ticket names the account and sends no secret.
      CString account;
      {
        const std::lock_guard identity(m_IdentityLock);
        account = m_RealUsername;
      }
      service->SetParam(CComBSTR(u"username"), CComBSTR((account.IsEmpty() ? user->UserName() : account).c_str()));
    } else {
      service->SetParam(CComBSTR(u"username"), CComBSTR(user->UserName().c_str()));
      service->SetParam(CComBSTR(u"password"), CComBSTR(user->Password().c_str()));
    }
    LONG code = 200;
    CComBSTR type, body;
    service->CallService(&code, &type, &body);
    if (code != 200) return S_OK;
    CXMLFunctions xml;
    CMemPool pool;
    SXmlNode* root = nullptr;
    CString error;
    CString found;
    if (xml.ConvertXMLToDOM(View(body), root, pool, error)) {
      std::vector<SXmlNode*> nodes;
      xml.ChildrenMatchingXPath(u"STR", root, nodes, true);
      for (SXmlNode* node : nodes) {
        for (SXmlNode* child : xml.getChildren(node)) {
          found = xml.getNodeValue(child);
          if (!found.IsEmpty()) break;
        }
        if (!found.IsEmpty()) break;
      }
    }
    *ticket = zav::com::AllocBstr(found.str());
    return S_OK;
  });
}

HRESULT CZavConnection::GetImage(BSTR name, OLE_HANDLE* handle) {
  if (!handle) return E_POINTER;
  *handle = 0;
  return zav::com::Guard([&] {
    CDIBitmap bitmap;
    CString path;
    if (!m_Resources.GetBinaryResource(u"TOOLBARICONS", View(name), &bitmap, path, false)) return S_FALSE;
    // The image as it was stored; the file is read again only when the store held it already.
    if (!bitmap.IsValid() && !path.IsEmpty()) bitmap.LoadFromFile(path.c_str());
    HBITMAP created = bitmap.CreateHBITMAP();
    if (!created) return S_FALSE;
    *handle = ToOleHandle(created); // the caller owns it (DeleteObject)
    return S_OK;
  });
}
