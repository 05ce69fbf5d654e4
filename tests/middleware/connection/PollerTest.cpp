#include "ConnectionTestSupport.h"

#include "middleware/connection/Poller.h"
#include "middleware/resources/StringTable.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using conntest::FakeRecheClient;
using conntest::FakeResult;
using conntest::FakeSession;
using conntest::TestConnection;
using namespace std::chrono_literals;

namespace {

// Records what the poller announces, from whatever thread.
class RecordingRaiser : public IConnectionEventRaiser {
 public:
  void RaiseStateChanged(ConnectionState s) override { Add(u"StateChanged " + Num(s)); }
  void RaiseErrorCallback(const CString& text, ErrorLevel, LONG, BYTE) override { Add(u"ErrorCallback " + text.str()); }
  void RaiseYielding(LONG start) override { Add(u"Yielding " + Num(start)); }
  void RaiseComplete(ErrorLevel level) override { Add(u"Complete " + Num(level)); }
  void RaiseInformation(LONG value, const CString& text) override { Add(u"Information " + Num(value) + text.str()); }
  void RaiseRepair(ConnectionTyp ct) override { Add(u"Repair " + Num(ct)); }
  void RaiseLogout() override { Add(u"Logout"); }
  void RaisePopupText(const CString& text) override { Add(u"PopupText " + text.str()); }
  void RaiseAblageReceived(const CString& info) override { Add(u"AblageReceived " + info.str()); }

  std::vector<std::u16string> Events() {
    std::lock_guard guard(m_mutex);
    return m_events;
  }

 private:
  static std::u16string Num(LONG value) { return CString::Formatted(u"%d", value).str(); }
  void Add(std::u16string line) {
    std::lock_guard guard(m_mutex);
    m_events.push_back(std::move(line));
  }
  std::mutex m_mutex;
  std::vector<std::u16string> m_events;
};

// What "promptly" means for a stop: far below the waits a missed wake-up
// would cost (the 6 s hand-over with the user interface, the poll interval),
// and far above what a loaded machine adds to a wake-up.
constexpr auto kPrompt = 2000ms;

template <class Predicate>
bool WaitUntil(Predicate&& done, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.WriteIni(conntest::kLoggingIni);
    connection = std::make_unique<TestConnection>();
    connection->SetState(Connected);
    connection->m_SessionId = 4711;
    connection->m_PollerName = u"ZAV";
  }

  // A context for calling one handler directly, as the poller would.
  PollContext Context(bool report = false) {
    PollContext context;
    context.connection = connection.get();
    context.root = connection.get();
    context.events = &raiser;
    context.client = &Poller();
    context.eventList = &connection->m_PollEventList;
    context.report = report;
    return context;
  }
  FakeRecheClient& Poller() { return connection->Research(CConnection::kPollerClient); }

  SettingsSandbox settings;
  RecordingRaiser raiser;
  std::unique_ptr<TestConnection> connection;
};

} // namespace

// A handler of a poller event that ends the session (as the program does on
// the server's logout) stops the poller from the poller's own thread.
class StoppingRaiser : public RecordingRaiser {
 public:
  void RaiseLogout() override {
    RecordingRaiser::RaiseLogout();
    connection->StopPoller();
    returned = true;
  }
  CConnection* connection = nullptr;
  std::atomic<bool> returned{false};
};

TEST_F(PollerTest, AHandlerOnThePollerThreadCanStopThePoller) {
  StoppingRaiser stopping;
  stopping.connection = connection.get();
  Poller().eventPairs = {{u"EXIT", u""}};
  connection->StartPoller(600, connection.get(), &stopping);
  ASSERT_TRUE(WaitUntil([&] { return stopping.returned.load(); })) << "the poller waited for itself";
  // The request alone ends the loop, without waiting out the interval.
  ASSERT_TRUE(WaitUntil([&] { return connection->LogText().find("[poller] PollerLoop ended") != std::string::npos; }));
  // A stop from another thread sees the run ended; its thread stays parked for the next start.
  EXPECT_TRUE(connection->StopPoller());
  EXPECT_FALSE(connection->m_PollerInUse);
  EXPECT_EQ(connection->m_ThreadHandler.GetCount(), 1u);
  EXPECT_EQ(Poller().Calls(u"r_PollingEvent"), 1) << "no poll after the stop";
}

