/*
 * Drives the object runtime through small components and checks what a COM client can observe:
 * returned pointers, result codes and reference counts. NewTestValue, Query and IdentityOf supply
 * the objects and pointers for the QueryInterface tests, and the aggregation tests put the same
 * component inside an outer object that lives on the stack. Further classes throw or publish
 * themselves during construction to probe creation. The tests share the module's lock count, so an
 * object left alive by one test would spoil the unload checks of another.
 */
#include "ComTestObjects.h"
#include "../../support/AggregatingOuter.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace {

// Creates the component without an outer object and returns its identity pointer. A failure is
// recorded without ending the test, so the caller may go on with an empty pointer.
CComPtr<IUnknown> NewTestValue() {
  CComPtr<IUnknown> unknown;
  EXPECT_EQ(CTestValue::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  return unknown;
}

// Derives the interface id from the template argument, so the id and the pointer type cannot drift
// apart. The reference handed out by QueryInterface lands directly in the smart pointer, which
// gives it back.
template <class I>
CComPtr<I> Query(IUnknown* from) {
  CComPtr<I> result;
  EXPECT_EQ(from->QueryInterface(iid_of<I>(), reinterpret_cast<void**>(&result)), S_OK);
  return result;
}

// COM compares objects by the pointer returned for IUnknown; other interface pointers of one
// object may differ from each other.
CComPtr<IUnknown> IdentityOf(IUnknown* from) { return Query<IUnknown>(from); }

TEST(QueryInterfaceTest, IdentityIsTheSameFromEveryInterface) {
  CComPtr<IUnknown> object = NewTestValue();
  CComPtr<ITestAlpha> alpha = Query<ITestAlpha>(object);
  CComPtr<ITestBeta> beta = Query<ITestBeta>(object);
  CComPtr<ITestGamma> gamma = Query<ITestGamma>(object);
  EXPECT_EQ(IdentityOf(alpha).get(), object.get());
  EXPECT_EQ(IdentityOf(beta).get(), object.get());
  EXPECT_EQ(IdentityOf(gamma).get(), object.get());
  // Two interfaces that are distinct bases of the class are distinct pointers.
  EXPECT_NE(static_cast<void*>(alpha.get()), static_cast<void*>(gamma.get()));
}

TEST(QueryInterfaceTest, ReflexiveSymmetricAndTransitive) {
  CComPtr<IUnknown> object = NewTestValue();
  CComPtr<ITestAlpha> alpha = Query<ITestAlpha>(object);
  EXPECT_EQ(Query<ITestAlpha>(alpha).get(), alpha.get());   // reflexive
  CComPtr<ITestGamma> gamma = Query<ITestGamma>(alpha);
  EXPECT_EQ(Query<ITestAlpha>(gamma).get(), alpha.get());   // symmetric
  CComPtr<ITestBeta> beta = Query<ITestBeta>(gamma);
  EXPECT_EQ(Query<ITestAlpha>(beta).get(), alpha.get());    // transitive
  // The value goes in through one interface and comes out through another: 21 set on beta is read
  // as 2 * 21 = 42 on gamma, so both reach the same m_value.
  ASSERT_EQ(beta->SetValue(21), S_OK);
  LONG twice = 0;
  ASSERT_EQ(gamma->Twice(&twice), S_OK);
  EXPECT_EQ(twice, 42);
}

TEST(QueryInterfaceTest, FailuresClearTheOutPointerAndCountNothing) {
  CComPtr<IUnknown> object = NewTestValue();
  // The temporary smart pointer gives its reference back at the end of this statement. impl is
  // therefore borrowed and valid only while object lives, and the count read next no longer
  // includes the query.
  auto* impl = static_cast<CComObject<CTestValue>*>(Query<ITestAlpha>(object).get());
  const LONG before = impl->RefCount();
  // Starts non-null so that a cleared pointer can be told from one that was left untouched.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(object->QueryInterface(iid_of<ITestUnused>(), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(impl->RefCount(), before);
}

TEST(AggregationTest, OuterUnknownAnswersForEveryInterfaceButTheInnerUnknown) {
  zavtest::AggregatingOuter outer; // aggregates CTestValue and adds nothing of its own
  // With an outer object, creation has to return the inner unknown. The outer keeps it as its
  // handle on the component, separate from the interfaces that count on the outer.
  ASSERT_EQ(CTestValue::CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  ASSERT_NE(outer.inner.get(), nullptr);
  EXPECT_NE(outer.inner.get(), static_cast<IUnknown*>(&outer));

  CComPtr<ITestAlpha> alpha = Query<ITestAlpha>(&outer);
  EXPECT_EQ(outer.refs, 2u); // the inner interface counts on the outer object
  EXPECT_EQ(IdentityOf(alpha).get(), static_cast<IUnknown*>(&outer));
  CComPtr<ITestGamma> gamma = Query<ITestGamma>(alpha);
  EXPECT_EQ(IdentityOf(gamma).get(), static_cast<IUnknown*>(&outer));
  // One reference from the start plus alpha and gamma make 3; the temporaries used for the
  // identity checks have already given theirs back.
  EXPECT_EQ(outer.refs, 3u);

  // The inner unknown keeps its own identity and answers for the class's interfaces.
  EXPECT_EQ(IdentityOf(outer.inner.get()).get(), outer.inner.get());
  // Even a pointer obtained through the inner unknown belongs to the outer object, so its own
  // QueryInterface leads back to the outer identity.
  CComPtr<ITestBeta> viaInner = Query<ITestBeta>(outer.inner.get());
  EXPECT_EQ(IdentityOf(viaInner).get(), static_cast<IUnknown*>(&outer));

  // Released by hand because the count is checked below and the outer is a local: 1 + 3 interface
  // pointers go back to 1.
  alpha.Release();
  gamma.Release();
  viaInner.Release();
  EXPECT_EQ(outer.refs, 1u);
  // The inner object is still alive at this point and keeps the module locked until its unknown is
  // released.
  EXPECT_GT(zav::com::Module().GetLockCount(), 0);
  outer.inner.Release();
}

TEST(AggregationTest, AggregationMustAskForIUnknown) {
  zavtest::AggregatingOuter outer;
  void* out = reinterpret_cast<void*>(0x1);
  // The creator of an aggregate needs the one unknown that does not delegate to the outer. Any
  // other interface as the first request is refused, and the out pointer is cleared.
  EXPECT_EQ(CTestValue::CreateInstance(&outer, iid_of<ITestAlpha>(), &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

// Throws from FinalConstruct, so creation has to turn a C++ exception into a result code. It also
// opts out of aggregation, which gives a different error when an outer is passed.
class CFailsToConstruct : public CComObjectRootEx<CComMultiThreadModel>, public ITestAlpha {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<ITestAlpha>>;
  static constexpr bool kAggregatable = false;
  HRESULT FinalConstruct() { throw std::runtime_error("refused"); }
  HRESULT GetValue(LONG*) override { return E_NOTIMPL; }
};

// Hands a reference to itself to the outside while it is being built, as an
// object does that registers itself with its owner.
class CPublishesItself : public CComObjectRootEx<CComMultiThreadModel>, public ITestAlpha {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<ITestAlpha>>;
  static constexpr bool kAggregatable = false;
  // This static reference outlives the creating call, and destroyed counts destructor runs, so the
  // test can see exactly when the object goes away.
  static inline CComPtr<ITestAlpha> published;
  static inline int destroyed = 0;
  ~CPublishesItself() { ++destroyed; }
  HRESULT FinalConstruct() {
    // The assignment adds a reference while creation is still under way. It must still count once
    // creation has finished, or releasing created would destroy an object that published points
    // to.
    published = static_cast<ITestAlpha*>(this);
    return S_OK;
  }
  HRESULT GetValue(LONG* value) override {
    *value = 7;
    return S_OK;
  }
};

TEST(ObjectLifetimeTest, ReferencesTakenDuringFinalConstructSurvive) {
  CComPtr<ITestAlpha> created;
  ASSERT_EQ(zav::com::CreateComInstance<CPublishesItself>(nullptr, iid_of<ITestAlpha>(),
                                                          reinterpret_cast<void**>(&created)),
            S_OK);
  // From here published holds the only reference; the destructor must not have run, and GetValue
  // must still answer 7.
  created.Release();
  EXPECT_EQ(CPublishesItself::destroyed, 0);
  LONG value = 0;
  ASSERT_TRUE(CPublishesItself::published);
  EXPECT_EQ(CPublishesItself::published->GetValue(&value), S_OK);
  EXPECT_EQ(value, 7);
  CPublishesItself::published.Release();
  EXPECT_EQ(CPublishesItself::destroyed, 1);
}

// Chooses the exception by the argument: null throws bad_alloc, which Guard turns into
// E_OUTOFMEMORY, while a valid pointer throws a _com_error whose own code E_ACCESSDENIED is
// returned.
class CThrowsInMethod : public CComObjectRootEx<CComMultiThreadModel>, public ITestAlpha {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<ITestAlpha>>;
  HRESULT GetValue(LONG* value) override {
    return zav::com::Guard([&]() -> HRESULT {
      if (!value) throw std::bad_alloc();
      throw _com_error(E_ACCESSDENIED);
    });
  }
};

TEST(ObjectLifetimeTest, ExceptionsNeverLeaveAComMethod) {
  // Taken before the failing creations and compared afterwards: a lock left behind by a half-built
  // object would keep the module loaded for good.
  const LONG locks = zav::com::Module().GetLockCount();
  void* out = nullptr;
  EXPECT_EQ(zav::com::CreateComInstance<CFailsToConstruct>(nullptr, IID_IUnknown, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  zavtest::AggregatingOuter outer;
  EXPECT_EQ(zav::com::CreateComInstance<CFailsToConstruct>(&outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(zav::com::Module().GetLockCount(), locks);

  CComPtr<CComObject<CThrowsInMethod>> object;
  ASSERT_EQ(zav::com::MakeObject<CThrowsInMethod>(object), S_OK);
  LONG value = 0;
  EXPECT_EQ(object->GetValue(nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(object->GetValue(&value), E_ACCESSDENIED);
}

TEST(ModuleTest, ClassObjectsAndTheUnloadCheck) {
  // The last field of an entry is the factory cache. It starts null, is filled on request and has
  // to be emptied before the map goes away.
  std::array<zav::com::ObjectMapEntry, 2> map{{
      {&CLSID_TestValue, &CTestValue::CreateInstance, nullptr},
      {&GUID_NULL, nullptr, nullptr},
  }};
  // Nothing may be alive at the start, otherwise the S_FALSE results below would not show what
  // caused them.
  ASSERT_EQ(zav::com::CanUnloadModule(), S_OK);

  void* out = reinterpret_cast<void*>(0x1);
  constexpr CLSID unknownClass = zav::com::MakeGuid(u"{DEADBEEF-0000-4000-8000-000000000000}");
  EXPECT_EQ(zav::com::GetClassObjectFromMap(map, unknownClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // An entry whose class is not part of the build is not available either.
  EXPECT_EQ(zav::com::GetClassObjectFromMap(map, GUID_NULL, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);

  CComPtr<IClassFactory> factory;
  ASSERT_EQ(zav::com::GetClassObjectFromMap(map, CLSID_TestValue, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)), S_OK);
  CComPtr<IClassFactory> again;
  ASSERT_EQ(zav::com::GetClassObjectFromMap(map, CLSID_TestValue, IID_IClassFactory,
                                            reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(factory.get(), again.get()); // cached
  EXPECT_EQ(zav::com::CanUnloadModule(), S_FALSE); // a client holds the factory
  again.Release();

  CComPtr<ITestAlpha> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, iid_of<ITestAlpha>(), reinterpret_cast<void**>(&object)), S_OK);
  factory.Release();
  EXPECT_EQ(zav::com::CanUnloadModule(), S_FALSE); // the object lives
  object.Release();
  // The factory kept in the map does not block unloading by itself; references held by clients,
  // living objects and server locks do.
  EXPECT_EQ(zav::com::CanUnloadModule(), S_OK);

  ASSERT_EQ(zav::com::GetClassObjectFromMap(map, CLSID_TestValue, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)), S_OK);
  // The lock outlives the factory pointer, so the S_FALSE after the release comes from the lock
  // alone. A pointer fetched later can undo it, because the lock belongs to the module.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Release();
  EXPECT_EQ(zav::com::CanUnloadModule(), S_FALSE);
  ASSERT_EQ(zav::com::GetClassObjectFromMap(map, CLSID_TestValue, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Release();
  EXPECT_EQ(zav::com::CanUnloadModule(), S_OK);
  zav::com::ReleaseCachedFactories(map);
  EXPECT_EQ(map[0].cachedFactory, nullptr);
}

} // namespace
