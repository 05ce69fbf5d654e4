/*
 * Drives the registry through RegKey and the Win32-style calls and compares the outcome with the
 * hive text files in a temporary home. State travels both ways: some tests write through calls and
 * parse the file, others put a file in place and read it through calls. The file is shared with
 * other processes, so several tests replace it while keys are open. The RegistryTree tests need no
 * files and work on ParseHive and SerializeHive alone.
 */
#include "platform/WinRegistry.h"

#include "../support/RacingProcesses.h"
#include "../support/TempHome.h"
#include "platform/CString.h"
#include "platform/RegistryTree.h"
#include "platform/SettingsCheckScope.h"
#include "platform/UserNotify.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

using zav::RegKey;
using zavtest::ReadFile;
using zavtest::WriteFile;

namespace {

// Gives each test a fresh home, so no hive is left over from the test before. The path is built
// from home, which therefore has to be declared first.
class WinRegistryTest : public ::testing::Test {
 protected:
  zavtest::TempHome home;
  std::filesystem::path userHive = home.ConfigDir() / "HKEY_CURRENT_USER.reg";
};

TEST_F(WinRegistryTest, ValueTypesRoundTripThroughTheFile) {
  RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Zav\\Test"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(u"Text", u"tab\there 100% \u00fc"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetString(u"Path", u"%HOME%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  ASSERT_EQ(key.SetMultiString(u"List", {u"a", u"b c"}), ERROR_SUCCESS);
  // The highest DWORD: a signed conversion on the way to the file or back would show up as -1.
  ASSERT_EQ(key.SetDWORD(u"Count", 4294967295u), ERROR_SUCCESS);
  ASSERT_EQ(key.SetQWORD(u"Big", 0x123456789ABCDEF0ull), ERROR_SUCCESS);
  ASSERT_EQ(key.SetBinary(u"Blob", {0, 200, 255}), ERROR_SUCCESS);
  ASSERT_EQ(key.SetBinary(u"OddText", {'a', 0, 'b'}, REG_SZ), ERROR_SUCCESS); // not a clean string: kept raw
  ASSERT_EQ(key.SetString(u"", u"default value"), ERROR_SUCCESS);

  // What is on disk reads back to exactly the same tree.
  auto hive = zav::ParseHive(ReadFile(userHive));
  EXPECT_EQ(hive.badLines, 0u);
  EXPECT_EQ(zav::SerializeHive(*hive.root), ReadFile(userHive));
  // Fixes the record format itself: V, name, type and data separated by tabs, with a dword as
  // unsigned decimal. The round trip above would still pass if writer and parser changed together.
  EXPECT_NE(ReadFile(userHive).find("V\tCount\tdword\t4294967295\n"), std::string::npos);

  RegKey again;
  // Path and value names are given in another case than at creation, since lookups ignore case.
  // ValueNames below still returns the spelling used when the value was set.
  ASSERT_EQ(again.Open(HKEY_CURRENT_USER, u"SOFTWARE\\zav\\TEST"), ERROR_SUCCESS);
  EXPECT_EQ(again.QueryString(u"text"), u"tab\there 100% \u00fc");
  EXPECT_EQ(again.QueryString(u"Path"), u"%HOME%\\x");
  EXPECT_EQ(again.QueryMultiString(u"List"), (std::vector<std::u16string>{u"a", u"b c"}));
  EXPECT_EQ(again.QueryDWORD(u"Count"), 4294967295u);
  EXPECT_EQ(again.QueryQWORD(u"Big"), 0x123456789ABCDEF0ull);
  DWORD type = 0;
  EXPECT_EQ(again.QueryBinary(u"Blob", &type), (std::vector<BYTE>{0, 200, 255}));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(again.QueryBinary(u"OddText", &type), (std::vector<BYTE>{'a', 0, 'b'}));
  EXPECT_EQ(again.QueryString(u""), u"default value");
  EXPECT_EQ(again.QueryDWORD(u"Text"), std::nullopt); // wrong type
  // Names come in the order of the calls above. The empty name is the key's default value and is
  // listed like the others.
  EXPECT_EQ(again.ValueNames(),
            (std::vector<std::u16string>{u"Text", u"Path", u"List", u"Count", u"Big", u"Blob", u"OddText", u""}));
}

TEST_F(WinRegistryTest, TheHiveFollowsTheConfigFolderFromCallToCall) {
  // ASSERT macros leave a function by a plain return, so this lambda must return void. A failure
  // in it ends the lambda, not the test.
  auto write = [](const char16_t* text) {
    RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Zav\\Test"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(u"Where", text), ERROR_SUCCESS);
  };
  // Gives nullopt both for a missing key and for a missing value.
  auto read = [] {
    RegKey key;
    return key.Open(HKEY_CURRENT_USER, u"Software\\Zav\\Test") == ERROR_SUCCESS ? key.QueryString(u"Where")
                                                                                  : std::nullopt;
  };
  write(u"first");
  const auto second = home.Root() / "second";
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(read(), u"first");
    // The environment is the call's own: a change shows from the next call on.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", second.c_str(), 1), 0);
    EXPECT_EQ(read(), u"first");
  }
  // With the scope gone, the changed XDG_CONFIG_HOME counts. No hive exists below the second
  // folder yet, so the key is not found.
  EXPECT_EQ(read(), std::nullopt);
  write(u"second");
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(read(), u"second");
  }
  EXPECT_TRUE(std::filesystem::exists(second / "zav/HKEY_CURRENT_USER.reg"));
  // Moving to another folder leaves the first hive as it was; nothing is carried over or removed.
  EXPECT_NE(ReadFile(userHive).find("first"), std::string::npos);
}

