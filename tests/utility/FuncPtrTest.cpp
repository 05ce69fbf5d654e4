#include "utility/FuncPtr.h"
#include "platform/UserNotify.h"
#include "utility/Paths.h"
#include "utility/Registry.h"

#include "SettingsSandbox.h"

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

  SettingsSandbox m_dir;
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

  WriteBytes(dump, std::string(500, 'o')); // an older, longer dump is replaced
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
  std::vector<std::u16string> shown;
  zav::SetUserNotifier([&](std::u16string_view text, std::u16string_view, UINT) {
    shown.emplace_back(text);
    return IDOK;
  });
  auto writer = FileWriter();
  auto again = FileWriter(); // every construction tries again and tells again
  zav::SetUserNotifier(nullptr);
  EXPECT_EQ(writer->m_nLogMode, 1);
  writer->TimeStamp(u"lost");
  writer->WriteStringInLog(u"lost");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find(m_cache.m_cstrLogFile.str()), std::u16string::npos);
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

TEST_F(LogWriterTest, WithoutCacheEverythingComesFromTheSettings) {
  m_dir.home().Set("ZAVTEST_LOG_DIR", m_dir.path());
  m_dir.WriteIni("[DEBUG]\nLOGFILE=%ZAVTEST_LOG_DIR%/from-ini.log\nWRITELOG=1\nTIMESTAMP=1\nEMAILLOG=1\n");
  CFuncPtr writer;
  EXPECT_EQ(writer.m_nLogMode, 1);
  EXPECT_EQ(writer.m_cstrLogFile, CString::FromUtf8(m_dir / "from-ini.log"));
  EXPECT_EQ(writer.m_lEmailLog, 1);
  writer.SetClock(FixedTime);
  writer.TimestampLog(u"x=%d", 5);
  EXPECT_EQ(ReadBytes(m_dir / "from-ini.log"), std::string(kStamp) + "TIME:  x=5");

  CFuncPtrCache cache;
  EXPECT_EQ(cache.m_cstrLogFile, u"%ZAVTEST_LOG_DIR%/from-ini.log"); // before expansion
}

