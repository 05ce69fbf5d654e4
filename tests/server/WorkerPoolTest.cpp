// The search pool: one job per key at a time, and the key that has used the
// pool least goes first.
#include "server/http/WorkerPool.h"
#include "server/ZavServer.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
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
  CWorkerPool pool(2);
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
