#include "platform/Mutex.h"
#include "platform/Semaphore.h"
#include "platform/WaitableObjects.h"
#include "platform/WinError.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

template <class F>
auto OnOtherThread(F&& f) {
  return std::async(std::launch::async, std::forward<F>(f)).get();
}

template <class Condition>
bool WaitUntil(Condition&& condition) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// An object that is never signalled and counts how often a wait looked at it:
// put last in a wait's list, a look at it means the waiter has looked at every
// object once and sleeps next, so a signal sent then tests the wake-up itself.
class CLookCounter final : public zav::WaitableObject {
 public:
  bool TryTake(std::chrono::steady_clock::time_point) override {
    ++looks;
    return false;
  }
  std::atomic<int> looks{0};
};

} // namespace

TEST(Semaphore, CountsUpToItsMaximumAndTimesOut) {
  CSemaphore semaphore(1, 2);
  EXPECT_TRUE(semaphore.Lock(0));
  EXPECT_FALSE(semaphore.Lock(20)); // none left
  LONG previous = -1;
  EXPECT_TRUE(semaphore.Unlock(2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(semaphore.Unlock()); // past the maximum: nothing changes
  EXPECT_EQ(semaphore.Count(), 2);

  // The release comes once the waiter has looked at the count: it sleeps
  // (the look holds the semaphore's lock until the wait gives it up).
  CSemaphore gate(0, 1);
  std::atomic<bool> looked{false};
  std::thread releaser([&] {
    EXPECT_TRUE(WaitUntil([&] { return looked.load(); }));
    gate.Unlock();
  });
  const auto lookAndWait = [&] {
    looked = true;
    return false;
  };
  EXPECT_TRUE(gate.Lock(5000, lookAndWait)); // woken by the release, not by the time-out
  releaser.join();
}

TEST(Semaphore, AWaiterGivesUpWhenWokenWithItsConditionMet) {
  CSemaphore semaphore(0, 1);
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  auto giveUp = [&] {
    ++asked;
    return stop.load();
  };
  EXPECT_FALSE(semaphore.Lock(20, giveUp)); // an ordinary time-out

  // Woken with the condition not met, the waiter stays: it takes the count
  // given afterwards. Each step follows the waiter's look at its condition.
  asked = 0;
  auto stays = std::async(std::launch::async, [&] { return semaphore.Lock(60000, giveUp); });
  ASSERT_TRUE(WaitUntil([&] { return asked >= 1; }));
  semaphore.WakeWaiters();
  ASSERT_TRUE(WaitUntil([&] { return asked >= 2; }));
  semaphore.Unlock();
  EXPECT_TRUE(stays.get());

  // Woken with it met, the waiter gives up long before its time-out.
  asked = 0;
  const auto start = std::chrono::steady_clock::now();
  auto givesUp = std::async(std::launch::async, [&] { return semaphore.Lock(60000, giveUp); });
  ASSERT_TRUE(WaitUntil([&] { return asked >= 1; }));
  stop = true;
  semaphore.WakeWaiters();
  EXPECT_FALSE(givesUp.get());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);

  semaphore.Unlock(); // a free count is still taken, whatever the condition
  EXPECT_TRUE(semaphore.Lock(0, giveUp));
  EXPECT_EQ(semaphore.Count(), 0);
}

TEST(Mutex, ReentrantForItsOwnerOnlyAndReleasedOnlyByIt) {
  CMutex mutex;
  ASSERT_TRUE(mutex.Lock(0));
  ASSERT_TRUE(mutex.Lock(0)); // again by the owner
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Lock(20); }));
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Unlock(); }));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Lock(0); })); // still held once
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_FALSE(mutex.Unlock());
  EXPECT_TRUE(OnOtherThread([&] { return mutex.Lock(0) && mutex.Unlock(); }));
}

TEST(KernelEvent, NamesAreSharedWithinTheProcessWhileAHandleLives) {
  zav::EventHandle created = zav::CreateKernelEvent(u"ZAVTEST_EVENT", false, true);
  ASSERT_TRUE(created);
  EXPECT_EQ(zav::OpenKernelEvent(u"ZAVTEST_EVENT"), created);
  EXPECT_EQ(zav::CreateKernelEvent(u"ZAVTEST_EVENT", true, false), created);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(zav::CreateWaitableTimer(u"ZAVTEST_EVENT")); // the name belongs to another kind
  created.reset();
  EXPECT_FALSE(zav::OpenKernelEvent(u"ZAVTEST_EVENT")); // gone with its last handle
  EXPECT_FALSE(zav::OpenKernelEvent(u"ZAVTEST_NEVER"));
}

