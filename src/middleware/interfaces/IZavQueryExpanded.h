#pragma once
// IZavQueryExpanded: the variants of a search term the server proposes, each
// with its fuzzy value, in the server's order.
#include "platform/com/Com.h"

struct IZavQueryExpanded : IUnknown {
  virtual HRESULT get_m_NrOfQueryExpanded(LONG* val) = 0;
  virtual HRESULT get_m_QueryExpanded(LONG index, BSTR* val) = 0;
  virtual HRESULT get_m_Fuzzy(LONG index, LONG* val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavQueryExpanded, u"{B7D3096E-81F4-4C2A-9E5D-3A6F0C8B2D17}");
