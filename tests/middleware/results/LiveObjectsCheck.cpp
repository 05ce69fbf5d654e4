// Every test of the suite ends with no result list and no hit left alive:
// whatever a test made goes with its references.
#include "middleware/hits/SessionTreffer.h"
#include "middleware/results/Suche.h"

#include <gtest/gtest.h>

namespace {

class CLiveObjectsCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    EXPECT_EQ(CSucheCore::Live(), 0) << test.name() << " left result lists alive";
    EXPECT_EQ(CTreffer::Live(), 0) << test.name() << " left hits alive";
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CLiveObjectsCheck);
  return true;
}();

} // namespace
