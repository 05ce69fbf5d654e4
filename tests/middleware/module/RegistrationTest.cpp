#include "ZavnetLibrary.h"

#include "middleware/interfaces/ZavnetClasses.h"
#include "platform/Utf.h"
#include "platform/WinRegistry.h"

namespace {

struct Coclass {
  const char16_t* clsid;
  const char16_t* progId;
  const char16_t* viProgId;
  const char16_t* description;
  bool programmable;
};

constexpr Coclass kCoclasses[] = {
    {u"{12177A33-76E3-4e2d-8E28-E9DD3DD953FC}", u"Zavnet.ZavConnection.1", u"Zavnet.ZavConnection",
     u"ZavConnection Class", true},
    {u"{DF84ABE3-CA34-49a1-B9D3-5DA617AF9126}", u"Zavnet.ZavSuchzeit.1", u"Zavnet.ZavSuchzeit",
     u"ZavSuchzeit Class", true},
    {u"{5697869E-59F7-463f-8226-7F2BD9962E8D}", u"Zavnet.ZavStream.1", u"Zavnet.ZavStream", u"ZavStream Class",
     false},
    {u"{427BC9C5-214B-4efe-8493-7E196E19C4EB}", u"Zavnet.ZavPicture.1", u"Zavnet.ZavPicture", u"ZavPicture Class",
     true},
};

std::optional<std::u16string> Read(std::u16string_view key, std::u16string_view name = u"") {
  zav::RegKey k;
  if (k.Open(HKEY_CLASSES_ROOT, key) != ERROR_SUCCESS) return std::nullopt;
  return k.QueryString(name);
}

bool Exists(std::u16string_view key) {
  zav::RegKey k;
  return k.Open(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS;
}

using RegistrationTest = RegisteredZavnet;

TEST_F(RegistrationTest, WritesTheKeysOfEveryCoclass) {
  const std::u16string module = zav::Utf8ToUtf16(ZavnetLibrary::Path());
  for (const Coclass& c : kCoclasses) {
    SCOPED_TRACE(zav::Utf16ToUtf8(c.progId));
    const std::u16string classKey = std::u16string(u"CLSID\\") + c.clsid;
    EXPECT_EQ(Read(c.progId), c.description);
    EXPECT_EQ(Read(std::u16string(c.progId) + u"\\CLSID"), c.clsid);
    EXPECT_EQ(Read(c.viProgId), c.description);
    EXPECT_EQ(Read(std::u16string(c.viProgId) + u"\\CLSID"), c.clsid);
    EXPECT_EQ(Read(std::u16string(c.viProgId) + u"\\CurVer"), c.progId);
    EXPECT_EQ(Read(classKey), c.description);
    EXPECT_EQ(Read(classKey + u"\\ProgID"), c.progId);
    EXPECT_EQ(Read(classKey + u"\\VersionIndependentProgID"), c.viProgId);
    EXPECT_EQ(Exists(classKey + u"\\Programmable"), c.programmable);
    EXPECT_EQ(Read(classKey + u"\\InprocServer32"), module);
    EXPECT_EQ(Read(classKey + u"\\InprocServer32", u"ThreadingModel"), u"Both");
    EXPECT_EQ(Read(classKey + u"\\TypeLib"), u"{451F9E6E-8A86-4898-BB32-616C9253EC56}");
  }
}

TEST_F(RegistrationTest, ReRegistrationRebuildsTheClassKey) {
  const std::u16string classKey = u"CLSID\\{5697869E-59F7-463f-8226-7F2BD9962E8D}";
  zav::RegKey stale;
  ASSERT_EQ(stale.Create(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"), ERROR_SUCCESS);
  stale.Close();
  ASSERT_EQ(library.Register(), S_OK);
  EXPECT_FALSE(Exists(classKey + u"\\Programmable"));
  EXPECT_TRUE(Exists(classKey + u"\\InprocServer32"));
}

TEST_F(RegistrationTest, UnregistrationRemovesAllButTheClsidKey) {
  zav::RegKey foreign;
  ASSERT_EQ(foreign.Create(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}"), ERROR_SUCCESS);
  foreign.Close();
  ASSERT_EQ(library.Unregister(), S_OK);
  for (const Coclass& c : kCoclasses) {
    EXPECT_FALSE(Exists(c.progId));
    EXPECT_FALSE(Exists(c.viProgId));
    EXPECT_FALSE(Exists(std::u16string(u"CLSID\\") + c.clsid));
  }
  EXPECT_TRUE(Exists(u"CLSID\\{00000000-1111-2222-3333-444444444444}"));
  EXPECT_EQ(library.Unregister(), S_OK); // nothing left to remove is no failure
}

TEST(BuildRegistrationTest, TheBuildRegisteredTheLibraryItMade) {
  // The build's own registry, copied so the test cannot change it.
  zavtest::TempHome home;
  std::filesystem::create_directories(home.ConfigDir());
  std::filesystem::copy_file(std::filesystem::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                             home.ConfigDir() / "HKEY_CLASSES_ROOT.reg");
  EXPECT_EQ(Read(u"CLSID\\{12177A33-76E3-4E2D-8E28-E9DD3DD953FC}\\InprocServer32"),
            zav::Utf8ToUtf16(std::filesystem::canonical(ZAVNET_SHIPPED_LIBRARY).string()));
}

} // namespace
