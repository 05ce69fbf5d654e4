#pragma once
// A check after every test of a suite that no result list and no hit is
// left alive: whatever a test made goes with its references. A suite turns
// it on from one of its files:
//   const bool kLiveObjectsChecked = zavtest::CheckLiveObjects();
#include "middleware/hits/Treffer.h"
#include "middleware/results/Suche.h"

#include <gtest/gtest.h>

namespace zavtest {

class CLiveObjectsCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    EXPECT_EQ(CSucheCore::Live(), 0) << test.name() << " left result lists alive";
    EXPECT_EQ(CTreffer::Live(), 0) << test.name() << " left hits alive";
  }
};

inline bool CheckLiveObjects() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CLiveObjectsCheck);
  return true;
}

} // namespace zavtest
