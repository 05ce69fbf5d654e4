// Every test of the suite ends with no monitoring object, result list or hit
// left alive: whatever a test made goes with its references.
#include "middleware/hits/Treffer.h"
#include "middleware/monitoring/NevoAutomaticFilter.h"
#include "middleware/monitoring/NevoConnection.h"
#include "middleware/monitoring/NevoProfile.h"
#include "middleware/results/NevoStatusHistory.h"
#include "middleware/results/Suche.h"

#include <gtest/gtest.h>

namespace {

class CLiveObjectsCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    EXPECT_EQ(CNevoConnection::Live(), 0) << test.name() << " left monitoring connections alive";
    EXPECT_EQ(CNevoAutomaticFilter::Live() + CNevoAutomaticFilterList::Live(), 0) << test.name() << " left filters alive";
    EXPECT_EQ(CNevoProfile::Live() + CNevoProfileList::Live(), 0) << test.name() << " left profiles alive";
    EXPECT_EQ(CNevoStatusHistory::Live(), 0) << test.name() << " left status histories alive";
    EXPECT_EQ(CSucheCore::Live(), 0) << test.name() << " left result lists alive";
    EXPECT_EQ(CTreffer::Live(), 0) << test.name() << " left hits alive";
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CLiveObjectsCheck);
  return true;
}();

} // namespace
