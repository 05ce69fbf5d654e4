/*
 * Stands in for a client of the connection's events. Typed calls on IZavConnectionEvents become
 * one line of text each in `dual`, while calls through Invoke are checked and copied into `disp`,
 * so a test can compare order and arguments afterwards. Both lists grow under m_mutex, but the two
 * hooks are called and read without it, so a test sets them before it raises events.
 */
#pragma once
// A sink of the connection events on both interfaces: the dual calls are
// written as text, the dispinterface calls kept as received. Events may come
// from several threads at once; the lists are read once they have stopped.
#include "middleware/connection/ConnectionEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace conntest {

using zav::com::ComEntry;
using zav::com::ComMap;

// Holds copies because the caller's argument array need only live as long as the Invoke call,
// whereas the tests read the values later.
struct DispCall {
  DISPID dispid;
  std::vector<CComVariant> args; // as received: element 0 is the last argument
};

// The interface map serves three interface ids from the one IZavConnectionEvents base, so a single
// object can be advised on the dual point and on the dispinterface point.
class CEventSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavConnectionEvents {
 public:
  using ComInterfaces = ComMap<ComEntry<IZavConnectionEvents>, ComEntry<IDispatch, IZavConnectionEvents>,
                               zav::com::ComEntryAs<DIZavConnectionEvents, IDispatch, IZavConnectionEvents>>;

  // Only the name is noted here, so the text and the level of this event can't be checked through
  // `dual`.
  HRESULT ConnectionError(BSTR, ErrorLevel) override { return Note(u"ConnectionError"); }
  HRESULT StateChanged(ConnectionState s) override { return Note(u"StateChanged " + Num(s)); }
  HRESULT ErrorCallback(BSTR text, ErrorLevel level, LONG mainThread, LONG posted) override {
    return Note(u"ErrorCallback " + Text(text) + u" " + Num(level) + u" " + Num(mainThread) + u" " + Num(posted));
  }
  HRESULT Yielding(LONG start) override { return Note(u"Yielding " + Num(start)); }
  HRESULT Complete(ErrorLevel retVal) override { return Note(u"Complete " + Num(retVal)); }
  HRESULT Information(LONG value, BSTR text) override { return Note(u"Information " + Num(value) + u" " + Text(text)); }
  HRESULT Repair(ConnectionTyp ct) override { return Note(u"Repair " + Num(ct)); }
  HRESULT Logout() override { return Note(u"Logout"); }
  HRESULT PopupText(BSTR text) override { return Note(u"PopupText " + Text(text)); }
  HRESULT BannerUpdated() override { return Note(u"BannerUpdated"); }
  HRESULT RepairConnection(LONG) override { return Note(u"RepairConnection"); }
  HRESULT AblageReceived(BSTR info) override { return Note(u"AblageReceived " + Text(info)); }

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override {
    // These are EXPECTs, so a call that breaks the convention fails the test but is still
    // recorded.
    EXPECT_EQ(riid, IID_NULL);
    EXPECT_EQ(lcid, LOCALE_USER_DEFAULT);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    EXPECT_TRUE(result == nullptr && info == nullptr && argErr == nullptr);
    EXPECT_EQ(params->cNamedArgs, 0u);
    if (params->cArgs == 0) {
      EXPECT_EQ(params->rgvarg, nullptr);
    }
    // Copied before the lock is taken, so that only the push is serialised.
    DispCall call{id, {}};
    for (UINT i = 0; i < params->cArgs; ++i) call.args.emplace_back(params->rgvarg[i]);
    std::lock_guard guard(m_mutex);
    disp.push_back(std::move(call));
    return S_OK;
  }

  std::vector<std::u16string> dual;
  std::vector<DispCall> disp;
  std::function<void()> onEvent;
  // Called with each dual event's text, on the thread that fired it, with no lock held.
  std::function<void(const std::u16string&)> onLine;

 private:
  static std::u16string Num(LONG value) { return CString::Formatted(u"%d", value).str(); }
  static std::u16string Text(BSTR text) { return std::u16string(zav::com::BstrView(text)); }
  // onLine sees the line before it is stored and onEvent after it. The line is moved into the
  // list, so onLine can't come later. Both hooks run outside m_mutex, which lets them raise or
  // unadvise without blocking on it.
  HRESULT Note(std::u16string line) {
    if (onLine) onLine(line);
    {
      std::lock_guard guard(m_mutex);
      dual.push_back(std::move(line));
    }
    if (onEvent) onEvent();
    return S_OK;
  }
  std::mutex m_mutex;
};

} // namespace conntest
