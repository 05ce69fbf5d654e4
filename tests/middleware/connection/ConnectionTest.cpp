/*
 * Checks the parts of a connection that need no server: its starting values, the holds on the
 * poller's messages, two of its settings, and the lookups in its search slots and user values.
 * Each test builds a TestConnection, whose research clients are scripted fakes, and compares its
 * members or answers directly. Where the owning thread matters, a second thread is started and
 * joined within the test.
 */
#include "ConnectionTestSupport.h"

#include "platform/WorkerThread.h"

#include <future>
#include <thread>

using conntest::FakeResult;
using conntest::FakeSession;
using conntest::TestConnection;

namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  // A member of the fixture, so it exists before the connection that a test body creates and
  // outlives it.
  SettingsSandbox settings;
};

} // namespace

TEST_F(ConnectionTest, StartsWithTheDocumentedValues) {
  // This test writes no INI, so these are the values that hold when no setting says otherwise.
  TestConnection connection;
  EXPECT_EQ(connection.m_State, NotConnected);
  EXPECT_EQ(connection.m_PollingInterval, 180);
  EXPECT_EQ(connection.m_TrefferProBlock, 35);
  EXPECT_EQ(connection.m_SelfTerminateTimeout, 600);
  EXPECT_EQ(connection.m_MaxNachladeTreffer, 60000);
  EXPECT_EQ(connection.m_PollerThreadKey, 1u);
  EXPECT_EQ(connection.m_ClientLanguage, u"de");
  EXPECT_EQ(connection.m_PollerEventName, u"ZAV_POLLEREVENT_ZAV");
  // The timer name ends in the id of the constructing thread, so the expected text has to be
  // formatted on that same thread.
  EXPECT_EQ(connection.m_PollerTimerName, CString::Formatted(u"ZAV_POLLERTIMER_ZAV%u", GetCurrentThreadId()));
  EXPECT_EQ(connection.m_SemClusterSync.Count(), 1);
  EXPECT_EQ(connection.m_SemLoadTreffer.Count(), 1);
  EXPECT_EQ(connection.m_semPollerGUI.Count(), 1);
}

// Every granted Try needs its own Release: two nested holds take two releases, and the third is
// answered with kPollerMessagesNotHeld, as is a release before any hold.
TEST_F(ConnectionTest, TheProgramsMessageHoldNestsOnItsThreadAndNeverTakesThePollersHold) {
  TestConnection connection;
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), CConnection::kPollerMessagesNotHeld);
  ASSERT_EQ(connection.PollerMessagesAnswer(PollerMessagesTry), S_OK); // the tab strip's hold
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesTry), S_OK) << "the list's hold inside it";
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), S_OK);
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), S_OK);
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), CConnection::kPollerMessagesNotHeld);

  // The promises fix the order: the poller thread has its hold before the questions below are
  // asked, and gives it up only after them. The checks in between are EXPECTs because an early
  // return would destroy a joinable std::thread, which terminates the process.
  std::promise<void> held, letGo;
  std::thread poller([&] { // delivering a burst of hits
    connection.PollerMessagesUnLock(PollerMessagesHold);
    held.set_value();
    letGo.get_future().wait();
    connection.PollerMessagesUnLock(PollerMessagesRelease);
  });
  held.get_future().wait();
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesTry), CConnection::kPollerMessagesNotGranted);
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), CConnection::kPollerMessagesNotHeld)
      << "a release that had nothing takes nothing of the poller's";
  EXPECT_FALSE(connection.m_PollEventList.LockMessages(nullptr, 0)) << "still the poller's";
  letGo.set_value();
  poller.join();
  // Once the poller has released its hold, this thread is granted one again, so the refused calls
  // above left nothing behind.
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesTry), S_OK);
  EXPECT_EQ(connection.PollerMessagesAnswer(PollerMessagesRelease), S_OK);
}

TEST_F(ConnectionTest, ReadsTheHitLimitFromTheSettings) {
  // Written before the connection is built, since the limit is looked at straight after
  // construction; without the setting it would be 60000.
  settings.WriteIni("[RPC]\nMAXNACHLADETREFFER=1234\n");
  TestConnection connection;
  EXPECT_EQ(connection.m_MaxNachladeTreffer, 1234);
}

TEST_F(ConnectionTest, ConnectionsOnOtherThreadsGetTheirOwnTimerName) {
  TestConnection here;
  CString there;
  CString thereEvent;
  // `here` is still alive while the other connection is built, so the two thread ids can't be the
  // same one reused. The names are copied out because `other` ends with its thread, and the join
  // makes them readable here.
  std::thread([&] {
    TestConnection other;
    there = other.m_PollerTimerName;
    thereEvent = other.m_PollerEventName;
  }).join();
  EXPECT_NE(here.m_PollerTimerName, there);
  EXPECT_EQ(here.m_PollerEventName, thereEvent);
}

