// The thread registry's waits and removals, who owns what a thread was
// started with, the start barrier, and released threads, which leave nothing
// behind once they have ended.
#include "platform/Semaphore.h"
#include "platform/Sync.h"
#include "platform/ThreadHandler.h"
#include "../support/ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

// Waits for the release, then reads its value: the thread's copy must still be there.
DWORD AddValueLater(const int& value, CEvent*) {
  g_release.Wait();
  g_sum += value;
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

TEST_F(ThreadTableTest, RemoveAllDropsEveryEntryOfTheKeyAndTheThreadsKeepTheirArguments) {
  const std::size_t before = ThreadCount();
  const int one = 1, ten = 10, hundred = 100;
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, one), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, ten), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 6, hundred), 0u);
  ASSERT_NE(table.AddThread(AddValueLater, false, 5, one), 0u);
  EXPECT_TRUE(table.RemoveAll(5));
  ASSERT_EQ(table.GetSize(), 1u);
  EXPECT_EQ(table.GetKey(0), 6);
  // The dropped threads read their values only now (freed ones would show under the sanitizer).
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
  EXPECT_EQ(g_sum, 3) << "it read its value before the wait ended";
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

// ----- typed starts -----

// Notes the thread its record went on.
struct Probe {
  explicit Probe(std::atomic<DWORD>* goneOn) : goneOn(goneOn) {}
  ~Probe() { *goneOn = GetCurrentThreadId(); }
  std::atomic<DWORD>* goneOn;
};

// A record of its own type: a value, and a share of a probe that notes where the record went.
struct Record {
  int value = 0;
  std::shared_ptr<Probe> probe;
};

using BarrierTable = CThreadHandler<int, CSemaphore, LineLog>;

std::atomic<DWORD> g_ranOn{0};
std::atomic<CSemaphore*> g_barrierSeen{nullptr};
std::atomic<bool> g_passed{false};

// Waits for the release, then reads its record (a freed record would show under the sanitizer).
DWORD AddRecordLater(const Record& record, CEvent*) {
  g_ranOn = GetCurrentThreadId();
  g_release.Wait();
  g_sum += record.value;
  return 0;
}

// Passes the barrier it was handed, then adds its value.
DWORD PassThenAdd(const Record& record, CSemaphore* barrier) {
  g_ranOn = GetCurrentThreadId();
  g_barrierSeen = barrier;
  if (barrier && barrier->Lock()) barrier->Unlock();
  g_passed = true;
  g_sum += record.value;
  return 0;
}

class TypedStartTest : public ThreadTableTest {
 protected:
  void SetUp() override {
    ThreadTableTest::SetUp();
    g_ranOn = 0;
    g_barrierSeen = nullptr;
    g_passed = false;
    goneOn = 0;
  }
  Record MakeRecord(int value, std::weak_ptr<Probe>& watch) {
    Record record{value, std::make_shared<Probe>(&goneOn)};
    watch = record.probe;
    return record;
  }
  std::atomic<DWORD> goneOn{0};
};

// The record lives until the procedure has returned, also when its entry was
// dropped meanwhile, and goes on the worker before the thread counts as ended.
TEST_F(TypedStartTest, TheRecordLivesUntilTheWorkerEndsAndGoesOnIt) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "entry dropped" : "entry kept");
    g_release.ResetEvent();
    g_sum = 0;
    goneOn = 0;
    std::weak_ptr<Probe> watch;
    ASSERT_NE(table.AddThread(AddRecordLater, false, 5, MakeRecord(3, watch)), 0u);
    EXPECT_FALSE(watch.expired()); // the thread's own now
    if (dropped) {
      EXPECT_TRUE(table.RemoveAll(5));
    }
    g_release.SetEvent();
    if (dropped) {
      ASSERT_TRUE(Eventually([&] { return goneOn.load() != 0; }));
    } else {
      ASSERT_TRUE(table.WaitForAll());
      EXPECT_TRUE(watch.expired()) << "the record outlived its thread";
    }
    EXPECT_EQ(g_sum, 3);
    EXPECT_EQ(goneOn.load(), g_ranOn.load());
    EXPECT_NE(goneOn.load(), GetCurrentThreadId());
  }
  // A callable that cannot be copied keeps what it holds the same way.
  g_release.ResetEvent();
  g_sum = 0;
  auto owned = std::make_unique<int>(4);
  ASSERT_NE(table.AddReleasedThread(
                [value = std::move(owned)] {
                  g_release.Wait();
                  g_sum += *value;
                },
                false, 6),
            0u);
  EXPECT_TRUE(table.RemoveAll(6));
  g_release.SetEvent();
  EXPECT_TRUE(Eventually([] { return g_sum == 4; }));
}

// A start that makes no thread registers nothing, runs nothing and gives the
// record back at once, on the caller.
TEST_F(TypedStartTest, AStartThatCannotRunReleasesItsRecordAtOnce) {
  std::weak_ptr<Probe> watch;
  DWORD (*none)(const Record&, CEvent*) = nullptr;
  EXPECT_EQ(table.AddThread(none, false, 5, MakeRecord(1, watch)), 0u);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(goneOn.load(), GetCurrentThreadId());
  EXPECT_EQ(table.AddReleasedThread(none, false, 5, MakeRecord(1, watch)), 0u);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(g_ranOn.load(), 0u);
  EXPECT_EQ(g_sum, 0);
}

// Handed the table's mutex, a start waits while the owner holds it, also when
// the owner cancels it meanwhile (its entry dropped); a start not handed it
// gets none and runs at once.
TEST_F(TypedStartTest, AHandedStartWaitsAtTheBarrierUntilTheOwnerGivesItBack) {
  CSemaphore barrier{1, 1};
  BarrierTable gated{&barrier, &log};
  std::weak_ptr<Probe> watch;

  ASSERT_TRUE(barrier.Lock());
  ASSERT_NE(gated.AddThread(PassThenAdd, false, 7, MakeRecord(10, watch)), 0u);
  ASSERT_TRUE(gated.WaitForOne(7)); // not held back
  EXPECT_EQ(g_barrierSeen.load(), nullptr);
  EXPECT_EQ(g_sum, 10);

  g_passed = false;
  ASSERT_NE(gated.AddThread(PassThenAdd, true, 8, MakeRecord(5, watch)), 0u);
  ASSERT_TRUE(Eventually([] { return g_barrierSeen.load() != nullptr; }));
  EXPECT_EQ(g_barrierSeen.load(), &barrier);
  EXPECT_FALSE(g_passed.load()); // the owner still holds it
  EXPECT_TRUE(gated.IsKeyRunning(8));
  EXPECT_TRUE(gated.RemoveAll(8)); // cancelled while it waits
  EXPECT_FALSE(watch.expired());
  goneOn = 0;
  barrier.Unlock();
  ASSERT_TRUE(Eventually([&] { return goneOn.load() != 0; }));
  EXPECT_TRUE(g_passed.load());
  EXPECT_EQ(g_sum, 15);
  EXPECT_EQ(barrier.Count(), 1); // given back
}

} // namespace
