/*
 * Checks the begin/end bracket that a connection puts around each operation, and what hangs on it.
 * BeginOperation raises a depth and sets the state to Working, and EndOperation lowers the depth,
 * and at the outermost end settles the state and records the duration under the operation's name.
 * The tests read the bracket's path from the list of states that TestConnection collects, and the
 * durations from numbered slots of a registry key, where -1 stands for an empty slot. Further
 * tests cover the HTTP error line and Cancel. Settings have to be written before the connection
 * under test is built.
 */
#include "ConnectionTestSupport.h"

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/trace/ProcedureTraces.h"
#include "platform/Sync.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <thread>

using conntest::TestConnection;

namespace {

// Durations live below this key. Its root also names the hive file, which the ring test relies on
// when it counts temporary files beginning with HKEY_CURRENT_USER.
constexpr const char16_t* kPerfKey = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\PERFORMANCE";

class OperationBracketTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a connection built there finds logging switched on. A test that
  // needs other settings writes them again before it builds its own connection.
  void SetUp() override { settings.WriteIni(conntest::kLoggingIni); }

  // Reads slots 0 to n-1 in order. A slot never written comes back as -1, so asking for one slot
  // more than the ring should hold also proves where the ring ends.
  std::vector<LONG> Ring(TestConnection& connection, CRegistry& registry, const CString& name, int n) {
    std::vector<LONG> values;
    for (int i = 0; i < n; ++i) values.push_back(connection.PerfReadValue(&registry, name, i));
    return values;
  }

  // As a fixture member it outlives every connection built in a test body, and a fresh one is made
  // for each test.
  SettingsSandbox settings;
};

} // namespace

// The depth runs 0, 1, 2, 1, 0. Two begins and two ends give three state changes, because the
// inner end sets no state.
TEST_F(OperationBracketTest, NestedOperationsReturnToConnectedOnceAtTheOutermostEnd) {
  TestConnection connection;
  connection.m_Connected = 1;
  // A leftover cancel marker, planted to show that a new outermost operation starts with the
  // marker cleared.
  connection.m_Canceled = 4;
  connection.BeginOperation(false);
  EXPECT_EQ(connection.m_Canceled, 0);
  connection.BeginOperation(false);
  connection.EndOperation();
  EXPECT_EQ(connection.m_State, Working);
  connection.EndOperation();
  EXPECT_EQ(connection.states, (std::vector<ConnectionState>{Working, Working, Connected}));
  EXPECT_EQ(connection.m_OperationDepth, 0);

  connection.EndOperation(); // without a matching begin: nothing changes
  EXPECT_EQ(connection.states.size(), 3u);
}

// The argument says whether the operation may run without a session. With false and no session,
// the begin throws before it touches state or depth, so no end is owed for it.
TEST_F(OperationBracketTest, WithoutSessionOnlyAllowedOperationsRun) {
  TestConnection connection;
  EXPECT_THROW(connection.BeginOperation(false), pre_exception);
  EXPECT_TRUE(connection.states.empty());
  EXPECT_EQ(connection.m_OperationDepth, 0);
  EXPECT_EQ(connection.m_OperationRunning, 1); // stays set, as the bracket leaves it

  // The running flag left at 1 by the failed begin does not block this one. Its end goes to
  // NotConnected, since there is still no session to return to.
  connection.BeginOperation(true);
  connection.EndOperation();
  EXPECT_EQ(connection.states, (std::vector<ConnectionState>{Working, NotConnected}));
}

TEST_F(OperationBracketTest, PasswordStateOutlastsTheOperation) {
  TestConnection connection;
  connection.m_Connected = 1;
  connection.BeginOperation(false);
  // The state changes in the middle of the operation. The end replaces Working only, so Password
  // stays and no third state is recorded.
  connection.SetState(Password);
  connection.EndOperation();
  EXPECT_EQ(connection.states, (std::vector<ConnectionState>{Working, Password}));
  EXPECT_EQ(connection.m_State, Password);
}

