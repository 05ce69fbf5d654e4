/*
 * Exercises event signalling, critical section re-entry and the tick counter, with a second thread
 * for the endless wait and for lock ownership.
 */
#include "platform/Clock.h"
#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Event, AutoResetReleasesOneWaiterManualResetStays) {
  CEvent autoReset(false, false);
  EXPECT_EQ(autoReset.Wait(0), WAIT_TIMEOUT);
  autoReset.SetEvent();
  EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(autoReset.Wait(0), WAIT_TIMEOUT); // reset by the wait

  CEvent manual(true, true);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  manual.ResetEvent();
  EXPECT_FALSE(manual.IsSignalled());

  std::atomic<int> woken = 0;
  std::thread waiter([&] {
    if (manual.Wait(INFINITE) == WAIT_OBJECT_0) ++woken;
  });
  // Either order passes: the event stays set, so a waiter that starts late still gets through.
  manual.SetEvent();
  waiter.join();
  EXPECT_EQ(woken, 1);
}

TEST(CriticalSection, OwnerMayEnterAgain) {
  CCriticalSection section;
  section.Lock();
  EXPECT_TRUE(section.TryLock());
  // Two entries, one exit: the section is still held once, so the other thread's try must fail.
  section.Unlock();
  bool otherGotIt = true;
  std::thread other([&] { otherGotIt = section.TryLock(); });
  other.join();
  EXPECT_FALSE(otherGotIt);
  section.Unlock();
}

TEST(Clock, TickCountIsMonotonic) {
  ULONGLONG start = GetTickCount64();
  Sleep(5);
  // Only a lower bound, since a sleep may overrun.
  EXPECT_GE(GetTickCount64() - start, 5u);
}
