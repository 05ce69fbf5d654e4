#include "SessionTestSupport.h"

#include "middleware/rpc/message/RpcStatus.h"

#include <algorithm>

namespace {

using namespace sessiontest;

enum class Thrown { Nothing, Stop, Conn };

struct Outcome {
  bool result = false;
  Thrown thrown = Thrown::Nothing;
};

template <class Call>
Outcome Judge(Call&& call) {
  Outcome outcome;
  try {
    outcome.result = call();
  } catch (const stop_exception&) {
    outcome.thrown = Thrown::Stop;
  } catch (const conn_exception&) {
    outcome.thrown = Thrown::Conn;
  }
  return outcome;
}

class ErrorReportingTest : public SessionTest {};

class CNevoLink : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoLink {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoLink>>;
  bool NevoLoggedIn() override { return loggedIn; }
  bool NevoRepairPending() override { return pending; }
  void SetNevoRepairPending(bool value) override { pending = value; }
  void SignInStation(const CString&, const CString&, const CString&, bool) override {}
  bool loggedIn = true;
  bool pending = false;
};

// A server status with the code given: what comes back, what is thrown, which
// events fire and which level stays behind.
struct ServerRow {
  LONG code;
  LONG minLevel;
  Thrown thrown;
  std::vector<std::u16string> events; // dual events after the call
  LONG levelAfter;
};

TEST_F(ErrorReportingTest, ServerStatusLevelMatrix) {
  const std::vector<ServerRow> rows = {
      {0, None, Thrown::Nothing, {u"ErrorCallback Meldung 0 1 0"}, None},
      {1, None, Thrown::Nothing, {u"ErrorCallback Meldung 1 1 0"}, ShowUser},
      {2, None, Thrown::Nothing, {u"ErrorCallback Meldung 2 1 0"}, Ask},
      {0, Ask, Thrown::Nothing, {u"ErrorCallback Meldung 2 1 0"}, Ask},
      {3, None, Thrown::Stop, {u"StateChanged 1", u"Complete 3", u"ErrorCallback Meldung 3 1 0"}, StopOp},
      {5, None, Thrown::Stop, {u"StateChanged 1", u"Complete 5", u"ErrorCallback Meldung 3 1 0"}, StopOp},
      {6, None, Thrown::Stop, {u"StateChanged 1", u"Complete 6", u"ErrorCallback Meldung 3 1 0"}, StopOp},
      // A lost session: the repair it asks for is the user's one notice.
      {4, None, Thrown::Conn, {u"StateChanged 1", u"Complete 4", u"Repair 0"}, Fatal},
      {7, None, Thrown::Conn, {u"StateChanged 1", u"Complete 7", u"Repair 0"}, Fatal},
      {9, None, Thrown::Conn, {u"StateChanged 1", u"Complete 9", u"Repair 0"}, Fatal},
      // Abort fires nothing; the level passed (the code here) decides the rest.
      {8, None, Thrown::Conn, {u"StateChanged 1", u"Complete 8"}, Abort},
  };
  for (const ServerRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code << " min " << row.minLevel);
    Build();
    LogIn();
    connection->BeginOperation(false);
    sink->dual.clear();
    sink->disp.clear();
    const RpcErrorStatus status(row.code, u"Meldung", u"");
    const Outcome outcome = Judge([&] {
      return connection->CheckError(0, &status, 380, true, static_cast<ErrorLevel>(row.minLevel), TRUE, 0, FALSE);
    });
    EXPECT_EQ(outcome.thrown, row.thrown);
    // Only a report that ends at level None counts as success.
    EXPECT_EQ(outcome.result, row.levelAfter == None && row.thrown == Thrown::Nothing);
    EXPECT_EQ(sink->dual, row.events);
    BSTR text = nullptr;
    ErrorLevel level = None;
    ASSERT_EQ(connection->get_m_Error(&text, &level), S_OK);
    EXPECT_EQ(level, row.levelAfter);
    SysFreeString(text);
    // Every event also reached the dispinterface.
    EXPECT_EQ(sink->disp.size(), sink->dual.size());
  }
}

// An error sink that drops the last reference to the connection from inside
// the callback: the report and the events after it run on a live object.
TEST_F(ErrorReportingTest, SinkDroppingTheConnectionInsideTheErrorCallback) {
  for (LONG code : {LONG(ShowUser), LONG(StopOp)}) {
    SCOPED_TRACE(code);
    Build();
    LogIn();
    CComObject<CZavConnection>* raw = connection.get();
    sink->onEvent = [&] { connection.Release(); };
    const RpcErrorStatus status(code, u"Vorlage gelöscht", u"");
    const Outcome outcome = Judge([&] { return raw->CheckError(0, &status, 380, true, None, TRUE, 0, FALSE); });
    EXPECT_EQ(outcome.thrown, code == StopOp ? Thrown::Stop : Thrown::Nothing);
    EXPECT_EQ(connection.get(), nullptr);
    // The report reached the sink; the connection's own sign-out followed once it was let go.
    const std::u16string report = u"ErrorCallback Vorlage gelöscht " + std::u16string(1, char16_t(u'0' + code)) + u" 1 0";
    EXPECT_NE(std::find(sink->dual.begin(), sink->dual.end(), report), sink->dual.end());
  }
}

