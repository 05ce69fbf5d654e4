// The export plug-in's recall: the procedure on the application's thread
// table, the plug-in lock around it and the bridge's end.
#include "AppTestSupport.h"
#include "Output/TavexCaller.h"
#include "app/startup/ZavApp.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchProcedures.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<LPARAM, bool>> recalls;
  int shutdowns = 0;
  std::thread::id recallThread;

  void WaitForRecalls(std::size_t n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return recalls.size() >= n; });
  }
};

class RecordingBridge : public CTavexCaller {
 public:
  RecordingBridge(Calls& calls, bool failing) : m_calls(calls), m_failing(failing) {}
  void Recall(LPARAM request, bool withoutHits) override {
    {
      std::lock_guard lock(m_calls.mutex);
      m_calls.recalls.emplace_back(request, withoutHits);
      m_calls.recallThread = std::this_thread::get_id();
    }
    m_calls.changed.notify_all();
    // A plug-in that asks for another recall while it recalls gets it after this one.
    if (request == 7) CTavexCaller::DoRecall(8, withoutHits);
    if (m_failing) throw std::runtime_error("plug-in failure");
  }
  void Shutdown() override {
    ++m_calls.shutdowns;
    if (m_failing) throw std::runtime_error("plug-in failure");
  }

 private:
  Calls& m_calls;
  bool m_failing;
};

struct TavexRecallTest : ::testing::Test {
  Calls calls;
  void TearDown() override { CTavexCaller::DestroyTavexInst(); }
};

TEST_F(TavexRecallTest, WithoutABridgeARecallDoesNothing) {
  ASSERT_EQ(CTavexCaller::GetInstance(), nullptr);
  CTavexCaller::DoRecall(5, true);
  CTavexCaller::DestroyTavexInst();
  EXPECT_EQ(CTavexCaller::GetInstance(), nullptr);
}

TEST_F(TavexRecallTest, TheProcedurePassesTheBarrierAndRecallsWithoutHitsOnItsThread) {
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, false));
  CSemaphore yieldMutex{1, 1};
  CAppThreadHandler threads{&yieldMutex, nullptr};
  ASSERT_TRUE(yieldMutex.Lock(0)); // a search's wait dialog holds the barrier
  ASSERT_NE(threads.AddThread(TavexRecall, true, kThreadExportRecall, LPARAM{0x1234}), 0u);
  yieldMutex.Unlock();
  calls.WaitForRecalls(1);
  EXPECT_TRUE(threads.WaitForAll());
  ASSERT_EQ(calls.recalls.size(), 1u);
  EXPECT_EQ(calls.recalls[0], std::make_pair(LPARAM{0x1234}, true));
  EXPECT_NE(calls.recallThread, std::this_thread::get_id());
  // The barrier is free again for the next start.
  EXPECT_TRUE(yieldMutex.Lock(0));
  yieldMutex.Unlock();
}

TEST_F(TavexRecallTest, APluginFailureIsSwallowedAndLeavesTheLockFree) {
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, true));
  CTavexCaller::DoRecall(7, false); // fails, then the recall it asked for runs
  ASSERT_EQ(calls.recalls.size(), 2u);
  EXPECT_EQ(calls.recalls[1], std::make_pair(LPARAM{8}, false));
  // Another thread gets the lock: the failure did not keep it.
  std::thread other([] { CTavexCaller::DoRecall(9, true); });
  other.join();
  ASSERT_EQ(calls.recalls.size(), 3u);
  // A failing shutdown still ends the bridge, once.
  CTavexCaller::DestroyTavexInst();
  EXPECT_EQ(calls.shutdowns, 1);
  EXPECT_EQ(CTavexCaller::GetInstance(), nullptr);
  CTavexCaller::DoRecall(10, true);
  EXPECT_EQ(calls.recalls.size(), 3u);
}

TEST_F(TavexRecallTest, ANewBridgeEndsTheOldOne) {
  Calls older;
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(older, false));
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, false));
  EXPECT_EQ(older.shutdowns, 1);
  CTavexCaller::DoRecall(3, true);
  EXPECT_TRUE(older.recalls.empty());
  EXPECT_EQ(calls.recalls.size(), 1u);
}

TEST_F(TavexRecallTest, ASignInStartsWithoutTheOldBridge) {
  apptest::AppHome home;
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, false));
  CZavApp app;
  try {
    app.Login(u"anna", u"secret"); // no connection: the sign-in fails after its first step
  } catch (...) {
  }
  EXPECT_EQ(calls.shutdowns, 1);
  EXPECT_EQ(CTavexCaller::GetInstance(), nullptr);
}

// Holds its first recall until released.
class HoldingBridge : public RecordingBridge {
 public:
  HoldingBridge(Calls& calls, std::mutex& gate) : RecordingBridge(calls, false), m_gate(gate) {}
  void Recall(LPARAM request, bool withoutHits) override {
    RecordingBridge::Recall(request, withoutHits);
    if (request == 1) std::lock_guard hold(m_gate);
  }

 private:
  std::mutex& m_gate;
};

TEST_F(TavexRecallTest, ARecallAskedForWhileOneRunsWaitsForNoOneAndTheNewestRunsNext) {
  std::mutex gate;
  CTavexCaller::SetInstance(std::make_unique<HoldingBridge>(calls, gate));
  std::unique_lock held(gate);
  std::thread worker([] { CTavexCaller::DoRecall(1, true); });
  calls.WaitForRecalls(1);
  // The window's thread asks twice while the worker's recall runs: neither call waits.
  CTavexCaller::DoRecall(2, false);
  CTavexCaller::DoRecall(3, false);
  held.unlock();
  calls.WaitForRecalls(2);
  worker.join();
  ASSERT_EQ(calls.recalls.size(), 2u);
  EXPECT_EQ(calls.recalls[1], std::make_pair(LPARAM{3}, false));
}

} // namespace
