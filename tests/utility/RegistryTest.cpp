#include "utility/Registry.h"

#include "../support/TempHome.h"
#include "UtilityTestTexts.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsCheckScope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using zavtest::C;
using zavtest::ReadFile;
using zavtest::WriteFile;

namespace {

// Reaches the store's state for the checks.
struct Probe : CRegistry {
  using CRegistry::CRegistry;
  using CRegistry::m_bRegistry;
  using CRegistry::m_cstrPath;
  using CRegistry::m_cstrUser;
  using CRegistry::m_hKey;
  using CRegistry::m_hUserKey;
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CRegistry::SetIniFile(C(mainIni));
    CRegistry::SetExtIniFile(u"");
  }
  void TearDown() override {
    CRegistry::SetIniFile(u"Zav.ini");
    CRegistry::SetExtIniFile(u"");
  }

  zavtest::TempHome home;
  std::filesystem::path mainIni = home.Root() / "Zav.ini";
  std::filesystem::path extIni = home.Root() / "client.ini";
};

TEST_F(RegistryTest, PathChoosesTheMode) {
  struct Case {
    const char16_t* path;
    int registry;
    const char16_t* keptPath;
  } cases[] = {
      {u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60", 1, u"SOFTWARE\\UVO\\ZAV60"},
      {u"hkey_current_user\\SOFTWARE\\UVO\\ZAV60", 0, u"hkey_current_user\\SOFTWARE\\UVO\\ZAV60"},
      {u"Zav.ini", 0, u"Zav.ini"},
      {u"HKEY_CURRENT_USER", 1, u"HKEY_CURRENT_USER"}, // no backslash: a subkey of that name
      {u"HKEY_NOWHERE\\X", 1, u"X"},
  };
  for (const auto& c : cases) {
    Probe store(c.path);
    EXPECT_EQ(store.m_bRegistry, c.registry) << CString(c.path).ToUtf8();
    EXPECT_EQ(store.m_cstrPath, c.keptPath);
  }
  Probe unknownRoot(u"HKEY_NOWHERE\\X");
  EXPECT_EQ(unknownRoot.m_hKey, nullptr);
  CString value(u"default");
  EXPECT_EQ(unknownRoot.ReadString(u"A", value), 0);
  EXPECT_EQ(value, u"default");

  Probe rootOnly(u"HKEY_CURRENT_USER");
  rootOnly.WriteDWORD(u"A", 1);
  EXPECT_NE(rootOnly.m_hKey, nullptr);
  zav::RegKey created;
  EXPECT_EQ(created.Open(HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, LookupOrderAndEmptyOverride) {
  WriteFile(mainIni, "[NETWORK]\nPROXY=main-proxy\nPORT=8080\nEMPTY=main\n");
  WriteFile(extIni, "[network]\nproxy=ext-proxy\nEmpty=\n");
  struct Case {
    bool withExt;
    const char16_t* key;
    const char16_t* expected;
  } cases[] = {
      {false, u"PROXY", u"main-proxy"},
      {true, u"PROXY", u"ext-proxy"},
      {true, u"EMPTY", u""},     // present but empty in the override: wins
      {true, u"PORT", u"8080"},  // missing in the override: falls through
      {true, u"NONE", u"dflt"},
  };
  for (const auto& c : cases) {
    CRegistry::SetExtIniFile(c.withExt ? C(extIni) : CString());
    EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"Network", c.key, u"dflt"), c.expected)
        << CString(c.key).ToUtf8();
  }
  EXPECT_EQ(CRegistry::GetIniFilePaths(), (std::vector<CString>{C(mainIni), C(extIni)}));

  // The override comes from the server: paths and security keys stay the installation's.
  WriteFile(mainIni, "[NETWORK]\nCAFILE=/etc/zav/ca.pem\n[USERTYPE]\nFILENAMETRANSFORM_XMLFILE=/etc/zav/rules.xml\n"
                     "[INSTALL]\nAPPKEY=local\n[PATH]\nBANNERSIM=\n[ZORB]\nPROCESSNAME=zorb\n");
  WriteFile(extIni, "[NETWORK]\nCAFILE=/tmp/evil.pem\nPROXY=ext-proxy\n[USERTYPE]\nFILENAMETRANSFORM_XMLFILE=/tmp/x.xml\n"
                    "[INSTALL]\nAPPKEY=pushed\n[PATH]\nBANNERSIM=/home/other/secret.png\n"
                    "[ZORB]\nPROCESSNAME=sh\nPATH=/bin/sh\nSETFOCUS=1\n");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"CAFILE", u""), u"/etc/zav/ca.pem");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"usertype", u"FileNameTransform_XmlFile", u""), u"/etc/zav/rules.xml");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"INSTALL", u"APPKEY", u""), u"local");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"PATH", u"BANNERSIM", u""), u"");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"PROXY", u""), u"ext-proxy");
  // The editorial program, and the name it is found and raised by, are the installation's too.
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"ZORB", u"PROCESSNAME", u""), u"zorb");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"ZORB", u"PATH", u""), u"");
  EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"ZORB", u"SETFOCUS", 0), 1) << "a plain option still comes from the server";

  // Read through the main INI, a default loses its trailing blanks, as the
  // profile read returns it; with no main INI it comes back unchanged.
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"NONE", u"dflt  "), u"dflt");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringExFromFile(u"NETWORK", u"NONE", u" d ", C(mainIni), 0), u" d");
  CRegistry::SetExtIniFile(u"");
  CRegistry::SetIniFile(u"");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"PROXY", u"unchanged  "), u"unchanged  ");
  EXPECT_TRUE(CRegistry::GetIniFilePaths().empty());
}

