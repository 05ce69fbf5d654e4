#pragma once
// IZavExpertenTyp (a named set of fields of the expert search) and
// IZavExpertValue (one expert condition the server computed).
#include "middleware/interfaces/IZavDBEntry.h"

struct IZavExpertenTyp : IZavPersistStream {
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfDBFelder(LONG* pVal) = 0;
  virtual HRESULT get_m_DBFeld(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT EraseDBFeld(LONG index) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavExpertenTyp, u"{6CA6F772-4ACD-4647-90B9-821776340FE8}");

struct IZavExpertValue : IUnknown {
  virtual HRESULT get_m_Fieldname(BSTR* pVal) = 0;
  virtual HRESULT get_m_Operator(BSTR* pVal) = 0;
  virtual HRESULT get_m_Value(BSTR* pVal) = 0;
  virtual HRESULT get_m_Fuzzy(LONG* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavExpertValue, u"{C4E81A3D-6B27-4F90-8D5E-17A2B9C0F364}");