// Four threads make 500 pairs each, 2000 in all. A lost update of the depth would leave it off
// zero, and the state would then not come to rest at Connected.
TEST_F(OperationBracketTest, DepthSurvivesOperationsOnManyThreads) {
  TestConnection connection;
  connection.m_Connected = 1;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        connection.BeginOperation(false);
        connection.EndOperation();
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(connection.m_OperationDepth, 0);
  EXPECT_EQ(connection.m_State, Connected);
}

TEST_F(OperationBracketTest, EachThreadEndsOnlyTheOperationsItBegan) {
  TestConnection connection;
  connection.m_Connected = 1;
  connection.BeginOperation(false);
  // A thread with nothing open (the poller reporting a failure) ends nothing;
  // an early end by an error report, then the bracket's own close, end only
  // that thread's operation.
  std::thread([&] { connection.EndOperation(); }).join();
  // Here the depth goes from 1 to 2 and back to 1. The second end finds nothing opened by this
  // thread and must not close the main thread's operation, although the shared depth is still
  // above zero.
  std::thread([&] {
    connection.BeginOperation(false);
    connection.EndOperation();
    connection.EndOperation();
  }).join();
  EXPECT_EQ(connection.m_OperationDepth, 1);
  EXPECT_EQ(connection.m_State, Working);
  connection.EndOperation();
  EXPECT_EQ(connection.m_OperationDepth, 0);
  EXPECT_EQ(connection.m_State, Connected);
}

// The state change of the last operation's end runs outside the lock; here
// an operation begins on another thread just before that change lands.
class OvertakingConnection : public TestConnection {
 public:
  void SetState(ConnectionState state) override {
    if (state == Connected && !overtaken) {
      // Set before the thread starts, so the interleaving is staged once and a later change to
      // Connected passes straight through.
      overtaken = true;
      // The join makes the new operation's begin complete before Connected is applied below. It
      // returns only because the ending thread holds no lock that BeginOperation needs.
      std::thread([this] { BeginOperation(false); }).join();
    }
    TestConnection::SetState(state);
  }
  bool overtaken = false;
};

TEST_F(OperationBracketTest, AnOperationBegunWhileTheLastEndsKeepsTheStateWorking) {
  OvertakingConnection connection;
  connection.m_Connected = 1;
  connection.BeginOperation(false);
  connection.EndOperation();
  ASSERT_TRUE(connection.overtaken);
  EXPECT_EQ(connection.m_OperationDepth, 1);
  EXPECT_EQ(connection.m_State, Working) << "the other thread's operation is still running";
  // In order: the first begin, the overtaking begin, the late Connected of the first end, and the
  // Working with which that end repairs the state after seeing an operation open again.
  EXPECT_EQ(connection.states, (std::vector<ConnectionState>{Working, Working, Connected, Working}));
}

// With these settings the ring has five slots. A sixth duration drops the oldest: 1 2 3 4 5
// becomes 2 3 4 5 6.
TEST_F(OperationBracketTest, DurationsFillTheRingOldestFirstAndShiftWhenFull) {
  TestConnection connection;
  CRegistry registry(kPerfKey);
  connection.m_OperationName = u"LOGIN";
  for (LONG seconds = 1; seconds <= 5; ++seconds) connection.PerfRecordDuration(&registry, seconds);
  EXPECT_EQ(Ring(connection, registry, u"LOGIN", 5), (std::vector<LONG>{1, 2, 3, 4, 5}));
  // The shifted ring goes to the hive as one write, not one per value: each
  // write of the hive creates a temporary file of its own beside it.
  const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zav";
  // Opened after the first five durations, so only the sixth one's writes are counted. Without the
  // non-blocking flag the read loop below would hang once the events run out.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  connection.PerfRecordDuration(&registry, 6);
  int hiveWrites = 0;
  // The buffer is read through inotify_event pointers, so it needs that type's alignment.
  alignas(inotify_event) char events[8192];
  // One read can return several events of different length. Each is a fixed header followed by len
  // bytes of name, so the step to the next adds both. An empty queue makes read return -1, which
  // ends the loop.
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + got; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      if (std::string_view(reinterpret_cast<inotify_event*>(at)->name).starts_with("HKEY_CURRENT_USER.reg.zavsave-"))
        ++hiveWrites;
  close(watch);
  EXPECT_EQ(hiveWrites, 1);
  EXPECT_EQ(Ring(connection, registry, u"LOGIN", 6), (std::vector<LONG>{2, 3, 4, 5, 6, -1}));
  // (2 + 3 + 4 + 5 + 6) / 5 = 4.
  EXPECT_EQ(connection.PerfAverage(&registry), 4);

  connection.m_OperationName.Empty(); // no name: nothing recorded
  connection.PerfRecordDuration(&registry, 99);
  EXPECT_EQ(connection.PerfReadValue(&registry, u"", 0), -1);
}

