#pragma once
// The connection object's events: the dual interface the main program's
// sinks implement, and the dispinterface for late-bound sinks with its
// dispids. Events arrive on the middleware's threads, never under a lock of
// the connection, so a sink may call back into it.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

struct IZavConnectionEvents : IDispatch {
  virtual HRESULT ConnectionError(BSTR ErrorString, ErrorLevel a_Level) = 0;
  virtual HRESULT StateChanged(ConnectionState newState) = 0;
  virtual HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG bUsePostedMsgBox) = 0;
  virtual HRESULT Yielding(LONG start) = 0;
  virtual HRESULT Complete(ErrorLevel retVal) = 0;
  virtual HRESULT Information(LONG infoValue, BSTR infoText) = 0;
  virtual HRESULT Repair(ConnectionTyp ct) = 0;
  virtual HRESULT Logout() = 0;
  virtual HRESULT PopupText(BSTR ErrorString) = 0;
  virtual HRESULT BannerUpdated() = 0;
  virtual HRESULT RepairConnection(LONG start) = 0;
  virtual HRESULT AblageReceived(BSTR ablageInfo) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavConnectionEvents, u"{C1AFB7CD-5784-4FE9-A842-497DFD2CA2A8}");

// Reached only through IDispatch::Invoke with the dispids below.
struct DIZavConnectionEvents : IDispatch {};
ZAV_DECLARE_INTERFACE_ID(DIZavConnectionEvents, u"{02D61BB5-81FD-4A4F-9856-1943752255F9}");

enum ConnectionEventDispId : DISPID {
  DISPID_ConnectionError = 1,
  DISPID_StateChanged = 2,
  DISPID_ErrorCallback = 3,
  DISPID_Yielding = 4,
  DISPID_Complete = 5,
  DISPID_Information = 6,
  DISPID_Repair = 7,
  DISPID_Logout = 8,
  DISPID_PopupText = 9,
  DISPID_BannerUpdated = 10,
  DISPID_RepairConnection = 11,
  DISPID_AblageReceived = 12,
};
