#include "middleware/session/ZavUser.h"

#include "utility/Paths.h"
#include "utility/Registry.h"

void CUser::Init(const CString& userName, const CString& password, CZavConnection* connection) {
  m_Connection = connection;
  SetLoginData(userName, password);
}

void CUser::SetLoginData(const CString& userName, const CString& password) {
  m_UserName = userName;
  m_CacheName = CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"CACHENAME", userName.str());
  m_Password = password;
  m_UserFolder =
      ReplaceVariablesInPath(CRegistry::GetPrivateProfileStringEx(u"NETINI", u"USERDIR", u"%APPDATA%\\ZAV60"));
}

HRESULT CUser::get_m_Username(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = zav::com::AllocBstr(m_UserName.str());
  return S_OK;
}

HRESULT CUser::get_m_Password(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = zav::com::AllocBstr(m_Password.str());
  return S_OK;
}

HRESULT CUser::get_m_SuperUser(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_SuperUser;
  return S_OK;
}

HRESULT CUser::get_m_GroupSV(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_GroupSV;
  return S_OK;
}