// Zero and negative sizes are raised to one slot, which then holds just the latest duration. With
// size 2 the ring keeps 2 and 3, and their average 5 / 2 is cut to 2.
TEST_F(OperationBracketTest, RingSizeComesFromPerflogAndIsAtLeastOne) {
  struct Case {
    const char* perflog;
    std::vector<LONG> ring; // after recording 1, 2, 3
    LONG average;
  };
  const Case cases[] = {{"2", {2, 3, -1}, 2}, {"0", {3, -1, -1}, 3}, {"-4", {3, -1, -1}, 3}};
  for (const Case& c : cases) {
    // The logging section is written again together with the size, and before the connection is
    // built.
    settings.WriteIni(conntest::kLoggingIni + "[ZAV]\nPERFLOG=" + c.perflog + "\n");
    TestConnection connection;
    CRegistry registry(kPerfKey);
    // Each case uses its own operation name, so it does not find durations that an earlier case
    // stored under the same key.
    connection.m_OperationName = CString::FromUtf8(std::string("OP") + c.perflog);
    for (LONG seconds = 1; seconds <= 3; ++seconds) connection.PerfRecordDuration(&registry, seconds);
    EXPECT_EQ(Ring(connection, registry, connection.m_OperationName, 3), c.ring) << c.perflog;
    EXPECT_EQ(connection.PerfAverage(&registry), c.average) << c.perflog; // sees what the ring holds
  }
}

// Both sizes are capped at 100. Recording 1 to 101 therefore leaves 2 in slot 0 and 101 in slot
// 99, with nothing in slot 100.
TEST_F(OperationBracketTest, AHugePerflogGivesARingOfAHundred) {
  for (const char* perflog : {"1000", "2000000000"}) {
    settings.WriteIni(conntest::kLoggingIni + "[ZAV]\nPERFLOG=" + perflog + "\n");
    TestConnection connection;
    CRegistry registry(kPerfKey);
    connection.m_OperationName = CString::FromUtf8(std::string("OP") + perflog);
    for (LONG seconds = 1; seconds <= 101; ++seconds) connection.PerfRecordDuration(&registry, seconds);
    // The hundred and first duration shifted the ring by one.
    EXPECT_EQ(connection.PerfReadValue(&registry, connection.m_OperationName, 0), 2) << perflog;
    EXPECT_EQ(connection.PerfReadValue(&registry, connection.m_OperationName, 99), 101) << perflog;
    EXPECT_EQ(connection.PerfReadValue(&registry, connection.m_OperationName, 100), -1) << perflog;
    // The values 2 to 101 add up to 5150; divided by 100 that is 51.5, cut to 51.
    EXPECT_EQ(connection.PerfAverage(&registry), 51) << perflog;
  }
}

// Slot 2 is left empty on purpose. The average takes slots 0 and 1, (4 + 5) / 2 = 4 after cutting,
// and never reaches the 100 in slot 3. With slot 0 empty there is nothing to average and the
// result is -1.
TEST_F(OperationBracketTest, AverageStopsAtTheFirstMissingValue) {
  TestConnection connection;
  CRegistry registry(kPerfKey);
  connection.m_OperationName = u"SUCHE";
  EXPECT_EQ(connection.PerfAverage(&registry), -1);
  connection.PerfWriteValue(&registry, u"SUCHE", 0, 4);
  connection.PerfWriteValue(&registry, u"SUCHE", 1, 5);
  connection.PerfWriteValue(&registry, u"SUCHE", 3, 100);
  EXPECT_EQ(connection.PerfAverage(&registry), 4);
}

