/*
 * Tests event delivery from a source object to its connected sinks. The source offers two
 * connection points, one that calls a typed interface method and one that goes through
 * IDispatch::Invoke, and the fixture holds a pointer to each. Sinks record what they receive and
 * can run a callback in the middle of an event, which lets tests disconnect, connect or drop the
 * source while it is firing. Further tests cover errors, enumerators, reference counts,
 * aggregation and firing from several threads.
 */
#include "platform/com/Com.h"

#include "../../support/AggregatingOuter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

struct ITestEvents : IDispatch {
  virtual HRESULT Ping(LONG value, BSTR text) = 0;
};
ZAV_DECLARE_INTERFACE_ID(ITestEvents, u"{B2B2B2B2-0000-4000-8000-000000000001}");
// Has no methods of its own: its events arrive through Invoke and are told apart by their dispatch
// id.
struct DITestEvents : IDispatch {};
ZAV_DECLARE_INTERFACE_ID(DITestEvents, u"{B2B2B2B2-0000-4000-8000-000000000002}");

namespace {

using zav::com::ComEntry;
using zav::com::ComEntryAs;
using zav::com::ComMap;

template <class T>
class CProxyITestEvents : public IConnectionPointImpl<T, ITestEvents> {
 public:
  // FireToSinks runs the lambda for the connected sinks and yields the result of the last one, or
  // S_OK when none is connected.
  HRESULT Fire_Ping(LONG value, BSTR text) {
    return this->FireToSinks([&](ITestEvents* sink) { return sink->Ping(value, text); });
  }
};

template <class T>
class CProxyDITestEvents : public IConnectionPointImpl<T, DITestEvents> {
 public:
  HRESULT Fire_Event_Ping(LONG value, BSTR text, USHORT id) {
    // The arguments are written in call order but reach the sink reversed, as IDispatch expects:
    // (-3, "Treffer", 65000) arrives as VT_UI2, VT_BSTR, VT_I4.
    return this->FireInvoke(1, {CComVariant(value), CComVariant(zav::com::BstrView(text)), CComVariant(id)});
  }
  HRESULT Fire_Event_Logout() { return this->FireInvoke(8); }
};

// Answers queries for the container interface only; the points are found through the container.
// ConnectionPoints names the two IConnectionPointImpl bases, while the proxies derived from them
// add the firing methods.
class CEventSource : public CComObjectRootEx<CComMultiThreadModel>,
                     public IConnectionPointContainerImpl<CEventSource>,
                     public CProxyITestEvents<CEventSource>,
                     public CProxyDITestEvents<CEventSource> {
 public:
  using ComInterfaces = ComMap<ComEntry<IConnectionPointContainer>>;
  static constexpr bool kAggregatable = true;
  using ConnectionPoints =
      ConnectionPointMap<IConnectionPointImpl<CEventSource, ITestEvents>, IConnectionPointImpl<CEventSource, DITestEvents>>;
  bool LockIsFree() {
    bool free = false;
    // The attempt is made from another thread because a recursive lock would let its holder in
    // again and so look free.
    std::thread probe([&] {
      free = m_critsec.try_lock();
      if (free) m_critsec.unlock();
    });
    // The join has to come before the read, since free is a plain bool written by the other
    // thread.
    probe.join();
    return free;
  }
};

// Keeps copies of the arguments, because the array passed to Invoke belongs to the caller and is
// valid only during the call.
struct Invocation {
  DISPID dispid;
  std::vector<VARTYPE> types;
  std::vector<CComVariant> args; // as received, element 0 = last argument
};

// A sink for both the dual and the dispinterface.
class CTestSink : public CComObjectRootEx<CComMultiThreadModel>, public ITestEvents {
 public:
  using ComInterfaces =
      ComMap<ComEntry<ITestEvents>, ComEntry<IDispatch, ITestEvents>, ComEntryAs<DITestEvents, IDispatch, ITestEvents>>;

