#pragma once
// CZavConnectionEventHandler: the program's sink on the connection's events.
// It runs on whatever thread the middleware fires on and only hands each
// event, its texts copied, to its owner (the application object), which
// takes it to the user-interface thread.
#include "app/events/ConnectionEventTarget.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <atomic>

class CZavConnectionEventHandler : public CComObjectRootEx<CComMultiThreadModel>, public IZavConnectionEvents {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavConnectionEvents>, zav::com::ComEntry<IDispatch, IZavConnectionEvents>>;

  void SetOwner(IConnectionEventTarget* owner) { m_app.store(owner); }
  // Advises on (or, with unadvise, leaves) the connection's event point.
  HRESULT Advise(IUnknown* connection, bool unadvise);
  DWORD Cookie() const { return m_cookie; }

  HRESULT ConnectionError(BSTR text, ErrorLevel level) override;
  HRESULT StateChanged(ConnectionState state) override;
  HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) override;
  HRESULT Yielding(LONG start) override;
  HRESULT Complete(ErrorLevel level) override;
  HRESULT Information(LONG value, BSTR text) override;
  HRESULT Repair(ConnectionTyp type) override;
  HRESULT Logout() override;
  HRESULT PopupText(BSTR text) override;
  HRESULT BannerUpdated() override;
  HRESULT RepairConnection(LONG start) override;
  HRESULT AblageReceived(BSTR info) override;

  // Called through the dual interface only; no type information.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // "\n" becomes "\r\n" (a "\r" before it stays, so "\r\n" becomes "\r\r\n").
  static CString WithCarriageReturns(BSTR text);

 private:
  std::atomic<IConnectionEventTarget*> m_app{nullptr};
  DWORD m_cookie = 0;
};