TEST_F(OperationBracketTest, TheBracketRecordsTheNamedOperation) {
  TestConnection connection;
  connection.m_Connected = 1;
  connection.SetPerfRegistry(std::make_shared<CRegistry>(kPerfKey));
  connection.m_OperationName = u"LOGIN";
  connection.BeginOperation(false);
  connection.EndOperation();
  // Durations are whole seconds of the wall clock: a bracket that crosses a
  // second's edge on a busy machine records 1.
  const LONG recorded = connection.PerfReadValue(connection.PerfRegistry().get(), u"LOGIN", 0);
  EXPECT_TRUE(recorded == 0 || recorded == 1) << recorded;
  // The end clears the name along with the running flag, so a following operation that sets no
  // name is not recorded under this one.
  EXPECT_TRUE(connection.m_OperationName.IsEmpty());
  EXPECT_EQ(connection.m_OperationRunning, 0);
}

// A sign-out on another thread drops the session's store of durations, and
// the next sign-in sets a new one, while a call's bracket is still open: the
// bracket records into the store it began with, which it holds until its end.
TEST_F(OperationBracketTest, ABracketRecordsIntoTheStoreItBeganWithWhateverASignOutDoesMeanwhile) {
  TestConnection connection;
  connection.m_Connected = 1;
  auto began = std::make_shared<CRegistry>(kPerfKey);
  const std::weak_ptr<CRegistry> watch = began;
  // Moved, not copied: the test keeps only the weak pointer. Were it to hold a share itself, the
  // pointer could not expire and the checks below would say nothing about the bracket.
  connection.SetPerfRegistry(std::move(began));
  connection.m_OperationName = u"SUCHE";
  connection.BeginOperation(false);
  connection.SetPerfRegistry(nullptr); // the sign-out
  EXPECT_FALSE(watch.expired()) << "the open bracket holds its store";
  const CString nextPath = CString(kPerfKey) + u"\\NEXT";
  connection.SetPerfRegistry(std::make_shared<CRegistry>(nextPath)); // the next sign-in
  connection.EndOperation();
  EXPECT_TRUE(watch.expired()) << "and lets go of it at its end";
  // The first store object is gone by now, so the values are read back through new objects opened
  // on the same two paths.
  CRegistry store(kPerfKey), next(nextPath);
  const LONG recorded = connection.PerfReadValue(&store, u"SUCHE", 0);
  EXPECT_TRUE(recorded == 0 || recorded == 1) << "a whole-second duration: " << recorded;
  EXPECT_EQ(connection.PerfReadValue(&next, u"SUCHE", 0), -1) << "the new session's store is not the call's";
}

// The step and system error in the line come from the client that belongs to the kind, and the
// bracketed text from the status passed in. The poller kind maps to client 4.
TEST_F(OperationBracketTest, HttpErrorLineNamesTheClientOfTheKind) {
  TestConnection connection;
  // The failed opening is what gives the client a step and a system error to report, so it must
  // really fail before anything is logged.
  connection.Research(4).FailOpening(RPC_ERR_CONNECT, 12029, u"Send HTTP request");
  ASSERT_NE(connection.Research(4).Client().OpenUtf16(HttpParams{}), 0);
  const COvClient& poller = connection.Research(4).Client();
  ASSERT_EQ(CString(poller.LastErrorStep()), u"Send HTTP request");

  connection.LogHttpError(RpcClientPoller, RPC_ERR_WINHTTP);
  // No client belongs to kind 10. The line is still written, with an empty step and error 0, just
  // as for a client without an error.
  connection.LogHttpError(static_cast<RpcClientKind>(10), RPC_ERR_TIMEOUT);
  connection.LogHttpError(RpcClientRecherche, RPC_ERR_CONNECT); // client 0 has no error

  const std::string expected =
      CString::Formatted(u"HTTP ERROR: %s (%d, %s) [%s]", poller.LastErrorStep(), poller.LastSystemError(),
                         WinHttpErrorName(poller.LastSystemError()), RpcErrorText(RPC_ERR_WINHTTP))
          .ToUtf8() +
      CString::Formatted(u"HTTP ERROR:  (0, %s) [%s]", WinHttpErrorName(0), RpcErrorText(RPC_ERR_TIMEOUT)).ToUtf8() +
      CString::Formatted(u"HTTP ERROR:  (0, %s) [%s]", WinHttpErrorName(0), RpcErrorText(RPC_ERR_CONNECT)).ToUtf8();
  EXPECT_EQ(connection.LogText(), expected);
}

