// The thread registry's waits and removals, who owns a start block, and
// released threads, which leave nothing behind once they have ended.
#include "platform/Sync.h"
#include "platform/ThreadHandler.h"
#include "../support/ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Records lock-trace lines the way the log writer would.
struct LineLog {
  void LockLog(const char16_t* line) { lines.emplace_back(line); }
  std::vector<std::u16string> lines;
};
using Table = CThreadHandler<int, CEvent, LineLog>;

CEvent g_release(true, false);
std::atomic<int> g_sum{0};

// Waits for the release, then reads its value: the block must still be there.
DWORD AddValueLater(void* block) {
  g_release.Wait();
  g_sum += ReadThreadArgument<int>(block, kThreadHeaderSize);
  return 0;
}

DWORD Quick(void*) { return 0; }
DWORD CountOne(void*) {
  ++g_sum;
  return 0;
}
DWORD Throws(void*) { throw std::runtime_error("worker failed"); }

using zavtest::MappingCount;
using zavtest::ThreadCount;

// Waits until done answers true (a slow machine only waits longer); its last answer.
template <class Done>
bool Eventually(Done&& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return done();
    std::this_thread::yield();
  }
  return true;
}

class ThreadTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_release.ResetEvent();
    g_sum = 0;
  }
  void TearDown() override {
    g_release.SetEvent();
    table.WaitForAll();
  }
  LineLog log;
  Table table{nullptr, &log};
};

TEST_F(ThreadTableTest, EmptyTableAnswersAtOnce) {
  EXPECT_EQ(table.WaitForAny(), 0);
  EXPECT_TRUE(table.WaitForAll());
  EXPECT_TRUE(table.WaitForOne(5));
  EXPECT_TRUE(table.RemoveAll(5));
  EXPECT_EQ(log.lines, (std::vector<std::u16string>{
                           u"RACE_DEBUG: CThreadHandler::WaitForAny lock", u"RACE_DEBUG: CThreadHandler::WaitForAny unlock 1",
                           u"RACE_DEBUG: CThreadHandler::WaitForAll lock 1",
                           u"RACE_DEBUG: CThreadHandler::WaitForAll unlock 1.1",
                           u"RACE_DEBUG: CThreadHandler::WaitForOne lock", u"RACE_DEBUG: CThreadHandler::WaitForOne unlock 1",
                           u"RACE_DEBUG: CThreadHandler::RemoveAll lock", u"RACE_DEBUG: CThreadHandler::RemoveAll unlock 1"}));
}

TEST_F(ThreadTableTest, WaitForAnyGivesTheKeyOfTheThreadThatEnded) {
  const int value = 1;
  ASSERT_NE(table.AddThread(AddValueLater, false, 4, value), 0u);
  ASSERT_NE(table.AddThread(Quick, false, 7), 0u);
  EXPECT_EQ(table.WaitForAny(), 7);
  EXPECT_EQ(table.GetSize(), 1u);
  EXPECT_TRUE(table.IsKeyRunning(4));
  g_release.SetEvent();
  EXPECT_EQ(table.WaitForAny(), 4);
  EXPECT_EQ(g_sum, 1);
}

TEST_F(ThreadTableTest, RemoveAllDropsEveryEntryOfTheKeyAndTheThreadsKeepTheirBlocks) {
  const std::size_t before = ThreadCount();
  const int one = 1, ten = 10, hundred = 100;
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, one), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, ten), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 6, hundred), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, one), 0u);
  EXPECT_TRUE(table.RemoveAll(5));
  ASSERT_EQ(table.GetSize(), 1u);
  EXPECT_EQ(table.GetKey(0), 6);
  // The dropped threads read their blocks only now (freed blocks would show under the sanitizer).
  g_release.SetEvent();
  EXPECT_EQ(table.WaitForAny(), 6);
  while (g_sum != 112) std::this_thread::yield();
  // Dropped threads end on their own; none is left behind once they have.
  while (ThreadCount() > before) std::this_thread::yield();
}