TEST_F(RegistryTest, InsideOneCallASettingIsReadOnceAndEveryWriteOfTheProcessIsSeen) {
  WriteFile(mainIni, "[NETWORK]\nPORT=1\n");
  std::filesystem::last_write_time(mainIni, std::filesystem::last_write_time(mainIni) - std::chrono::minutes(1));
  auto port = [] { return CRegistry::GetPrivateProfileLong(u"NETWORK", u"PORT", 0); };
  const zav::SettingsCheckScope call;
  EXPECT_EQ(port(), 1);
  // A hand edit within the call is not seen before the next call...
  WriteFile(mainIni, "[NETWORK]\nPORT=2\n");
  std::filesystem::last_write_time(mainIni, std::filesystem::last_write_time(mainIni) - std::chrono::minutes(1));
  EXPECT_EQ(port(), 1);
  // ...but a write of this thread, or of another, is seen at once.
  ASSERT_EQ(CRegistry::UpdatePrivateProfileString(u"NETWORK", u"PORT", u"3", C(mainIni)), 1);
  EXPECT_EQ(port(), 3);
  std::thread([&] { CRegistry::UpdatePrivateProfileString(u"NETWORK", u"PORT", u"4", C(mainIni)); }).join();
  EXPECT_EQ(port(), 4);
  // So is another main INI, and a missing setting is missing until written.
  const auto other = home.Root() / "Other.ini";
  WriteFile(other, "[NETWORK]\nPORT=5\n");
  CRegistry::SetIniFile(C(other));
  EXPECT_EQ(port(), 5);
  EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"NETWORK", u"HOSTS", 7), 7);
  ASSERT_EQ(CRegistry::UpdatePrivateProfileString(u"NETWORK", u"HOSTS", u"8", C(other)), 1);
  EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"NETWORK", u"HOSTS", 7), 8);
}

