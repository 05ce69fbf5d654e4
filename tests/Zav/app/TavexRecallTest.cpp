// The export plug-in's recall queue: one recall at a time across its
// asynchronous end, the plug-in lock around its start and the bridge's end.
#include "AppTestSupport.h"
#include "Output/TavexCaller.h"
#include "app/startup/ZavApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Calls {
  std::vector<std::pair<LPARAM, bool>> recalls;
  // The ends of the recalls that run on, in the order they started.
  std::vector<std::function<void()>> ends;
  int shutdowns = 0;
};

// Ends a recall at once, or holds it on (as the plug-in's worker does) when asked to.
class RecordingBridge : public CTavexCaller {
 public:
  RecordingBridge(Calls& calls, bool failing, bool holding = false)
      : m_calls(calls), m_failing(failing), m_holding(holding) {}
  void Recall(LPARAM request, bool withoutHits, std::function<void()> ended) override {
    m_calls.recalls.emplace_back(request, withoutHits);
    // A plug-in that asks for another recall while it recalls gets it after this one.
    if (request == 7) CTavexCaller::DoRecall(8, withoutHits);
    if (m_failing) throw std::runtime_error("plug-in failure");
    if (m_holding) m_calls.ends.push_back(std::move(ended));
    else ended();
  }
  void Shutdown() override {
    ++m_calls.shutdowns;
    if (m_failing) throw std::runtime_error("plug-in failure");
  }

 private:
  Calls& m_calls;
  bool m_failing;
  bool m_holding;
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

TEST_F(TavexRecallTest, APluginFailureIsSwallowedAndLeavesTheQueueAndTheLockFree) {
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, true));
  CTavexCaller::DoRecall(7, false); // fails, then the recall it asked for runs
  ASSERT_EQ(calls.recalls.size(), 2u);
  EXPECT_EQ(calls.recalls[1], std::make_pair(LPARAM{8}, false));
  CTavexCaller::DoRecall(9, true);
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

TEST_F(TavexRecallTest, ARecallAskedForWhileOneRunsWaitsForItsEndAndTheNewestRunsNext) {
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(calls, false, /*holding=*/true));
  CTavexCaller::DoRecall(1, true);
  CTavexCaller::DoRecall(2, false);
  CTavexCaller::DoRecall(3, false);
  ASSERT_EQ(calls.recalls.size(), 1u) << "the first has not ended: nothing else starts";
  calls.ends[0]();
  calls.ends[0](); // told twice: counts once
  ASSERT_EQ(calls.recalls.size(), 2u);
  EXPECT_EQ(calls.recalls[1], std::make_pair(LPARAM{3}, false));
  calls.ends[1]();
  CTavexCaller::DoRecall(4, true);
  EXPECT_EQ(calls.recalls.size(), 3u) << "the queue is idle again";

  // A bridge that goes with a recall on leaves the next one an empty queue;
  // the old recall's late end starts nothing.
  CTavexCaller::DoRecall(5, true);
  Calls newer;
  CTavexCaller::SetInstance(std::make_unique<RecordingBridge>(newer, false, /*holding=*/true));
  CTavexCaller::DoRecall(6, true);
  ASSERT_EQ(newer.recalls.size(), 1u);
  calls.ends[2]();
  CTavexCaller::DoRecall(7, true);
  EXPECT_EQ(newer.recalls.size(), 1u) << "the new bridge's recall still runs";
  EXPECT_EQ(calls.recalls.size(), 3u);
  CTavexCaller::DestroyTavexInst(); // before newer goes
}

} // namespace