TEST_F(WinRegistryTest, NamesWithSpecialCharactersSurviveTheFile) {
  RegKey key;
  // The tab would split the record and "%32" would decode to "2" if the writer did not escape
  // both. The backslashes here are separators and create three levels.
  ASSERT_EQ(key.Create(HKEY_CLASSES_ROOT, u"CLSID\\{0A1B}\\Inproc\tServer%32"), ERROR_SUCCESS);
  // A line break would end the record. The backslash is an ordinary character here, because value
  // names are not paths.
  ASSERT_EQ(key.SetString(u"Line\nBreak\\slash", u"v"), ERROR_SUCCESS);
  auto hive = zav::ParseHive(ReadFile(home.ConfigDir() / "HKEY_CLASSES_ROOT.reg"));
  EXPECT_EQ(hive.badLines, 0u);
  auto* clsid = hive.root->FindSubkey(u"clsid");
  ASSERT_NE(clsid, nullptr);
  // FindSubkey takes one name and not a path, so the walk goes level by level.
  auto* server = clsid->FindSubkey(u"{0a1b}")->FindSubkey(u"Inproc\tServer%32");
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(server->values.size(), 1u);
  EXPECT_EQ(server->values[0].name, u"Line\nBreak\\slash");
}

TEST_F(WinRegistryTest, EnumerationKeepsInsertionOrder) {
  RegKey root;
  ASSERT_EQ(root.Create(HKEY_CURRENT_USER, u"Order"), ERROR_SUCCESS);
  for (auto name : {u"zeta", u"Alpha", u"mid"}) {
    RegKey sub;
    ASSERT_EQ(sub.Create(root.Get(), name), ERROR_SUCCESS);
  }
  EXPECT_EQ(root.SubkeyNames(), (std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}));
  // Overwriting a value keeps its place.
  root.SetDWORD(u"b", 1);
  root.SetDWORD(u"a", 2);
  root.SetDWORD(u"B", 3);
  // "B" matches the existing "b": there is still one value, in the first place and with its first
  // spelling, but it now holds 3.
  EXPECT_EQ(root.ValueNames(), (std::vector<std::u16string>{u"b", u"a"}));
  EXPECT_EQ(root.QueryDWORD(u"b"), 3u);
}