// The opening fails with a connect error but the trace is given a timeout. The expected line shows
// the split: step and code from the client, final text from the trace's status.
TEST_F(OperationBracketTest, TheCallTraceWritesAFailedCallAsTheHttpErrorLine) {
  TestConnection connection;
  connection.Research(4).FailOpening(RPC_ERR_CONNECT, 12029, u"Send HTTP request");
  ASSERT_NE(connection.Research(4).Client().OpenUtf16(HttpParams{}), 0);
  const COvClient& poller = connection.Research(4).Client();
  zav::trace::Trace_r_Cancel(&connection, &connection.m_Log, RPC_ERR_TIMEOUT, RpcClientPoller, 77, 12, nullptr);
  EXPECT_EQ(connection.LogText(),
            CString::Formatted(u"HTTP ERROR: %s (%d, %s) [%s]", poller.LastErrorStep(), poller.LastSystemError(),
                               WinHttpErrorName(poller.LastSystemError()), RpcErrorText(RPC_ERR_TIMEOUT))
                .ToUtf8());
}

TEST_F(OperationBracketTest, HttpErrorLineNeedsLogging) {
  // Replaces the settings from SetUp before the connection exists; the log mode then stays 0 after
  // the call.
  settings.WriteIni("");
  TestConnection connection;
  connection.LogHttpError(RpcClientLogin, RPC_ERR_WINHTTP);
  EXPECT_EQ(connection.m_Log.m_nLogMode, 0);
}

TEST_F(OperationBracketTest, CancelMarksAndStopsYieldingButCallsTheServerOnlyForARunningSearch) {
  TestConnection connection;
  conntest::FakeRecheClient& cancelClient = connection.Research(6);
  EXPECT_EQ(connection.Cancel(0), 0);
  // The marker is already 0, so Cancel(0) counts as no change and does not touch yielding.
  EXPECT_TRUE(connection.yieldings.empty());

  EXPECT_EQ(connection.Cancel(5), 0); // no search running: marker and yielding only
  LONG marker = 0;
  EXPECT_EQ(connection.get_Canceled(&marker), 0);
  EXPECT_EQ(marker, 5);
  EXPECT_EQ(connection.yieldings, std::vector<bool>{false});
  EXPECT_EQ(connection.Cancel(5), 0); // the same value again: nothing
  EXPECT_EQ(connection.yieldings.size(), 1u);
  EXPECT_EQ(cancelClient.Calls(u"r_Cancel"), 0);

  // A worker thread, a search in progress and an open cancel client.
  static CEvent release(true, false);
  // The event is static because the thread function captures nothing and can reach only static
  // storage. It must be unsignalled here, or the worker could finish before Cancel looks for it.
  release.ResetEvent();
  ASSERT_NE(connection.m_ThreadHandler.AddThread(
                [](void*) -> DWORD {
                  release.Wait();
                  return 0;
                },
                false, 9u),
            0u);
  // These two values are the ones expected in the r_Cancel call below, as the pair 77 and 12.
  connection.m_SessionId = 77;
  connection.m_SearchInProgress = 12;
  connection.m_ClientOpen[CConnection::kCancelOpen] = 1;
  EXPECT_EQ(connection.Cancel(6), 0);
  EXPECT_EQ(cancelClient.cancels, (std::vector<std::pair<ULONG, USHORT>>{{77, 12}}));
  ASSERT_EQ(connection.checks.size(), 1u);
  EXPECT_EQ(connection.checks[0].stringId, 201u);
  EXPECT_NE(connection.LogText().find("TIME:  start r_Cancel (m_RSCancel)"), std::string::npos);
  EXPECT_NE(connection.LogText().find("TIME:  stop r_Cancel"), std::string::npos);
  EXPECT_EQ(connection.yieldings.size(), 2u);

  // The worker waits for this event, so it has to be set before WaitForOne. The 9 is the key given
  // to AddThread.
  release.SetEvent();
  EXPECT_TRUE(connection.m_ThreadHandler.WaitForOne(9u));
}
