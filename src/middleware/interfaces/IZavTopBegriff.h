#pragma once
// IZavTopBegriff: a person or topic mentioned most in recent days, with its weight.
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

struct IZavTopBegriff : IUnknown {
  virtual HRESULT get_m_Name(BSTR* val) = 0;
  virtual HRESULT get_m_Gewichtung(LONG* val) = 0;
  virtual HRESULT get_m_Typ(TopBegriffeTyp* val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTopBegriff, u"{4E8A1F36-2C7B-4D95-A03E-6B5C9D1E7F82}");