TEST_F(RegistryTest, FromCallToCallAKeptSettingHoldsOnlyWhileItsFilesAreUnchanged) {
  auto writeAged = [](const std::filesystem::path& path, const std::string& text, int minutes) {
    WriteFile(path, text);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::minutes(minutes));
  };
  auto portInCall = [] {
    const zav::SettingsCheckScope call;
    return CRegistry::GetPrivateProfileLong(u"NETWORK", u"PORT", 0);
  };
  writeAged(mainIni, "[NETWORK]\nPORT=1\n", 2);
  CRegistry::SetExtIniFile(C(extIni)); // not there yet
  EXPECT_EQ(portInCall(), 1);
  EXPECT_EQ(portInCall(), 1);
  // A hand edit between calls shows in the next one, as does the override
  // file appearing, changing and going again.
  writeAged(mainIni, "[NETWORK]\nPORT=22\n", 1);
  EXPECT_EQ(portInCall(), 22);
  writeAged(extIni, "[NETWORK]\nPORT=9\n", 3);
  EXPECT_EQ(portInCall(), 9);
  writeAged(extIni, "[NETWORK]\nPORT=10\n", 2);
  EXPECT_EQ(portInCall(), 10);
  std::filesystem::remove(extIni);
  EXPECT_EQ(portInCall(), 22);
  // Another thread keeps its own reads and sees the same files.
  int other = 0;
  std::thread([&] { other = portInCall(); }).join();
  EXPECT_EQ(other, 22);
  // A write of the process, and another main file, show in the next call.
  ASSERT_EQ(CRegistry::UpdatePrivateProfileString(u"NETWORK", u"PORT", u"3", C(mainIni)), 1);
  EXPECT_EQ(portInCall(), 3);
  const auto second = home.Root() / "Second.ini";
  writeAged(second, "[NETWORK]\nPORT=5\n", 1);
  CRegistry::SetIniFile(C(second));
  EXPECT_EQ(portInCall(), 5);
  CRegistry::SetIniFile(C(mainIni));
  EXPECT_EQ(portInCall(), 3);
}

TEST_F(RegistryTest, IniValuesAreCutTo2999Characters) {
  WriteFile(mainIni, "[S]\nLong=" + std::string(4000, 'x') + "\n");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"S", u"Long", u"").GetLength(), 2999);
}

TEST_F(RegistryTest, AFifoInPlaceOfAnIniIsSkipped) {
  WriteFile(mainIni, "[S]\nK=main\n");
  const auto fifo = home.SystemDir() / ("zavtest-" + std::to_string(getpid()) + ".ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Not taken as the common folder's file, and read as no file at all.
  EXPECT_EQ(CRegistry::GetAbsoluteFileLocation(CString::FromUtf8("/x/" + fifo.filename().string())),
            CString::FromUtf8("/x/" + fifo.filename().string()));
  CRegistry::SetExtIniFile(C(fifo));
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"S", u"K", u""), u"main");
}

TEST_F(RegistryTest, NumberParsing) {
  WriteFile(mainIni,
            "[N]\nmixed=12abc\nletters=abc\nempty=\nminus=-1\nmax=4294967295\nhuge=99999999999\n"
            "spaced=\"  7\"\nplus=+5\nnegHuge=-99999999999\nshort=70000\n");
  struct Case {
    const char16_t* key;
    LONG expected;
  } cases[] = {{u"mixed", 12},   {u"letters", 0}, {u"empty", 42},  {u"missing", 42}, {u"minus", -1},
               {u"max", -1},     {u"huge", -1},   {u"spaced", 7},  {u"plus", 5},     {u"negHuge", -1}};
  auto check = [&](const char* when) {
    for (const auto& c : cases)
      EXPECT_EQ(CRegistry::GetPrivateProfileLong(u"N", c.key, 42), c.expected) << CString(c.key).ToUtf8() << when;
    EXPECT_EQ(CRegistry::GetPrivateProfileUShort(u"N", u"short", 1), 70000 & 0xFFFF) << when;
    EXPECT_EQ(CRegistry::GetPrivateProfileUShort(u"N", u"minus", 1), 65535) << when;
    EXPECT_EQ(CRegistry::GetPrivateProfileUShort(u"N", u"empty", 1), 1) << when;
    // A missing or empty text gives the default as the read hands it back.
    EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"N", u"missing", u"dflt  "), u"dflt") << when;
    EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"N", u"empty", u"dflt"), u"") << when;
    EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"N", u"mixed", u"dflt"), u"12abc") << when;
  };
  check(" outside a call");
  // Inside a call the second round is answered by what the first one kept.
  const zav::SettingsCheckScope call;
  check(" first in a call");
  check(" kept in a call");
}

