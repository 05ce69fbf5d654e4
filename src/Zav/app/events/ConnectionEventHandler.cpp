/*
 * Subscribes to a connection's events through its COM connection point and passes each one to the
 * owner as a direct call on the firing thread. Advise stores the cookie that its unadvise path
 * needs later. SetOwner decides where events go; with no owner they are dropped, and the
 * connection still gets S_OK.
 */
#include "app/events/ConnectionEventHandler.h"

namespace {
CString Text(BSTR text) { return CString(zav::com::BstrView(text)); }
} // namespace

HRESULT CZavConnectionEventHandler::Advise(IUnknown* connection, bool unadvise) {
  if (!connection) return E_INVALIDARG;
  CComPtr<IConnectionPointContainer> container;
  HRESULT hr = connection->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  CComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &point);
  if (FAILED(hr)) return hr;
  // Needs the cookie from an earlier Advise on the same connection, as a cookie means something
  // only to the point that issued it. m_cookie keeps its value afterwards, so Cookie() does not
  // tell whether the sink is still advised.
  if (unadvise) return point->Unadvise(m_cookie);
  return point->Advise(static_cast<IZavConnectionEvents*>(this), &m_cookie);
}

CString CZavConnectionEventHandler::WithCarriageReturns(BSTR text) {
  CString result = Text(text);
  result.Replace(u"\n", u"\r\n");
  return result;
}

HRESULT CZavConnectionEventHandler::ConnectionError(BSTR text, ErrorLevel level) {
  // The pointer is loaded once, so the null test and the call use the same owner even if SetOwner
  // runs on another thread in between. The other event methods do the same.
  if (IConnectionEventTarget* app = m_app.load()) app->OnConnectionError(Text(text), level);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::StateChanged(ConnectionState state) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnStateChanged(state);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG posted) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnErrorCallback(Text(text), level, mainThread, posted);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::Yielding(LONG start) {
  // Any non-zero start becomes true, whereas RepairConnection passes its number on unchanged.
  if (IConnectionEventTarget* app = m_app.load()) app->OnYielding(start != 0);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::Complete(ErrorLevel level) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnComplete(level);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::Information(LONG value, BSTR text) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnInformation(value, Text(text));
  return S_OK;
}
HRESULT CZavConnectionEventHandler::Repair(ConnectionTyp type) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnRepair(type);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::Logout() {
  if (IConnectionEventTarget* app = m_app.load()) app->OnLogout();
  return S_OK;
}
HRESULT CZavConnectionEventHandler::PopupText(BSTR text) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnPopupText(WithCarriageReturns(text));
  return S_OK;
}
HRESULT CZavConnectionEventHandler::BannerUpdated() {
  if (IConnectionEventTarget* app = m_app.load()) app->OnBannerUpdated();
  return S_OK;
}
HRESULT CZavConnectionEventHandler::RepairConnection(LONG start) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnRepairConnection(start);
  return S_OK;
}
HRESULT CZavConnectionEventHandler::AblageReceived(BSTR info) {
  if (IConnectionEventTarget* app = m_app.load()) app->OnAblageReceived(WithCarriageReturns(info));
  return S_OK;
}
HRESULT CZavConnectionEventHandler::GetTypeInfoCount(UINT* count) {
  // A count of 0 agrees with GetTypeInfo, which returns E_NOTIMPL.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