// Checks the status codes and the in/out sizes that callers of the raw functions rely on. The
// steps build on each other: the key made here is read, opened a second time, deleted and finally
// closed.
TEST_F(WinRegistryTest, Win32ErrorContract) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Missing\\Key", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A failed open must leave no handle that a caller could go on to use or close.
  EXPECT_EQ(key, nullptr);
  DWORD disposition = 0;
  // One call creates both A and B. The disposition tells a new key from one that was already
  // there.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\B", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // "hi" in UTF-16 little endian with its terminator: three units, six bytes. Registry sizes count
  // bytes, and the terminator is part of the data.
  const BYTE text[] = {'h', 0, 'i', 0, 0, 0};
  ASSERT_EQ(RegSetValueExW(key, u"V", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);

  DWORD size = 0, type = 0;
  // Without a data buffer the call just reports type and size, which is how a caller learns how
  // much to allocate.
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  BYTE small[4];
  size = sizeof small;
  // Four bytes cannot hold six: the call fails, but size is set to the 6 bytes needed so that the
  // caller can retry.
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueExW(key, u"W", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);

  char16_t name[2];
  // The name size counts characters, unlike the data size. Going in it includes room for the
  // terminator (2 for "V"), coming out it does not (1).
  DWORD nameSize = 2;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(nameSize, 1u);
  // Index 1 is past the single value. This status is what ends an enumeration loop, so it must
  // differ from a real failure.
  EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  HKEY readOnly = nullptr;
  // Access belongs to the handle and not to the key: this one may not write although the first
  // handle to the same key may.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"a\\b", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(readOnly, u"V", 0, REG_SZ, text, sizeof text), ERROR_ACCESS_DENIED);

  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A"), ERROR_ACCESS_DENIED); // has a subkey
  // Unlike RegDeleteKeyW, this removes the key together with its subkeys.
  EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"a"), ERROR_SUCCESS);
  // Both handles are still open on the deleted key. Using one reports the deletion instead of an
  // invalid handle, and each still has to be closed.
  EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExW(key, u"V", 0, REG_SZ, text, sizeof text), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
  // The handle was given back two lines above, so a second close is refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(WinRegistryTest, DeleteTreeRemovesEverythingBelow) {
  RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"T\\x\\y\\z"), ERROR_SUCCESS);
  key.SetDWORD(u"deep", 1);
  RegKey top;
  // T already exists as the parent of x, so Create simply opens it.
  ASSERT_EQ(top.Create(HKEY_CURRENT_USER, u"T"), ERROR_SUCCESS);
  top.SetDWORD(u"kept", 1);
  // Takes x with y and z below it, and nothing of T itself: the value "kept" stays.
  EXPECT_EQ(top.DeleteTree(u"X"), ERROR_SUCCESS);
  EXPECT_TRUE(top.SubkeyNames().empty());
  EXPECT_EQ(top.QueryDWORD(u"kept"), 1u);
  EXPECT_EQ(top.DeleteTree(u"X"), ERROR_FILE_NOT_FOUND);
  // A null subkey empties the key but does not remove it, which is why T can still be opened at
  // the end.
  EXPECT_EQ(RegDeleteTreeW(top.Get(), nullptr), ERROR_SUCCESS); // the key's own content
  EXPECT_TRUE(top.ValueNames().empty());
  RegKey still;
  EXPECT_EQ(still.Open(HKEY_CURRENT_USER, u"T"), ERROR_SUCCESS);
}

