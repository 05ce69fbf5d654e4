#pragma once
// Firing the connection object's events (IZavConnectionEvents.h): the
// proxies over the connection points, and the raiser through which the rest
// of the middleware announces an event on both (dual first). Sinks run on the
// firing thread with no lock held, so they may call back into the connection.
#include "middleware/interfaces/IZavConnectionEvents.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

// ConnectionError, BannerUpdated and RepairConnection are declared for the
// sinks but never raised, so they have no firing operation.
template <class T>
class CProxyIZavConnectionEvents : public IConnectionPointImpl<T, IZavConnectionEvents> {
 public:
  HRESULT Fire_StateChanged(ConnectionState newState) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->StateChanged(newState); });
  }
  HRESULT Fire_ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, BYTE usePostedMsgBox) {
    return Fire([&](IZavConnectionEvents* sink) {
      return sink->ErrorCallback(text, level, mainThread, static_cast<LONG>(usePostedMsgBox));
    });
  }
  HRESULT Fire_Yielding(LONG start) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->Yielding(start); });
  }
  HRESULT Fire_Complete(ErrorLevel retVal) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->Complete(retVal); });
  }
  HRESULT Fire_Information(LONG infoValue, BSTR infoText) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->Information(infoValue, infoText); });
  }
  HRESULT Fire_Repair(ConnectionTyp ct) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->Repair(ct); });
  }
  HRESULT Fire_Logout() {
    return Fire([](IZavConnectionEvents* sink) { return sink->Logout(); });
  }
  HRESULT Fire_PopupText(BSTR text) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->PopupText(text); });
  }
  HRESULT Fire_AblageReceived(BSTR ablageInfo) {
    return Fire([&](IZavConnectionEvents* sink) { return sink->AblageReceived(ablageInfo); });
  }

 private:
  template <class Call>
  HRESULT Fire(Call&& call) {
    return this->FireToSinks(std::forward<Call>(call));
  }
};

template <class T>
class CProxyDIZavConnectionEvents : public IConnectionPointImpl<T, DIZavConnectionEvents> {
 public:
  HRESULT Fire_Event_StateChanged(ConnectionState newState) {
    return this->FireInvoke(DISPID_StateChanged, {CComVariant(static_cast<LONG>(newState))});
  }
  // The dispinterface event has no posted-message-box argument, and its
  // mainThread is always 0.
  HRESULT Fire_Event_ErrorCallback(BSTR text, ErrorLevel level) {
    return this->FireInvoke(DISPID_ErrorCallback,
                            {Text(text), CComVariant(static_cast<LONG>(level)), CComVariant(LONG{0})});
  }
  HRESULT Fire_Event_Yielding(LONG start) { return this->FireInvoke(DISPID_Yielding, {CComVariant(start)}); }
  HRESULT Fire_Event_Complete(ErrorLevel retVal) {
    return this->FireInvoke(DISPID_Complete, {CComVariant(static_cast<LONG>(retVal))});
  }
  HRESULT Fire_Event_Information(LONG infoValue, BSTR infoText) {
    return this->FireInvoke(DISPID_Information, {CComVariant(infoValue), Text(infoText)});
  }
  HRESULT Fire_Event_Repair(ConnectionTyp ct) {
    return this->FireInvoke(DISPID_Repair, {CComVariant(static_cast<LONG>(ct))});
  }
  HRESULT Fire_Event_Logout() { return this->FireInvoke(DISPID_Logout); }
  HRESULT Fire_Event_PopupText(BSTR text) { return this->FireInvoke(DISPID_PopupText, {Text(text)}); }
  HRESULT Fire_Event_AblageReceived(BSTR ablageInfo) {
    return this->FireInvoke(DISPID_AblageReceived, {Text(ablageInfo)});
  }

 private:
  static CComVariant Text(BSTR text) { return CComVariant(zav::com::BstrView(text)); }
};

