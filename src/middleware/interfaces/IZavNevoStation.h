#pragma once
// A monitoring station of the user's customer, as the server lists it.
#include "platform/com/Com.h"

enum NevoModus : LONG { EMNight = 0, EMDay = 1 };

struct IZavNevoStation : IUnknown {
  virtual HRESULT get_m_Kuerzel(BSTR* pVal) = 0;
  virtual HRESULT get_m_Beschreibung(BSTR* pVal) = 0;
  virtual HRESULT get_m_Benutzername(BSTR* pVal) = 0;
  virtual HRESULT get_m_Online(LONG* pVal) = 0;
  virtual HRESULT IsModeAvailable(NevoModus mode, LONG* available) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoStation, u"{0DFF0DC1-5BDE-48C4-B3E9-F7A251971B35}");
