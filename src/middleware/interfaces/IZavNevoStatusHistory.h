#pragma once
// The processing history of one monitored message: when, by whom, which
// status and which note. Read-only, filled once from the server's answer.
#include "middleware/interfaces/ZavnetForward.h"
#include "platform/com/Com.h"

struct IZavNevoStatusHistoryElement : IUnknown {
  virtual HRESULT get_m_Time(IZavSuchzeit** pVal) = 0;
  virtual HRESULT get_m_Benutzername(BSTR* pVal) = 0;
  virtual HRESULT get_m_Statustext(BSTR* pVal) = 0;
  virtual HRESULT get_m_Note(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoStatusHistoryElement, u"{5704BA88-54B5-46D0-9E85-F3DB45B77363}");

struct IZavNevoStatusHistory : IUnknown {
  virtual HRESULT get_m_NrOfElements(LONG* count) = 0;
  // E_POINTER also for an index outside the entries.
  virtual HRESULT get_m_StatusHistoryElement(LONG index, IZavNevoStatusHistoryElement** element) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavNevoStatusHistory, u"{9DD616FF-1C2C-4470-8313-489A3A657A1C}");
