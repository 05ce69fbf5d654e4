#pragma once
// IZavThema: a named set of sources with sub-topics (a node of a source tree).
#include "middleware/interfaces/IZavQuelle.h"

struct IZavThema : IZavPersistStream {
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  virtual HRESULT get_m_Editable(LONG* pVal) = 0;
  virtual HRESULT get_m_NrOfQuellen(LONG* pVal) = 0;
  virtual HRESULT put_m_NrOfQuellen(LONG count) = 0;
  virtual HRESULT get_m_Quelle(LONG index, IZavQuelle** pVal) = 0;
  virtual HRESULT putref_m_Quelle(LONG index, IZavQuelle* source) = 0;
  virtual HRESULT get_m_NrOfThemen(LONG* pVal) = 0;
  virtual HRESULT get_m_Thema(LONG index, IZavThema** pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavThema, u"{E5AEDB21-B995-426A-8D0F-57F86E59AA61}");
