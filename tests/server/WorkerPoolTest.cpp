// The search pool: one job per key at a time, the key that has used the pool
// least goes first, and a key with nothing running gets a thread at once.
#include "server/http/FairQueue.h"
#include "server/http/WorkerPool.h"
#include "server/ZavServer.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace zav::server;

namespace {

// A gate jobs wait at until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_open; });
  }
  void Open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
};

// Records the order jobs ran in and waits for a number of them.
class Journal {
 public:
  void Note(int what) {
    {
      std::lock_guard lock(m_mutex);
      m_order.push_back(what);
    }
    m_changed.notify_all();
  }
  std::vector<int> WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_order.size() >= count; });
    return m_order;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<int> m_order;
};

TEST(WorkerPoolTest, AKeyRunsOneJobAtATimeAndTheLeastBusyKeyGoesFirst) {
  CWorkerPool pool(2, 2); // no thread beyond the two: keys take turns
  Gate gate;
  Journal journal;
  std::atomic<int> runningOfA{0};
  std::atomic<int> mostOfA{0};
  // Key 1 sends five jobs at once; the first holds a thread until the gate opens.
  for (int i = 0; i < 5; ++i) {
    pool.Submit(1, [&, i] {
      mostOfA = std::max(mostOfA.load(), ++runningOfA);
      if (i == 0) gate.Wait();
      journal.Note(100 + i);
      --runningOfA;
    });
  }
  // Key 2 comes later and runs on the second thread although key 1 has more waiting.
  pool.Submit(2, [&] { journal.Note(200); });
  EXPECT_EQ(journal.WaitFor(1), std::vector<int>{200});
  gate.Open();
  const std::vector<int> order = journal.WaitFor(6);
  EXPECT_EQ(order, (std::vector<int>{200, 100, 101, 102, 103, 104}));
  EXPECT_EQ(mostOfA, 1);

  // Key 1 has used the pool more: when a thread comes free with both waiting,
  // key 3 (new) goes first.
  Gate held;
  Gate freed;
  Journal after;
  pool.Submit(10, [&] { held.Wait(); });
  pool.Submit(11, [&] { freed.Wait(); });
  pool.Submit(1, [&] { after.Note(1); });
  pool.Submit(3, [&] { after.Note(3); });
  freed.Open();
  EXPECT_EQ(after.WaitFor(2), (std::vector<int>{3, 1}));
  held.Open();
}

// The rule alone, step by step: which key a free thread takes, and when the
// pool needs one more thread so that a user never waits behind another's work.
TEST(FairQueueTest, EachKeyWithNothingRunningGetsAThreadAndTheLeastUsedGoesFirst) {
  using Clock = CFairQueue::Clock;
  const Clock::time_point t0{};
  const auto at = [&](int seconds) { return t0 + std::chrono::seconds(seconds); };
  CFairQueue queue(2, 4);
  std::vector<int> ran;
  const auto job = [&](int tag) { return [&ran, tag] { ran.push_back(tag); }; };
  const auto take = [&](Clock::time_point now) -> std::optional<std::uint64_t> {
    std::optional<CFairQueue::Taken> taken = queue.Take(now);
    if (!taken) return std::nullopt;
    taken->job();
    return taken->key;
  };

  // Two keys, two free threads: no thread more; each key in the order it came.
  EXPECT_FALSE(queue.Add(1, job(10)));
  EXPECT_FALSE(queue.Add(2, job(20)));
  EXPECT_EQ(take(at(0)), 1u);
  EXPECT_EQ(take(at(0)), 2u);
  // Both threads busy. More of key 1 waits for key 1's own job: no thread for it.
  EXPECT_FALSE(queue.Add(1, job(11)));
  EXPECT_EQ(queue.Threads(), 2u);
  EXPECT_FALSE(queue.Ready());
  EXPECT_EQ(take(at(0)), std::nullopt) << "a key runs one job at a time";
  // Keys 3 and 4 have nothing running: each gets a thread of its own at once.
  EXPECT_TRUE(queue.Add(3, job(30)));
  EXPECT_EQ(take(at(0)), 3u);
  EXPECT_TRUE(queue.Add(4, job(40)));
  EXPECT_EQ(take(at(0)), 4u);
  EXPECT_EQ(queue.Threads(), 4u);
  // At the bound, a newcomer waits for the next free thread, and goes first
  // there: key 1 has used the pool for 8 seconds, key 5 not at all.
  EXPECT_FALSE(queue.Add(5, job(50)));
  EXPECT_EQ(queue.Threads(), 4u);
  queue.Finish(1, at(0), at(8));
  EXPECT_EQ(take(at(8)), 5u);
  // Among keys that used the pool alike, the one that has waited longest goes
  // first: key 1 waits since it finished, then come 4, 2 and 3 in turn.
  queue.Finish(2, at(0), at(8));
  queue.Finish(3, at(0), at(8));
  queue.Finish(4, at(0), at(8));
  EXPECT_FALSE(queue.Add(4, job(41)));
  EXPECT_FALSE(queue.Add(2, job(21)));
  EXPECT_FALSE(queue.Add(3, job(31)));
  EXPECT_EQ(take(at(8)), 1u);
  EXPECT_EQ(take(at(8)), 4u);
  EXPECT_EQ(take(at(8)), 2u);
  EXPECT_EQ(ran, (std::vector<int>{10, 20, 30, 40, 50, 11, 41, 21}));
}

