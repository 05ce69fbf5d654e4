// The hit's one-word lock: it excludes under contention, wakes its sleepers,
// and serves the standard lock holders (two hits' locks at once included).
#include "middleware/hits/HitLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(HitLockTest, ThreadsTakingItInTurnNeverOverlapAndAllGetThrough) {
  CHitLock lock;
  long counter = 0; // a non-atomic count: a lost update shows a lock that let two in
  int inside = 0, overlaps = 0;
  constexpr int kThreads = 6, kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard hold(lock);
        if (++inside != 1) ++overlaps;
        ++counter;
        if (i % 64 == 0) std::this_thread::yield(); // a holder that sleeps makes the others wait in the kernel
        --inside;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  EXPECT_EQ(overlaps, 0);
}

TEST(HitLockTest, TryLockFailsWhileHeldAndTwoLocksAreTakenTogether) {
  CHitLock first, second;
  {
    std::lock_guard hold(first);
    std::thread other([&] { EXPECT_FALSE(first.try_lock()); });
    other.join();
  }
  ASSERT_TRUE(first.try_lock());
  first.unlock();
  // Two threads taking the same two locks in opposite order do not deadlock.
  std::thread a([&] {
    for (int i = 0; i < 500; ++i) std::scoped_lock both(first, second);
  });
  std::thread b([&] {
    for (int i = 0; i < 500; ++i) std::scoped_lock both(second, first);
  });
  a.join();
  b.join();
  EXPECT_TRUE(first.try_lock() && second.try_lock());
  first.unlock();
  second.unlock();
}

} // namespace