TEST_F(ErrorReportingTest, SuccessAndMissingStatus) {
  LogIn();
  const RpcErrorStatus clean;
  EXPECT_TRUE(connection->CheckError(0, &clean, 380, true, None));
  RpcErrorStatus missing;
  missing.missing = true;
  EXPECT_FALSE(connection->CheckError(0, &missing, 380, true, None));
  EXPECT_FALSE(connection->CheckError(0, nullptr, 380, true, None));
  EXPECT_TRUE(sink->dual.empty());
}

struct TransportRow {
  LONG rc;
  Thrown thrown;
  LONG firedLevel; // -1: no ErrorCallback
  bool repair;
};

TEST_F(ErrorReportingTest, FailedExchangeLevels) {
  const std::vector<TransportRow> rows = {
      {RPC_ERR_TIMEOUT, Thrown::Nothing, ShowUser, false},
      {RPC_ERR_CONNECT, Thrown::Conn, -1, true},
      {RPC_ERR_UTF16, Thrown::Stop, StopOp, false},
      {RPC_ERR_UTF8, Thrown::Stop, StopOp, false},
      {RPC_ERR_WINHTTP, Thrown::Nothing, ShowUser, false},
  };
  for (const TransportRow& row : rows) {
    SCOPED_TRACE(row.rc);
    Build();
    LogIn();
    RpcErrorStatus missing;
    missing.missing = true;
    const Outcome outcome = Judge([&] { return connection->CheckError(row.rc, &missing, 380, true, None, TRUE); });
    EXPECT_EQ(outcome.thrown, row.thrown);
    EXPECT_FALSE(outcome.result);
    const bool fired = std::ranges::any_of(sink->dual, [&](const std::u16string& line) {
      return line.starts_with(u"ErrorCallback Fehler bei SendBestellung, ") &&
             line.ends_with(CString::Formatted(u" %d 1 0", row.firedLevel).str());
    });
    EXPECT_EQ(fired, row.firedLevel >= 0);
    EXPECT_EQ(std::ranges::count(sink->dual, std::u16string(u"Repair 0")), row.repair ? 1 : 0);
  }
}

TEST_F(ErrorReportingTest, LibraryFailureDetailNamesTheClientsLastError) {
  LogIn();
  RpcErrorStatus missing;
  missing.missing = true;
  connection->CheckError(RPC_ERR_WINHTTP, &missing, 380, true, None);
  BSTR text = nullptr;
  ErrorLevel level = None;
  connection->get_m_Error(&text, &level);
  // Text, then the research client's step, number and name, with the trailing blank.
  EXPECT_EQ(std::u16string(zav::com::BstrView(text)), u"Fehler bei SendBestellung,  (0, OK) ");
  SysFreeString(text);
}

TEST_F(ErrorReportingTest, CancelledExchangeReportsNothing) {
  LogIn();
  connection->m_Canceled = 1;
  RpcErrorStatus missing;
  missing.missing = true;
  EXPECT_FALSE(connection->CheckError(RPC_ERR_CONNECT, &missing, 380, true, None));
  const RpcErrorStatus present;
  EXPECT_TRUE(connection->CheckError(RPC_ERR_CONNECT, &present, 380, true, None));
  EXPECT_TRUE(sink->dual.empty());
}

TEST_F(ErrorReportingTest, SystemDetailFollowsShowSysError) {
  struct Row {
    const char* ini;
    const char16_t* text;
    const char16_t* expected;
  };
  const Row rows[] = {
      {"", u"Text", u"Text, Detail"},
      {"[DEBUG]\nSHOWSYSERROR=0\n", u"Text", u"Text"},
      {"[DEBUG]\nSHOWSYSERROR=0\n", u"", u"Detail"},
      {"", u"T", u"Detail"}, // a text of one character is dropped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    sandbox.WriteIni(row.ini);
    connection->ReportError(RpcErrorStatus(0, row.text, u"Detail"), ShowUser, false, 0, false);
    BSTR text = nullptr;
    ErrorLevel level = None;
    connection->get_m_Error(&text, &level);
    EXPECT_EQ(std::u16string(zav::com::BstrView(text)), row.expected);
    SysFreeString(text);
  }
}

TEST_F(ErrorReportingTest, AbortFiresNothingAndOutcomeFollowsTheCallersLevel) {
  LogIn();
  EXPECT_TRUE(connection->ReportError(RpcErrorStatus(Abort, u"x", u""), None, false, 0, false));
  EXPECT_THROW(connection->ReportError(RpcErrorStatus(0, u"x", u""), Abort, false, 0, false), conn_exception);
  EXPECT_EQ(std::ranges::count_if(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }), 0);
}

