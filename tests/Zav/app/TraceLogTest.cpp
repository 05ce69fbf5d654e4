/*
 * Writes lines through the trace functions and reads the log file back to see which arrived and in
 * what form. The fixture puts the switches into an ini file, loads them into its cache and hands
 * the cache to the logger, in that order, since the logger decides by what the cache holds.
 * Without a cache nothing is written.
 */
#include "AppTestSupport.h"
#include "app/trace/TraceLog.h"
#include "utility/FuncPtrCache.h"

#include <gtest/gtest.h>

namespace {

class TraceLogTest : public ::testing::Test {
 protected:
  // Loads the switches as start-up does, from a [DEBUG] section.
  void Switches(const std::string& debugKeys) {
    // The text opens the [DEBUG] section itself, so callers pass bare key lines, each with its
    // line end.
    home.WriteIni("[DEBUG]\nWRITELOG=1\nLOGFILE=" + LogPath() + "\n" + debugKeys);
    cache.LoadValues();
    SetTraceLogCache(&cache);
  }
  // The logger works with the address of the fixture's cache, so it has to let go before that
  // member is destroyed.
  void TearDown() override { SetTraceLogCache(nullptr); }
  std::string LogPath() const { return (home.Root() / "trace.log").string(); }
  std::string Log() const { return zavtest::ReadFile(LogPath()); }
  // The text must fill the line up to its end; the last line of the file may lack the line break.
  bool Logged(const std::string& text) const { return Log().find("TIME:  " + text + "\n") != std::string::npos || Log().ends_with("TIME:  " + text); }

  apptest::AppHome home;
  CFuncPtrCache cache;
};

TEST_F(TraceLogTest, MasterAndCategorySwitchesDecide) {
  struct Case {
    const char* switches;
    int category;
    bool written;
  } cases[] = {
      {"TIMESTAMP=1\n", 0, false},                         // master switch off
      {"TIMESTAMP=1\nEXTRALOGGING=1\n", 3, false},         // LOCKLOG off
      {"TIMESTAMP=1\nEXTRALOGGING=1\nLOCKLOG=1\n", 3, true},
      {"TIMESTAMP=1\nEXTRALOGGING=1\nLOGINLOG=1\n", 6, true},
      {"TIMESTAMP=1\nEXTRALOGGING=1\n", 0, true},
      {"TIMESTAMP=1\nEXTRALOGGING=1\n", 7, true},
      {"TIMESTAMP=1\nEXTRALOGGING=1\n", -1, true},
      {"EXTRALOGGING=1\nLOCKLOG=1\n", 3, false},           // the writer's TIMESTAMP off
  };
  // All cases write to the same log file, so each gets a text of its own and cannot be taken for
  // an earlier one.
  int n = 0;
  for (const Case& c : cases) {
    Switches(c.switches);
    const std::string text = "line " + std::to_string(n++);
    WriteTraceLog(CString::FromUtf8(text), c.category);
    EXPECT_EQ(Logged(text), c.written) << c.switches << " category " << c.category;
  }
}

TEST_F(TraceLogTest, NothingBeforeTheSwitchesAreLoaded) {
  Switches("TIMESTAMP=1\nEXTRALOGGING=1\n");
  // The switches were fully on, so the silence comes from the missing cache alone.
  SetTraceLogCache(nullptr);
  WriteTraceLog(u"early", 0);
  EXPECT_FALSE(IsTraceCategoryOn(0));
  EXPECT_EQ(Log(), "");
}

TEST_F(TraceLogTest, TextsAndFormats) {
  Switches("TIMESTAMP=1\nEXTRALOGGING=1\n");
  WriteTraceLog(u"", 0);
  EXPECT_EQ(Log(), "");
  WriteTraceLog(u"100% done", 0);
  // Percent signs do not reach the log, whether they stand in the text, in an argument (below) or
  // as "%%" in a format.
  EXPECT_TRUE(Logged("100 done"));
  WriteTraceLogFormat(u"x=%s", u"5%", 0);
  EXPECT_TRUE(Logged("x=5"));
  // A format whose placeholders do not match the one argument, two or none, drops the whole line.
  WriteTraceLogFormat(u"%s and %s", u"a", 0);
  WriteTraceLogFormat(u"none", u"a", 0);
  EXPECT_EQ(Log().find("and"), std::string::npos);
  EXPECT_EQ(Log().find("none"), std::string::npos);
  WriteTraceLogFormatInt(u"count %d", 12, 0);
  EXPECT_TRUE(Logged("count 12"));
  WriteTraceLogFormat2(u"%s and %s", CString(u"a"), CString(u"b"), 0);
  EXPECT_TRUE(Logged("a and b"));
  WriteTraceLogFormat2(u"%d%% of %d", 3, 4, 0);
  EXPECT_TRUE(Logged("3 of 4"));
}

TEST_F(TraceLogTest, DebugModeLinesNeedOnlyTheDebugSwitch) {
  Switches("TIMESTAMP=1\n");
  WriteDebugModeLog(u"quiet");
  Switches("TIMESTAMP=1\nEXTRALOGGING=1\nZAVDEBUGMODE=1\n");
  WriteDebugModeLog(u"debug 50%");
  EXPECT_FALSE(Logged("quiet"));
  // Unlike WriteTraceLog, this path keeps the percent sign.
  EXPECT_TRUE(Logged("debug 50%"));
}

} // namespace
