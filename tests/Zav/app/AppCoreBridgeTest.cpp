// The panes find the application object only through the interfaces it
// installs: they are its own while it lives and gone when it goes, so that a
// pane made after the application's end falls back to its defaults instead of
// reaching an object that is no more.
#include "AppTestSupport.h"
#include "app/bridges/AlarmEvents.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"
#include "app/startup/ZavApp.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AppCoreBridgeTest, ThePanesReachTheApplicationThatLivesAndNothingAfterIt) {
  apptest::AppHome home;
  ASSERT_EQ(AppCore(), nullptr);
  auto first = std::make_unique<CZavApp>();
  ASSERT_NE(AppCore(), nullptr);
  EXPECT_EQ(&AppCore()->Parameters(), &first->Parameters());
  ASSERT_NE(AppWorkers(), nullptr);
  EXPECT_EQ(&AppWorkers()->SearchThreads(), &first->SearchThreads());
  EXPECT_EQ(&AppWorkers()->YieldMutex(), &first->YieldMutex());
  EXPECT_NE(AlarmEvents(), nullptr);

  // A second application (as tests make them) takes over; the first one's
  // end leaves the second one's interfaces in place.
  auto second = std::make_unique<CZavApp>();
  first.reset();
  ASSERT_NE(AppCore(), nullptr);
  EXPECT_EQ(&AppCore()->Parameters(), &second->Parameters());
  ASSERT_NE(AppWorkers(), nullptr);
  EXPECT_EQ(&AppWorkers()->SearchThreads(), &second->SearchThreads());

  second.reset();
  EXPECT_EQ(AppCore(), nullptr);
  EXPECT_EQ(AppWorkers(), nullptr);
  EXPECT_EQ(AlarmEvents(), nullptr);
}