TEST_F(PollerTest, PollsAnnouncesAndStopsPromptlyWithoutLeavingAThread) {
  Poller().eventPairs = {{u"ABLAGE", u"first"}, {u"TEXT", u"Hallo"}, {u"ABLAGE", u""},
                         {u"TEXT", u"second text"}, {u"EXIT", u""}, {u"ABLAGE", u"second"}};
  connection->StartPoller(600, connection.get(), &raiser);
  EXPECT_NE(connection->m_PollerThreadId, 0u);
  ASSERT_TRUE(WaitUntil([&] { return raiser.Events().size() >= 4; }));
  EXPECT_EQ(raiser.Events(), (std::vector<std::u16string>{u"PopupText Hallo", u"Logout", u"AblageReceived first",
                                                          u"AblageReceived second"}));
  EXPECT_EQ(connection->m_State, Connected); // polling never sets Working
  EXPECT_TRUE(connection->checks.size() >= 1 && connection->checks[0].stringId == 364);

  // The check repeats after 600 s; a new search poll is due in one second and
  // merges with one already queued.
  connection->SetRecherchePolling(5);
  connection->SetRecherchePolling(1);
  ASSERT_TRUE(WaitUntil([&] { return Poller().Calls(u"r_PollingRecherchen") >= 1; }));
  int rechercheEvents = 0;
  for (const CPollEvent& event : connection->m_PollEventList.Snapshot())
    rechercheEvents += event.m_Type == PollingEventRecherche;
  EXPECT_EQ(rechercheEvents, 1);

  const auto requested = std::chrono::steady_clock::now();
  connection->StopPoller();
  EXPECT_LT(std::chrono::steady_clock::now() - requested, kPrompt);
  EXPECT_FALSE(connection->m_PollerInUse);
  EXPECT_EQ(connection->m_State, Connected); // restored after the stop
  EXPECT_TRUE(connection->m_PollEventList.Snapshot().empty());
  const std::string log = connection->LogText();
  for (const char* line : {"[poller] PollerLoop started", "[poller - ZAV] Timer signaled",
                           "[poller] handling PollingEventCheck", "[poller] r_PollingEvent ok",
                           "[poller] handling PollingEventRecherche", "[poller] Event signaled",
                           "[poller] PollerLoop ended", "TIME:  start r_PollingEvent", "TIME:  stop r_PollingEvent"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Each sign-in starts a poller and each sign-out stops it: the runs share one
// thread, parked in between, and the connection's end takes it away.
TEST_F(PollerTest, LaterStartsRunOnTheParkedThreadUntilTheConnectionEnds) {
  DWORD firstThread = 0;
  for (int start = 1; start <= 3; ++start) {
    connection->StartPoller(600, connection.get(), &raiser);
    ASSERT_TRUE(WaitUntil([&] { return Poller().Calls(u"r_PollingEvent") >= start; })) << start;
    if (start == 1) firstThread = connection->m_PollerThreadId;
    EXPECT_EQ(connection->m_PollerThreadId, firstThread) << start;
    EXPECT_TRUE(connection->m_PollerInUse);
    EXPECT_TRUE(connection->StopPoller()) << start;
    EXPECT_FALSE(connection->m_PollerInUse);
    EXPECT_EQ(connection->m_ThreadHandler.GetCount(), 1u) << "one thread, parked";
  }
  EXPECT_EQ(Poller().Calls(u"r_PollingEvent"), 3) << "one poll a run, none while parked";
  connection->StopPollerForGood();
  EXPECT_EQ(connection->m_ThreadHandler.GetCount(), 0u);
  // A start after that gets a thread of its own again.
  connection->StartPoller(600, connection.get(), &raiser);
  ASSERT_TRUE(WaitUntil([&] { return Poller().Calls(u"r_PollingEvent") >= 4; }));
  EXPECT_TRUE(connection->StopPoller());
}

TEST_F(PollerTest, StoppingAPollerThatNeverStartedDoesNothing) {
  connection->StopPoller();
  EXPECT_TRUE(connection->errors.empty());
  EXPECT_EQ(connection->m_State, Connected);
  EXPECT_FALSE(connection->SignalPoller()); // nothing to wake: reported
  ASSERT_EQ(connection->errors.size(), 1u);
  EXPECT_EQ(connection->errors[0].text, zavnet::LoadResString(358));
}

TEST_F(PollerTest, LogoutEndsTheLoopAtTheNextWakeUp) {
  connection->StartPoller(0, connection.get(), &raiser); // 0 means 60 s
  EXPECT_EQ(connection->m_PollingInterval, 60);
  ASSERT_TRUE(WaitUntil([&] { return Poller().Calls(u"r_PollingEvent") >= 1; }));
  connection->SetState(NotConnected);
  connection->SignalPoller();
  EXPECT_TRUE(connection->m_PollerRun->WaitForEnd(10s));
}

TEST_F(PollerTest, FailuresStaySilentUntilTheLastSuccessIsTooOld) {
  Poller().scripts[u"r_PollingRecherchen"].rc = 36;
  PollContext silent = Context(false);
  EXPECT_FALSE(PollRecherchen(silent));
  EXPECT_TRUE(connection->checks.empty());

  PollContext reporting = Context(true);
  EXPECT_TRUE(PollRecherchen(reporting));
  ASSERT_EQ(connection->checks.size(), 1u);
  EXPECT_EQ(connection->checks[0].rc, 36);
  EXPECT_EQ(connection->checks[0].stringId, 365u);
  EXPECT_TRUE(connection->checks[0].useMainClient);
  EXPECT_EQ(connection->checks[0].level, Fatal);
}

TEST_F(PollerTest, CheckPollKeys) {
  struct Case {
    PollingEventPairs pairs;
    std::vector<std::u16string> events;
    int nevoModes;
  };
  const Case cases[] = {
      {{{u"EXIT", u""}}, {u"Logout"}, 0},
      {{{u"EXIT", u"Bye"}, {u"EXIT", u"again"}}, {u"PopupText Bye", u"Logout"}, 0},
      {{{u"TEXT", u""}, {u"NEVOMODUS", u""}}, {}, 1},
      {{{u"ABLAGE", u""}, {u"ABLAGE", u"x"}}, {u"AblageReceived x"}, 0},
  };
  for (const Case& c : cases) {
    RecordingRaiser events;
    Poller().eventPairs = c.pairs;
    PollContext context = Context();
    context.events = &events;
    connection->nevoModes = 0;
    EXPECT_TRUE(PollCheck(context));
    EXPECT_EQ(events.Events(), c.events);
    EXPECT_EQ(connection->nevoModes, c.nevoModes);
  }
}

TEST_F(PollerTest, SearchAndAlarmHitsGoToTheConnectionAndAskForTheHandshake) {
  Poller().rechercheHits = {{3, 10, 12}, {4, 1, 1}};
  Poller().scripts[u"r_PollingRecherchen"].status = {1, u"partial"}; // code 1 counts as success
  PollContext searches = Context();
  EXPECT_TRUE(PollRecherchen(searches));
  EXPECT_TRUE(searches.handshake);
  EXPECT_TRUE(connection->checks.empty());
  ASSERT_EQ(connection->newTreffer.size(), 2u);
  EXPECT_EQ(connection->newTreffer[1].id, 4);

  Poller().alarmHits = {{u"Filter", u"Agentur", 5, 9}};
  PollContext alarms = Context();
  EXPECT_TRUE(PollAlarm(alarms));
  EXPECT_TRUE(alarms.handshake);
  ASSERT_EQ(connection->alarms.size(), 1u);
  EXPECT_EQ(connection->alarms[0].text2, u"Agentur");
  EXPECT_TRUE(connection->m_PollEventList.LockMessages(nullptr)); // given back after the hand-over
  connection->m_PollEventList.UnlockMessages(nullptr);

  Poller().alarmHits.clear();
  PollContext nothing = Context();
  EXPECT_TRUE(PollAlarm(nothing));
  EXPECT_FALSE(nothing.handshake);
  // An error status (code other than 1) keeps the results away.
  Poller().scripts[u"r_PollingRecherchen"].status = {2, u"server error"};
  PollContext refused = Context();
  EXPECT_TRUE(PollRecherchen(refused));
  EXPECT_EQ(connection->newTreffer.size(), 2u);
}

// A sign-out stops the run while its call is in flight: what the server
// answers then speaks of searches that may be released, and a failure then
// is the stop's own doing.
TEST_F(PollerTest, AnAnswerAfterTheStopIsDroppedAndAStoppedRunAsksNothing) {
  Poller().rechercheHits = {{3, 10, 12}};
  Poller().alarmHits = {{u"Filter", u"Agentur", 5, 9}};
  Poller().scripts[u"r_PollingEvent"].rc = 36;
  const auto poll = [&](bool (*handler)(PollContext&), CPollerRun& run) {
    PollContext context = Context(true); // a failure would be reported
    context.run = &run;
    EXPECT_TRUE(handler(context));
    EXPECT_FALSE(context.handshake);
  };
  for (bool (*handler)(PollContext&) : {&PollRecherchen, &PollAlarm, &PollCheck}) {
    CPollerRun run;
    Poller().onCall = [&](const std::u16string&) { run.RequestStop(); };
    poll(handler, run);
  }
  EXPECT_TRUE(connection->newTreffer.empty());
  EXPECT_TRUE(connection->alarms.empty());
  EXPECT_TRUE(connection->checks.empty());
  EXPECT_TRUE(connection->errors.empty());
  EXPECT_EQ(Poller().Calls(u"r_PollingRecherchen"), 1);

  Poller().onCall = nullptr;
  CPollerRun stopped;
  stopped.RequestStop();
  poll(&PollRecherchen, stopped);
  EXPECT_EQ(Poller().Calls(u"r_PollingRecherchen"), 1);
}

TEST_F(PollerTest, ClusterPollAsksAgainInASecondUntilReady) {
  CPollEvent event(PollingEventCluster, 0, 1, 9, true);
  PollContext context = Context();
  ASSERT_TRUE(connection->m_PollEventList.LockList(nullptr)); // as the poller holds it
  EXPECT_TRUE(PollCluster(context, event));
  connection->m_PollEventList.UnlockList(nullptr);
  const std::list<CPollEvent> queued = connection->m_PollEventList.Snapshot();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued.front().m_Type, PollingEventCluster);
  EXPECT_EQ(queued.front().m_RechercheId, 9);
  EXPECT_EQ(queued.front().m_Interval, 1);
  EXPECT_EQ(queued.front().m_Repeat, 0);
  EXPECT_FALSE(connection->checks.at(0).useMainClient);
  EXPECT_EQ(connection->checks.at(0).stringId, 370u);

  connection->m_PollEventList.Clear();
  Poller().clusterReady = 1;
  EXPECT_TRUE(PollCluster(context, event));
  EXPECT_EQ(connection->clusters, std::vector<USHORT>{9});
  EXPECT_TRUE(connection->m_PollEventList.Snapshot().empty());
  EXPECT_NE(connection->LogText().find("[poller] r_PollingCluster ok"), std::string::npos);
}

TEST_F(PollerTest, UserValuesArePolledPerSourceAndAFailedFirstStepStillRunsTheSecond) {
  connection->m_UserValues = {{u"anna", 0, 1}, {u"bert", 0, 2}, {u"cleo", 0, 3}};
  Poller().userListValues = {{u"anna", 1}};
  Poller().zorbUserValues = {{u"bert", 1}};
  PollContext context = Context();
  EXPECT_TRUE(PollUserValues(context));
  EXPECT_EQ(Poller().userListNames, (std::vector<CString>{u"anna", u"cleo"}));
  EXPECT_EQ(Poller().zorbUserNames, (std::vector<CString>{u"bert", u"cleo"}));
  EXPECT_EQ(connection->m_UserValues[0].value, 1);
  EXPECT_EQ(connection->m_UserValues[1].value, 1);

  Poller().scripts[u"r_GetUserWerteliste"].rc = 36;
  connection->m_UserValues[1].value = 0;
  PollContext failing = Context();
  EXPECT_FALSE(PollUserValues(failing));
  EXPECT_EQ(Poller().Calls(u"r_ZorbGetUser"), 2);
  EXPECT_EQ(connection->m_UserValues[1].value, 1);
}

TEST_F(PollerTest, TaskPollsAskEveryEditorOnceWithItsMarker) {
  FakeResult result;
  FakeSession session(1, &result);
  connection->Searches() = {&session};
  connection->m_Username = u"user";
  connection->m_RealUsername = u"Real Name";
  connection->m_OwnEditors = {u"ed1", u"user"};
  connection->m_FurtherEditors = {u"ed1", u"ed2"};
  result.markers[u"ed1"] = u"m1";
  Poller().taskCount = 2;

  PollContext context = Context();
  EXPECT_TRUE(PollZorbTasks(context));
  std::vector<std::u16string> asked;
  for (const auto& call : Poller().taskCalls) asked.push_back(call.filter.str() + u"|" + call.editor.str() + u"|" + call.marker.str());
  // Without a filter the user's own round (empty editor) is left out.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"|ed1|m1", u"|ed2|"}));
  EXPECT_EQ(result.markers[u"ed1"], u"after-m1");
  EXPECT_TRUE(context.handshake);
  EXPECT_EQ(result.appended, 4);

  Poller().taskCalls.clear();
  result.filterByRealName = true;
  PollContext filtered = Context();
  EXPECT_TRUE(PollZorbTasks(filtered));
  ASSERT_EQ(Poller().taskCalls.size(), 4u);
  EXPECT_EQ(Poller().taskCalls[0].filter, u"Real Name");
  EXPECT_EQ(Poller().taskCalls[0].editor, u"");
  EXPECT_EQ(Poller().taskCalls[2].editor, u""); // "user" in the editor list counts as empty

  connection->Searches().clear(); // no task search: nothing to ask
  PollContext none = Context();
  EXPECT_TRUE(PollZorbTasks(none));
  EXPECT_EQ(Poller().taskCalls.size(), 4u);
}

TEST_F(PollerTest, ExceptionsEndThePollNotThePoller) {
  struct Case {
    std::function<void()> raise;
    const char* line;
  };
  const Case cases[] = {
      {[] { throw stop_exception(); }, "[poller] r_PollingEvent stop exception"},
      {[] { throw conn_exception(); }, "[poller] r_PollingEvent conn exception"},
      {[] { throw pre_exception(); }, "[poller] r_PollingEvent rpc exception"},
      {[] { throw std::runtime_error("x"); }, "[poller] r_PollingEvent unkown exception"},
  };
  for (const Case& c : cases) {
    Poller().onCall = [&](const std::u16string&) { c.raise(); };
    PollContext context = Context();
    EXPECT_TRUE(PollCheck(context));
    EXPECT_NE(connection->LogText().find(c.line), std::string::npos) << c.line;
  }
}

TEST_F(PollerTest, MissingPartsOfARunAreReported) {
  PollContext none;
  none.connection = connection.get();
  EXPECT_EQ(PollerLoop(none), 0u);
  ASSERT_EQ(connection->errors.size(), 1u);
  EXPECT_EQ(connection->errors[0].text, u"Unable to create communication within poller.");
  EXPECT_EQ(connection->errors[0].level, ShowUser);
}

TEST_F(PollerTest, TheGuiHandshakeWaitsForTheUserInterface) {
  Poller().rechercheHits = {{3, 1, 2}};
  connection->StartPoller(600, connection.get(), &raiser);
  ASSERT_TRUE(connection->PollerUnLockGUI_Internal(1)); // the user interface takes over hits
  connection->SetRecherchePolling(1);
  ASSERT_TRUE(WaitUntil([&] { return connection->newTreffer.size() >= 1; }));
  ASSERT_TRUE(WaitUntil([&] { return connection->LogText().find("RACE_DEBUG: Poller ZAV waiting...") != std::string::npos; }));
  EXPECT_EQ(connection->LogText().find("RACE_DEBUG: Poller ZAV Released..."), std::string::npos);
  EXPECT_TRUE(connection->PollerUnLockGUI_Internal(0));
  ASSERT_TRUE(WaitUntil([&] { return connection->LogText().find("RACE_DEBUG: Poller ZAV Released...") != std::string::npos; }));
  connection->StopPoller();
  EXPECT_FALSE(connection->m_PollerInUse);
}

TEST_F(PollerTest, AStopOrLogoutDuringTheGuiHandshakeEndsThePollerPromptly) {
  struct Case {
    const char* how;
    std::function<bool(TestConnection&)> stop; // true once the poller thread is gone
  };
  const Case cases[] = {
      {"stop",
       [](TestConnection& c) {
         c.StopPoller();
         return !c.m_PollerInUse;
       }},
      {"logout",
       [](TestConnection& c) {
         c.SetState(NotConnected);
         c.SignalPoller();
         return c.m_PollerRun->WaitForEnd(10s);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    Poller().rechercheHits = {{3, 1, 2}};
    connection->StartPoller(600, connection.get(), &raiser);
    ASSERT_TRUE(connection->PollerUnLockGUI_Internal(1)); // the user interface keeps the hand-over
    connection->SetRecherchePolling(1);
    ASSERT_TRUE(WaitUntil([&] {
      return connection->LogText().find("RACE_DEBUG: Poller ZAV loop index 0") != std::string::npos;
    })) << c.how;
    const auto requested = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.stop(*connection)) << c.how;
    EXPECT_LT(std::chrono::steady_clock::now() - requested, kPrompt) << c.how;
    EXPECT_TRUE(connection->PollerUnLockGUI_Internal(0));
  }
}

TEST_F(PollerTest, ThePollerReportsAFailureOnlyOnceTheLastSuccessIsOlderThanTheWindow) {
  struct Case {
    LONG window;
    bool reported;
  };
  // The first poll runs at once, so the last success is a moment old: the
  // default window has not passed, a negative one has.
  for (const Case& c : {Case{600, false}, Case{-1, true}}) {
    auto polled = std::make_unique<TestConnection>();
    polled->SetState(Connected);
    polled->m_SelfTerminateTimeout = c.window;
    FakeRecheClient& client = polled->Research(CConnection::kPollerClient);
    client.scripts[u"r_PollingEvent"].rc = 36;
    polled->StartPoller(600, polled.get(), &raiser);
    ASSERT_TRUE(WaitUntil([&] { return client.Calls(u"r_PollingEvent") >= 1; }));
    polled->StopPoller();
    std::lock_guard guard(polled->mutex);
    ASSERT_EQ(polled->checks.size(), c.reported ? 1u : 0u) << c.window;
    if (c.reported) {
      EXPECT_EQ(polled->checks[0].level, Fatal);
      EXPECT_EQ(polled->checks[0].stringId, 364u);
    }
  }
}

// During a sign-out other threads go on calling the connection, and each
// call's bracket sets the state to Working again. Here a call begins while
// the poller is busy with a poll, just after the stop was asked for: the
// poller still ends, because the stop asks its own run, not the state.
TEST_F(PollerTest, AStopEndsThePollerWhileOtherThreadsCallTheConnection) {
  std::mutex mutex;
  std::condition_variable changed;
  bool inPoll = false, callBegun = false, callMayBegin = false, callMayEnd = false;
  const auto waitFor = [&](const bool& flag) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return flag; });
  };
  const auto set = [&](bool& flag) {
    std::lock_guard lock(mutex);
    flag = true;
    changed.notify_all();
  };
  std::once_flag firstPoll;
  Poller().onCall = [&](const std::u16string&) {
    std::call_once(firstPoll, [&] {
      set(inPoll);
      // The stop has woken the poller's event: it was asked for.
      zav::WaitableObject* const wake[] = {connection->m_PollerEventWait.get()};
      EXPECT_EQ(zav::WaitForAnyObject(wake, 10000), WAIT_OBJECT_0);
      set(callMayBegin);
      EXPECT_TRUE(waitFor(callBegun));
    });
  };
  std::thread caller([&] {
    if (!waitFor(callMayBegin)) return;
    connection->BeginOperation(false);
    set(callBegun);
    waitFor(callMayEnd);
    connection->EndOperation();
  });
  connection->StartPoller(600, connection.get(), &raiser);
  ASSERT_TRUE(waitFor(inPoll));

  auto stopped = std::async(std::launch::async, [&] { return connection->StopPoller(); });
  const bool prompt = stopped.wait_for(kPrompt) == std::future_status::ready;
  EXPECT_TRUE(prompt) << "the poller went on waiting while the state was Working";
  EXPECT_EQ(connection->m_PollerInUse.load(), !prompt);
  // The call ends; without a session the state settles at NotConnected,
  // which lets a poller that missed its stop go too.
  connection->m_Connected = 0;
  set(callMayEnd);
  caller.join();
  EXPECT_TRUE(stopped.get());
}

