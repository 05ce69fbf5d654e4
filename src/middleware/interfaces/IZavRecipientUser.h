#pragma once
// A person a message can be passed on to: a user of this system, of the
// editorial system or of both, possibly tied to a monitoring station.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

enum RecipientUserTyp : LONG { RUTEditor = 0, RUTNevo = 1 };

struct IZavRecipientUser : IUnknown {
  virtual HRESULT get_m_Benutzername(BSTR* pVal) = 0;
  virtual HRESULT get_m_DisplayBenutzername(BSTR* pVal) = 0;
  virtual HRESULT get_m_Vorname(BSTR* pVal) = 0;
  virtual HRESULT get_m_Nachname(BSTR* pVal) = 0;
  virtual HRESULT get_m_Email(BSTR* pVal) = 0;
  virtual HRESULT get_m_UserShortcut(BSTR* pVal) = 0;
  virtual HRESULT get_m_Team(BSTR* pVal) = 0;
  virtual HRESULT get_m_Kuerzel(BSTR* pVal) = 0;
  virtual HRESULT get_m_Beschreibung(BSTR* pVal) = 0;
  virtual HRESULT get_m_IsLoggedIn(LONG* pVal) = 0;
  virtual HRESULT get_m_EditorTyp(RecipientEditorTyp* pVal) = 0;
  virtual HRESULT get_m_UserTyp(RecipientUserTyp* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRecipientUser, u"{CC68D29E-5A36-48D2-A790-35C94913F0F2}");