// What a key used fades (it halves every ten seconds): a key that searched
// much long ago goes before one that searched a little just now.
TEST(FairQueueTest, UsageFadesWithTime) {
  using Clock = CFairQueue::Clock;
  const auto at = [](int seconds) { return Clock::time_point{} + std::chrono::seconds(seconds); };
  CFairQueue queue(1, 1);
  queue.Add(1, [] {});
  ASSERT_EQ(queue.Take(at(0))->key, 1u);
  queue.Finish(1, at(0), at(4)); // 4 s, 28 s before the choice: about 0.6 s then
  queue.Add(2, [] {});
  ASSERT_EQ(queue.Take(at(30))->key, 2u);
  queue.Finish(2, at(30), at(32)); // 2 s just now
  queue.Add(2, [] {});
  queue.Add(1, [] {});
  EXPECT_EQ(queue.Take(at(32))->key, 1u);
}

// Over real threads: while two users' jobs hold the only thread and the one
// added for the second, a third user's job runs at once.
TEST(WorkerPoolTest, AUserWithNothingRunningIsServedWhileOthersHoldEveryThread) {
  Gate gate;
  Journal journal;
  CWorkerPool pool(1, 3);
  pool.Submit(1, [&] {
    gate.Wait();
    journal.Note(1);
  });
  pool.Submit(2, [&] {
    gate.Wait();
    journal.Note(2);
  });
  pool.Submit(3, [&] { journal.Note(3); });
  EXPECT_EQ(journal.WaitFor(1), std::vector<int>{3});
  gate.Open();
  EXPECT_EQ(journal.WaitFor(3).size(), 3u);
}

// A job on its caller's own thread holds one of the pool's threads: the rule
// lets a key start there only when no key waits, the key runs nothing and a
// thread is free, and a free thread takes nothing while such jobs hold them all.
TEST(FairQueueTest, AKeyStartsOnItsCallersThreadOnlyWhenNoOneWouldWaitForIt) {
  using Clock = CFairQueue::Clock;
  const Clock::time_point t0{};
  CFairQueue queue(1, 2);
  EXPECT_TRUE(queue.StartAtOnce(1));
  EXPECT_FALSE(queue.StartAtOnce(1)) << "a key runs one job at a time";
  EXPECT_FALSE(queue.StartAtOnce(2)) << "the one thread is held";
  // Work for the key meanwhile waits for its own; none for another key is taken.
  EXPECT_FALSE(queue.Add(1, [] {}));
  EXPECT_FALSE(queue.Ready());
  EXPECT_TRUE(queue.Add(3, [] {})) << "a key with nothing running gets a thread of its own";
  EXPECT_EQ(queue.Take(t0)->key, 3u);
  EXPECT_FALSE(queue.Take(t0)) << "both threads are held";
  queue.Finish(1, t0, t0);
  EXPECT_TRUE(queue.Ready());
  EXPECT_FALSE(queue.StartAtOnce(2)) << "key 1's waiting job goes first";
  EXPECT_EQ(queue.Take(t0)->key, 1u);
  queue.Finish(1, t0, t0);
  queue.Finish(3, t0, t0);
  EXPECT_TRUE(queue.StartAtOnce(2));
  EXPECT_TRUE(queue.StartAtOnce(4));
  // At the bound, with both threads held by callers' own jobs: a newcomer waits.
  EXPECT_FALSE(queue.Add(5, [] {}));
  EXPECT_FALSE(queue.Ready());
  EXPECT_FALSE(queue.Take(t0));
  queue.Finish(4, t0, t0);
  EXPECT_EQ(queue.Take(t0)->key, 5u);
}

// Whether the thread is asleep (waiting on a lock or a condition).
bool Asleep(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

TEST(WorkerPoolTest, RunWorksOnItsCallersThreadUnlessTheRuleMakesItWait) {
  CWorkerPool pool(1, 1);
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id ranOn;
  pool.Run(1, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, self);
  // A job that throws gives its thread back.
  EXPECT_THROW(pool.Run(1, [] { throw std::runtime_error("failed"); }), std::runtime_error);
  pool.Run(2, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, self);

  // One caller's job holds the only thread: another caller waits, and its job
  // runs after the first, on the pool's thread, and returns a throw to it.
  Gate started;
  Gate release;
  Journal journal;
  std::thread holder([&] {
    pool.Run(3, [&] {
      started.Open();
      release.Wait();
      journal.Note(3);
    });
  });
  started.Wait();
  std::atomic<pid_t> waiterId{0};
  std::thread::id jobOn;
  bool threw = false;
  std::thread waiter([&] {
    waiterId = gettid();
    try {
      pool.Run(4, [&] {
        jobOn = std::this_thread::get_id();
        journal.Note(4);
        throw std::runtime_error("failed");
      });
    } catch (const std::runtime_error&) {
      threw = true;
    }
  });
  while (waiterId == 0 || !Asleep(waiterId)) std::this_thread::yield();
  release.Open();
  EXPECT_EQ(journal.WaitFor(2), (std::vector<int>{3, 4}));
  const std::thread::id waiterThread = waiter.get_id();
  holder.join();
  waiter.join();
  EXPECT_NE(jobOn, waiterThread);
  EXPECT_TRUE(threw);
}

// The pool's size follows the processors the server may use (taskset, a
// container), not all the machine has, and leaves one of them free.
TEST(WorkerPoolTest, DefaultSizeIsHalfTheUsableProcessorsWithOneLeftFree) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) cpus.push_back(cpu);
  const std::pair<std::size_t, unsigned> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 4}};
  for (const auto& [usable, threads] : cases) {
    if (usable > cpus.size()) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < usable; ++i) CPU_SET(cpus[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(DefaultSearchThreads(), threads) << usable << " usable processors";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

} // namespace
