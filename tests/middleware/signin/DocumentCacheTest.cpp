// The message caches: key order with wildcards, the age rule, and the
// persistent cache's index file, data files and scrambling.
#include "../../utility/SettingsSandbox.h"
#include "middleware/services/DocumentCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The parameters run in a different order from the constructor's: number and format come before
// context here, so a test can name the leading parts and leave the rest at their defaults.
CPersistentKey Key(const char16_t* message, LONG number = -1, const char16_t* format = u"F",
                   const char16_t* context = u"C", const char16_t* stamp = u"S") {
  return CPersistentKey(message, context, format, number, stamp);
}

TEST(CacheKeyTest, WildcardsMatchAnyAndTheNumberAlwaysCounts) {
  SettingsSandbox sandbox;
  // The setting must be in place before the key is built, because the key turns its empty format
  // into VOLL on construction.
  sandbox.WriteIni("[ZAV]\nVOLLFORMAT=VOLL\n");
  const CMemoryKey stored(u"M1", u"ctx", u"", -1, u"T1");
  EXPECT_EQ(stored.m_Format, u"VOLL") << "an empty format is the configured default";
  EXPECT_EQ(CMemoryKey(u"M1", u"*", u"*", -1, u"*").Compare(stored), 0);
  EXPECT_NE(CMemoryKey(u"M1", u"*", u"*", 3, u"*").Compare(stored), 0) << "a picture index never matches a text";
  // The message alone decides here: M0 sorts before M1 although the context, format and stamp are
  // wildcards.
  EXPECT_LT(CMemoryKey(u"M0", u"*", u"*", -1, u"*").Compare(stored), 0);
  EXPECT_NE(CMemoryKey(u"m1", u"*", u"*", -1, u"*").Compare(stored), 0) << "case-sensitive";
  EXPECT_NE(CMemoryKey(u"M1", u"ctx", u"VOLL", -1, u"T2").Compare(stored), 0);
}

