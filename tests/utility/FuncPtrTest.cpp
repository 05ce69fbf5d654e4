#include "utility/FuncPtr.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Wednesday, 2 January, 02:03:55.007.
zav::LogTime FixedTime() {
  zav::LogTime t;
  t.dayOfWeek = 3;
  t.month = 1;
  t.day = 2;
  t.hour = 2;
  t.minute = 3;
  t.second = 55;
  t.milliseconds = 7;
  return t;
}

constexpr const char* kStamp = "\r\nWed Jan 02 02:03:55.007: ";
const std::string kSeparator = "\r\n" + std::string(61, '-') + "\r\n";

// A cache record with every switch off, writing to a file in a scratch folder.
class LogWriterTest : public ::testing::Test {
 protected:
  LogWriterTest() {
    Clear(m_cache);
    m_cache.m_cstrLogFile = CString::FromUtf8(LogPath());
  }

  static void Clear(CFuncPtrCache& cache) {
    cache.m_cstrLogFile.Empty();
    for (DWORD* s : {&cache.m_dwTimestamp, &cache.m_dwParameterWrite, &cache.m_dwHttpLog,
                     &cache.m_dwResultInjection, &cache.m_dwAlarmLog, &cache.m_dwWertelisten, &cache.m_dwPoller,
                     &cache.m_dwXml, &cache.m_dwServerConfigLog, &cache.m_dwWriteLog, &cache.m_dwRegWriteLog,
                     &cache.m_dwMemoryLogging, &cache.m_dwExtraLogging})
      *s = 0;
    for (LONG* s : {&cache.m_lExtraLogging, &cache.m_lDebugMode, &cache.m_lZeitbandLog, &cache.m_lLockLog,
                    &cache.m_lTabsLog, &cache.m_lThreadExtAttLog, &cache.m_lEmailLog, &cache.m_lLoginLog})
      *s = 0;
  }

  std::string LogPath() const { return m_dir / "zav.log"; }
  std::string LogBytes() const { return ReadBytes(LogPath()); }

  std::unique_ptr<CFuncPtr> FileWriter() {
    m_cache.m_dwWriteLog = 1;
    auto writer = std::make_unique<CFuncPtr>(u"LOGFILE", &m_cache);
    writer->SetClock(FixedTime);
    return writer;
  }

  std::unique_ptr<CFuncPtr> MemoryWriter() {
    m_cache.m_dwMemoryLogging = 1;
    auto writer = std::make_unique<CFuncPtr>(u"LOGFILE", &m_cache);
    writer->SetClock(FixedTime);
    return writer;
  }

  ScratchDir m_dir;
  CFuncPtrCache m_cache;
};

} // namespace