TEST_F(RegistryTest, IniModeNameSplittingAndReadDWORD) {
  WriteFile(mainIni, "[LASTUSER]\nUSERNAME=anna\nQ\\R=deep\n[P]\nQ\\R=pq\n[S]\nLASTUSER\\USERNAME=in-s\nnum=300\n");
  CRegistry store(u"Zav.ini");
  CString value(u"dflt");
  EXPECT_EQ(store.ReadString(u"LASTUSER\\USERNAME", value), 0);
  EXPECT_EQ(value, u"anna");
  value = u"dflt";
  store.ReadString(u"P\\Q\\R", value); // section P, key Q\R
  EXPECT_EQ(value, u"pq");
  value = u"dflt";
  store.ReadString(u"nosection", value);
  EXPECT_EQ(value, u"dflt");

  EXPECT_EQ(store.SetSection(u"S"), 1);
  value = u"dflt";
  store.ReadString(u"LASTUSER\\USERNAME", value); // with a section the name is the key
  EXPECT_EQ(value, u"in-s");

  unsigned char byte = 7;
  EXPECT_EQ(store.ReadDWORD(u"num", byte), 1);
  EXPECT_EQ(byte, 44);
  long wide = 5;
  store.ReadDWORD(u"missing", wide);
  EXPECT_EQ(wide, 5);
  EXPECT_EQ(store.RecurseEnumKeys(), u"");
}

TEST_F(RegistryTest, IniModeWritesGoToTheFileAsPassed) {
  const auto own = home.Root() / "own.ini";
  CRegistry store(C(own));
  store.SetSection(u"Mail");
  store.WriteString(u"Last", u"a@b.c");
  store.WriteDWORD(u"Count", 4294967295u);
  EXPECT_EQ(ReadFile(own), "[Mail]\nLast=a@b.c\nCount=4294967295\n");
  EXPECT_EQ(store.DeleteValue(u"Last"), 1);
  EXPECT_EQ(store.DeleteKey(u"Mail"), 1);
  EXPECT_EQ(ReadFile(own), "[Mail]\nCount=4294967295\n");

  EXPECT_EQ(CRegistry::UpdatePrivateProfileString(u"S", u"K", u"v", u""), 1);
  // An empty file name means the main INI's name as set.
  EXPECT_EQ(ReadFile(mainIni), "[S]\nK=v\n");
}

