// The usage log keeps what it could not write: recording a search never fails
// or waits for it, the entries arrive with the next write that succeeds, and
// while the database stays broken the oldest entries beyond the cap go, with
// one warning per outage. A query can name more users than SQLite binds.
#include "server/store/SqliteHandle.h"
#include "server/store/UsageLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace zav::server;

class UsageLogTest : public ::testing::Test {
 protected:
  std::string Path() const { return (home.Root() / "store.db").string(); }
  // Writes fail while the table is away.
  void BreakTable(CSqliteConnection& other) { other.Execute("ALTER TABLE usage_log RENAME TO usage_log_away"); }
  void MendTable(CSqliteConnection& other) { other.Execute("ALTER TABLE usage_log_away RENAME TO usage_log"); }

  zavtest::TempHome home;
};

TEST_F(UsageLogTest, ABatchThatCannotBeWrittenStaysPendingAndIsNotLost) {
  CUsageLog log(Path());
  CSqliteConnection other(Path(), false);
  BreakTable(other);
  constexpr int kSearches = 1100; // more than one batch
  for (int i = 0; i < kSearches; ++i) EXPECT_NO_THROW(log.RecordSearch("demo", "20260101"));
  EXPECT_THROW(log.Days({"demo"}, "20260101", "20260101"), StoreError);
  MendTable(other);
  const std::vector<DayUsage> days = log.Days({"demo"}, "20260101", "20260101");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].searches, kSearches);
}

TEST_F(UsageLogTest, ABrokenDatabaseKeepsTheNewestEntriesUpToTheCapWithOneWarningPerOutage) {
  std::mutex mutex; // the writer thread warns too
  std::size_t warnings = 0;
  const auto Warnings = [&] {
    std::lock_guard lock(mutex);
    return warnings;
  };
  constexpr std::size_t kCap = 100;
  CUsageLog log(Path(), [&](const std::string&) {
    std::lock_guard lock(mutex);
    ++warnings;
  }, kCap);
  CSqliteConnection other(Path(), false);

  BreakTable(other);
  for (int i = 0; i < 70; ++i) log.RecordSearch("demo", "20260101");
  for (std::size_t i = 0; i < kCap; ++i) log.RecordSearch("demo", "20260102");
  // A read that cannot write the queue leaves it trimmed: whatever writes
  // next, it writes the newest entries only.
  EXPECT_THROW(log.Days({"demo"}, "20260101", "20260103"), StoreError);
  EXPECT_EQ(Warnings(), 1u);
  MendTable(other);
  const std::vector<DayUsage> days = log.Days({"demo"}, "20260101", "20260103");
  ASSERT_EQ(days.size(), 1u) << "the oldest entries go first";
  EXPECT_EQ(days[0].day, "20260102");
  EXPECT_EQ(days[0].searches, static_cast<int>(kCap));

  // Written again in between: the next outage is announced again.
  BreakTable(other);
  for (std::size_t i = 0; i <= kCap; ++i) log.RecordSearch("demo", "20260103");
  EXPECT_THROW(log.Days({"demo"}, "20260103", "20260103"), StoreError);
  EXPECT_EQ(Warnings(), 2u);
  MendTable(other);
  EXPECT_EQ(log.Days({"demo"}, "20260103", "20260103").at(0).searches, static_cast<int>(kCap));
}

// What another connection of the store's file sees of the log, without a
// query of the log's own (which would write the pending entries first).
std::int64_t UsageRowsWritten(CSqliteConnection& other) {
  CSqliteStatement count(other, "SELECT COUNT(*) FROM usage_log");
  return count.Step() ? count.Int(0) : -1;
}

