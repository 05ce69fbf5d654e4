// Storage folders, cost centres and groups, options and recipients of the
// connection, with the user's own data it sends to the server.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/session/ZavConnection.h"

using zavnet::Out;
using zavnet::View;

void FolderOptionState::Reset() {
  m_AblageDayCount = -1;
  m_AblageNamen.Drop();
  // The next user's cost centres and groups come with the next login.
  m_Kostenstellen.clear();
  m_Gruppen.clear();
  m_UserShortcut.Empty();
  // (The e-mail address goes in ResetSession, under the identity lock.)
  m_Options.clear(); // another user's options must not show through
  {
    const std::lock_guard loading(m_RecipientLoadLock);
    m_RecipientUserListe.clear();
    m_RecipientUserGeladen = false;
  }
  m_RecipientEmailListe.reset(); // writes its file
  m_NevoStationListe.clear();
  m_NevoStationGeladen = false;
}

HRESULT CZavConnection::get_m_AblageDayCount(LONG* pVal) { return Out(pVal, m_AblageDayCount); }

HRESULT CZavConnection::get_m_Emailaddress(BSTR* pVal) {
  CString address;
  {
    const std::lock_guard identity(m_IdentityLock);
    address = m_Emailaddress;
  }
  return Out(pVal, address);
}
HRESULT CZavConnection::put_m_Emailaddress(BSTR newVal) {
  {
    const std::lock_guard identity(m_IdentityLock);
    m_Emailaddress = View(newVal);
    if (m_Emailaddress == u"--EMPTY--") m_Emailaddress.Empty();
  }
  r_SendUserInfo();
  return S_OK;
}
// The switch is written by the option sheet's worker while the program reads it.
HRESULT CZavConnection::get_m_PSSpecialChars(LONG* pVal) {
  if (!pVal) return E_POINTER;
  const std::lock_guard identity(m_IdentityLock);
  *pVal = m_PSSpecialChars;
  return S_OK;
}
HRESULT CZavConnection::put_m_PSSpecialChars(LONG newVal) {
  {
    const std::lock_guard identity(m_IdentityLock);
    m_PSSpecialChars = newVal != 0 ? 1 : 0;
  }
  r_SendUserInfo();
  return S_OK;
}
// The user value list comes first: the own recipient's shortcut is the user's.
HRESULT CZavConnection::get_m_UserShortcut(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  LoadRecipientsQuietly();
  return Out(pVal, m_UserShortcut);
}
HRESULT CZavConnection::put_m_UserShortcut(BSTR newVal) {
  m_UserShortcut = View(newVal);
  const CString fullName = m_SessionPrefix + m_UserName;
  const CString shortcut = m_UserShortcut;
  return ComBoundary(*this, [&] {
    CallRules rules;
    rules.stringId = 449;
    TracedCall(*this, Reche(), RpcClientRecherche, rules,
               [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                 return zav::trace::Traced_r_SetUserShortcut(target, client, m_SessionId, fullName.c_str(),
                                                             shortcut.c_str(), status);
               });
  });
}
HRESULT CZavConnection::get_m_LastUsername(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  LoadRecipientsQuietly();
  return Out(pVal, m_LastUsername);
}
HRESULT CZavConnection::put_m_LastUsername(BSTR newVal) {
  m_LastUsername = View(newVal);
  return S_OK;
}