// A handler that does not come back (an event sink that hangs) keeps the
// poller from its stop: the stop gives up after its limit and says so in the
// log, the poller ends on its own later, and the next stop takes it out of
// the registry.
TEST_F(PollerTest, AStopWaitsForAHangingPollerOnlyUpToItsLimitAndSaysSo) {
  class HangingRaiser : public RecordingRaiser {
   public:
    void RaisePopupText(const CString& text) override {
      RecordingRaiser::RaisePopupText(text);
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait(lock, [&] { return released; });
    }
    void Release() {
      std::lock_guard lock(mutex);
      released = true;
      changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
  } hanging;
  Poller().eventPairs = {{u"TEXT", u"Hallo"}};
  connection->StartPoller(600, connection.get(), &hanging);
  {
    std::unique_lock lock(hanging.mutex);
    ASSERT_TRUE(hanging.changed.wait_for(lock, 10s, [&] { return hanging.entered; }));
  }
  const auto requested = std::chrono::steady_clock::now();
  EXPECT_FALSE(connection->StopPoller(300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - requested, kPrompt);
  EXPECT_NE(connection->LogText().find("the poller did not end within 300 ms of its stop"), std::string::npos);
  EXPECT_EQ(connection->m_ThreadHandler.GetCount(), 1u) << "still registered: the connection's end waits for it";

  hanging.Release();
  ASSERT_TRUE(WaitUntil([&] { return connection->LogText().find("[poller] PollerLoop ended") != std::string::npos; }));
  EXPECT_TRUE(connection->StopPoller());
  EXPECT_EQ(connection->m_ThreadHandler.GetCount(), 0u);
  EXPECT_EQ(Poller().Calls(u"r_PollingEvent"), 1) << "no poll after the stop";
}
