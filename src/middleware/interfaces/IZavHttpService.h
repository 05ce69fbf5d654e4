#pragma once
// IZavHttpService: one request to a web service that the server calls on the
// client's behalf (service name, name/value parameters, files), and its answer.
#include "platform/com/Com.h"

struct IZavHttpService : IUnknown {
  virtual HRESULT put_m_ServiceName(BSTR name) = 0;
  virtual HRESULT get_m_NrOfParams(LONG* count) = 0;
  virtual HRESULT ClearParams() = 0;
  // Sets every pair of that name (exact case), or appends one.
  virtual HRESULT SetParam(BSTR name, BSTR value) = 0;
  virtual HRESULT ClearFileList() = 0;
  virtual HRESULT AddFile(BSTR name, BSTR filename) = 0;
  virtual HRESULT CallService(LONG* resultCode, BSTR* httpResultContextType, BSTR* httpResult) = 0;
  // Appends even when the name is present.
  virtual HRESULT AddParamMultiple(BSTR name, BSTR value) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavHttpService, u"{8E4D2A17-6B3F-4C59-A0D1-F27C93B5E846}");