TEST_F(WinRegistryTest, LocalMachineComesFromTheSystemFile) {
  // A K line names a key by its full path, and the V lines after it belong to that key.
  WriteFile(home.SystemDir() / "HKEY_LOCAL_MACHINE.reg",
            "ZAV-REGISTRY 1\nK\tSOFTWARE\\UVO\nV\tInstallDir\tsz\t/opt/zav\n");
  RegKey key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, u"software\\uvo"), ERROR_SUCCESS);
  EXPECT_EQ(key.QueryString(u"InstallDir"), u"/opt/zav");
  // Opening an existing key with write access needs no write.
  RegKey writable;
  EXPECT_EQ(writable.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\UVO"), ERROR_SUCCESS);
  if (geteuid() != 0) { // root may write anywhere
    // Takes write permission from the folder while the hive stays readable. A change that cannot
    // be saved has to come back as ERROR_ACCESS_DENIED, both for a value and for a new key.
    chmod(home.SystemDir().c_str(), 0555);
    EXPECT_EQ(writable.SetDWORD(u"x", 1), ERROR_ACCESS_DENIED);
    RegKey created;
    EXPECT_EQ(created.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\New"), ERROR_ACCESS_DENIED);
  }
}

TEST_F(WinRegistryTest, ClassesRootFallsBackToTheMachineClasses) {
  // The V line has an empty name field, which is the default value of the class. HKEY_CLASSES_ROOT
  // shows this subtree without its SOFTWARE\Classes prefix.
  WriteFile(home.SystemDir() / "HKEY_LOCAL_MACHINE.reg",
            "ZAV-REGISTRY 1\nK\tSOFTWARE\\Classes\\CLSID\\{A}\\InprocServer32\nV\t\tsz\t/usr/lib/zav/libzavnet.so\n");
  RegKey machine;
  ASSERT_EQ(machine.Open(HKEY_CLASSES_ROOT, u"CLSID\\{a}\\InprocServer32"), ERROR_SUCCESS);
  EXPECT_EQ(machine.QueryString(u""), u"/usr/lib/zav/libzavnet.so");

  // A class the machine lacks is registered in the user's hive...
  RegKey user;
  // {B} is in neither hive, so Create has to choose one, and the user's is chosen.
  ASSERT_EQ(user.Create(HKEY_CLASSES_ROOT, u"CLSID\\{B}\\InprocServer32"), ERROR_SUCCESS);
  ASSERT_EQ(user.SetString(u"", u"/home/u/libplugin.so"), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(home.ConfigDir() / "HKEY_CLASSES_ROOT.reg"));
  // ...and the machine's classes stay reachable beside it.
  RegKey again;
  // The user's hive now has a CLSID key of its own, but without {A}. The search must go on to the
  // machine's classes although part of the path was found.
  ASSERT_EQ(again.Open(HKEY_CLASSES_ROOT, u"CLSID\\{A}\\InprocServer32"), ERROR_SUCCESS);
  EXPECT_EQ(again.QueryString(u""), u"/usr/lib/zav/libzavnet.so");

  // The user's own registration of a class comes first.
  WriteFile(home.ConfigDir() / "HKEY_CLASSES_ROOT.reg",
            "ZAV-REGISTRY 1\nK\tCLSID\\{A}\\InprocServer32\nV\t\tsz\t/home/u/libzavnet.so\n");
  RegKey mine;
  // The path is the same as before, but the answer changes: both hives have {A} now, and the
  // user's is asked first.
  ASSERT_EQ(mine.Open(HKEY_CLASSES_ROOT, u"CLSID\\{A}\\InprocServer32"), ERROR_SUCCESS);
  EXPECT_EQ(mine.QueryString(u""), u"/home/u/libzavnet.so");
}

TEST_F(WinRegistryTest, DamagedFileKeepsReadableEntriesAndACopy) {
  // Two lines are bad: one has no known record type, the other a dword that is no number. Value A
  // before them must survive.
  const std::string damaged = "ZAV-REGISTRY 1\nK\tGood\nV\tA\tdword\t7\ngarbage line\nV\tB\tdword\tnotanumber\n";
  WriteFile(userHive, damaged);
  std::vector<std::u16string> notices;
  RegKey key;
  // The notifier may read settings itself: the store must not hold its lock then.
  zav::SetUserNotifier([&](std::u16string_view text, std::u16string_view, UINT) {
    notices.emplace_back(text);
    // This gives 7 only if key already has its handle and the readable entries are loaded when the
    // notice arrives.
    EXPECT_EQ(key.QueryDWORD(u"A"), 7u);
    return IDOK;
  });
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Good", KEY_READ | KEY_WRITE), ERROR_SUCCESS);
  EXPECT_EQ(key.QueryDWORD(u"A"), 7u);
  // Writes the hive anew from what could be read. The damaged text therefore has to be in the .bak
  // file, byte for byte, or the unreadable lines would be lost.
  ASSERT_EQ(key.SetDWORD(u"C", 9), ERROR_SUCCESS);
  // The notifier refers to notices and key, which end with this test, so it must not stay
  // installed.
  zav::SetUserNotifier({});
  EXPECT_EQ(ReadFile(home.ConfigDir() / "HKEY_CURRENT_USER.reg.bak"), damaged);
  // Several calls have touched the damaged hive by now, but the user is told once.
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(zav::ParseHive(ReadFile(userHive)).badLines, 0u);
  EXPECT_EQ(key.QueryDWORD(u"A"), 7u);
}

// Damaged hive text never crashes, and what was read is written back stably.
TEST(RegistryTree, AnyTextParsesAndReserializesStably) {
  // A fixed seed gives the same texts in each run, so the round number in a failure message is
  // enough to find the text again.
  std::mt19937 random(11);
  // Pieces chosen to meet in awkward ways: a lone percent sign, hex data cut short, 4294967296 as
  // one more than a DWORD holds, and a UTF-8 lead byte without its second byte.
  const std::vector<std::string> fragments = {"ZAV-REGISTRY 1\n", "K\t", "V\t", "\t", "\n", "sz", "dword", "hex:3",
                                           "multi_sz", "%41", "%", "\\", "4294967296", "ab", "\xC3", "\r"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Joins 0 to 29 pieces, so the empty text occurs too.
    for (int i = static_cast<int>(random() % 30); i > 0; --i) text += fragments[random() % fragments.size()];
    // The first pass may drop lines, so the result is not compared with the input. From then on
    // nothing may change: the written text has to parse without bad lines and serialize to itself.
    auto once = zav::SerializeHive(*zav::ParseHive(text).root);
    auto parsedAgain = zav::ParseHive(once);
    EXPECT_EQ(parsedAgain.badLines, 0u) << round;
    ASSERT_EQ(zav::SerializeHive(*parsedAgain.root), once) << round;
  }
}

// Keys nest at most 512 deep: a deeper line of a damaged file is not read
// (walking it would overflow the stack), and no deeper key is created.
TEST_F(WinRegistryTest, KeyDepthIsBounded) {
  // Joins depth names with backslashes: path(3) is k\k\k.
  auto path = [](size_t depth) {
    std::string text = "k";
    for (size_t i = 1; i < depth; ++i) text += "\\k";
    return text;
  };
  auto deepest = zav::ParseHive("ZAV-REGISTRY 1\nK\t" + path(zav::kMaxKeyDepth) + "\n");
  EXPECT_EQ(deepest.badLines, 0u);
  // The deep line counts as one bad line and leaves no partial key behind, while the line after it
  // is still read.
  auto tooDeep = zav::ParseHive("ZAV-REGISTRY 1\nK\t" + path(200000) + "\nK\tok\n");
  EXPECT_EQ(tooDeep.badLines, 1u);
  EXPECT_EQ(zav::SerializeHive(*tooDeep.root), "ZAV-REGISTRY 1\nK\tok\n");

  std::u16string deepKey = CString::FromUtf8(path(zav::kMaxKeyDepth)).str();
  RegKey key;
  EXPECT_EQ(key.Create(HKEY_CURRENT_USER, deepKey), ERROR_SUCCESS);
  // One level more than the limit is a bad argument. The same path without "\more" was accepted
  // just above.
  EXPECT_EQ(key.Create(HKEY_CURRENT_USER, deepKey + u"\\more"), ERROR_INVALID_PARAMETER);
}

TEST_F(WinRegistryTest, ChangesOfAnotherProcessAreSeen) {
  RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Shared"), ERROR_SUCCESS);
  key.SetDWORD(u"mine", 1);
  // Another writer replaces the file behind our back.
  auto hive = zav::ParseHive(ReadFile(userHive));
  // The data is the number 2 as four bytes, lowest first.
  hive.root->FindSubkey(u"Shared")->SetValue(u"theirs", REG_DWORD, {2, 0, 0, 0});
  // Written under another name and then renamed over the hive, so a reader finds either the old
  // file or the complete new one.
  WriteFile(home.ConfigDir() / "other.reg", zav::SerializeHive(*hive.root));
  std::filesystem::rename(home.ConfigDir() / "other.reg", userHive);
  // The key was opened before the file was replaced, so its handle must not keep answering from
  // the old tree.
  EXPECT_EQ(key.QueryDWORD(u"theirs"), 2u);
  // This write must start from the replaced file. Saving the tree as it was before would drop
  // "theirs".
  key.SetDWORD(u"mine", 3);
  EXPECT_EQ(key.QueryDWORD(u"theirs"), 2u);
  EXPECT_EQ(key.QueryDWORD(u"mine"), 3u);
}

TEST_F(WinRegistryTest, AGroupOfDwordsIsReadAsSingleQueriesWouldReadIt) {
  RegKey ring;
  ASSERT_EQ(ring.Create(HKEY_CURRENT_USER, u"Perf\\Login"), ERROR_SUCCESS);
  ring.SetDWORD(u"Value0", 7);
  ring.SetString(u"Value1", u"8");  // not a DWORD: the slot keeps what it held
  ring.SetDWORD(u"Value3", 42);
  // Each name fills the slot at its own position: VALUE0 goes to slot 0, value3 to slot 3. Value2
  // does not exist.
  const std::u16string_view names[] = {u"VALUE0", u"Value1", u"Value2", u"value3"};
  struct Case {
    HKEY parent;
    std::u16string_view subKey;
    LONG status;
    std::vector<int> values;
  };
  const Case cases[] = {
      {HKEY_CURRENT_USER, u"perf\\LOGIN", ERROR_SUCCESS, {7, -1, -1, 42}},
      {ring.Get(), u"", ERROR_SUCCESS, {7, -1, -1, 42}},
      {HKEY_CURRENT_USER, u"Perf\\Missing", ERROR_FILE_NOT_FOUND, {-1, -1, -1, -1}},
      {reinterpret_cast<HKEY>(std::uintptr_t{0x999}), u"", ERROR_INVALID_HANDLE, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    // The -1 marks a slot that was not written. Missing values, values of another type and failed
    // calls all leave it in place, so callers can put their defaults there first.
    std::vector<int> values(4, -1);
    EXPECT_EQ(zav::RegQueryDwordValues(c.parent, c.subKey, names, values), c.status);
    EXPECT_EQ(values, c.values);
  }
  // Two slots for four names are refused by the status.
  std::vector<int> tooFew(2, -1);
  EXPECT_EQ(zav::RegQueryDwordValues(HKEY_CURRENT_USER, u"Perf\\Login", names, tooFew), ERROR_INVALID_PARAMETER);

  // Several subkeys in one look give what a read of each gives.
  RegKey search;
  ASSERT_EQ(search.Create(HKEY_CURRENT_USER, u"Perf\\Search"), ERROR_SUCCESS);
  search.SetDWORD(u"Value1", 3);
  // The groups cover another case, a missing key, doubled and outer separators, and the empty
  // path, which means the parent itself.
  const std::u16string_view groups[] = {u"perf\\LOGIN", u"Perf\\Missing", u"\\Perf\\\\search\\", u""};
  auto readTogether = [&](HKEY parent, LONG status) {
    // Four groups of four names need 16 slots; name n of group g is at 4 * g + n.
    std::vector<int> together(16, -1);
    EXPECT_EQ(zav::RegQueryDwordValueGroups(parent, groups, names, together), status);
    return together;
  };
  const std::vector<int> together = readTogether(HKEY_CURRENT_USER, ERROR_SUCCESS);
  for (std::size_t g = 0; g < std::size(groups); ++g) {
    std::vector<int> single(4, -1);
    // The status is left out on purpose: Perf\Missing fails when read alone, but in the group call
    // it just leaves its four slots at -1 and the call succeeds.
    zav::RegQueryDwordValues(HKEY_CURRENT_USER, groups[g], names, single);
    EXPECT_EQ(std::vector<int>(together.begin() + 4 * g, together.begin() + 4 * g + 4), single) << g;
  }
  // Slots 8 to 11 belong to the third group, Perf\Search, which has Value1 and nothing else.
  EXPECT_EQ(std::vector<int>(together.begin() + 8, together.begin() + 12), (std::vector<int>{-1, 3, -1, -1}));
  EXPECT_EQ(readTogether(reinterpret_cast<HKEY>(std::uintptr_t{0x999}), ERROR_INVALID_HANDLE),
            std::vector<int>(16, -1));
  EXPECT_EQ(zav::RegQueryDwordValueGroups(HKEY_CURRENT_USER, groups, names, tooFew), ERROR_INVALID_PARAMETER);

  // Another process's change of the file is seen by the next group read.
  auto hive = zav::ParseHive(ReadFile(userHive));
  hive.root->FindSubkey(u"Perf")->FindSubkey(u"Login")->SetValue(u"Value2", REG_DWORD, {5, 0, 0, 0});
  WriteFile(home.ConfigDir() / "other.reg", zav::SerializeHive(*hive.root));
  std::filesystem::rename(home.ConfigDir() / "other.reg", userHive);
  std::vector<int> values(4, -1);
  EXPECT_EQ(zav::RegQueryDwordValues(HKEY_CURRENT_USER, u"Perf\\Login", names, values), ERROR_SUCCESS);
  // Slot 2 was -1 before and now holds the 5 from the replaced file.
  EXPECT_EQ(values, (std::vector<int>{7, -1, 5, 42}));
  const std::vector<int> after = readTogether(HKEY_CURRENT_USER, ERROR_SUCCESS);
  EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 4), values);
}

