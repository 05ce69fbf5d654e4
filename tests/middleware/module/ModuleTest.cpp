#include "../../support/AggregatingOuter.h"
#include "ZavnetLibrary.h"

#include "middleware/ZavSelfTest.h"
#include "middleware/interfaces/ZavnetClasses.h"

#include <atomic>

namespace {

// The library that is built for shipping carries no test class.
TEST(ZavnetModuleTest, ShippedLibraryHasNoSelfTestClass) {
  ZavnetLibrary shipped(ZAVNET_SHIPPED_LIBRARY);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(shipped.GetClassObject(CLSID_ZavSelfTest, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
}

TEST(ZavnetModuleTest, UnknownClassIsNotAvailable) {
  ZavnetLibrary library;
  void* out = reinterpret_cast<void*>(0x1);
  constexpr CLSID other = zav::com::MakeGuid(u"{0BADC0DE-0000-4000-8000-000000000001}");
  EXPECT_EQ(library.GetClassObject(other, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
}

#ifdef ZAV_WITH_SELFTEST_CLASS
TEST(ZavnetModuleTest, CanUnloadNowFollowsTheLastObject) {
  ZavnetLibrary library;
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(library.GetClassObject(CLSID_ZavSelfTest, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  CComPtr<IZavSelfTest> first, second;
  ASSERT_EQ(factory->CreateInstance(nullptr, iid_of<IZavSelfTest>(), reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, iid_of<IZavSelfTest>(), reinterpret_cast<void**>(&second)), S_OK);
  factory.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  first.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  second.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
}

TEST(ZavnetModuleTest, ClassesCanBeAggregated) {
  ZavnetLibrary library;
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(library.GetClassObject(CLSID_ZavSelfTest, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  zavtest::AggregatingOuter outer;
  void* wrong = nullptr;
  EXPECT_EQ(factory->CreateInstance(&outer, iid_of<IZavSelfTest>(), &wrong), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  {
    CComPtr<IZavSelfTest> selfTest;
    ASSERT_EQ(outer.QueryInterface(iid_of<IZavSelfTest>(), reinterpret_cast<void**>(&selfTest)), S_OK);
    CComPtr<IUnknown> identity;
    ASSERT_EQ(selfTest->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));
    EXPECT_NE(outer.inner.get(), static_cast<IUnknown*>(&outer));
  }
  EXPECT_EQ(outer.refs, 1u);
  outer.inner.Release();
  factory.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
}
#endif

} // namespace
