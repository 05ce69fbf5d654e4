#include "middleware/recipients/RecipientUser.h"

#include "middleware/connection/ComValues.h"

namespace {
CString RecipientText(const char16_t* text) { return text ? CString(text) : CString(); }
} // namespace

void CRecipientUser::SetName(const char16_t* name, const CString& prefix) {
  m_Benutzername = RecipientText(name);
  m_DisplayBenutzername = m_Benutzername;
  if (!prefix.IsEmpty() && m_DisplayBenutzername.Left(prefix.GetLength()) == prefix)
    m_DisplayBenutzername = m_DisplayBenutzername.Mid(prefix.GetLength());
}

void CRecipientUser::TieStation(const NevoStationList& stations, bool displayName) {
  for (const auto& station : stations) {
    if (!station || station->Benutzername() != m_Benutzername) continue;
    if (displayName) m_DisplayBenutzername = station->Beschreibung();
    m_Kuerzel = station->Kuerzel();
    m_Beschreibung = station->Beschreibung();
    m_UserTyp = RUTNevo;
    return;
  }
}

void CRecipientUser::InitFromZavUser(const zav::wire::_CUserWerteliste& user, const NevoStationList& stations,
                                     const CString& prefix) {
  SetName(user.Text1, prefix);
  m_Vorname = RecipientText(user.Text2);
  m_Nachname = RecipientText(user.Text3);
  m_Email = RecipientText(user.Text4);
  m_UserShortcut = RecipientText(user.Text5);
  m_IsLoggedIn = user.Flag ? RETZAV : 0;
  m_UserTyp = RUTEditor;
  m_EditorTyp |= RETZAV;
  TieStation(stations, true);
  m_Email.Trim();
  m_Email.MakeLower();
}

void CRecipientUser::InitFromZorbUser(const zav::wire::_CZorbUser& user, const NevoStationList& stations,
                                      const CString& prefix) {
  SetName(user.Text1, prefix);
  m_UserShortcut = RecipientText(user.Text2);
  m_Vorname = RecipientText(user.Text3);
  m_Nachname = RecipientText(user.Text4);
  m_Team = RecipientText(user.Text5);
  m_IsLoggedIn = user.Flag ? RETZORB : 0;
  m_UserTyp = RUTEditor;
  m_EditorTyp |= RETZORB;
  TieStation(stations, false);
}

void CRecipientUser::MergeZorbUser(const zav::wire::_CZorbUser& user) {
  m_Team = RecipientText(user.Text5);
  if (m_UserShortcut.IsEmpty()) m_UserShortcut = RecipientText(user.Text2);
  if (m_Nachname.IsEmpty()) m_Nachname = RecipientText(user.Text4);
  if (m_Vorname.IsEmpty()) m_Vorname = RecipientText(user.Text3);
  if (user.Flag) m_IsLoggedIn |= RETZORB;
  else m_IsLoggedIn &= ~static_cast<LONG>(RETZORB);
  m_EditorTyp |= RETZORB;
}

bool CRecipientUser::Matches(const CString& text) const {
  for (const CString* field : {&m_Benutzername, &m_Vorname, &m_Nachname, &m_Email, &m_UserShortcut, &m_Kuerzel})
    if (field->Find(text.str()) >= 0) return true;
  return false;
}

HRESULT CRecipientUser::get_m_Benutzername(BSTR* pVal) { return zavnet::Out(pVal, m_Benutzername); }
HRESULT CRecipientUser::get_m_DisplayBenutzername(BSTR* pVal) { return zavnet::Out(pVal, m_DisplayBenutzername); }
HRESULT CRecipientUser::get_m_Vorname(BSTR* pVal) { return zavnet::Out(pVal, m_Vorname); }
HRESULT CRecipientUser::get_m_Nachname(BSTR* pVal) { return zavnet::Out(pVal, m_Nachname); }
HRESULT CRecipientUser::get_m_Email(BSTR* pVal) { return zavnet::Out(pVal, m_Email); }
HRESULT CRecipientUser::get_m_UserShortcut(BSTR* pVal) { return zavnet::Out(pVal, m_UserShortcut); }
HRESULT CRecipientUser::get_m_Team(BSTR* pVal) { return zavnet::Out(pVal, m_Team); }
HRESULT CRecipientUser::get_m_Kuerzel(BSTR* pVal) { return zavnet::Out(pVal, m_Kuerzel); }
HRESULT CRecipientUser::get_m_Beschreibung(BSTR* pVal) { return zavnet::Out(pVal, m_Beschreibung); }
HRESULT CRecipientUser::get_m_IsLoggedIn(LONG* pVal) { return zavnet::Out(pVal, m_IsLoggedIn); }
HRESULT CRecipientUser::get_m_EditorTyp(RecipientEditorTyp* pVal) {
  return zavnet::Out(pVal, static_cast<RecipientEditorTyp>(m_EditorTyp));
}
HRESULT CRecipientUser::get_m_UserTyp(RecipientUserTyp* pVal) {
  return zavnet::Out(pVal, static_cast<RecipientUserTyp>(m_UserTyp));
}
