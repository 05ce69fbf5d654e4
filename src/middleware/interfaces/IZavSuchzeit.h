#pragma once
// IZavSuchzeit: one point in time of a search, absolute or named by a
// relative keyword ("HEUTE", "LE7TA", ...) that is resolved at every read.
#include "platform/com/Com.h"

struct IZavSuchzeit : IUnknown {
  virtual HRESULT get_m_Tag(LONG* val) = 0;
  virtual HRESULT get_m_Monat(LONG* val) = 0;
  virtual HRESULT get_m_Jahr(LONG* val) = 0;
  virtual HRESULT get_m_Stunde(LONG* val) = 0;
  virtual HRESULT get_m_Minute(LONG* val) = 0;
  virtual HRESULT get_m_CalendarWeek(LONG* val) = 0;
  virtual HRESULT get_m_Quarter(LONG* val) = 0;
  virtual HRESULT get_m_Halfyear(LONG* val) = 0;
  virtual HRESULT get_m_Name(BSTR* val) = 0;
  virtual HRESULT get_m_Kuerzel(BSTR* val) = 0;
  virtual HRESULT get_m_Absolut(LONG* val) = 0;
  virtual HRESULT Init(LONG jahr, LONG monat, LONG tag, LONG stunde, LONG minute) = 0;
  virtual HRESULT InitRelativ(BSTR kuerzel) = 0;
  virtual HRESULT Copy(IZavSuchzeit** pVal) = 0;
  virtual HRESULT Compare(IZavSuchzeit* rhs, LONG* retVal) = 0;
  virtual HRESULT IsIdentical(IZavSuchzeit* cmp, LONG* retVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSuchzeit, u"{083F9C57-C321-42BD-A268-97D3E8DA2EC1}");
