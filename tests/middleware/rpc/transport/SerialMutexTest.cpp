#include "middleware/rpc/transport/SerialMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(SerialMutex, FirstLockReturnsAtOnce) {
  CSerialMutex mutex;
  EXPECT_EQ(mutex.Lock(0), TRUE);
  EXPECT_EQ(mutex.Unlock(), TRUE);
  EXPECT_EQ(mutex.Lock(), TRUE);
  EXPECT_EQ(mutex.Unlock(), TRUE);
}

// Three threads ask one after another while a fourth holds the lock; they must
// enter in the order of their calls, and a short time-out never lets one in early.
TEST(SerialMutex, WaitersEnterFirstComeFirstServed) {
  CSerialMutex mutex;
  ASSERT_EQ(mutex.Lock(), TRUE);

  std::mutex orderGuard;
  std::vector<int> order;
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&, i] {
      mutex.Lock(1); // 1 ms: paces the wait, never shortens it
      {
        std::lock_guard lock(orderGuard);
        order.push_back(i);
      }
      std::this_thread::sleep_for(5ms);
      mutex.Unlock();
    });
    // Each thread must have taken its ticket before the next one starts.
    while (mutex.TicketsTaken() < DWORD(i + 2)) std::this_thread::sleep_for(1ms);
  }
  {
    std::lock_guard lock(orderGuard);
    EXPECT_TRUE(order.empty()); // nobody got past the holder
  }
  mutex.Unlock();
  for (auto& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

} // namespace