// How the connection code announces an event of the root connection object.
class IConnectionEventRaiser {
 public:
  virtual void RaiseStateChanged(ConnectionState newState) = 0;
  virtual void RaiseErrorCallback(const CString& text, ErrorLevel level, LONG mainThread, BYTE usePostedMsgBox) = 0;
  virtual void RaiseYielding(LONG start) = 0;
  virtual void RaiseComplete(ErrorLevel retVal) = 0;
  virtual void RaiseInformation(LONG infoValue, const CString& infoText) = 0;
  virtual void RaiseRepair(ConnectionTyp ct) = 0;
  virtual void RaiseLogout() = 0;
  virtual void RaisePopupText(const CString& text) = 0;
  virtual void RaiseAblageReceived(const CString& ablageInfo) = 0;

 protected:
  ~IConnectionEventRaiser() = default;
};

// The two connection points of a connection object and the raiser over them.
// Each proxy gets its own copy of a text, freed after that proxy returns; the
// results of the sinks are not acted on.
template <class T>
class CConnectionEventPoints : public CProxyIZavConnectionEvents<T>,
                               public CProxyDIZavConnectionEvents<T>,
                               public IConnectionEventRaiser {
 public:
  using ConnectionPoints = ConnectionPointMap<IConnectionPointImpl<T, IZavConnectionEvents>,
                                              IConnectionPointImpl<T, DIZavConnectionEvents>>;

  void RaiseStateChanged(ConnectionState newState) override {
    if (Dual()) this->Fire_StateChanged(newState);
    if (Disp()) this->Fire_Event_StateChanged(newState);
  }
  void RaiseErrorCallback(const CString& text, ErrorLevel level, LONG mainThread, BYTE usePostedMsgBox) override {
    if (Dual()) WithCopy(text, [&](BSTR copy) { this->Fire_ErrorCallback(copy, level, mainThread, usePostedMsgBox); });
    if (Disp()) WithCopy(text, [&](BSTR copy) { this->Fire_Event_ErrorCallback(copy, level); });
  }
  void RaiseYielding(LONG start) override {
    if (Dual()) this->Fire_Yielding(start);
    if (Disp()) this->Fire_Event_Yielding(start);
  }
  void RaiseComplete(ErrorLevel retVal) override {
    if (Dual()) this->Fire_Complete(retVal);
    if (Disp()) this->Fire_Event_Complete(retVal);
  }
  void RaiseInformation(LONG infoValue, const CString& infoText) override {
    if (Dual()) WithCopy(infoText, [&](BSTR copy) { this->Fire_Information(infoValue, copy); });
    if (Disp()) WithCopy(infoText, [&](BSTR copy) { this->Fire_Event_Information(infoValue, copy); });
  }
  void RaiseRepair(ConnectionTyp ct) override {
    if (Dual()) this->Fire_Repair(ct);
    if (Disp()) this->Fire_Event_Repair(ct);
  }
  void RaiseLogout() override {
    if (Dual()) this->Fire_Logout();
    if (Disp()) this->Fire_Event_Logout();
  }
  void RaisePopupText(const CString& text) override {
    if (Dual()) WithCopy(text, [&](BSTR copy) { this->Fire_PopupText(copy); });
    if (Disp()) WithCopy(text, [&](BSTR copy) { this->Fire_Event_PopupText(copy); });
  }
  void RaiseAblageReceived(const CString& ablageInfo) override {
    if (Dual()) WithCopy(ablageInfo, [&](BSTR copy) { this->Fire_AblageReceived(copy); });
    if (Disp()) WithCopy(ablageInfo, [&](BSTR copy) { this->Fire_Event_AblageReceived(copy); });
  }

 protected:
  ~CConnectionEventPoints() = default;

 private:
  // A point that never had a sink is passed over: no text copy, no argument
  // list for nobody (a sign-in raises several of these with no sink advised).
  bool Dual() const { return CProxyIZavConnectionEvents<T>::MayHaveSinks(); }
  bool Disp() const { return CProxyDIZavConnectionEvents<T>::MayHaveSinks(); }

  template <class Fire>
  static void WithCopy(const CString& text, Fire&& fire) {
    CComBSTR copy(text);
    fire(copy.m_str);
  }
};