TEST_F(ErrorReportingTest, RepairIsAnnouncedOncePerLoggedInConnection) {
  connection->TriggerRepairEvent(CTZav); // no user: nothing
  EXPECT_TRUE(sink->dual.empty());
  LogIn();
  connection->m_State = Connected;
  connection->TriggerRepairEvent(CTZav);
  connection->TriggerRepairEvent(CTZav); // pending: only the state goes
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"Repair 0", u"StateChanged 0"}));
  connection->TriggerRepairEvent(CTNevo); // no monitoring connection
  EXPECT_EQ(sink->dual.size(), 2u);

  CComPtr<CComObject<CNevoLink>> nevo;
  ASSERT_EQ(zav::com::MakeObject<CNevoLink>(nevo), S_OK);
  connection->m_NevoConnection = nevo.get();
  connection->TriggerRepairEvent(CTNevo);
  EXPECT_TRUE(nevo->pending);
  EXPECT_EQ(sink->dual.back(), u"Repair 1");
  nevo->loggedIn = false;
  nevo->pending = false;
  connection->TriggerRepairEvent(CTNevo);
  EXPECT_FALSE(nevo->pending);
}

// A lost session is reported by every call that meets it (the poller's next
// round, a user's call): the user hears of it once, until the repair has run,
// and through the repair it asks for, not through an error besides it.
TEST_F(ErrorReportingTest, ALostSessionIsAnnouncedOnceUntilTheRepairRan) {
  const RpcErrorStatus ended(Restart, u"Sitzung beendet", u"");
  const auto lostTwice = [&] {
    for (int call = 0; call < 2; ++call)
      EXPECT_THROW(connection->CheckError(0, &ended, 364, true, None, FALSE, 0, FALSE), conn_exception);
  };
  LogIn();
  connection->m_State = Connected;
  lostTwice();
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"Repair 0", u"StateChanged 0"}));
  // A repair that failed clears the pending mark: the next loss is news again.
  LogIn();
  connection->m_State = Connected;
  connection->m_RepairPending = 0;
  sink->dual.clear();
  lostTwice();
  EXPECT_EQ(std::ranges::count(sink->dual, u"Repair 0"), 1);
  // Without a signed-in session no repair can follow: the error itself tells the user.
  connection->m_Connected = 0;
  connection->m_RepairPending = 0;
  sink->dual.clear();
  EXPECT_THROW(connection->CheckError(0, &ended, 364, true, None, FALSE, 0, FALSE), conn_exception);
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"ErrorCallback Sitzung beendet 4 0 0"}));
}

TEST_F(ErrorReportingTest, EventIdsCountToNinetyNineThousandNineHundredNinetyNineThenZero) {
  EXPECT_EQ(connection->NextEventId(), 1u);
  EXPECT_EQ(connection->NextEventId(), 2u);
  connection->m_EventCounter = 99998;
  EXPECT_EQ(connection->NextEventId(), 99999u);
  EXPECT_EQ(connection->NextEventId(), 0u);
  EXPECT_EQ(connection->NextEventId(), 1u);
}

TEST_F(ErrorReportingTest, YieldingMarksThePhaseAroundItsEvents) {
  std::vector<LONG> seen;
  sink->onEvent = [&] { seen.push_back(connection->m_Yielding); };
  connection->SetYielding(true);
  connection->SetYielding(false);
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"Yielding 1", u"Yielding 0"}));
  EXPECT_EQ(seen, (std::vector<LONG>{1, 1})); // cleared only after the events
  EXPECT_EQ(connection->m_Yielding, 0);
}

TEST_F(ErrorReportingTest, StateAndCompleteFollowTheOutermostOperation) {
  LogIn();
  connection->SetState(NotConnected); // unchanged: nothing
  EXPECT_TRUE(sink->dual.empty());
  LONG complete = 0;
  connection->get_m_Complete(&complete);
  EXPECT_EQ(complete, 1);
  connection->m_Connected = 1;
  connection->BeginOperation(false);
  connection->BeginOperation(false);
  connection->get_m_Complete(&complete);
  EXPECT_EQ(complete, 0);
  connection->EndOperation();
  connection->EndOperation();
  connection->EndOperation(); // nothing left to end
  connection->get_m_Complete(&complete);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(sink->dual, (std::vector<std::u16string>{u"StateChanged 2", u"StateChanged 1", u"Complete 0"}));
}

TEST_F(ErrorReportingTest, ErrorLinesGoToTheLog) {
  LogIn();
  connection->ReportError(RpcErrorStatus(0, u"Text", u"Detail"), ShowUser, false, 0, false);
  EXPECT_NE(LogText().find("zavnet: error(1): Text, Detail - Detail"), std::string::npos);
}

} // namespace
