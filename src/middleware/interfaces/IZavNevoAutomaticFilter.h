#pragma once
// The automatic filters of a monitoring station: rules kept on the server
// that copy or move matching incoming messages into a storage. The list is
// an editable snapshot whose Save writes every change in one pass.
#include "platform/com/Com.h"

struct IZavNevoAutomaticFilter : IUnknown {
  virtual HRESULT get_m_DestAblageName(BSTR* pVal) = 0;
  virtual HRESULT put_m_DestAblageName(BSTR newVal) = 0;
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  virtual HRESULT put_m_Name(BSTR newVal) = 0;
  virtual HRESULT get_m_Suchbegriff(BSTR* pVal) = 0;
  virtual HRESULT put_m_Suchbegriff(BSTR newVal) = 0;
  virtual HRESULT get_m_ExcludeFromInbox(LONG* pVal) = 0;
  virtual HRESULT put_m_ExcludeFromInbox(LONG newVal) = 0;
  virtual HRESULT get_m_Active(LONG* pVal) = 0;
  virtual HRESULT put_m_Active(LONG newVal) = 0;
  // S_OK when nothing had to be stored or the store succeeded, S_FALSE otherwise.
  virtual HRESULT Save() = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoAutomaticFilter, u"{BF6A75FA-185B-4384-BC34-C072BE3F87D0}");

struct IZavNevoAutomaticFilterList : IUnknown {
  virtual HRESULT get_m_NrOfNevoAutomaticFilter(LONG* count) = 0;
  virtual HRESULT get_m_NevoAutomaticFilter(LONG index, IZavNevoAutomaticFilter** filter) = 0;
  virtual HRESULT CreateAutomaticFilter(LONG* index, IZavNevoAutomaticFilter** filter) = 0;
  virtual HRESULT DeleteAutomaticFilter(BSTR name, LONG* index) = 0;
  virtual HRESULT Save() = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoAutomaticFilterList, u"{9369B3D3-13D3-4C12-B831-3EC006C2A7D6}");