// Each write makes every reading connection of the store's file drop its
// pages, so a busy log writes full batches; a quiet one still writes its few
// entries once the oldest has waited, without a read or a stop to push them.
TEST_F(UsageLogTest, FewEntriesAreWrittenOnceTheOldestHasWaitedAndNoEarlier) {
  CUsageLog log(Path(), {}, CUsageLog::kMaxPending, std::chrono::milliseconds(200));
  CSqliteConnection other(Path(), false);
  const auto start = std::chrono::steady_clock::now();
  log.RecordSearch("demo", "20260101");
  log.RecordSearch("demo", "20260101");
  const auto deadline = start + std::chrono::seconds(10);
  std::int64_t rows = UsageRowsWritten(other);
  const auto firstLook = std::chrono::steady_clock::now();
  if (firstLook - start < std::chrono::milliseconds(150)) {
    EXPECT_EQ(rows, 0) << "written before the wait was over";
  }
  while (rows < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    rows = UsageRowsWritten(other);
  }
  EXPECT_EQ(rows, 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(UsageLogTest, AFullBatchIsWrittenWithoutWaitingForTheOldest) {
  CUsageLog log(Path(), {}, CUsageLog::kMaxPending, std::chrono::hours(1));
  CSqliteConnection other(Path(), false);
  for (int i = 0; i < 1024; ++i) log.RecordSearch("demo", "20260101");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::int64_t rows = UsageRowsWritten(other);
  while (rows < 1024 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    rows = UsageRowsWritten(other);
  }
  EXPECT_EQ(rows, 1024);
  // A short batch waits: only the log's own read or its end writes it.
  log.RecordSearch("demo", "20260102");
  EXPECT_EQ(UsageRowsWritten(other), 1024);
  EXPECT_EQ(log.Days({"demo"}, "20260102", "20260102").at(0).searches, 1);
  EXPECT_EQ(UsageRowsWritten(other), 1025);
}

TEST_F(UsageLogTest, RecordingDoesNotWaitForALockedDatabase) {
  CUsageLog log(Path());
  CSqliteConnection other(Path(), false);
  other.Execute("BEGIN EXCLUSIVE");
  // A write waits up to 5 s for the lock; a search recorded meanwhile must not.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) log.RecordSearch("demo", "20260101");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  other.Execute("ROLLBACK");
  EXPECT_EQ(log.Days({"demo"}, "20260101", "20260101").at(0).searches, 200);
}

TEST_F(UsageLogTest, QueriesNameMoreUsersThanAStatementCanBind) {
  CUsageLog log(Path());
  std::vector<std::string> users;
  for (int i = 0; i < 40000; ++i) users.push_back("user" + std::to_string(i));
  log.RecordDocument(users.front(), "20260101", "ots", "ZAV_MELDUNGSTEXT", 3);
  log.RecordDocument(users.back(), "20260101", "ots", "ZAV_MELDUNGSTEXT", 4);
  log.RecordDocument("outsider", "20260101", "ots", "ZAV_MELDUNGSTEXT", 5);
  log.RecordSearch(users.back(), "20260101");

  const std::vector<PressReleaseUsage> releases = log.PressReleases(users, {"ots"}, "20260101", "20260101");
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].documents, 2);
  EXPECT_EQ(releases[0].lines, 7);
  const std::vector<DayUsage> days = log.Days(users, "20260101", "20260101");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].documents, 2);
  EXPECT_EQ(days[0].searches, 1);
  ASSERT_EQ(log.Documents(users, "20260101", "20260101").size(), 1u);
  // The table of one query does not leak into the next.
  EXPECT_EQ(log.Days({"outsider"}, "20260101", "20260101").at(0).documents, 1);
}

} // namespace

TEST_F(UsageLogTest, ConnectTimeIsSummedPerDayAndUserAndBoundedToADay) {
  CUsageLog log(Path());
  log.RecordConnect("demo", "20260101", 600);
  log.RecordConnect("demo", "20260101", 65);
  log.RecordConnect("demo", "20260102", -5);     // a clock set back counts nothing
  log.RecordConnect("demo", "20260103", 200000); // a stale session counts one day at most
  log.RecordConnect("other", "20260101", 999);
  log.RecordSearch("demo", "20260101");
  const std::vector<DayUsage> days = log.Days({"demo"}, "20260101", "20260103");
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].connectSeconds, 665);
  EXPECT_EQ(days[0].searches, 1);
  EXPECT_EQ(days[0].documents, 0);
  EXPECT_EQ(days[1].connectSeconds, 0);
  EXPECT_EQ(days[2].connectSeconds, 86400);
}

namespace {

// A log made before entries had a cost centre opens with its entries counted
// as made under none, and the filter picks one cost centre, the usage without
// one (connect time included) or all of it.
TEST_F(UsageLogTest, AnOlderLogGainsTheCostCentreAndTheQueriesFilterByIt) {
  {
    CSqliteConnection old(Path(), true);
    old.Execute("CREATE TABLE usage_log(seq INTEGER PRIMARY KEY, user TEXT NOT NULL, day TEXT NOT NULL,"
                " kind TEXT NOT NULL, source TEXT NOT NULL, format TEXT NOT NULL, lines INTEGER NOT NULL);"
                "INSERT INTO usage_log(user, day, kind, source, format, lines)"
                " VALUES('demo', '20260101', 'D', 'dpa', 'TEXT', 3)");
  }
  CUsageLog log(Path());
  log.RecordSearch("demo", "20260101", "4711");
  log.RecordDocument("demo", "20260101", "afp", "TEXT", 2, "4711");
  log.RecordSearch("demo", "20260101", "4712");
  log.RecordConnect("demo", "20260101", 90);
  struct Case {
    CostCentreFilter filter;
    int searches, documents;
    std::int64_t connect;
    std::vector<std::string> sources;
  };
  const Case cases[] = {
      {{true, ""}, 2, 2, 90, {"dpa", "afp"}},
      {{false, "4711"}, 1, 1, 0, {"afp"}},
      {{false, "4712"}, 1, 0, 0, {}},
      {{false, ""}, 0, 1, 90, {"dpa"}},
      {{false, "4713"}, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.all ? "all" : "'" + c.filter.name + "'");
    const std::vector<DayUsage> days = log.Days({"demo"}, "20260101", "20260101", c.filter);
    const DayUsage day = days.empty() ? DayUsage{} : days.front();
    EXPECT_EQ(day.searches, c.searches);
    EXPECT_EQ(day.documents, c.documents);
    EXPECT_EQ(day.connectSeconds, c.connect);
    std::vector<std::string> sources;
    for (const DocumentUsage& d : log.Documents({"demo"}, "20260101", "20260101", c.filter))
      sources.push_back(d.article);
    EXPECT_EQ(sources, c.sources);
  }
}

} // namespace
