// The usage log keeps what it could not write: recording a search never fails
// it, and the entries arrive with the next write that succeeds.
#include "server/store/SqliteHandle.h"
#include "server/store/UsageLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using namespace zav::server;

TEST(UsageLogTest, ABatchThatCannotBeWrittenStaysPendingAndIsNotLost) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "store.db").string();
  CUsageLog log(path);
  CSqliteConnection other(path, false);
  other.Execute("ALTER TABLE usage_log RENAME TO usage_log_away");
  constexpr int kSearches = 100; // more than one batch
  for (int i = 0; i < kSearches; ++i) EXPECT_NO_THROW(log.RecordSearch("demo", "20260101"));
  other.Execute("ALTER TABLE usage_log_away RENAME TO usage_log");
  const std::vector<DayUsage> days = log.Days({"demo"}, "20260101", "20260101");
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].searches, kSearches);
}

} // namespace