TEST_F(ConnectionTest, FirewallModeOnlyForExactlyFW) {
  struct Case {
    const char* ini;
    LONG firewall;
  };
  const Case cases[] = {
      {"", 0}, {"[ZAV]\nLOGINMODUS=FW\n", 1}, {"[ZAV]\nLOGINMODUS=fw\n", 0},
      {"[ZAV]\nLOGINMODUS=Fw\n", 0}, {"[ZAV]\nLOGINMODUS=DIR\n", 0}, {"[ZAV]\nLOGINMODUS=FWX\n", 0},
  };
  TestConnection connection;
  for (const Case& c : cases) {
    settings.WriteIni(c.ini);
    // 7 is neither of the two results, so a case that expects 0 also fails when ReadLoginMode
    // writes nothing.
    connection.m_FirewallMode = 7;
    connection.ReadLoginMode();
    EXPECT_EQ(connection.m_FirewallMode, c.firewall) << c.ini;
  }
}

TEST_F(ConnectionTest, SearchSlotLookups) {
  TestConnection connection;
  FakeResult result;
  FakeSession first(11, &result), second(22, nullptr);
  // Slot 0 is empty and `first` sits in slots 1 and 3, so the lookups have to get past a null and
  // choose between duplicates.
  connection.Searches() = {nullptr, &first, &second, &first};

  struct IdCase {
    LONG slot;
    LONG id;
  };
  // -1 answers for the empty slot 0, for 4, which is one past the end, and for a negative slot.
  for (const IdCase& c : {IdCase{0, -1}, IdCase{1, 11}, IdCase{2, 22}, IdCase{4, -1}, IdCase{-1, -1}})
    EXPECT_EQ(connection.GetRechercheId(c.slot), c.id) << c.slot;

  EXPECT_EQ(connection.FindSlot(&first), 1); // the lower of its two slots
  EXPECT_EQ(connection.FindSlot(&second), 2);
  FakeSession absent(33, nullptr);
  EXPECT_EQ(connection.FindSlot(&absent), -1);

  EXPECT_EQ(connection.FindSearch(22), &second);
  EXPECT_EQ(connection.FindSearch(33), nullptr);

  // Only slot 0 counts: the sessions in the slots behind it are not used in its place.
  EXPECT_EQ(connection.GetFirstSearch(), nullptr); // slot 0 holds no session
  connection.Searches()[0] = &second;
  EXPECT_EQ(connection.GetFirstSearch(), nullptr); // its session has no result object
  connection.Searches()[0] = &first;
  EXPECT_EQ(connection.GetFirstSearch(), &result);
}

TEST_F(ConnectionTest, TasksAreDroppedEverywhereButSlotTwoThenAppendedToTheFirst) {
  TestConnection connection;
  FakeResult tasksResult, slotOne, slotTwo, slotThree;
  FakeSession s0(1, &tasksResult), s1(2, &slotOne), s2(3, &slotTwo), s3(4, &slotThree);
  connection.Searches() = {&s0, &s1, &s2, &s3};
  connection.HandOutTasks(conntest::FakeTaskList(3));
  // FakeResult adds the number of tasks in the list, so 3 means one call with the whole list; a
  // second drop would show as 6.
  EXPECT_EQ(tasksResult.dropped, 3);
  EXPECT_EQ(slotOne.dropped, 3);
  EXPECT_EQ(slotTwo.dropped, 0);
  EXPECT_EQ(slotThree.dropped, 3);
  EXPECT_EQ(tasksResult.appended, 3);
  EXPECT_EQ(slotOne.appended + slotTwo.appended + slotThree.appended, 0);
}

TEST_F(ConnectionTest, UserValuesChangeWhereNameAndKindsMatch) {
  TestConnection connection;
  // The kinds must be equal, not merely share a bit: the last entry has kind 3, which contains bit
  // 1, and still keeps its value 0 when kind 1 is set to 9.
  connection.m_UserValues = {{u"anna", 0, 1}, {u"anna", 0, 2}, {u"bert", 0, 1}, {u"anna", 0, 3}};
  connection.SetUserValue(u"anna", 1, 9);
  EXPECT_EQ(connection.m_UserValues[0].value, 9);
  EXPECT_EQ(connection.m_UserValues[1].value, 0);
  EXPECT_EQ(connection.m_UserValues[2].value, 0);
  EXPECT_EQ(connection.m_UserValues[3].value, 0);
}