  // The event is recorded before the callback runs, so a callback that looks at this sink already
  // finds it. The member result is what the source gets back.
  HRESULT Ping(LONG value, BSTR text) override {
    pings.push_back(value);
    texts.emplace_back(zav::com::BstrView(text));
    if (onEvent) onEvent();
    return result;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Checks the fixed shape of an event call: no result, exception or argument error is requested
  // and no argument is named. The parameter result hides the member of that name, so the member
  // steers Ping alone.
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* ex,
                 UINT* argErr) override {
    EXPECT_EQ(riid, IID_NULL);
    EXPECT_EQ(lcid, LOCALE_USER_DEFAULT);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(ex, nullptr);
    EXPECT_EQ(argErr, nullptr);
    EXPECT_EQ(params->cNamedArgs, 0u);
    Invocation call{id, {}, {}};
    if (params->cArgs == 0) {
      EXPECT_EQ(params->rgvarg, nullptr);
    }
    for (UINT i = 0; i < params->cArgs; ++i) {
      call.types.push_back(params->rgvarg[i].vt);
      call.args.emplace_back(params->rgvarg[i]);
    }
    invocations.push_back(std::move(call));
    return S_OK;
  }

  HRESULT result = S_OK;
  // Runs inside Ping, while the source is still in the middle of firing.
  std::function<void()> onEvent;
  std::vector<LONG> pings;
  std::vector<std::u16string> texts;
  std::vector<Invocation> invocations;
};

class ConnectionPointTest : public ::testing::Test {
 protected:
  // The container pointer is dropped at the end, but the two points stay and keep the source
  // alive. A test that wants the source destroyed has to release dual and disp as well.
  void SetUp() override {
    ASSERT_EQ(zav::com::MakeObject<CEventSource>(source), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(source->QueryInterface(&container), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(iid_of<ITestEvents>(), &dual), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(iid_of<DITestEvents>(), &disp), S_OK);
  }
  CComPtr<CComObject<CTestSink>> NewSink() {
    CComPtr<CComObject<CTestSink>> sink;
    EXPECT_EQ(zav::com::MakeObject<CTestSink>(sink), S_OK);
    return sink;
  }
  DWORD Advise(IConnectionPoint* point, CComObject<CTestSink>* sink) {
    DWORD cookie = 0;
    // The cast picks one path to IUnknown. The point then asks the sink for its own event
    // interface, which is why the same sink can be connected to dual and to disp.
    EXPECT_EQ(point->Advise(static_cast<ITestEvents*>(sink), &cookie), S_OK);
    return cookie;
  }

  CComPtr<CComObject<CEventSource>> source;
  CComPtr<IConnectionPoint> dual, disp;
  CComBSTR text{u"Treffer"};
};

TEST_F(ConnectionPointTest, NoSinkFiresNothingAndSucceeds) {
  EXPECT_EQ(source->Fire_Ping(1, text), S_OK);
  EXPECT_EQ(source->Fire_Event_Ping(1, text, 2), S_OK);
  EXPECT_EQ(source->Fire_Event_Logout(), S_OK);
}

TEST_F(ConnectionPointTest, FailingSinkDoesNotStopTheFiring) {
  auto first = NewSink(), second = NewSink();
  first->result = E_FAIL;
  Advise(dual, first);
  Advise(dual, second);
  // The E_FAIL of the first sink is replaced by the S_OK of the second, so the caller sees
  // success.
  EXPECT_EQ(source->Fire_Ping(5, text), S_OK);
  EXPECT_EQ(first->pings, std::vector<LONG>{5});
  EXPECT_EQ(second->pings, std::vector<LONG>{5});
  second->result = E_ABORT;
  EXPECT_EQ(source->Fire_Ping(6, text), E_ABORT); // the last sink's result
}

TEST_F(ConnectionPointTest, SinkUnadvisingItselfInsideTheEvent) {
  auto first = NewSink(), second = NewSink();
  const DWORD firstCookie = Advise(dual, first);
  const DWORD secondCookie = Advise(dual, second);
  EXPECT_EQ(firstCookie, 1u);
  EXPECT_EQ(secondCookie, 2u);
  first->onEvent = [&] {
    EXPECT_TRUE(source->LockIsFree()); // no lock is held while a sink runs
    // Frees the first slot while the firing loop is still going over the list; the second sink
    // must get this event nevertheless.
    EXPECT_EQ(dual->Unadvise(firstCookie), S_OK);
  };
  EXPECT_EQ(source->Fire_Ping(1, text), S_OK);
  EXPECT_EQ(source->Fire_Ping(2, text), S_OK);
  EXPECT_EQ(first->pings, std::vector<LONG>{1});
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ((second->pings), (std::vector<LONG>{1, 2}));
  EXPECT_EQ(dual->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);

  // The freed slot goes to the next sink, which is then called first.
  auto third = NewSink();
  EXPECT_EQ(Advise(dual, third), firstCookie);
  // Runs when the second sink is called and finds the event already recorded by the third, which
  // proves the order.
  second->onEvent = [&] { EXPECT_EQ(third->pings.size(), 1u); };
  source->Fire_Ping(3, text);
}

// A sink may drop the last reference to the source from inside an event (a
// window closing on an error); the sinks after it must still be reached and
// the source must not be touched once it is gone.
TEST_F(ConnectionPointTest, SinkReleasingTheLastReferenceToTheSourceInsideTheEvent) {
  auto first = NewSink(), second = NewSink();
  Advise(dual, first);
  Advise(dual, second);
  // A borrowed pointer is needed because the callback empties source during the call. It must not
  // be used once Fire_Ping has returned.
  CComObject<CEventSource>* raw = source.get();
  auto dropSource = [&] {
    // Both points hold references to the source too, so all three pointers have to go before it
    // can be destroyed.
    dual.Release();
    disp.Release();
    source.Release();
  };
  first->onEvent = dropSource;
  EXPECT_EQ(raw->Fire_Ping(7, text), S_OK);
  EXPECT_EQ(second->pings, std::vector<LONG>{7});
}

TEST_F(ConnectionPointTest, SinkAdvisedDuringFiringWaitsForTheNextEvent) {
  std::vector<CComPtr<CComObject<CTestSink>>> sinks;
  for (int i = 0; i < 4; ++i) Advise(dual, sinks.emplace_back(NewSink()));
  auto late = NewSink();
  DWORD lateCookie = 0;
  sinks[0]->onEvent = [&] {
    // The check on the cookie makes the callback connect the late sink once, not again at the
    // second event. Four sinks hold cookies 1 to 4, so the late one gets 5.
    if (!lateCookie) lateCookie = Advise(dual, late); // grows the list beyond the counted slots
  };
  source->Fire_Ping(1, text);
  EXPECT_EQ(lateCookie, 5u);
  EXPECT_TRUE(late->pings.empty());
  source->Fire_Ping(2, text);
  EXPECT_EQ(late->pings, std::vector<LONG>{2});
}

TEST_F(ConnectionPointTest, DispinterfaceGetsReversedArgumentsWithOwnCopies) {
  auto a = NewSink(), b = NewSink();
  Advise(disp, a);
  Advise(disp, b);
  // 65000 fits an unsigned 16-bit value but not a signed one, so it would come out wrong if the
  // type were not kept as VT_UI2.
  ASSERT_EQ(source->Fire_Event_Ping(-3, text, 65000), S_OK);
  // Both sinks must see the full arguments, so what the first one receives may not use up what the
  // second one gets.
  for (auto* sink : {a.get(), b.get()}) {
    ASSERT_EQ(sink->invocations.size(), 1u);
    const Invocation& call = sink->invocations[0];
    EXPECT_EQ(call.dispid, 1);
    EXPECT_EQ(call.types, (std::vector<VARTYPE>{VT_UI2, VT_BSTR, VT_I4}));
    EXPECT_EQ(call.args[0].uiVal, 65000);
    EXPECT_EQ(zav::com::BstrView(call.args[1].bstrVal), u"Treffer");
    EXPECT_EQ(call.args[2].lVal, -3);
  }
  ASSERT_EQ(source->Fire_Event_Logout(), S_OK);
  EXPECT_EQ(a->invocations[1].dispid, 8);
  EXPECT_TRUE(a->invocations[1].args.empty());
  EXPECT_TRUE(a->pings.empty()); // the dual interface was not called
}

// A valid COM object that does not offer the event interface, so that Advise fails at its query
// and not on a null pointer.
class CNotASink : public CComObjectRootEx<CComMultiThreadModel>, public IPersist {
 public:
  using ComInterfaces = ComMap<ComEntry<IPersist>>;
  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
};

TEST_F(ConnectionPointTest, AdviseAndUnadviseErrors) {
  // Starts at 7 to show that a failing Advise sets the cookie to 0.
  DWORD cookie = 7;
  EXPECT_EQ(dual->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(cookie, 0u);
  auto sink = NewSink();
  EXPECT_EQ(dual->Advise(static_cast<ITestEvents*>(sink), nullptr), E_POINTER);
  CComPtr<CComObject<CNotASink>> stranger;
  ASSERT_EQ(zav::com::MakeObject<CNotASink>(stranger), S_OK);
  EXPECT_EQ(dual->Advise(static_cast<IPersist*>(stranger), &cookie), CONNECT_E_CANNOTCONNECT);
  // Nothing is connected, so even 1, the first cookie a point would hand out, is unknown; 0 and 99
  // must be refused as well.
  for (DWORD bad : {0u, 1u, 99u}) EXPECT_EQ(dual->Unadvise(bad), CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPointTest, ContainerAndEnumerators) {
  CComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(source->QueryInterface(&container), S_OK);
  CComPtr<IConnectionPoint> none;
  EXPECT_EQ(container->FindConnectionPoint(iid_of<IStream>(), &none), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(none.get(), nullptr);

  IID iid{};
  ASSERT_EQ(disp->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, iid_of<DITestEvents>());
  CComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(disp->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back.get(), container.get());
  // A connection point is its own identity but keeps its object alive.
  EXPECT_FALSE(dual.IsEqualObject(container));

  CComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* fetched[3] = {};
  ULONG count = 0;
  // Three are requested and two exist, so Next returns S_FALSE and reports 2. The pointers come
  // with references that the caller has to give back.
  EXPECT_EQ(points->Next(3, fetched, &count), S_FALSE);
  ASSERT_EQ(count, 2u);
  for (ULONG i = 0; i < count; ++i) fetched[i]->Release();

  auto first = NewSink(), second = NewSink();
  Advise(dual, first);
  const DWORD secondCookie = Advise(dual, second);
  CComPtr<IEnumConnections> connections;
  ASSERT_EQ(dual->EnumConnections(&connections), S_OK);
  dual->Unadvise(1); // the snapshot is not affected
  CONNECTDATA data[2] = {};
  ASSERT_EQ(connections->Skip(1), S_OK);
  CComPtr<IEnumConnections> clone;
  // The clone takes over the current position: after Skip(1) its first item is the second
  // connection, while the original can be reset on its own.
  ASSERT_EQ(connections->Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, data, nullptr), S_OK);
  EXPECT_EQ(data[0].dwCookie, secondCookie);
  data[0].pUnk->Release();
  ASSERT_EQ(connections->Reset(), S_OK);
  ASSERT_EQ(connections->Next(2, data, &count), S_OK);
  // Cookie 1 was disconnected above, yet the enumerator still returns it with a valid sink
  // pointer, because it holds its own references.
  EXPECT_EQ(data[0].dwCookie, 1u);
  for (auto& d : data) d.pUnk->Release();
}

TEST_F(ConnectionPointTest, DestroyingTheSourceReleasesItsSinks) {
  auto sink = NewSink();
  Advise(dual, sink);
  Advise(disp, sink);
  // The test's pointer, the two points and this AddRef make 4. After the source is gone the same
  // step gives 2, so both points have released the sink.
  EXPECT_EQ(sink->AddRef(), 4u);
  sink->Release();
  dual.Release();
  disp.Release();
  source.Release();
  EXPECT_EQ(sink->AddRef(), 2u);
  sink->Release();
}

TEST(AggregatedConnectionPointTest, PointsLiveOnTheOuterObject) {
  zavtest::AggregatingOuter outer; // its only interfaces come from the aggregated event source
  ASSERT_EQ(zav::com::CreateComInstance<CEventSource>(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  {
    // These pointers count on the outer object, so the block must end before its count is checked
    // and before it goes out of scope.
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(outer.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(iid_of<ITestEvents>(), &point), S_OK);
    EXPECT_EQ(outer.refs, 3u); // container and point both count on the outer object
    CComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    // Compares identities, since the container pointer and the outer object's address need not be
    // equal.
    EXPECT_TRUE(back.IsEqualObject(&outer));
  }
  EXPECT_EQ(outer.refs, 1u);
  outer.inner.Release();
}

// Counts events from any thread.
class CCountingSink : public CComObjectRootEx<CComMultiThreadModel>, public ITestEvents {
 public:
  using ComInterfaces = ComMap<ComEntry<ITestEvents>, ComEntry<IDispatch, ITestEvents>>;
  HRESULT Ping(LONG, BSTR) override {
    ++count;
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }
  // AddRef returns the raised count, so one is subtracted. The number is dependable only when no
  // other thread is using the sink, which is why it is read after the joins.
  ULONG Refs() {
    ULONG refs = AddRefOnSelf();
    ReleaseOnSelf();
    return refs - 1;
  }
  // Atomic because several firing threads may be inside Ping at the same time.
  std::atomic<long> count{0};

 private:
  ULONG AddRefOnSelf() { return static_cast<ITestEvents*>(this)->AddRef(); }
  void ReleaseOnSelf() { static_cast<ITestEvents*>(this)->Release(); }
};

TEST_F(ConnectionPointTest, FiringWhileOtherThreadsAdviseAndUnadvise) {
  CComPtr<CComObject<CCountingSink>> steady;
  ASSERT_EQ(zav::com::MakeObject<CCountingSink>(steady), S_OK);
  DWORD steadyCookie = 0;
  ASSERT_EQ(dual->Advise(static_cast<ITestEvents*>(steady), &steadyCookie), S_OK);

  constexpr int kFirers = 4, kEvents = 2000, kChurners = 2, kRounds = 300;
  // One sink for each connecting thread, so a count that is off afterwards points to that thread's
  // connections.
  std::vector<CComPtr<CComObject<CCountingSink>>> transient(kChurners);
  for (auto& sink : transient) ASSERT_EQ(zav::com::MakeObject<CCountingSink>(sink), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < kFirers; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEvents; ++i) source->Fire_Ping(i, text);
    });
  // The index is captured by value because the loop changes it while the threads run; the rest is
  // shared by reference and must outlive them.
  for (int t = 0; t < kChurners; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        DWORD cookie = 0;
        if (dual->Advise(static_cast<ITestEvents*>(transient[t]), &cookie) == S_OK) dual->Unadvise(cookie);
      }
    });
  // The threads use locals and fixture members by reference, so they must have ended before the
  // totals are read and the test returns.
  for (auto& thread : threads) thread.join();

  // This sink stays connected throughout and must miss nothing: 4 threads with 2000 events each
  // make 8000. What the transient sinks receive depends on timing and is not checked.
  EXPECT_EQ(steady->count.load(), kFirers * kEvents);
  for (auto& sink : transient) EXPECT_EQ(sink->Refs(), 1u); // every reference the point took is back
  // One reference is the test's pointer, the other belongs to the connection that is still open.
  EXPECT_EQ(steady->Refs(), 2u);
  EXPECT_EQ(dual->Unadvise(steadyCookie), S_OK);
}

} // namespace