TEST_F(LogWriterTest, EntriesHaveTheExactBytesInTheFile) {
  struct Case {
    std::u16string message;
    std::string bytes; // after the stamp
  };
  const std::vector<Case> cases = {
      {u"abc", "abc"},
      {u"", ""},
      {u"two\nlines", "two\r\nlines"},
      {u"had\r\ncrlf", "had\r\r\ncrlf"},
      {u"100% %s %d", "100% %s %d"},           // a message is never a format
      {u"\u00E4\u00FF", "\xE4\xFF"},             // up to U+00FF: the byte itself
      {u"\u20AC\u4E2D\U0001F600", "\x80??"},     // above: Windows-1252 or '?'
  };
  auto writer = FileWriter();
  std::string expected;
  for (const Case& c : cases) {
    writer->TimeStamp(c.message);
    expected += kStamp + c.bytes;
  }
  EXPECT_EQ(LogBytes(), expected);
  struct stat info{};
  ASSERT_EQ(::stat(LogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogWriterTest, TimeTextUsesEnglishNamesAndZeroPadding) {
  struct Case {
    zav::LogTime time;
    std::string stamp;
  };
  const std::vector<Case> cases = {
      {{0, 12, 31, 23, 59, 59, 999}, "Sun Dec 31 23:59:59.999"},
      {{6, 5, 9, 0, 0, 0, 0}, "Sat May 09 00:00:00.000"},
      {{9, 13, 1, 1, 1, 1, 50}, "??? ??? 01 01:01:01.050"}, // nonsense from a clock: no crash
  };
  auto writer = FileWriter();
  std::string expected;
  for (const Case& c : cases) {
    writer->SetClock([&] { return c.time; });
    writer->TimeStamp(u"m");
    expected += "\r\n" + c.stamp + ": m";
  }
  EXPECT_EQ(LogBytes(), expected);
}

TEST_F(LogWriterTest, CategoryWritersWriteOnlyWhenSwitchedOn) {
  m_cache.m_dwTimestamp = m_cache.m_dwXml = m_cache.m_dwAlarmLog = m_cache.m_dwExtraLogging = 1;
  m_cache.m_lLockLog = m_cache.m_dwPoller = m_cache.m_dwWertelisten = 0;
  auto writer = FileWriter();
  writer->TimestampLog(u"x=%d", 5);
  writer->XMLLog(u"node %s", u"a");
  writer->AlarmLog(u"alarm %hs", "b");
  writer->ExtraLog(u"extra");
  writer->LockLog(u"lock");
  writer->PollerLog(u"poller");
  writer->WertelistenLog(u"werte");
  writer->Log(u"plain %d", 1);
  EXPECT_EQ(LogBytes(), std::string(kStamp) + "TIME:  x=5" + kStamp + "XML:   node a" + kStamp + "alarm b" + kStamp +
                            "extra" + kStamp + "plain 1");
}

TEST_F(LogWriterTest, SwitchedOffTimestampLogWritesNothing) {
  auto writer = FileWriter();
  writer->TimestampLog(u"x=%d", 5);
  EXPECT_EQ(LogBytes(), "");
}

TEST_F(LogWriterTest, HttpLogFramesTheTextWithSeparators) {
  m_cache.m_dwHttpLog = 1;
  auto writer = FileWriter();
  writer->HTTPLog(u"");
  EXPECT_EQ(LogBytes(), "");
  writer->HTTPLog(std::u16string(u"a\r\nb\0c", 6));
  EXPECT_EQ(LogBytes(), kSeparator + "a\r\nbc" + kSeparator);
}

TEST_F(LogWriterTest, ModeFollowsTheSwitches) {
  struct Case {
    DWORD writeLog, regWriteLog, memory;
    int mode;
  };
  for (const Case& c : std::vector<Case>{{1, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 2}, {0, 0, 0, 0}}) {
    m_cache.m_dwWriteLog = c.writeLog;
    m_cache.m_dwRegWriteLog = c.regWriteLog;
    m_cache.m_dwMemoryLogging = c.memory;
    CFuncPtr writer(u"", &m_cache);
    EXPECT_EQ(writer.m_nLogMode, c.mode) << c.writeLog << c.regWriteLog << c.memory;
    EXPECT_EQ(writer.m_pMemFile != nullptr, c.mode == 2);
    EXPECT_EQ(writer.m_cstrLogFile, m_cache.m_cstrLogFile); // empty key: "LOGFILE"
  }
}

TEST_F(LogWriterTest, SwitchesComeFromTheCache) {
  m_cache.m_lEmailLog = 1;
  m_cache.m_lThreadExtAttLog = 0;
  m_cache.m_dwServerConfigLog = 4;
  m_cache.m_dwExtraLogging = 0;
  m_cache.m_lExtraLogging = 1;
  CFuncPtr writer(u"NEVOLOGFILE", &m_cache);
  EXPECT_EQ(writer.m_lEmailLog, 1);
  EXPECT_EQ(writer.m_lThreadExtAttLog, 0);
  EXPECT_EQ(writer.m_dwServerConfigLog, 4u);
  EXPECT_EQ(writer.m_dwExtraLogging, 0u);
  EXPECT_EQ(writer.m_lExtraLogging, 1);
}

TEST_F(LogWriterTest, DebugModeNeedsBothSwitches) {
  for (LONG extra : {0, 1})
    for (LONG debug : {0, 1}) {
      m_cache.m_lExtraLogging = extra;
      m_cache.m_lDebugMode = debug;
      CFuncPtr writer(u"LOGFILE", &m_cache);
      EXPECT_EQ(writer.IsZavDebugMode(), extra && debug);
      EXPECT_EQ(m_cache.IsZavDebugMode(), extra && debug);
    }
}

TEST_F(LogWriterTest, LastErrorTextIsKeptNotLogged) {
  auto writer = FileWriter();
  EXPECT_EQ(writer->WriteErrorMsg(3, u"(HTTP-ERROR):%s", u"timeout"), 3);
  EXPECT_EQ(writer->GetLastRPCError(), u"(HTTP-ERROR):timeout");
  EXPECT_EQ(LogBytes(), "");
  writer->WriteErrorMsg(1, u"%s", std::u16string(5000, u'x'));
  EXPECT_EQ(writer->GetLastRPCError().GetLength(), 2999);
}

TEST_F(LogWriterTest, MemoryLogDumpsEverythingEveryTime) {
  const std::string dump = m_dir / "dump.txt";
  {
    auto fileWriter = FileWriter();
    EXPECT_EQ(fileWriter->DumpMemLogToDisk(CString::FromUtf8(dump)), FALSE);
  }
  m_cache.m_dwWriteLog = 0;
  auto writer = MemoryWriter();
  EXPECT_EQ(writer->DumpMemLogToDisk(CString::FromUtf8(dump)), FALSE);
  EXPECT_FALSE(std::filesystem::exists(dump));

  writer->TimeStamp(u"one\n\u20AC\u4E2D");
  ASSERT_EQ(writer->DumpMemLogToDisk(CString::FromUtf8(dump)), TRUE);
  const std::string first = std::string(kStamp) + "one\r\n\x80?";
  EXPECT_EQ(ReadBytes(dump), first);
  writer->WriteStringInLog(u"two");
  ASSERT_EQ(writer->DumpMemLogToDisk(CString::FromUtf8(dump)), TRUE);
  EXPECT_EQ(ReadBytes(dump), first + "two");
  EXPECT_EQ(*writer->m_pMemFile, first + "two");
  EXPECT_FALSE(std::filesystem::exists(LogPath()) && !LogBytes().empty());

  EXPECT_THROW(writer->DumpMemLogToDisk(CString::FromUtf8(m_dir / "no/such/dir.txt")), std::system_error);
  EXPECT_EQ(*writer->m_pMemFile, first + "two"); // nothing lost
}

TEST_F(LogWriterTest, UnopenableFileKeepsFileModeAndWritesNothing) {
  m_cache.m_cstrLogFile = CString::FromUtf8(m_dir / "no/such/dir/zav.log");
  auto writer = FileWriter();
  EXPECT_EQ(writer->m_nLogMode, 1);
  writer->TimeStamp(u"lost");
  writer->WriteStringInLog(u"lost");
}

TEST_F(LogWriterTest, InjectionWithoutKeyOrPointersChangesNothing) {
  m_cache.m_dwResultInjection = 1;
  CFuncPtr writer(u"LOGFILE", &m_cache);
  unsigned short result = 7;
  writer.HTTPInject(&result, u"ZavTestNoSuchCall");
  writer.RPCInject(&result, u"ZavTestNoSuchCall");
  writer.HTTPInject(nullptr, u"GetPage");
  writer.HTTPInject(&result, nullptr);
  EXPECT_EQ(result, 7);
}

// Two writers on one file, four threads: every entry arrives whole.
TEST_F(LogWriterTest, ConcurrentWritersNeverTearAnEntry) {
  m_cache.m_dwWriteLog = 1;
  CFuncPtr writers[2] = {CFuncPtr(u"LOGFILE", &m_cache), CFuncPtr(u"LOGFILE", &m_cache)};
  const std::string padding(300, 'x');
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < kLines; ++n)
        writers[t % 2].Log(u"thread %d line %d %hs", t, n, padding);
    });
  for (auto& thread : threads) thread.join();

  const std::string bytes = LogBytes();
  ASSERT_EQ(bytes.rfind("\r\n", 0), 0u);
  const std::regex entry(R"(^[A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d\.\d{3}: thread (\d) line (\d+) x{300}$)");
  std::set<std::pair<int, int>> seen;
  size_t start = 2;
  while (start <= bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
    EXPECT_TRUE(seen.emplace(std::stoi(match[1]), std::stoi(match[2])).second) << line;
    start = end + 2;
  }
  EXPECT_EQ(seen.size(), size_t(kThreads * kLines));
}
