#pragma once
// The logged-in user as the connection hands it out at login.
#include "platform/com/Com.h"

struct IZavUser : IUnknown {
  virtual HRESULT get_m_Username(BSTR* pVal) = 0;
  // The password or access token as given to Connect.
  virtual HRESULT get_m_Password(BSTR* pVal) = 0;
  virtual HRESULT get_m_SuperUser(LONG* pVal) = 0;
  virtual HRESULT get_m_GroupSV(LONG* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavUser, u"{6B1D2E7A-3C49-4F58-9A0B-2E7D4C1F8A63}");
