#pragma once
// IZavWatchThis: one watch item of the user: a message whose similar
// successors the server reports as alarms from the item's creation on.
#include "middleware/interfaces/IZavSuchzeit.h"

struct IZavWatchThis : IUnknown {
  virtual HRESULT get_m_MeldungsKey(BSTR* pVal) = 0;
  virtual HRESULT get_m_MeldungsTitel(BSTR* pVal) = 0;
  virtual HRESULT get_m_CreationTime(IZavSuchzeit** pVal) = 0;
  virtual HRESULT get_m_QuellenKuerzel(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavWatchThis, u"{A7C2E95B-1D38-4F60-9E4B-6B02D8F1C7A4}");
