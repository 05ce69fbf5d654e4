// A search's deadline counts the processor time of the thread that does the
// work, not the time it waits: for a processor or for another connection's
// lock, which has a bound of its own.
#include "server/store/SqliteHandle.h"
#include "server/store/WorkDeadline.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace zav::server;
using namespace std::chrono_literals;

// The deadline never stops work early: when it first says so, the thread has
// spent its budget, although it reads the processor clock only now and then.
TEST(WorkDeadlineTest, PassesOnlyOnceTheThreadHasSpentItsBudget) {
  for (const std::chrono::microseconds budget : {0us, 300us, 5000us}) {
    const std::chrono::nanoseconds start = CWorkDeadline::ThreadTime();
    CWorkDeadline deadline = CWorkDeadline::After(budget);
    volatile std::uint64_t work = 0;
    while (!deadline.Passed()) work = work + 1;
    EXPECT_GE(CWorkDeadline::ThreadTime() - start, budget) << budget.count() << " us";
  }
}

// A file on a rollback journal, where a reader waits while another
// connection writes, holding rows enough for thousands of steps per read.
class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSqliteConnection db(m_path, true);
    db.Execute("PRAGMA journal_mode=DELETE");
    db.Execute("CREATE TABLE t(x INTEGER); BEGIN");
    for (int i = 0; i < 5000; ++i) db.Execute("INSERT INTO t VALUES(7)");
    db.Execute("COMMIT");
  }
  // Another connection holds the file's write lock until it goes.
  std::unique_ptr<CSqliteConnection> HoldTheFile() {
    auto holder = std::make_unique<CSqliteConnection>(m_path, false);
    holder->Execute("BEGIN EXCLUSIVE");
    return holder;
  }
  // The sum of the rows read within the budget, or why there is none.
  std::string Read(CSqliteConnection& reader) {
    reader.SetDeadline(CWorkDeadline::After(kBudget));
    std::string outcome;
    try {
      CSqliteStatement sum(reader, "SELECT sum(x) FROM t");
      outcome = sum.Step() ? std::to_string(sum.Int(0)) : "no row";
    } catch (const StoreTimeout& e) {
      outcome = std::string("over budget: ") + e.what();
    } catch (const StoreError& e) {
      outcome = e.what();
    }
    reader.SetDeadline(std::nullopt);
    return outcome;
  }

  static constexpr std::chrono::milliseconds kBudget{100};
  zavtest::TempHome m_home;
  const std::string m_path = (m_home.Root() / "locked.db").string();
};

TEST_F(LockWaitTest, AReaderThatWaitedThreeBudgetsForTheLockStillReads) {
  CSqliteConnection reader(m_path, false);
  auto holder = HoldTheFile();
  std::string outcome;
  std::thread waiting([&] { outcome = Read(reader); });
  // Its own count of the milliseconds it waited is the condition.
  while (reader.LockWaitMilliseconds() < 3 * kBudget.count()) std::this_thread::yield();
  holder.reset();
  waiting.join();
  EXPECT_EQ(outcome, "35000");
}

TEST_F(LockWaitTest, AReaderNeverLetInFailsAsLockedAtItsBoundNotAsOverBudget) {
  CSqliteConnection reader(m_path, false);
  reader.SetLockWaitLimit(3 * kBudget);
  const auto holder = HoldTheFile();
  const auto start = std::chrono::steady_clock::now();
  const std::string outcome = Read(reader);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3 * kBudget);
  EXPECT_NE(outcome.find("locked"), std::string::npos) << outcome;
  EXPECT_EQ(outcome.find("over budget"), std::string::npos) << outcome;
}

} // namespace