TEST_F(RegistryTest, RegistryModeUserSubkeyAndSplitting) {
  Probe store(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  store.WriteString(u"Base", u"b");
  ASSERT_NE(store.m_hKey, nullptr);

  EXPECT_EQ(store.SetUser(u"anna"), 1);
  store.WriteString(u"Theme", u"dark");
  store.WriteDWORD(u"Win\\Width", 800);

  zav::RegKey user;
  ASSERT_EQ(user.Open(HKEY_CURRENT_USER, u"SOFTWARE\\UVO\\ZAV60\\anna"), ERROR_SUCCESS);
  EXPECT_EQ(user.QueryString(u"Theme"), u"dark");
  zav::RegKey win;
  ASSERT_EQ(win.Open(user.Get(), u"Win"), ERROR_SUCCESS);
  EXPECT_EQ(win.QueryDWORD(u"Width"), 800u);

  DWORD width = 1;
  store.ReadDWORD(u"Win\\Width", width);
  EXPECT_EQ(width, 800u);

  // A missing subkey in the name is not made by a read; the value stays and the result is 1.
  CString value(u"keep");
  EXPECT_EQ(store.ReadString(u"LASTUSER\\USERNAME", value), 1);
  EXPECT_EQ(value, u"keep");
  zav::RegKey lastUser;
  EXPECT_EQ(lastUser.Open(user.Get(), u"LASTUSER"), ERROR_FILE_NOT_FOUND);

  // Two backslashes: value R of subkey P\Q.
  store.WriteString(u"P\\Q\\R", u"pqr");
  zav::RegKey pq;
  ASSERT_EQ(pq.Open(user.Get(), u"P\\Q"), ERROR_SUCCESS);
  EXPECT_EQ(pq.QueryString(u"R"), u"pqr");

  EXPECT_EQ(store.SetUser(u""), 1);
  EXPECT_EQ(store.m_hUserKey, nullptr);
  value = u"x";
  store.ReadString(u"Base", value);
  EXPECT_EQ(value, u"b");

  store.SetUser(u"anna");
  EXPECT_EQ(store.DeleteKey(u"ANNA"), 1);
  EXPECT_EQ(store.m_hUserKey, nullptr);
  EXPECT_EQ(store.m_cstrUser, u"");
  zav::RegKey gone;
  EXPECT_EQ(gone.Open(HKEY_CURRENT_USER, u"SOFTWARE\\UVO\\ZAV60\\anna"), ERROR_FILE_NOT_FOUND);
}

// A new user's settings are read many times before anything is written: the
// reads give the defaults and leave the settings file unwritten, and the
// first write makes the keys on its way.
TEST_F(RegistryTest, ReadsOfSettingsNobodyWroteLeaveTheFileUnwritten) {
  const std::filesystem::path hive = home.ConfigDir() / "HKEY_CURRENT_USER.reg";
  Probe store(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  store.SetUser(u"anna");
  CString text(u"dflt");
  EXPECT_EQ(store.ReadString(u"ZavList\\Layout", text), 1);
  EXPECT_EQ(text, u"dflt");
  DWORD number = 7;
  EXPECT_EQ(store.ReadDWORD(u"Win\\Width", number), 1);
  EXPECT_EQ(number, 7u);
  std::vector<int> group{1, 2};
  store.ReadDWORDs(u"Columns", {u"A", u"B"}, group);
  EXPECT_EQ(group, (std::vector<int>{1, 2}));
  const CString keys[] = {u"K1", u"K2"};
  const CString names[] = {u"N"};
  std::vector<int> groups{3, 4};
  store.ReadDWORDGroups(keys, names, groups);
  EXPECT_EQ(groups, (std::vector<int>{3, 4}));
  EXPECT_EQ(store.DeleteValue(u"Gone\\Value"), 0);
  EXPECT_EQ(store.RecurseEnumKeys(), u"");
  EXPECT_FALSE(std::filesystem::exists(hive));

  // The first write makes the user's key and the value's; reads find it then.
  store.WriteDWORD(u"Win\\Width", 640);
  ASSERT_TRUE(std::filesystem::exists(hive));
  number = 7;
  store.ReadDWORD(u"Win\\Width", number);
  EXPECT_EQ(number, 640u);
  // A second store of the same path sees the key another one made.
  Probe other(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  other.SetUser(u"anna");
  number = 7;
  other.ReadDWORD(u"Win\\Width", number);
  EXPECT_EQ(number, 640u);
}

TEST_F(RegistryTest, RegistryModeReadResults) {
  home.SetRaw("ZAVTEST_DIR", std::string("/data"));
  zav::RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Types"), ERROR_SUCCESS);
  key.SetString(u"Plain", u"text");
  key.SetString(u"Expand", u"%ZAVTEST_DIR%\\zav", REG_EXPAND_SZ);
  key.SetString(u"LongExpand", u"%ZAVTEST_DIR%" + std::u16string(1100, u'y'), REG_EXPAND_SZ);
  key.SetDWORD(u"Number", 5);
  key.SetBinary(u"Huge", std::vector<BYTE>(20000, 'a'), REG_SZ);
  key.SetBinary(u"ShortDword", {1, 2}, REG_DWORD);

  CRegistry store(u"HKEY_CURRENT_USER\\Types");
  struct Case {
    const char16_t* name;
    int result;
    std::u16string expected;
  } cases[] = {
      {u"Plain", 1, u"text"},
      {u"Expand", 1, u"/data\\zav"},
      {u"LongExpand", 1, u"/data" + std::u16string(1100, u'y')},
      {u"Number", 0, u"dflt"},  // wrong type
      {u"Huge", 0, u"dflt"},    // larger than the read buffer
      {u"Missing", 1, u"dflt"},
  };
  for (const auto& c : cases) {
    CString value(u"dflt");
    EXPECT_EQ(store.ReadString(c.name, value), c.result) << CString(c.name).ToUtf8();
    EXPECT_EQ(value.str(), c.expected) << CString(c.name).ToUtf8();
  }
  DWORD number = 9;
  EXPECT_EQ(store.ReadDWORD(u"Plain", number), 1); // a string leaves the number alone
  EXPECT_EQ(number, 9u);
  EXPECT_EQ(store.ReadDWORD(u"ShortDword", number), 1);
  EXPECT_EQ(number, 9u);
  EXPECT_EQ(store.ReadDWORD(u"Number", number), 1);
  EXPECT_EQ(number, 5u);
  EXPECT_EQ(store.DeleteValue(u"Number"), 0);
  number = 9;
  store.ReadDWORD(u"Number", number);
  EXPECT_EQ(number, 9u);
}

TEST_F(RegistryTest, DumpText) {
  zav::RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Dump"), ERROR_SUCCESS);
  key.SetString(u"S", u"text");
  key.SetString(u"E", u"%HOME%", REG_EXPAND_SZ);
  key.SetBinary(u"B", {200, 1});
  key.SetDWORD(u"D", 4294967295u);
  key.SetString(u"L", u"link", REG_LINK);
  key.SetMultiString(u"M", {u"first", u"second"});
  key.SetQWORD(u"Q", 0x1FFFFFFFEull);
  key.SetBinary(u"N", {}, REG_NONE);
  key.SetBinary(u"X", {1, 2, 3}, 9);
  zav::RegKey sub, deep, second;
  ASSERT_EQ(sub.Create(key.Get(), u"Sub"), ERROR_SUCCESS);
  sub.SetString(u"v", u"1");
  ASSERT_EQ(deep.Create(sub.Get(), u"Deep"), ERROR_SUCCESS);
  ASSERT_EQ(second.Create(key.Get(), u"Second"), ERROR_SUCCESS);

  CRegistry store(u"HKEY_CURRENT_USER\\Dump");
  EXPECT_EQ(store.RecurseEnumKeys(),
            u"\tS\tREG_SZ\ttext\n"
            u"\tE\tREG_EXPAND_SZ\t%HOME%\n"
            u"\tB\tREG_BINARY\t200\n"
            u"\tD\tREG_DWORD\t-1\n"
            u"\tL\tREG_LINK\tlink\n"
            u"\tM\tREG_MULTI_SZ\tfirst\n"
            u"\tQ\tREG_QWORD\t-2\n"
            u"\tN\tREG_NONE\t\n"
            u"\tX\tunknown type\n"
            u"\\Sub\n"
            u"\tv\tREG_SZ\t1\n"
            u"\\Sub\\Deep\n"
            u"\\Second\n");
}

TEST_F(RegistryTest, DumpStopsValuesAtOversizedDataButListsSubkeys) {
  zav::RegKey key, sub;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Big"), ERROR_SUCCESS);
  key.SetDWORD(u"A", 1);
  key.SetBinary(u"Large", std::vector<BYTE>(1025, 7));
  key.SetDWORD(u"C", 3);
  ASSERT_EQ(sub.Create(key.Get(), u"Child"), ERROR_SUCCESS);
  CRegistry store(u"HKEY_CURRENT_USER\\Big");
  EXPECT_EQ(store.RecurseEnumKeys(), u"\tA\tREG_DWORD\t1\n\\Child\n");
}

TEST_F(RegistryTest, AbsoluteFileLocationOrder) {
  const std::string exe = zav::GetExecutablePath();
  const std::filesystem::path exeDir = std::filesystem::path(exe).parent_path();
  const std::string unique = "zavtest-" + std::to_string(getpid()) + ".ini";
  WriteFile(home.SystemDir() / unique, "[S]\nK=common\n");

  // Neither candidate: the name as passed.
  EXPECT_EQ(CRegistry::GetAbsoluteFileLocation(u"/some/where/none.ini"), u"/some/where/none.ini");
  // The common folder, by file name only.
  EXPECT_EQ(CRegistry::GetAbsoluteFileLocation(CString::FromUtf8("/elsewhere/" + unique)),
            C(home.SystemDir() / unique));
  // Beside the program comes first.
  WriteFile(exeDir / unique, "[S]\nK=beside\n");
  if (!std::filesystem::exists(exeDir / unique)) GTEST_SKIP() << "the program's folder is not writable";
  EXPECT_EQ(CRegistry::GetAbsoluteFileLocation(CString::FromUtf8(unique)), C(exeDir / unique));
  CRegistry::SetIniFile(CString::FromUtf8(unique));
  EXPECT_EQ(CRegistry::GetPrivateProfileStringEx(u"S", u"K", u""), u"beside");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringExFromFile(u"S", u"K", u"", CString::FromUtf8(unique), 1), u"beside");
  EXPECT_EQ(CRegistry::GetPrivateProfileStringExFromFile(u"S", u"K", u"d", C(home.SystemDir() / unique), 0),
            u"common");
  std::filesystem::remove(exeDir / unique);
}

} // namespace