TEST_F(ThreadTableTest, RemoveFinishedKeepsTheRunningThreadsAndOtherKeys) {
  const int one = 1;
  ASSERT_NE(table.AddThread(Quick, false, 7), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 7, one), 0u);
  ASSERT_NE(table.AddThread(Quick, false, 8), 0u);
  // The quick ones end on their own; the entries stay until removed.
  while (table.IsRunning(0) || table.IsRunning(2)) std::this_thread::yield();
  table.RemoveFinished(7);
  ASSERT_EQ(table.GetSize(), 2u);
  EXPECT_EQ(table.GetKey(0), 7);
  EXPECT_TRUE(table.IsRunning(0));
  EXPECT_EQ(table.GetKey(1), 8);
  g_release.SetEvent();
  EXPECT_TRUE(table.WaitForAll());
  EXPECT_EQ(g_sum, 1);
}

TEST_F(ThreadTableTest, ReleasedThreadsThatEndedLeaveNeitherEntryNorStack) {
  // The first threads fill the C library's cache of stacks.
  for (int i = 0; i < 8; ++i) ASSERT_NE(table.AddReleasedThread(CountOne, false, 5), 0u);
  ASSERT_TRUE(Eventually([&] { return g_sum == 8 && table.GetCount() == 0; }));
  const std::size_t threads = ThreadCount(), mappings = MappingCount();
  constexpr int kRuns = 300;
  for (int i = 0; i < kRuns; ++i) ASSERT_NE(table.AddReleasedThread(CountOne, false, i % 2 ? 5 : 6), 0u);
  EXPECT_TRUE(Eventually([&] { return g_sum == 8 + kRuns && table.GetCount() == 0; })) << table.GetSize();
  EXPECT_TRUE(Eventually([&] { return ThreadCount() <= threads; }));
  // A thread nobody joined would keep its stack mapped: one mapping or two for each.
  EXPECT_LT(MappingCount(), mappings + 32);
}

TEST_F(ThreadTableTest, AReleasedThreadCountsAndIsWaitedForWhileItRuns) {
  const int value = 3;
  ASSERT_NE(table.AddReleasedThread(AddValueLater, false, 5, value), 0u);
  EXPECT_EQ(table.GetCount(), 1u);
  EXPECT_TRUE(table.IsKeyRunning(5));
  std::thread go([] { g_release.SetEvent(); }); // while the table waits
  EXPECT_TRUE(table.WaitForAll());
  go.join();
  EXPECT_EQ(g_sum, 3) << "it read its block before the wait ended";
  EXPECT_EQ(table.GetCount(), 0u);
}

// A wait for a thread to end that outlasts its entry: dropped by RemoveAll,
// or (released) by the table once it ended.
TEST_F(ThreadTableTest, WaitingForAThreadToEndOutlastsItsEntry) {
  const int value = 1;
  for (const bool released : {false, true}) {
    g_release.ResetEvent();
    g_sum = 0;
    ASSERT_NE(released ? table.AddReleasedThread(AddValueLater, false, 5, value)
                       : table.AddThread(AddValueLater, false, 5, value),
              0u);
    table.WaitForOneToEnd(5, [&] {
      if (!released) table.RemoveAll(5);
      g_release.SetEvent();
      if (released) {
        EXPECT_TRUE(Eventually([&] { return table.GetCount() == 0; }));
      }
    });
    EXPECT_EQ(g_sum, 1) << released;
    EXPECT_EQ(table.GetCount(), 0u) << released;
  }
}

TEST_F(ThreadTableTest, AFailingProcedureEndsOnlyItsThread) {
  ASSERT_NE(table.AddThread(Throws, false, 5), 0u);
  ASSERT_NE(table.AddThread(Quick, false, 5), 0u);
  EXPECT_TRUE(table.WaitForAll());
  EXPECT_EQ(table.GetSize(), 0u);
}

TEST_F(ThreadTableTest, WithoutLoggerNothingIsWritten) {
  Table quiet(nullptr, nullptr);
  ASSERT_NE(quiet.AddThread(Quick, false, 5), 0u);
  EXPECT_TRUE(quiet.WaitForAll());
  quiet.SetLogger(&log);
  EXPECT_TRUE(quiet.WaitForAll());
  EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
