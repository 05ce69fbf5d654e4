#include "ZavnetLibrary.h"

#include "middleware/ZavSelfTest.h"
#include "middleware/interfaces/IZavStream.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "platform/WinRegistry.h"

namespace {

using ActivationTest = RegisteredZavnet;

TEST_F(ActivationTest, CreationByProgIdLoadsTheLibraryAndReturnsAWorkingObject) {
#ifndef ZAV_WITH_SELFTEST_CLASS
  GTEST_SKIP() << "zavnet was built without its self-test class";
#endif
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Zavnet.ZavSelfTest", &clsid), S_OK); // through CurVer
  EXPECT_EQ(clsid, CLSID_ZavSelfTest);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);

  CComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  CComPtr<IZavSelfTest> byProgId;
  ASSERT_EQ(byProgId.CoCreateInstance(u"Zavnet.ZavSelfTest.1"), S_OK);
  EXPECT_FALSE(byProgId.IsEqualObject(object)); // a second object
  byProgId.Release();
  ASSERT_EQ(OleRun(object), S_OK);
  CComQIPtr<IZavSelfTest> selfTest(object);
  ASSERT_TRUE(selfTest);
  CComBSTR answer;
  ASSERT_EQ(selfTest->Echo(CComBSTR(u"Hallo"), &answer), S_OK);
  EXPECT_EQ(answer, u"zavnet: Hallo");
  LONG calls = 0;
  ASSERT_EQ(selfTest->get_Calls(&calls), S_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  selfTest.Release();
  object.Release();
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
  CoUninitialize();
}

// The search time and the file stream are made by the main program itself.
TEST_F(ActivationTest, SearchTimesAndStreamsAreCreatableByProgId) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    CComPtr<IZavSuchzeit> time;
    ASSERT_EQ(time.CoCreateInstance(u"Zavnet.ZavSuchzeit"), S_OK);
    ASSERT_EQ(time->Init(2024, 2, 30, 12, 0), S_OK);
    LONG day = 0;
    ASSERT_EQ(time->get_m_Tag(&day), S_OK);
    EXPECT_EQ(day, 1);  // 30 February is 1 March
    CComPtr<IZavStream> stream;
    ASSERT_EQ(stream.CoCreateInstance(u"Zavnet.ZavStream.1"), S_OK);
    CComQIPtr<IStream> plain(stream);
    EXPECT_TRUE(plain);
    EXPECT_EQ(stream->Open(CComBSTR(u"/nonexistent/file"), 0), -2);
    EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
  CoUninitialize();
}

TEST_F(ActivationTest, ResolutionFailures) {
  CLSID clsid = CLSID_ZavSelfTest;
  EXPECT_EQ(CLSIDFromProgID(u"Zavnet.NoSuchClass", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, CLSID_NULL);
  EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);

  void* out = reinterpret_cast<void*>(0x1);
  constexpr CLSID unregistered = zav::com::MakeGuid(u"{0BADC0DE-0000-4000-8000-000000000000}");
  EXPECT_EQ(CoCreateInstance(unregistered, nullptr, CLSCTX_ALL, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);

  // The picture class is creatable by its ProgID.
  ASSERT_EQ(CLSIDFromProgID(u"Zavnet.ZavPicture", &clsid), S_OK);
  IUnknown* picture = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&picture)), S_OK);
  ASSERT_NE(picture, nullptr);
  picture->Release();

  // A registration naming a library that cannot be loaded.
  zav::RegKey inproc;
  ASSERT_EQ(inproc.Create(HKEY_CLASSES_ROOT, u"CLSID\\{0BADC0DE-0000-4000-8000-000000000000}\\InprocServer32"),
            ERROR_SUCCESS);
  ASSERT_EQ(inproc.SetString(u"", u"/nonexistent/libnothing.so"), ERROR_SUCCESS);
  EXPECT_EQ(CoCreateInstance(unregistered, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_DLLNOTFOUND);
  ASSERT_EQ(inproc.SetString(u"", u"libzavnet.so"), ERROR_SUCCESS); // relative: never searched for
  EXPECT_EQ(CoCreateInstance(unregistered, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_DLLNOTFOUND);
}

TEST_F(ActivationTest, ProgIdAndClsidTexts) {
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_ZavPicture, &progId), S_OK);
  EXPECT_EQ(std::u16string_view(progId), u"Zavnet.ZavPicture.1");
  CoTaskMemFree(progId);
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(CLSID_ZavStream, &text), S_OK);
  CLSID back{};
  EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
  EXPECT_EQ(back, CLSID_ZavStream);
  CoTaskMemFree(text);
  EXPECT_EQ(CLSIDFromString(u"ZavStream", &back), CO_E_CLASSSTRING);
  char16_t buffer[39];
  EXPECT_EQ(StringFromGUID2(CLSID_ZavStream, buffer, 38), 0);
  EXPECT_EQ(StringFromGUID2(CLSID_ZavStream, buffer, 39), 39);
}

} // namespace
