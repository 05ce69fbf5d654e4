#pragma once
// A sink that wants only the connection's error reports: every other event is
// taken and ignored, so a listener says no more than what it does with an
// error. AdviseConnectionEvents advises any sink on a connection.
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavConnectionEvents.h"

class CConnectionErrorListener : public CComObjectRootEx<CComMultiThreadModel>, public IZavConnectionEvents {
public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavConnectionEvents>, zav::com::ComEntry<IDispatch, IZavConnectionEvents>>;

  HRESULT ConnectionError(BSTR, ErrorLevel) override { return S_OK; }
  HRESULT StateChanged(ConnectionState) override { return S_OK; }
  HRESULT Yielding(LONG) override { return S_OK; }
  HRESULT Complete(ErrorLevel) override { return S_OK; }
  HRESULT Information(LONG, BSTR) override { return S_OK; }
  HRESULT Repair(ConnectionTyp) override { return S_OK; }
  HRESULT Logout() override { return S_OK; }
  HRESULT PopupText(BSTR) override { return S_OK; }
  HRESULT BannerUpdated() override { return S_OK; }
  HRESULT RepairConnection(LONG) override { return S_OK; }
  HRESULT AblageReceived(BSTR) override { return S_OK; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// Advises sink on the connection's event point; point and cookie are what
// Unadvise needs. False, with point left empty, when the connection has no
// event point or refuses the sink.
inline bool AdviseConnectionEvents(IZavConnection* connection, IZavConnectionEvents* sink,
                                   CComPtr<IConnectionPoint>& point, DWORD& cookie) {
  if (!connection || !sink) return false;
  CComPtr<IConnectionPointContainer> container;
  CComPtr<IConnectionPoint> found;
  if (FAILED(connection->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      FAILED(container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &found)) ||
      FAILED(found->Advise(sink, &cookie)))
    return false;
  point = found;
  return true;
}