TEST(MemoryCacheTest, FindCopiesTheStoredKeyAndAnEqualAddKeepsTheFirst) {
  CMemoryCache cache(1500, 0);
  CMemoryKey first(u"M1", u"", u"F", -1, u"T1");
  first.m_Created = 100;
  cache.Add(first, CMemoryData(), true);
  CMemoryKey again(u"M1", u"", u"F", -1, u"T1");
  again.m_Created = 200;
  cache.Add(again, CMemoryData(), true);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(cache.Count(), 0u) << "read marks carry no data and never age out";

  CMemoryKey probe(u"M1", u"*", u"*", -1, u"*");
  // The value 5 matches neither Add, so the check below tells three cases apart: 100 is the first
  // key copied back, 200 would be the second, 5 an untouched probe.
  probe.m_Created = 5;
  bool found = false;
  cache.Find(probe, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(probe.m_Created, 100);
  CMemoryKey absent(u"M2", u"*", u"*", -1, u"*");
  absent.m_Created = 7;
  cache.Find(absent, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(absent.m_Created, 7);
}

// Each test opens caches over one folder. A cache that is to be reopened is destroyed first, so
// the next one can know its entries only from the files on disk.
class PersistentCacheTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPersistentCache> Open(std::uint32_t limit = 1500, std::int64_t cutOff = 0,
                                         const char16_t* suffix = u"ZAV") {
    return std::make_unique<CPersistentCache>(Index(), suffix, Folder(), limit, cutOff);
  }
  CString Folder() const { return CString::FromUtf8(folder.string()); }
  CString Index() const { return CString::FromUtf8((folder / "cache.zav").string()); }
  // A data file with bytes written through the cache's scrambling.
  CPersistentData Written(CPersistentCache& cache, const std::string& bytes) {
    // NewDataFile only supplies the name; Write puts the content there. The round-trip test passes
    // the same "nutzer" to Read.
    CPersistentData data;
    data.SetFileName(cache.NewDataFile());
    int count = static_cast<int>(bytes.size());
    EXPECT_TRUE(data.Write(u"nutzer", bytes.data(), count, true));
    return data;
  }

  SettingsSandbox sandbox;
  // This initializer uses sandbox, so sandbox has to stay declared before it.
  fs::path folder = sandbox.path() / "cache";
  PersistentCacheTest() { fs::create_directories(folder); }
};

TEST_F(PersistentCacheTest, AFirstStartWritesTheVersionTextAlone) {
  Open();
  // The expected bytes are "6.60ZAV" with a zero byte after each of the seven characters, ending
  // in the suffix given to Open. The length 14 is needed because the text contains zeros, and the
  // literal is split so that a digit after \0 is not read as part of an octal escape.
  EXPECT_EQ(ReadBytes((folder / "cache.zav").string()), std::string("6\0.\0" "6\0" "0\0Z\0A\0V\0", 14));
}

TEST_F(PersistentCacheTest, EntriesAndTheirFilesSurviveTheNextLoadAndReadBackInChunks) {
  std::string picture(25000, '\0');
  // Multiplying by 7 runs through all 256 byte values, zero included, before repeating: index 37
  // gives 259, stored as 3. A chunk of 10000 is no multiple of 256, so swapped or repeated chunks
  // would show.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7);
  {
    auto cache = Open();
    cache->Add(Key(u"M1", 2, u"RMINP", u"*", u"T1"), Written(*cache, picture), true);
    // An entry without data must survive the reload too, hence the size of 2 below.
    cache->Add(Key(u"M2"), CPersistentData(), true);
  }
  auto cache = Open();
  EXPECT_EQ(cache->Size(), 2u);
  CPersistentKey probe = Key(u"M1", 2, u"RMINP", u"*", u"*");
  bool found = false;
  CPersistentData data = cache->Find(probe, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(probe.GetStamp(), u"T1");
  std::string back;
  bool atEnd = false;
  while (!atEnd) {
    char chunk[10000];
    // The count goes in as the room in the buffer and comes back as the bytes read, so it is set
    // again for each chunk. No offset is passed: data itself remembers how far it has read.
    int count = sizeof chunk;
    ASSERT_TRUE(data.Read(u"nutzer", chunk, count, atEnd));
    back.append(chunk, static_cast<std::size_t>(count));
  }
  EXPECT_EQ(back, picture);
  EXPECT_NE(ReadBytes(data.FileName().ToUtf8()), picture) << "stored scrambled";
}

TEST_F(PersistentCacheTest, OldEntriesUnreferencedFilesAndOtherVersionsAreDropped) {
  CString oldFile;
  {
    auto cache = Open();
    CPersistentKey old = Key(u"OLD");
    // The first cache has cut-off 0 and keeps this entry; the reopening with cut-off 5000 drops
    // it, since 1000 is older. NEW keeps the creation time its constructor gave it.
    old.m_Created = 1000;
    CPersistentData data = Written(*cache, "x");
    oldFile = data.FileName();
    cache->Add(old, data, true);
    cache->Add(Key(u"NEW"), Written(*cache, "y"), true);
  }
  WriteBytes((folder / "STRAY.TMP").string(), "z");
  WriteBytes((folder / "keep.txt").string(), "z");
  auto cache = Open(1500, 5000);
  EXPECT_EQ(cache->Size(), 1u);
  EXPECT_FALSE(fs::exists(oldFile.ToUtf8()));
  EXPECT_FALSE(fs::exists(folder / "STRAY.TMP"));
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
  // The index must be let go before a cache with another suffix opens the same file.
  cache.reset();

  auto other = Open(1500, 0, u"KIV");
  EXPECT_EQ(other->Size(), 0u) << "an index of another session type is discarded";
  other->Clear();
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "cache.zav");
}

TEST_F(PersistentCacheTest, ADamagedIndexKeepsTheEntriesBeforeTheDamageAndTrustsNoForeignPath) {
  const fs::path outside = sandbox.path() / "precious.tmp";
  WriteBytes(outside.string(), "keep me");
  {
    auto cache = Open();
    cache->Add(Key(u"A"), Written(*cache, "a"), true);
    CPersistentData foreign;
    foreign.SetFileName(CString::FromUtf8(outside.string()));
    CPersistentKey old = Key(u"B");
    old.m_Created = 1; // would be deleted as too old, if it were trusted
    cache->Add(old, foreign, true);
    // C comes last both by key and by order of adding, so the cut below hits its record and leaves
    // A's whole.
    cache->Add(Key(u"C"), CPersistentData(), true);
  }
  // Cut the index inside the last key record.
  const std::string index = ReadBytes((folder / "cache.zav").string());
  WriteBytes((folder / "cache.zav").string(), index.substr(0, index.size() - 6));
  auto cache = Open(1500, 500);
  EXPECT_TRUE(fs::exists(outside)) << "a path outside the cache folder is never deleted";
  bool found = false;
  CPersistentKey a = Key(u"A");
  EXPECT_FALSE(cache->Find(a, found).IsEmpty());
  EXPECT_TRUE(found);
  CPersistentKey c = Key(u"C");
  cache->Find(c, found);
  EXPECT_FALSE(found) << "the cut record is lost";
}

TEST_F(PersistentCacheTest, TheLimitEvictsTheOldestAndAnUnreadableFileIsDiscarded) {
  auto cache = Open(2);
  std::vector<CString> files;
  for (int i = 0; i < 3; ++i) {
    CPersistentKey key = Key(i == 0 ? u"K0" : i == 1 ? u"K1" : u"K2");
    // Explicit times 100, 101 and 102 settle which entry is oldest, however fast the loop runs.
    // With a limit of 2, the third Add takes the data from K0.
    key.m_Created = 100 + i;
    CPersistentData data = Written(*cache, "d");
    files.push_back(data.FileName());
    cache->Add(key, data, true);
  }
  EXPECT_EQ(cache->Count(), 2u);
  EXPECT_FALSE(fs::exists(files[0].ToUtf8())) << "the oldest lost its file";
  bool found = false;
  CPersistentKey first = Key(u"K0");
  // Being found does not mean having data: after an eviction the caller must check both.
  EXPECT_TRUE(cache->Find(first, found).IsEmpty());
  EXPECT_TRUE(found) << "an evicted entry keeps its key";

  CPersistentKey second = Key(u"K1");
  CPersistentData data = cache->Find(second, found);
  // The file vanishes behind the cache's back. The failed Read then empties data, so it no longer
  // names a file that is gone.
  fs::remove(data.FileName().ToUtf8());
  char byte = 0;
  int count = 1;
  bool atEnd = false;
  EXPECT_FALSE(data.Read(u"", &byte, count, atEnd));
  EXPECT_TRUE(data.IsEmpty());
}

TEST(MessageCacheFolderTest, LivesInTheXdgCacheFolderAsOneSafeComponent) {
  SettingsSandbox sandbox;
  const std::string folder = MessageCacheFolder(u"../x/y").ToUtf8();
  const std::string cacheHome = std::getenv("XDG_CACHE_HOME");
  // Both slashes become underscores while the dots stay, so "../x/y" gives the single folder name
  // ".._x_y" and cannot lead out of ZAVCache.
  EXPECT_EQ(folder, cacheHome + "/ZAV60/ZAVCache/.._x_y");
  EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
