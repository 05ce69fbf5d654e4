// The searches' selection hold: works on one search run one after another
// in the order they came, on the thread of the work before them, while
// works on another search go their own way; a waiting work needs no thread
// of its own, so one that could not have had a thread still runs.
#include "app/procedures/SearchSelectionHold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The order works ran in, and a gate the first of them waits at.
class CWorkLog {
 public:
  void Ran(int id) {
    std::lock_guard lock(m_mutex);
    m_ran.push_back(id);
    m_changed.notify_all();
  }
  void Refused(int id) {
    std::lock_guard lock(m_mutex);
    m_refused.push_back(id);
    m_changed.notify_all();
  }
  // Counts the works running at once; the most ever seen is kept.
  void Enter() {
    std::lock_guard lock(m_mutex);
    m_most = std::max(m_most, ++m_running);
    m_changed.notify_all();
  }
  void Leave() {
    std::lock_guard lock(m_mutex);
    --m_running;
  }
  void WaitAtGate() {
    std::unique_lock lock(m_mutex);
    m_atGate = true;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open; });
  }
  void Open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  // Waits (bounded, so that a fault fails the test rather than hanging it) until done says so.
  template <class Done>
  bool WaitFor(Done done) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return done(m_ran, m_refused, m_atGate); });
  }
  std::vector<int> RanInOrder() {
    std::lock_guard lock(m_mutex);
    return m_ran;
  }
  std::vector<int> RefusedInOrder() {
    std::lock_guard lock(m_mutex);
    return m_refused;
  }
  int MostAtOnce() {
    std::lock_guard lock(m_mutex);
    return m_most;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int> m_ran, m_refused;
  int m_running = 0, m_most = 0;
  bool m_atGate = false, m_open = false;
};

// Threads of the test, joined at its end.
class CThreads {
 public:
  ~CThreads() { JoinAll(); }
  // Waits for every thread started so far: their works, and the drains after them, are done.
  void JoinAll() {
    std::vector<std::thread> started;
    {
      std::lock_guard lock(m_mutex);
      started.swap(m_threads);
    }
    for (std::thread& thread : started) thread.join();
  }
  selectionhold::Launch Launch() {
    return [this](std::function<void()> body) {
      std::lock_guard lock(m_mutex);
      m_threads.emplace_back(std::move(body));
      return true;
    };
  }
  // The threads started so far.
  std::vector<std::thread::id> Ids() {
    std::lock_guard lock(m_mutex);
    std::vector<std::thread::id> ids;
    for (const std::thread& thread : m_threads) ids.push_back(thread.get_id());
    return ids;
  }
  static selectionhold::Launch None() {
    return [](std::function<void()>) { return false; };
  }