// A read of one look finds what opening the subkey and querying the value
// finds: separators and case as a path takes them, the machine's classes
// behind the user's, a missing key or value.
TEST_F(WinRegistryTest, AValueReadInOneLookIsWhatOpenAndQueryRead) {
  WriteFile(home.SystemDir() / "HKEY_LOCAL_MACHINE.reg",
            "ZAV-REGISTRY 1\nK\tSOFTWARE\\Classes\\CLSID\\{A}\\InprocServer32\nV\t\tsz\t/machine.so\n");
  RegKey folders;
  ASSERT_EQ(folders.Create(HKEY_CURRENT_USER, u"Software\\Shell Folders"), ERROR_SUCCESS);
  folders.SetString(u"AppData", u"/app");
  folders.SetDWORD(u"Count", 3);
  RegKey user;
  ASSERT_EQ(user.Create(HKEY_CLASSES_ROOT, u"CLSID\\{B}\\InprocServer32"), ERROR_SUCCESS);
  user.SetString(u"", u"/user.so");
  RegKey classes;
  // Because of {B} the user's hive has a CLSID key, while {A} is only in the machine's. A lookup
  // below this handle must still reach both.
  ASSERT_EQ(classes.Open(HKEY_CLASSES_ROOT, u"CLSID"), ERROR_SUCCESS);
  struct Case {
    HKEY parent;
    std::u16string_view subKey, name;
    LONG status;
  } cases[] = {
      {HKEY_CURRENT_USER, u"Software\\Shell Folders", u"AppData", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, u"\\software\\\\SHELL FOLDERS\\", u"appdata", ERROR_SUCCESS},
      {HKEY_CURRENT_USER, u"Software\\Shell Folders", u"Count", ERROR_SUCCESS},
      {folders.Get(), u"", u"AppData", ERROR_SUCCESS},
      {HKEY_CLASSES_ROOT, u"CLSID\\{a}\\InprocServer32", u"", ERROR_SUCCESS},  // the machine's
      {classes.Get(), u"{A}\\InprocServer32", u"", ERROR_SUCCESS},            // below an open key too
      {HKEY_CLASSES_ROOT, u"CLSID\\{B}\\InprocServer32", u"", ERROR_SUCCESS},  // the user's
      {HKEY_CURRENT_USER, u"Software\\Missing", u"AppData", ERROR_FILE_NOT_FOUND},
      {HKEY_CURRENT_USER, u"Software\\Shell Folders", u"Missing", ERROR_FILE_NOT_FOUND},
      {HKEY_CLASSES_ROOT, u"CLSID\\{C}", u"", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(std::u16string(c.subKey)).ToUtf8() + " / " + CString(std::u16string(c.name)).ToUtf8());
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    EXPECT_EQ(zav::RegQueryValueOnce(c.parent, c.subKey, c.name, type, data), c.status);
    RegKey opened;
    HKEY from = c.parent;
    // An empty subkey means the parent itself. If the open fails, from becomes null and the query
    // is skipped, which counts as not found.
    if (!c.subKey.empty()) from = opened.Open(c.parent, c.subKey) == ERROR_SUCCESS ? opened.Get() : nullptr;
    DWORD openedType = REG_NONE;
    std::optional<std::vector<BYTE>> queried;
    const std::u16string name(c.name);
    DWORD size = 0;
    // Asks for type and size first, then fetches into a buffer of exactly that size, so any
    // difference in length shows in the comparison.
    if (from && RegQueryValueExW(from, name.c_str(), nullptr, &openedType, nullptr, &size) == ERROR_SUCCESS) {
      queried.emplace(size);
      EXPECT_EQ(RegQueryValueExW(from, name.c_str(), nullptr, &openedType, queried->data(), &size), ERROR_SUCCESS);
    }
    // Ties the two ways together: the long way must find a value exactly where the single look is
    // expected to succeed.
    ASSERT_EQ(queried.has_value(), c.status == ERROR_SUCCESS);
    if (queried) {
      EXPECT_EQ(type, openedType);
      EXPECT_EQ(data, *queried);
    }
  }
}

