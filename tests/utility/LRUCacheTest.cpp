#include "utility/LRUCache.h"

#include "../support/RacingProcesses.h"
#include "SettingsSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

class InspectableLRUCache : public CLRUCache {
 public:
  using CLRUCache::CLRUCache;
  DWORD MaxCount() const { return m_dwMaxCount; }
};

CString Path(const std::string& path) { return CString::FromUtf8(path); }

std::vector<CString> Items(const CLRUCache& cache) {
  std::vector<CString> items;
  for (unsigned i = 0; i < cache.size(); ++i) items.push_back(cache[i]);
  return items;
}

// Where racing processes meet: each marks its arrival in the folder and
// waits for the others' marks; false when they did not come in time.
bool MeetAt(const std::filesystem::path& folder, int child, int count) {
  std::ofstream(folder / ("arrived-" + std::to_string(child))).put('x');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int other = 0; other < count; ++other)
    while (!std::filesystem::exists(folder / ("arrived-" + std::to_string(other)))) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  return true;
}

} // namespace

TEST(LRUCache, RoundTripKeepsOrderAndTextAndIsPrivate) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  {
    CLRUCache cache(Path(file), 10);
    EXPECT_TRUE(cache.Add(u"  Anna@Example.COM "));
    EXPECT_TRUE(cache.Add(u"m\u00FCller@example.de"));
    EXPECT_TRUE(cache.Add(u""));
    EXPECT_TRUE(cache.Add(u"zed@example.org"));
  }
  EXPECT_EQ(ReadBytes(file), "anna@example.com\nm\xC3\xBCller@example.de\n\nzed@example.org\n");
  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CLRUCache again(Path(file), 10);
  EXPECT_EQ(Items(again), (std::vector<CString>{u"anna@example.com", u"m\u00FCller@example.de", u"",
                                               u"zed@example.org"}));
}

TEST(LRUCache, FileKeepsOnlyTheNewestMaxCountItems) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  {
    CLRUCache cache(Path(file), 2);
    for (auto item : {u"a", u"b", u"c"}) cache.Add(item);
    EXPECT_EQ(cache.size(), 3u); // memory keeps everything until saved
  }
  EXPECT_EQ(ReadBytes(file), "b\nc\n");

  // Loading does not cut: a longer file is read whole and cut when saved.
  WriteBytes(file, "1\n2\n3\n4\n");
  {
    CLRUCache cache(Path(file), 3);
    EXPECT_EQ(cache.size(), 4u);
  }
  EXPECT_EQ(ReadBytes(file), "2\n3\n4\n");
}

TEST(LRUCache, MaxCountDefaultsTo3000) {
  SettingsSandbox settings;
  InspectableLRUCache cache(CString(), 0);
  EXPECT_EQ(cache.MaxCount(), 3000u);
  InspectableLRUCache given(CString(), 7);
  EXPECT_EQ(given.MaxCount(), 7u);
}

TEST(LRUCache, StoredItemsCompareAsTheyAreOnlyTheArgumentIsNormalised) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  WriteBytes(file, "Upper@X.DE\r\nlower@x.de\r\n");
  CLRUCache cache(Path(file), 10);
  EXPECT_EQ(Items(cache), (std::vector<CString>{u"Upper@X.DE", u"lower@x.de"})); // CR LF lines read
  EXPECT_FALSE(cache.Exists(u"Upper@X.DE"));
  EXPECT_TRUE(cache.Exists(u" LOWER@x.de  "));
  cache.Add(u"Upper@X.DE");
  EXPECT_EQ(cache[2], u"upper@x.de");
  EXPECT_EQ(cache[3], u""); // past the end: empty, never a crash
}

TEST(LRUCache, LegacyEightBitFileIsReadAsWindows1252) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  WriteBytes(file, "m\xFCller@example.de\n");
  CLRUCache cache(Path(file), 10);
  EXPECT_EQ(cache[0], u"m\u00FCller@example.de");
}

TEST(LRUCache, SearchFiltersAndSorts) {
  SettingsSandbox settings;
  CLRUCache cache(CString(), 10); // no file: memory only
  for (auto item : {u"xab", u"ab", u"b", u"abc", u"Zab"}) cache.Add(item);
  EXPECT_EQ(cache.Search(u"*AB*", false), (std::vector<CString>{u"ab", u"abc", u"xab", u"zab"}));
  EXPECT_EQ(cache.Search(u" ab", true), (std::vector<CString>{u"abc", u"b", u"xab", u"zab"}));
}

TEST(LRUCache, UnwritableListLeavesNoFileAndDoesNotFail) {
  SettingsSandbox dir;
  const std::string file = dir / "missing-folder/email.lru";
  {
    CLRUCache cache(Path(file), 10);
    cache.Add(u"a@b.c");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path(); // no stray temporary file
}

TEST(LRUCache, UnreadableListIsNotOverwritten) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  {
    std::ofstream(file, std::ios::binary) << "kept@example.com\n";
  }
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  {
    // Root reads any file, so read as an ordinary user and write as root again.
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    CLRUCache cache(Path(file), 10);
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(cache.size(), 0u);
    cache.Add(u"new@example.com");
  }
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(ReadBytes(file), "kept@example.com\n");
}

TEST(LRUCache, SettingsFillInWhatTheCallerLeftOpen) {
  SettingsSandbox dir;
  dir.home().Set("ZAVTEST_LRU_DIR", dir.path());
  dir.WriteIni("[NEVO]\nEMAIL_LRU=%ZAVTEST_LRU_DIR%/email.lru\nEMAIL_LRU_MAXCOUNT=2\n");
  {
    InspectableLRUCache cache;
    EXPECT_EQ(cache.MaxCount(), 2u);
    for (auto item : {u"a", u"b", u"c"}) cache.Add(item);
  }
  EXPECT_EQ(ReadBytes(dir / "email.lru"), "b\nc\n");

  // Arguments win over the settings.
  {
    InspectableLRUCache cache(CString::FromUtf8(dir / "own.lru"), 5);
    EXPECT_EQ(cache.MaxCount(), 5u);
    cache.Add(u"x");
  }
  EXPECT_EQ(ReadBytes(dir / "own.lru"), "x\n");
  EXPECT_EQ(ReadBytes(dir / "email.lru"), "b\nc\n");
}

// Two processes hold the list open at once and each adds its own items: the
// file keeps both sessions' additions and what was there before.
TEST(LRUCache, ProcessesSavingAtOnceKeepEachOthersItems) {
  SettingsSandbox dir;
  const std::string file = dir / "email.lru";
  WriteBytes(file, "old@example.com\n");
  constexpr int kPerProcess = 100;
  const std::filesystem::path meeting = dir / "meeting";
  std::filesystem::create_directory(meeting);
  EXPECT_TRUE(zavtest::RunRacingProcesses(2, [&](int child) {
    CLRUCache cache(Path(file), 3000);
    for (int i = 0; i < kPerProcess; ++i)
      cache.Add(CString::Formatted(u"p%d-%d@example.com", child, i));
    return MeetAt(meeting, child, 2); // both have loaded before either saves
  }));
  CLRUCache merged(Path(file), 3000);
  ASSERT_EQ(merged.size(), 2u * kPerProcess + 1);
  EXPECT_EQ(merged[0], u"old@example.com");
  EXPECT_TRUE(merged.Exists(u"p0-99@example.com"));
  EXPECT_TRUE(merged.Exists(u"p1-0@example.com"));
}