 private:
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

// A search as the hold knows it: an address.
IZavSuche* Search(int& object) { return reinterpret_cast<IZavSuche*>(&object); }

selectionhold::Work Logged(CWorkLog& log, int id, bool gate = false) {
  return [&log, id, gate](bool run) {
    if (!run) {
      log.Refused(id);
      return;
    }
    log.Enter();
    if (gate) log.WaitAtGate();
    log.Ran(id);
    log.Leave();
  };
}

TEST(SearchSelectionHold, WorksOnOneSearchRunOneAfterAnotherInTheirOrderAndNeedNoThreadOfTheirOwn) {
  int object = 0;
  IZavSuche* const search = Search(object);
  CWorkLog log;
  CThreads threads;
  ASSERT_TRUE(selectionhold::Run(search, threads.Launch(), Logged(log, 1, true)));
  ASSERT_TRUE(log.WaitFor([](auto&, auto&, bool atGate) { return atGate; }));
  EXPECT_TRUE(selectionhold::Held(search));
  // Given from several threads at once while the first holds the search;
  // the later ones could have had no thread of their own.
  std::vector<std::thread> givers;
  for (int id : {2, 3, 4})
    givers.emplace_back([&, id] { EXPECT_TRUE(selectionhold::Run(search, id == 2 ? threads.Launch() : CThreads::None(), Logged(log, id))); });
  for (std::thread& giver : givers) giver.join();
  // The marking after a mail is given on the mail's own worker: it waits its turn there too.
  std::thread([&] { selectionhold::RunHere(search, Logged(log, 5)); }).join();
  EXPECT_TRUE(log.RanInOrder().empty()) << "nothing ran beside the first";
  log.Open();
  ASSERT_TRUE(log.WaitFor([](auto& ran, auto&, bool) { return ran.size() == 5; }));
  const std::vector<int> ran = log.RanInOrder();
  EXPECT_EQ(ran.front(), 1);
  EXPECT_EQ(ran.back(), 5);
  EXPECT_EQ(log.MostAtOnce(), 1);
  EXPECT_TRUE(log.RefusedInOrder().empty()) << "a waiting work was never left for want of a thread";
  threads.JoinAll();
  EXPECT_FALSE(selectionhold::Held(search)) << "the hold went with the last work";

  // Free again: a work runs at once, here on the caller's thread.
  selectionhold::RunHere(search, Logged(log, 6));
  EXPECT_EQ(log.RanInOrder().back(), 6);
  EXPECT_FALSE(selectionhold::Held(search));
}

TEST(SearchSelectionHold, AnotherSearchsWorkDoesNotWaitAndAWorkWithoutAThreadIsNotRun) {
  int first = 0, second = 0;
  CWorkLog log;
  CThreads threads;
  ASSERT_TRUE(selectionhold::Run(Search(first), threads.Launch(), Logged(log, 1, true)));
  ASSERT_TRUE(log.WaitFor([](auto&, auto&, bool atGate) { return atGate; }));
  CThreads others;
  ASSERT_TRUE(selectionhold::Run(Search(second), others.Launch(), Logged(log, 2)));
  others.JoinAll();
  EXPECT_EQ(log.RanInOrder(), std::vector<int>{2}) << "the other search's work ran while the first's held its own";
  EXPECT_FALSE(selectionhold::Held(Search(second)));

  // To start at once and no thread to be had: not run, not queued, and the search is free.
  EXPECT_FALSE(selectionhold::Run(Search(second), CThreads::None(), Logged(log, 3)));
  EXPECT_FALSE(selectionhold::Held(Search(second)));
  log.Open();
  ASSERT_TRUE(log.WaitFor([](auto& ran, auto&, bool) { return ran.size() == 2; }));
  EXPECT_EQ(log.RanInOrder(), (std::vector<int>{2, 1}));
  EXPECT_TRUE(log.RefusedInOrder().empty()) << "the caller is told by the answer, the work is never called";
}

// A work bound to its launch's thread (a station's runner) starts there also
// after waiting, and holds the search until it is done; a try takes the
// search only when it is free, in one step, and leaves nothing queued.
TEST(SearchSelectionHold, AWorkBoundToItsThreadStartsThereAfterWaitingAndATryTakesOnlyAFreeSearch) {
  int object = 0;
  IZavSuche* const search = Search(object);
  CWorkLog log;
  CThreads threads, runner;
  ASSERT_TRUE(selectionhold::Run(search, threads.Launch(), Logged(log, 1, true)));
  ASSERT_TRUE(log.WaitFor([](auto&, auto&, bool atGate) { return atGate; }));
  EXPECT_EQ(selectionhold::TryRunOn(search, runner.Launch(), Logged(log, 7)), selectionhold::Tried::Held);
  std::thread::id boundRanOn;
  const selectionhold::Work logged = Logged(log, 2);
  ASSERT_TRUE(selectionhold::RunOn(search, runner.Launch(), [&, logged](bool run) {
    boundRanOn = std::this_thread::get_id();
    logged(run);
  }));
  EXPECT_TRUE(runner.Ids().empty()) << "a waiting work started before its turn";
  std::thread([&] { selectionhold::RunHere(search, Logged(log, 3)); }).join();
  log.Open();
  ASSERT_TRUE(log.WaitFor([](auto& ran, auto&, bool) { return ran.size() == 3; }));
  threads.JoinAll();
  const std::vector<std::thread::id> runnerIds = runner.Ids();
  runner.JoinAll();
  EXPECT_EQ(log.RanInOrder(), (std::vector<int>{1, 2, 3})) << "the tried work never runs, the others in their order";
  ASSERT_EQ(runnerIds.size(), 1u);
  EXPECT_EQ(boundRanOn, runnerIds.front()) << "the bound work ran on the thread of the work before it";
  EXPECT_EQ(log.MostAtOnce(), 1);
  EXPECT_FALSE(selectionhold::Held(search));

  // Free: the try starts at once through its launch; without a thread it is told so and leaves the search free.
  EXPECT_EQ(selectionhold::TryRunOn(search, runner.Launch(), Logged(log, 4)), selectionhold::Tried::Started);
  ASSERT_TRUE(log.WaitFor([](auto& ran, auto&, bool) { return ran.size() == 4; }));
  runner.JoinAll();
  EXPECT_EQ(selectionhold::TryRunOn(search, CThreads::None(), Logged(log, 5)), selectionhold::Tried::NoThread);
  EXPECT_FALSE(selectionhold::Held(search));
  EXPECT_TRUE(log.RefusedInOrder().empty()) << "a work that never started is not called";
}

// A bound work whose thread cannot be had when its turn comes is told it
// will not run; the works behind it still run, and the hold goes with the last.
TEST(SearchSelectionHold, ABoundWorkWithoutItsThreadAtItsTurnIsToldAndTheNextStillRun) {
  int object = 0;
  IZavSuche* const search = Search(object);
  CWorkLog log;
  CThreads threads;
  ASSERT_TRUE(selectionhold::Run(search, threads.Launch(), Logged(log, 1, true)));
  ASSERT_TRUE(log.WaitFor([](auto&, auto&, bool atGate) { return atGate; }));
  ASSERT_TRUE(selectionhold::RunOn(search, CThreads::None(), Logged(log, 2)));
  std::thread([&] { selectionhold::RunHere(search, Logged(log, 3)); }).join();
  log.Open();
  ASSERT_TRUE(log.WaitFor([](auto& ran, auto& refused, bool) { return ran.size() == 2 && refused.size() == 1; }));
  threads.JoinAll();
  EXPECT_EQ(log.RanInOrder(), (std::vector<int>{1, 3}));
  EXPECT_EQ(log.RefusedInOrder(), std::vector<int>{2});
  EXPECT_FALSE(selectionhold::Held(search));
}

} // namespace