TEST_F(LogWriterTest, CacheLoadsEverySwitch) {
  m_dir.WriteIni(
      "[DEBUG]\nTIMESTAMP=1\nPARAMETERWRITE=2\nHTTPLOG=3\nRESULTINJECTION=4\nALARMLOG=5\nWERTELISTEN=6\n"
      "POLLER=7\nXML=8\nSERVERCONFIGLOG=9\nWRITELOG=10\nMEMORYLOGGING=11\nEXTRALOGGING=-1\nZAVDEBUGMODE=13\n"
      "ZEITBANDLOG=14\nLOCKLOG=15\nTABSLOG=16\nTHREADEXTATTLOG=17\nEMAILLOG=18\nLOGINLOG=19abc\n");
  CFuncPtrCache cache;
  const std::vector<DWORD> unsignedValues = {
      cache.m_dwTimestamp, cache.m_dwParameterWrite, cache.m_dwHttpLog,       cache.m_dwResultInjection,
      cache.m_dwAlarmLog,  cache.m_dwWertelisten,    cache.m_dwPoller,        cache.m_dwXml,
      cache.m_dwServerConfigLog, cache.m_dwWriteLog, cache.m_dwMemoryLogging, cache.m_dwRegWriteLog};
  EXPECT_EQ(unsignedValues, (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(cache.m_dwExtraLogging, 0xFFFFFFFFu);
  const std::vector<LONG> signedValues = {cache.m_lExtraLogging, cache.m_lDebugMode,       cache.m_lZeitbandLog,
                                          cache.m_lLockLog,      cache.m_lTabsLog,         cache.m_lThreadExtAttLog,
                                          cache.m_lEmailLog,     cache.m_lLoginLog};
  EXPECT_EQ(signedValues, (std::vector<LONG>{-1, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_TRUE(cache.IsZavDebugMode());
}

TEST_F(LogWriterTest, RegistryWriteLogCountsOnlyAsNumber) {
  {
    CRegistry store(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    store.WriteString(u"WriteLog", u"1");
  }
  EXPECT_EQ(CFuncPtrCache().m_dwRegWriteLog, 0u);
  {
    CRegistry store(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    store.WriteDWORD(u"WriteLog", 1);
  }
  CFuncPtrCache cache;
  EXPECT_EQ(cache.m_dwRegWriteLog, 1u);
  m_dir.WriteIni("[DEBUG]\nLOGFILE=" + LogPath() + "\n"); // not beside the test program
  CFuncPtr writer;
  EXPECT_EQ(writer.m_nLogMode, 1);
}

TEST_F(LogWriterTest, KeyChoosesThePath) {
  m_cache.m_cstrLogFile = u"/cache/path.log";
  struct Case {
    const char* ini;
    const char16_t* key;
    std::string path; // relative to the scratch folder; empty: beside the program
  } cases[] = {
      {"[DEBUG]\nLOGFILE=%ROOT%/main.log\n", u"LOGFILE", ""},   // the cache's path
      {"[DEBUG]\nLOGFILE=%ROOT%/main.log\n", u"logfile", "main.log"},
      {"[DEBUG]\nLOGFILE=%ROOT%/main.log\nNEVOLOGFILE=%ROOT%/nevo.log\n", u"NEVOLOGFILE", "nevo.log"},
      {"[DEBUG]\nLOGFILE=%ROOT%/main.log\n", u"NEVOLOGFILE", "main.log"},
      {"", u"NEVOLOGFILE", ""},
  };
  m_dir.home().Set("ROOT", m_dir.path());
  for (const auto& c : cases) {
    m_dir.WriteIni(c.ini);
    CFuncPtr writer(c.key, &m_cache);
    const CString expected = c.path.empty() ? (std::u16string_view(c.key) == u"LOGFILE" ? m_cache.m_cstrLogFile
                                                                                        : GetAppPath(u"ZAVLOG.TXT"))
                                            : CString::FromUtf8(m_dir / c.path);
    EXPECT_EQ(writer.m_cstrLogFile, expected) << c.ini << CString(c.key).ToUtf8();
  }
}

TEST_F(LogWriterTest, ResultInjectionReadsTheCallsKey) {
  m_dir.WriteIni("[HTTPINTERFACE]\nGetPage=12\n[RPCINTERFACE]\nr_GetTreffer=65539\n");
  m_cache.m_dwResultInjection = 1;
  CFuncPtr writer(u"LOGFILE", &m_cache);
  unsigned short result = 0;
  writer.HTTPInject(&result, u"GetPage");
  EXPECT_EQ(result, 12);
  writer.RPCInject(&result, u"GetPage");
  EXPECT_EQ(result, 12);
  writer.RPCInject(&result, u"r_GetTreffer");
  EXPECT_EQ(result, 3); // low 16 bits

  m_cache.m_dwResultInjection = 0;
  CFuncPtr off(u"LOGFILE", &m_cache);
  off.HTTPInject(&result, u"GetPage");
  EXPECT_EQ(result, 3);
}

// Running out of memory while writing (a memory log that outgrew the heap)
// drops that entry; the caller goes on and later entries are kept.
TEST_F(LogWriterTest, AllocationFailureDropsOnlyThatEntry) {
  for (bool memory : {true, false}) {
    auto writer = memory ? MemoryWriter() : FileWriter();
    writer->SetClock([]() -> zav::LogTime { throw std::bad_alloc(); });
    EXPECT_NO_THROW(writer->TimeStamp(u"lost"));
    writer->SetClock(FixedTime);
    writer->TimeStamp(u"kept");
    EXPECT_EQ(memory ? *writer->m_pMemFile : LogBytes(), std::string(kStamp) + "kept") << memory;
  }
}