TEST(WaitForAnyObject, AutoResetEventsLetOneWaitThrough) {
  zav::EventHandle autoReset = zav::CreateKernelEvent(u"", false, true);
  zav::EventHandle manual = zav::CreateKernelEvent(u"", true, false);
  zav::WaitableObject* const both[] = {manual.get(), autoReset.get()};
  EXPECT_EQ(zav::WaitForAnyObject(both, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(zav::WaitForAnyObject(both, 10), WAIT_TIMEOUT); // it reset itself
  manual->SetEvent();
  EXPECT_EQ(zav::WaitForAnyObject(both, 0), WAIT_OBJECT_0);
  EXPECT_EQ(zav::WaitForAnyObject(both, 0), WAIT_OBJECT_0); // stays set
  EXPECT_EQ(zav::WaitForAnyObject({}, 0), WAIT_FAILED);
  zav::WaitableObject* const missing[] = {nullptr};
  EXPECT_EQ(zav::WaitForAnyObject(missing, 0), WAIT_FAILED);
}

TEST(WaitForAnyObject, ASignalFromAnotherThreadWakesAnEndlessWait) {
  zav::EventHandle event = zav::CreateKernelEvent(u"", false, false);
  zav::TimerHandle timer = zav::CreateWaitableTimer(u"");
  CLookCounter counter;
  zav::WaitableObject* const handles[] = {event.get(), timer.get(), &counter};
  std::thread signaller([&] {
    EXPECT_TRUE(WaitUntil([&] { return counter.looks >= 1; }));
    event->SetEvent();
  });
  EXPECT_EQ(zav::WaitForAnyObject(handles, INFINITE), WAIT_OBJECT_0);
  signaller.join();
}

TEST(WaitableTimer, FiresOnceAtItsDueTimeAndCanBeReArmedOrCancelled) {
  zav::EventHandle event = zav::CreateKernelEvent(u"", false, false);
  zav::TimerHandle timer = zav::CreateWaitableTimer(u"");
  zav::WaitableObject* const handles[] = {event.get(), timer.get()};
  EXPECT_EQ(zav::WaitForAnyObject(handles, 10), WAIT_TIMEOUT); // not armed

  ASSERT_TRUE(timer->SetRelative(30ms));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(zav::WaitForAnyObject(handles, 5000), WAIT_OBJECT_0 + 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
  EXPECT_FALSE(timer->IsArmed());

  timer->SetRelative(10ms);
  timer->Cancel();
  EXPECT_EQ(zav::WaitForAnyObject(handles, 40), WAIT_TIMEOUT);

  // Armed by another thread while this one waits endlessly.
  timer->SetRelative(3600s);
  CLookCounter counter;
  zav::WaitableObject* const watched[] = {event.get(), timer.get(), &counter};
  std::thread rearm([&] {
    EXPECT_TRUE(WaitUntil([&] { return counter.looks >= 1; }));
    timer->SetRelative(0ms);
  });
  EXPECT_EQ(zav::WaitForAnyObject(watched, INFINITE), WAIT_OBJECT_0 + 1);
  rearm.join();
}

namespace {
std::atomic<int> g_runs{0};
std::atomic<bool> g_heldMayEnd{false};
DWORD CountRun(void* parameter) {
  g_runs += *static_cast<int*>(parameter);
  return 0;
}
DWORD Held(void*) {
  WaitUntil([] { return g_heldMayEnd.load(); });
  ++g_runs;
  return 0;
}
} // namespace

TEST(WorkerThread, StartsWaitsAndLetsAStillRunningThreadGo) {
  g_runs = 0;
  g_heldMayEnd = false;
  int step = 5;
  std::unique_ptr<zav::WorkerThread> thread = zav::WorkerThread::Start(CountRun, &step);
  ASSERT_TRUE(thread);
  EXPECT_NE(thread->Id(), 0u);
  EXPECT_NE(thread->Id(), GetCurrentThreadId());
  EXPECT_TRUE(thread->Wait(5000));
  EXPECT_EQ(g_runs, 5);
  EXPECT_FALSE(zav::WorkerThread::Start(nullptr, nullptr));

  std::unique_ptr<zav::WorkerThread> slow = zav::WorkerThread::Start(Held, nullptr);
  EXPECT_FALSE(slow->Wait(10));
  slow.reset(); // the handle goes; the thread finishes on its own once released
  g_heldMayEnd = true;
  EXPECT_TRUE(WaitUntil([] { return g_runs == 6; }));
}
