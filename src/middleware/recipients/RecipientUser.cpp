/*
 * Fills recipients from two user lists whose text fields come in different orders, and lets
 * callers search and read them. Entries of both lists go through InitFrom, which stores the name
 * first and looks up the station last, because the lookup compares that name and overrides values
 * set before it. MergeZorbUser adds an editorial user to a recipient already filled. m_IsLoggedIn
 * and m_EditorTyp combine the editor bits of both lists.
 */
#include "middleware/recipients/RecipientUser.h"

#include "middleware/connection/ComValues.h"

namespace {
CString RecipientText(const char16_t* text) { return text ? CString(text) : CString(); }
} // namespace

void CRecipientUser::SetName(const char16_t* name, const CString& prefix) {
  m_Benutzername = RecipientText(name);
  // With the prefix "ab_" the user "ab_meier" is displayed as "meier"; an empty prefix or a name
  // that does not start with it leaves both names equal. m_Benutzername keeps the prefix, since
  // TieStation compares the full name.
  m_DisplayBenutzername = m_Benutzername;
  if (!prefix.IsEmpty() && m_DisplayBenutzername.Left(prefix.GetLength()) == prefix)
    m_DisplayBenutzername = m_DisplayBenutzername.Mid(prefix.GetLength());
}

void CRecipientUser::TieStation(const NevoStationList& stations, bool displayName) {
  for (const auto& station : stations) {
    // The first station of the name wins and null entries are skipped. Without a match the display
    // name and user type stay as InitFrom set them.
    if (!station || station->Benutzername() != m_Benutzername) continue;
    // Replaces the display name as a whole, so the result of the prefix removal is lost here.
    if (displayName) m_DisplayBenutzername = station->Beschreibung();
    m_Kuerzel = station->Kuerzel();
    m_Beschreibung = station->Beschreibung();
    m_UserTyp = RUTNevo;
    return;
  }
}

void CRecipientUser::InitFrom(const UserFields& fields, LONG editor, const NevoStationList& stations,
                              const CString& prefix, bool stationDisplayName) {
  SetName(fields.name, prefix);
  m_Vorname = RecipientText(fields.vorname);
  m_Nachname = RecipientText(fields.nachname);
  m_Email = RecipientText(fields.email);
  m_UserShortcut = RecipientText(fields.shortcut);
  m_Team = RecipientText(fields.team);
  m_IsLoggedIn = fields.loggedIn ? editor : 0;
  // Must come before TieStation, which changes the type to RUTNevo when a station matches.
  m_UserTyp = RUTEditor;
  m_EditorTyp |= editor;
  TieStation(stations, stationDisplayName);
  // E-mails are kept in lower case, so a search text with capitals does not find them in Matches.
  m_Email.Trim();
  m_Email.MakeLower();
}

void CRecipientUser::InitFromZavUser(const zav::wire::_CUserWerteliste& user, const NevoStationList& stations,
                                     const CString& prefix) {
  // This list carries no team; the null leaves it empty until MergeZorbUser sets one.
  InitFrom({user.Text1, user.Text2, user.Text3, user.Text4, user.Text5, nullptr, user.Flag != 0}, RETZAV, stations,
           prefix, true);
}

void CRecipientUser::InitFromZorbUser(const zav::wire::_CZorbUser& user, const NevoStationList& stations,
                                      const CString& prefix) {
  // An editorial user's station does not rename him.
  InitFrom({user.Text1, user.Text3, user.Text4, nullptr, user.Text2, user.Text5, user.Flag != 0}, RETZORB, stations,
           prefix, false);
}

void CRecipientUser::MergeZorbUser(const zav::wire::_CZorbUser& user) {
  // The team is replaced even by an empty one, while the three texts below only fill gaps.
  m_Team = RecipientText(user.Text5);
  if (m_UserShortcut.IsEmpty()) m_UserShortcut = RecipientText(user.Text2);
  if (m_Nachname.IsEmpty()) m_Nachname = RecipientText(user.Text4);
  if (m_Vorname.IsEmpty()) m_Vorname = RecipientText(user.Text3);
  // Only the RETZORB bit is set or cleared, so a login recorded from the other list survives the
  // merge.
  if (user.Flag) m_IsLoggedIn |= RETZORB;
  else m_IsLoggedIn &= ~static_cast<LONG>(RETZORB);
  m_EditorTyp |= RETZORB;
}

bool CRecipientUser::Matches(const CString& text) const {
  // Display name, team and station description are not searched.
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