TEST_F(WinRegistryTest, ABatchWritesTheHiveOnceAtItsEndAndKeepsOtherWritersChanges) {
  RegKey before;
  ASSERT_EQ(before.Create(HKEY_CURRENT_USER, u"Old"), ERROR_SUCCESS);
  before.SetDWORD(u"gone", 1);
  const std::string onDisk = ReadFile(userHive);
  {
    // The batch lasts as long as this object, so it needs a name: an unnamed temporary would end
    // at the semicolon.
    const zav::RegistryWriteBatch signIn;
    RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Batch\\Deep"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(u"user", u"anna"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORD(u"count", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORD(u"count", 2), ERROR_SUCCESS);
    ASSERT_EQ(before.DeleteValue(u"gone"), ERROR_SUCCESS);
    {
      // When the inner batch ends, the outer one is still open, so its two values must wait as
      // well.
      const zav::RegistryWriteBatch nested;
      ASSERT_EQ(zav::RegSetDwordValues(key.Get(), {{u"a", 1}, {u"b", 2}}), ERROR_SUCCESS);
    }
    // Seen at once, on the disk not yet (also not after the nested batch).
    EXPECT_EQ(key.QueryString(u"user"), u"anna");
    EXPECT_EQ(key.QueryDWORD(u"count"), 2u);
    EXPECT_EQ(key.QueryDWORD(u"b"), 2u);
    EXPECT_EQ(before.QueryDWORD(u"gone"), std::nullopt);
    RegKey opened;
    EXPECT_EQ(opened.Open(HKEY_CURRENT_USER, u"batch\\deep"), ERROR_SUCCESS);
    // Byte for byte the file from before the batch, although the calls above already see the new
    // state.
    EXPECT_EQ(ReadFile(userHive), onDisk);
    // Another process writes meanwhile: its value stays, the batch's changes go on top.
    auto hive = zav::ParseHive(onDisk);
    hive.root->FindSubkey(u"Old")->SetValue(u"theirs", REG_DWORD, {7, 0, 0, 0});
    WriteFile(home.ConfigDir() / "other.reg", zav::SerializeHive(*hive.root));
    // The replacement happens while the outer batch is still open. The closing brace below is what
    // writes.
    std::filesystem::rename(home.ConfigDir() / "other.reg", userHive);
  }
  const auto after = zav::ParseHive(ReadFile(userHive));
  zav::RegistryKey* deep = after.root->FindSubkey(u"Batch") ? after.root->FindSubkey(u"Batch")->FindSubkey(u"Deep") : nullptr;
  ASSERT_NE(deep, nullptr);
  ASSERT_NE(deep->FindValue(u"user"), nullptr);
  // Set to 1 and then to 2 within the batch; the last value counts.
  EXPECT_EQ(deep->FindValue(u"count")->data, (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_NE(deep->FindValue(u"a"), nullptr);
  zav::RegistryKey* old = after.root->FindSubkey(u"Old");
  ASSERT_NE(old, nullptr);
  // The other writer's file still contained "gone". The deletion has to be applied to that file
  // again, not just to the tree in memory.
  EXPECT_EQ(old->FindValue(u"gone"), nullptr);
  EXPECT_NE(old->FindValue(u"theirs"), nullptr);
  RegKey reread;
  ASSERT_EQ(reread.Open(HKEY_CURRENT_USER, u"Old"), ERROR_SUCCESS);
  // The merged value must also be visible through the calls, not just in the file.
  EXPECT_EQ(reread.QueryDWORD(u"theirs"), 7u);
}

// Two processes write different values at the same time; none may be lost.
TEST_F(WinRegistryTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kValuesPerProcess = 60;
  // Both children create the same key and use different prefixes, so a missing value means that
  // one process overwrote the other's save.
  EXPECT_TRUE(zavtest::RunRacingProcesses(2, [&](int child) {
    bool ok = true;
    for (int i = 0; i < kValuesPerProcess; ++i) {
      RegKey key;
      // Builds 60 different names from the prefix, a letter and a digit: i = 59 gives letter H (59
      // % 26 = 7) and digit 2 (59 / 26), so "aH2" or "bH2".
      std::u16string name = (child ? u"b" : u"a") + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                            std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
      // ok stands last so that the remaining writes still run after a failure.
      ok = key.Create(HKEY_CURRENT_USER, u"Race") == ERROR_SUCCESS &&
           key.SetDWORD(name, static_cast<DWORD>(i)) == ERROR_SUCCESS && ok;
    }
    return ok;
  }));
  RegKey key;
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Race"), ERROR_SUCCESS);
  EXPECT_EQ(key.ValueNames().size(), 2u * kValuesPerProcess);
}

} // namespace

// A NUL inside a key name would be cut wherever the name travels as a C text
// (enumeration, then open by name), so such a line counts as damaged.
TEST(RegistryTree, KeyNamesHoldingNulAreDamagedLines) {
  auto hive = zav::ParseHive("ZAV-REGISTRY 1\nK\ta%00b\nK\tok\\x%00\nK\tok\nV\tv\tdword\t1\n");
  // The NUL counts in any part of the path: alone in the first line, below "ok" in the second.
  EXPECT_EQ(hive.badLines, 2u);
  EXPECT_EQ(zav::SerializeHive(*hive.root), "ZAV-REGISTRY 1\nK\tok\nV\tv\tdword\t1\n");
}

// Siblings are found by their folded name, however they were added or removed.
TEST(RegistryTree, SiblingLookupFoldsCaseThroughChanges) {
  std::string text = "ZAV-REGISTRY 1\n";
  for (int i = 0; i < 40000; ++i) text += "K\tKey" + std::to_string(i) + "\nV\tVal" + std::to_string(i) + "\tdword\t1\n";
  // Both names differ from the existing ones only in case, so this changes Val7 of Key7 to 2 and
  // adds no key; the count stays 40000.
  text += "K\tkey7\nV\tval7\tdword\t2\n";
  auto hive = zav::ParseHive(text);
  ASSERT_EQ(hive.root->subkeys.size(), 40000u);
  zav::RegistryKey* seven = hive.root->FindSubkey(u"KEY7");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->FindValue(u"VAL7")->data, (std::vector<BYTE>{2, 0, 0, 0}));
  // Removing one sibling must not disturb the lookup of the others, and the name must be free to
  // be added again.
  EXPECT_TRUE(hive.root->RemoveSubkey(u"kEy7"));
  EXPECT_EQ(hive.root->FindSubkey(u"Key7"), nullptr);
  EXPECT_NE(hive.root->FindSubkey(u"KEY8"), nullptr);
  hive.root->AddSubkey(u"KEY7");
  // Adding a name that exists returns the existing key, so the count is back at 40000 and not one
  // higher.
  EXPECT_EQ(hive.root->AddSubkey(u"key7"), hive.root->FindSubkey(u"Key7"));
  EXPECT_EQ(hive.root->subkeys.size(), 40000u);
  hive.root->RemoveAllSubkeys();
  // After all subkeys are gone, a lookup must not find a key that no longer exists.
  EXPECT_EQ(hive.root->FindSubkey(u"Key8"), nullptr);
  zav::RegistryKey* key = hive.root->AddSubkey(u"K");
  key->SetValue(u"A", REG_DWORD, {1, 0, 0, 0});
  key->SetValue(u"B", REG_DWORD, {2, 0, 0, 0});
  EXPECT_TRUE(key->RemoveValue(u"a"));
  // Removing A moves B to the first place. The lookup must follow: "b" has to overwrite B there,
  // not add a second value, and the spelling stays "B".
  key->SetValue(u"b", REG_DWORD, {3, 0, 0, 0});
  ASSERT_EQ(key->values.size(), 1u);
  EXPECT_EQ(key->values[0].name, u"B");
  EXPECT_EQ(key->FindValue(u"B")->data, (std::vector<BYTE>{3, 0, 0, 0}));
}
