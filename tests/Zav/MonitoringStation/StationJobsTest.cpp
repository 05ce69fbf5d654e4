// The station job runner: jobs in order and one at a time, results posted to
// the asking window with its generation, failures as text, the poller lock
// given back on every path, and a user-interface thread that never waits.
#include "MonitoringStation/StationJobs.h"

#include "RecordingStation.h"
#include "support/UiTest.h"

#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

constexpr UINT WM_TEST_RESULT = 0xA600;

// A gate a job waits at until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false, reached = false;
  void Wait() {
    std::unique_lock lock(mutex);
    reached = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
  }
  void AwaitReached() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return reached; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// A window that keeps the results of its current generation only.
class ResultWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_TEST_RESULT) return 0;
    ++arrived;
    if (auto* result = CurrentResult<int>(message, generation)) taken.push_back(*result);
    return 1;
  }
  unsigned generation = 1;
  int arrived = 0;
  std::vector<StationResult<int>> taken;
};

TEST(StationJobsTest, RunsJobsInOrderOneAtATime) {
  std::mutex mutex;
  std::vector<int> order;
  int running = 0, mostAtOnce = 0;
  {
    CStationJobs jobs;
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(jobs.Post([&, i] {
        {
          std::lock_guard lock(mutex);
          mostAtOnce = std::max(mostAtOnce, ++running);
          order.push_back(i);
        }
        std::lock_guard lock(mutex);
        --running;
      }));
  } // the destructor runs what was queued
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(mostAtOnce, 1);
}

TEST(StationJobsTest, ResultsReachTheWindowAndStaleOnesAreDropped) {
  ResultWindow window;
  const HWND id = zui::windowId(&window);
  CStationJobs jobs;
  auto gate = std::make_shared<Gate>();
  // Asked under generation 1, answered after the window moved on to 2.
  AskStation<int>(jobs, id, WM_TEST_RESULT, 1, [gate] {
    gate->Wait();
    return 7;
  });
  gate->AwaitReached();
  window.generation = 2;
  gate->Open();
  AskStation<int>(jobs, id, WM_TEST_RESULT, 2, [] { return 8; });
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.arrived == 2; }));
  ASSERT_EQ(window.taken.size(), 1u);
  EXPECT_EQ(window.taken[0].value, 8);
  EXPECT_FALSE(window.taken[0].Failed());
}

TEST(StationJobsTest, FailuresComeBackAsText) {
  struct Case {
    std::function<int()> work;
    QString text;
  };
  const std::vector<Case> cases = {
      {[]() -> int { throw _com_error(E_FAIL, CString(u"Station unbekannt")); }, QStringLiteral("Station unbekannt")},
      {[]() -> int { throw std::runtime_error("kaputt"); }, QStringLiteral("kaputt")},
      {[]() -> int { throw 42; }, QStringLiteral("?")},
  };
  ResultWindow window;
  CStationJobs jobs;
  for (const Case& c : cases) AskStation<int>(jobs, zui::windowId(&window), WM_TEST_RESULT, 1, c.work);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.taken.size() == cases.size(); }));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(window.taken[i].Failed());
    EXPECT_EQ(window.taken[i].error, cases[i].text) << i;
  }
  // A job that throws on its own does not end the runner.
  ASSERT_TRUE(jobs.Post([] { throw std::runtime_error("unanswered"); }));
  AskStation<int>(jobs, zui::windowId(&window), WM_TEST_RESULT, 1, [] { return 5; });
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.taken.size() == cases.size() + 1; }));
  EXPECT_EQ(window.taken.back().value, 5);
}

TEST(StationJobsTest, ThePollerLockIsGivenBackOnEveryPath) {
  auto station = stationtest::CRecordingStation::Make();
  {
    CStationJobs jobs;
    jobs.Post([&] { CPollerLockScope lock(station); });
    jobs.Post([&] {
      try {
        CPollerLockScope lock(station);
        throw _com_error(E_FAIL);
      } catch (const _com_error&) {
      }
    });
    AskStation<int>(jobs, 0, WM_TEST_RESULT, 1, [&]() -> int {
      CPollerLockScope lock(station);
      if (lock.Held()) throw std::runtime_error("fails while holding");
      return 0;
    });
    jobs.Post([&] {
      CPollerLockScope outer(station);
      CPollerLockScope inner(nullptr); // no connection: nothing taken
      EXPECT_FALSE(inner.Held());
    });
  }
  EXPECT_EQ(station->taken, 4);
  EXPECT_EQ(station->released, 4);
  EXPECT_EQ(station->held, 0);
  // Never on the user-interface thread.
  {
    CPollerLockScope lock(station);
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_EQ(station->taken, 4);
}

TEST(StationJobsTest, AskingDuringAPollDoesNotWait) {
  auto station = stationtest::CRecordingStation::Make();
  ResultWindow window;
  CStationJobs jobs;
  station->BeginPoll();
  AskStation<int>(jobs, zui::windowId(&window), WM_TEST_RESULT, 1, [&] {
    CPollerLockScope lock(station);
    return lock.Held() ? 1 : 0;
  });
  station->AwaitTaker();
  // The job waits behind the poll; the asking thread goes on.
  EXPECT_EQ(jobs.Pending(), 1u);
  zuitest::pump();
  EXPECT_EQ(window.arrived, 0);
  station->EndPoll();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.taken.size() == 1; }));
  EXPECT_EQ(window.taken[0].value, 1);
  EXPECT_EQ(station->held, 0);
}

TEST(StationJobsTest, FinishWaitsNoLongerThanItsLimit) {
  auto gate = std::make_shared<Gate>();
  auto jobs = std::make_unique<CStationJobs>();
  jobs->Post([gate] { gate->Wait(); });
  gate->AwaitReached();
  EXPECT_FALSE(jobs->Finish(std::chrono::milliseconds(20)));
  EXPECT_FALSE(jobs->Post([] {}));
  jobs.reset(); // gives the worker up without waiting for it
  gate->Open(); // it ends on its own, with the state it keeps
}

} // namespace
