#pragma once
// CRecipientUser (IZavRecipientUser): a person a message can be passed on to,
// filled from the server's user list or the editorial system's, tied to the
// monitoring station of the same user name. The connection builds the list
// and merges the editorial users into it.
#include "middleware/interfaces/IZavRecipientUser.h"
#include "middleware/recipients/NevoStation.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

using NevoStationList = std::vector<CComPtr<CComObject<CNevoStation>>>;

class CRecipientUser : public CComObjectRootEx<CComMultiThreadModel>, public IZavRecipientUser {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRecipientUser>>;

  void InitFromZavUser(const zav::wire::_CUserWerteliste& user, const NevoStationList& stations,
                       const CString& prefix);
  void InitFromZorbUser(const zav::wire::_CZorbUser& user, const NevoStationList& stations, const CString& prefix);
  // An editorial user of the same name: team set, names and shortcut filled
  // where still empty, its logged-in bit taken over, the editorial kind added.
  void MergeZorbUser(const zav::wire::_CZorbUser& user);
  // True when the text occurs in one of the searched fields (case-sensitive).
  bool Matches(const CString& text) const;

  HRESULT get_m_Benutzername(BSTR* pVal) override;
  HRESULT get_m_DisplayBenutzername(BSTR* pVal) override;
  HRESULT get_m_Vorname(BSTR* pVal) override;
  HRESULT get_m_Nachname(BSTR* pVal) override;
  HRESULT get_m_Email(BSTR* pVal) override;
  HRESULT get_m_UserShortcut(BSTR* pVal) override;
  HRESULT get_m_Team(BSTR* pVal) override;
  HRESULT get_m_Kuerzel(BSTR* pVal) override;
  HRESULT get_m_Beschreibung(BSTR* pVal) override;
  HRESULT get_m_IsLoggedIn(LONG* pVal) override;
  HRESULT get_m_EditorTyp(RecipientEditorTyp* pVal) override;
  HRESULT get_m_UserTyp(RecipientUserTyp* pVal) override;

  CString m_Benutzername;
  CString m_DisplayBenutzername;
  CString m_Nachname;
  CString m_Vorname;
  CString m_Email;
  CString m_UserShortcut;
  CString m_Kuerzel;
  CString m_Team;
  CString m_Beschreibung;
  LONG m_IsLoggedIn = 0;
  LONG m_EditorTyp = 0;
  LONG m_UserTyp = RUTEditor;

 private:
  // What the two user lists tell of a person (null: empty).
  struct UserFields {
    const char16_t *name, *vorname, *nachname, *email, *shortcut, *team;
    bool loggedIn;
  };
  // A new recipient of a list: its fields, the list's editor bit (logged in
  // and kind), its station, and whether the station's description becomes
  // the display name.
  void InitFrom(const UserFields& fields, LONG editor, const NevoStationList& stations, const CString& prefix,
                bool stationDisplayName);
  // Name, display name without the prefix, and the station of the same user name.
  void SetName(const char16_t* name, const CString& prefix);
  // The station of the same user name; the display name too when asked.
  void TieStation(const NevoStationList& stations, bool displayName);
};
