// Connect through every row of its outcome table against the protocol server
// over loopback HTTP and HTTPS, and DisConnect ending poller and session.
#include "SignInTestSupport.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"

using namespace signintest;
using zavtest::CTestServer;

namespace {

std::u16string Res(UINT id) { return zavnet::LoadResString(id).str(); }

class ConnectTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Tls() const { return GetParam(); }
};

TEST_P(ConnectTest, LogsInPollsTheResearchPortAndLogsOutWithoutLeavingAThread) {
  CTestServer server(Tls());
  const std::size_t threadsBefore = ClientThreadCount();
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(s.State(), Connected);
  EXPECT_EQ(r.doUpdate, 0);
  ASSERT_TRUE(r.user);
  CComBSTR name;
  ASSERT_EQ(r.user->get_m_Username(&name), S_OK);
  EXPECT_EQ(std::u16string(zav::com::BstrView(name)), u"demo");
  EXPECT_TRUE(s.Saw(u"StateChanged 1"));
  EXPECT_TRUE(s.Saw(u"Information 0 " + Res(477)));
  EXPECT_FALSE(s.Saw(u"ErrorCallback"));
  ASSERT_TRUE(s.connection->m_MemoryCache);
  // The persistent cache costs the sign-in nothing: made at its first use.
  const std::string cacheIndex = std::string(std::getenv("XDG_CACHE_HOME")) + "/ZAV60/ZAVCache/demo/cache.zav";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cacheIndex).parent_path()));
  ASSERT_TRUE(s.connection->PersistentCache());
  EXPECT_TRUE(std::filesystem::exists(cacheIndex)) << "the message caches live in the user's cache folder";
  ASSERT_TRUE(s.connection->SucheAlarm());
  EXPECT_NE(s.connection->m_SessionId, 0u);
  EXPECT_EQ(s.connection->m_RechBinding.port, server.Server().ResearchPort());
  EXPECT_EQ(s.connection->m_RealUsername, u"demo");
  LONG agency = 0;
  s.connection->get_m_AgenturenErlaubt(&agency);
  EXPECT_EQ(agency, 1) << "permissions of r_GetUserInfo applied";
  LONG customer = 0;
  ASSERT_EQ(s.connection->GetKundenNummer(&customer), S_OK);
  EXPECT_EQ(customer, 4711) << "the customer number of the login reply";
  // The poller's first r_PollingEvent goes to the research port.
  COvClient& poller = s.connection->m_Clients.research[CConnection::kPollerClient]->Client();
  EXPECT_TRUE(WaitFor([&] { return poller.CallCount() >= 1; }));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);

  ErrorLevel level = Fatal;
  ASSERT_EQ(s.connection->DisConnect(&level), S_OK);
  EXPECT_EQ(level, None);
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_EQ(s.connection->m_SessionId, 0u);
  EXPECT_TRUE(s.connection->m_Hosts.empty());
  EXPECT_TRUE(s.Saw(u"Information 0 " + Res(476)));
  EXPECT_EQ(server.Core().Sessions().Size(), 0u) << "the server holds no session";
  EXPECT_FALSE(s.connection->m_PollerInUse) << "the poller has stopped";
  EXPECT_FALSE(s.connection->PersistentCache()) << "no message cache outside a login";
  s.connection.Release();
  EXPECT_EQ(ClientThreadCount(), threadsBefore) << "no thread of the connection is left";
  // The connections the client keeps for a later sign-in hold no server thread.
  EXPECT_TRUE(WaitFor([] { return ServerConnectionThreads() == 0; })) << ServerConnectionThreads();
}

TEST_P(ConnectTest, TheGlobalsClientTalksToTheChosenHostAfterTheLogin) {
  // The connection is created before any host is chosen; the login must still
  // reach the globals interface of the host it chose.
  CTestServer server(Tls());
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CDIBitmap logo;
  CString path;
  EXPECT_TRUE(s.connection->Resources().GetBinaryResource(u"TOOLBARICONS", u"logo.png", &logo, path, false));
  EXPECT_FALSE(s.Logged(u"Object is not initialized"));
}

TEST_P(ConnectTest, ReleasingALoggedInConnectionLogsItsSessionOut) {
  CTestServer server(Tls());
  const std::size_t threadsBefore = ClientThreadCount();
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  ASSERT_EQ(server.Core().Sessions().Size(), 1u);
  s.connection.Release(); // the program ends without DisConnect
  EXPECT_EQ(server.Core().Sessions().Size(), 0u) << "the destructor logs the session out";
  EXPECT_EQ(ClientThreadCount(), threadsBefore);
  EXPECT_TRUE(WaitFor([] { return ServerConnectionThreads() == 0; })) << ServerConnectionThreads();
}

// The sign-out has the server close the connections the client keeps for a
// later sign-in: the next sign-in's research calls find them closed and
// connect anew.
TEST_P(ConnectTest, ASignInAfterASignOutReachesTheResearchPortAgain) {
  CTestServer server(Tls());
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  ErrorLevel level = Fatal;
  ASSERT_EQ(s.connection->DisConnect(&level), S_OK);
  ASSERT_TRUE(WaitFor([] { return ServerConnectionThreads() == 0; }));
  const std::int64_t userInfos = server.Core().Counters().Calls("r_GetUserInfo");
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(s.State(), Connected);
  EXPECT_GT(server.Core().Counters().Calls("r_GetUserInfo"), userInfos) << "the sign-in's research call was answered";
  COvClient& poller = s.connection->m_Clients.research[CConnection::kPollerClient]->Client();
  EXPECT_TRUE(WaitFor([&] { return poller.CallCount() >= 1; }));
  EXPECT_FALSE(s.Saw(u"ErrorCallback"));
}

TEST_P(ConnectTest, AConnectWhileLoggedInAnswersStopOpAndChangesNothing) {
  CTestServer server(Tls());
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  const ULONG session = s.connection->m_SessionId;
  const ConnectResult again = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(again.level, StopOp);
  EXPECT_TRUE(again.user);
  EXPECT_EQ(s.State(), Connected);
  EXPECT_EQ(s.connection->m_SessionId, session);
}

TEST_P(ConnectTest, AnExpiredPasswordLeavesThePasswordStateWithoutSession) {
  CTestServer server(Tls());
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"expired", u"alt");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(s.State(), Password);
  EXPECT_TRUE(r.user);
  EXPECT_EQ(s.connection->m_Connected, 0);
  // The next Connect first logs out (no server call from this state) and logs in again.
  s.answerNo.clear();
  const ConnectResult next = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(next.level, None);
  EXPECT_EQ(s.State(), Connected);
}

TEST_P(ConnectTest, APasswordThatExpiresSoonAsksAndYesKeepsTheSessionForTheChange) {
  CTestServer server(Tls());
  CSignIn yes(server);
  const ConnectResult r = yes.Connect(u"soon", u"bald");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(yes.State(), Password);
  EXPECT_EQ(yes.connection->m_Connected, 1) << "logged in for the password change";
  const std::u16string question = CString::Formatted(Res(281).c_str(), 3).str();
  EXPECT_TRUE(yes.Saw(u"ErrorCallback " + question + u" 2"));
  ErrorLevel level = None;
  yes.connection->DisConnect(&level);
  EXPECT_EQ(server.Core().Sessions().Size(), 1u) << "a logout from Password makes no server call";

  CTestServer other(Tls());
  CSignIn no(other);
  no.answerNo = question;
  const ConnectResult declined = no.Connect(u"soon", u"bald");
  EXPECT_EQ(declined.level, Ask);
  EXPECT_EQ(no.State(), Connected);
}

TEST_P(ConnectTest, AnUpdateRequiredReturnsDoUpdateAndTheUrl) {
  CTestServer server(Tls(), [](zav::server::ServerOptions& o) {
    o.protocol.minimumClientVersion = "999.0";
    o.protocol.updateUrl = "https://localhost/zav/setup";
  });
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.doUpdate, 1);
  EXPECT_EQ(r.updateUrl, u"https://localhost/zav/setup");
  EXPECT_FALSE(r.user);
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_EQ(server.Core().Sessions().Size(), 0u);

  // Declining the update: no update, no login.
  CSignIn declined(server);
  declined.answerNo = u" 2 1 0"; // any Ask question
  const ConnectResult no = declined.Connect(u"demo", u"geheim");
  EXPECT_EQ(no.doUpdate, 0);
  EXPECT_EQ(declined.State(), NotConnected);
}

TEST_P(ConnectTest, ARefusedLoginFailsRemembersTheHostAndDoesNotClaimNoServer) {
  CTestServer server(Tls());
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"demo", u"falsch");
  EXPECT_EQ(r.level, None);
  EXPECT_FALSE(r.user);
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_TRUE(s.Saw(u"Information 0 " + Res(476)));
  EXPECT_FALSE(s.Saw(Res(200))) << "the server answered";
  ASSERT_EQ(s.connection->m_FailedHosts.size(), 1u);
  EXPECT_EQ(s.connection->m_FailedHosts[0], u"127.0.0.1");
  EXPECT_EQ(s.connection->m_ThreadHandler.GetCount(), 0u);
}

TEST_P(ConnectTest, AServerThatCannotBeReachedGivesMessage200) {
  CTestServer server(Tls());
  server.Core().Faults().Set({zav::server::FaultKind::CloseConnection, "", 0, "", 0});
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_TRUE(s.Saw(u"ErrorCallback " + Res(200) + u" 7 1 0"));
  EXPECT_EQ(s.connection->m_FailedHosts.size(), 1u);
}

TEST_P(ConnectTest, AMalformedBindingIsReportedAndEndsTheLogin) {
  CTestServer server(Tls(), [](zav::server::ServerOptions& o) { o.researchHost = std::string(79, 'h'); });
  CSignIn s(server);
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_FALSE(r.user);
  EXPECT_TRUE(s.Logged(Res(293) + u", " + std::u16string(RpcErrorText(18)))) << "Fatal: logged, no event";
  EXPECT_EQ(s.connection->m_ThreadHandler.GetCount(), 0u) << "no poller after a failed login";
}

TEST_P(ConnectTest, AnOldSessionElsewhereIsEndedWhenTheUserAgrees) {
  CTestServer server(Tls());
  CSignIn first(server);
  ASSERT_EQ(first.Connect(u"demo", u"geheim").level, None);
  CSignIn second(server);
  const ConnectResult r = second.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(second.State(), Connected);
  // The server's notice is told once, as the question (level Ask), not as an information before it.
  std::vector<std::u16string> told;
  for (const auto& line : second.sink->dual)
    if (line.rfind(u"ErrorCallback ", 0) == 0) told.push_back(line);
  EXPECT_EQ(told, std::vector<std::u16string>{u"ErrorCallback Sie sind bereits an einer anderen Stelle angemeldet. Soll "
                                              u"die andere Sitzung beendet werden? 2 1 0"});
  EXPECT_EQ(second.connection->m_LoginTries, 0);
  EXPECT_EQ(server.Core().Sessions().Size(), 1u) << "the other session was ended";

  // Declining ends the login without message 197.
  CSignIn third(server);
  third.answerNo = u" 2 1 0";
  third.Connect(u"demo", u"geheim");
  EXPECT_EQ(third.State(), NotConnected);
  EXPECT_FALSE(third.Saw(Res(197)));
}

TEST(SessionStartupTest, TheServerConfigurationIsFetchedOnlyWhenItsSwitchIsOn) {
  CTestServer server;
  for (const bool on : {false, true}) {
    CSignIn s(server, {}, "", on ? "SERVERCONFIGLOG=1\n" : "");
    ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
    EXPECT_EQ(s.Logged(u"start r_GetServerConfigInfo"), on);
    EXPECT_TRUE(s.Logged(u"start r_GetUserInfo"));
  }
}

// The alarm search is made only for a user who wants alarms.
TEST(SessionStartupTest, AUserWhoWantsNoAlarmsIsSignedInWithoutAnAlarmSearch) {
  CTestServer server;
  for (const bool wanted : {false, true}) {
    SCOPED_TRACE(wanted ? "alarms wanted" : "no alarms");
    CSignIn s(server, {}, wanted ? "" : "[ZAV]\nWANTALARM=0\n");
    const ConnectResult r = s.Connect(u"demo", u"geheim");
    EXPECT_EQ(s.State(), Connected);
    EXPECT_EQ(r.level, None);
    EXPECT_EQ(s.connection->SucheAlarm() != nullptr, wanted);
    EXPECT_EQ(s.Logged(u"start r_CreateRechercheAlarm"), wanted) << "no alarm the client would not poll";
  }
}

// The Kiv edition asks for its own source bundles by its own names and codes;
// the sign-in must find them and report no conversion error.
TEST(SessionStartupTest, TheKivEditionSignsInWithItsOwnSourceBundles) {
  CTestServer server;
  CSignIn s(server, {}, "[USERTYPE]\nSESSIONTYPE=KIV\n");
  const ConnectResult r = s.Connect(u"demo", u"geheim");
  EXPECT_EQ(r.level, None);
  EXPECT_EQ(s.State(), Connected);
  EXPECT_FALSE(s.Saw(Res(309)));
  EXPECT_FALSE(s.Saw(u"ErrorCallback"));
  EXPECT_EQ(s.connection->m_ClientName, u"KIV");
}

// A fatal answer while the session starts ends the sign-in with its message;
// repair belongs to an established session.
TEST(SessionStartupTest, AFatalErrorEndsTheSignInWithItsMessageAndNoRepair) {
  for (const std::uint16_t code : {std::uint16_t{Restart}, std::uint16_t{Fatal}}) {
    SCOPED_TRACE(code);
    CTestServer server;
    server.Core().Faults().Set({zav::server::FaultKind::Status, "r_GetUserInfo", code, "Benutzerdaten gesperrt", 0});
    CSignIn s(server);
    const ConnectResult r = s.Connect(u"demo", u"geheim");
    EXPECT_EQ(s.State(), NotConnected);
    EXPECT_FALSE(r.user);
    EXPECT_FALSE(s.Saw(u"Repair"));
    const auto told = std::ranges::count(s.sink->dual, u"ErrorCallback Benutzerdaten gesperrt " +
                                                           std::u16string(1, u'0' + code) + u" 1 0");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(s.Saw(Res(200))) << "the server was reached";
    EXPECT_FALSE(s.connection->m_PollerInUse) << "the poller has stopped";
  }
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, ConnectTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST(DisConnectTest, APollHeldByTheServerIsCancelledSoTheSignOutEndsBeforeItsAnswer) {
  CTestServer server(false, [](zav::server::ServerOptions& o) {
    o.limits.threads = 4;
    o.protocol.pollingIntervalSeconds = 1;
  });
  CSignIn s(server);
  const std::size_t threadsBefore = ClientThreadCount();
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  // The next poll is held far longer than any wait of the sign-out; the
  // server counts it as it comes in, before its answer is held back. The
  // poller holds the poll-event list across that call, and giving the alarm
  // search back changes the list.
  constexpr unsigned kHoldMs = 30000;
  server.Core().Faults().Set({zav::server::FaultKind::Slow, "r_PollingEvent", 0, "", kHoldMs});
  const std::int64_t polls = server.Core().Counters().Calls("r_PollingEvent");
  ASSERT_TRUE(WaitFor([&] { return server.Core().Counters().Calls("r_PollingEvent") > polls; }));
  const auto held = std::chrono::steady_clock::now();
  ErrorLevel level = None;
  ASSERT_EQ(s.connection->DisConnect(&level), S_OK);
  EXPECT_LT(std::chrono::steady_clock::now(), held + std::chrono::milliseconds(kHoldMs)) << "the sign-out waited for the held poll";
  EXPECT_EQ(s.State(), NotConnected);
  EXPECT_FALSE(s.Saw(u"ErrorCallback"));
  EXPECT_FALSE(s.connection->m_PollerInUse) << "the poller ended with DisConnect";
  EXPECT_LE(ClientThreadCount(), threadsBefore + 1) << "only the poller's parked thread is left";
  server.Core().Faults().Clear();
  s.connection.Release();
  EXPECT_LE(ClientThreadCount(), threadsBefore);
  // The held call's connection thread ends with its connection, not with its delay.
  EXPECT_TRUE(WaitFor([] { return ServerConnectionThreads() == 0; })) << ServerConnectionThreads();
}

TEST(DisConnectTest, TheConnectionEndsWhenTheProgramLetsGoOfItDuringAnEventItsPollerRaised) {
  CTestServer server(false, [](zav::server::ServerOptions& o) { o.protocol.pollingIntervalSeconds = 1; });
  const long before = CZavConnection::Live();
  std::mutex mutex;
  std::condition_variable changed;
  bool inEvent = false, letGo = false;
  {
    CSignIn s(server);
    ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
    // The poller announces a folder sent to the user; the sink holds its
    // event until the program has let go of the connection.
    s.sink->onLine = [&](const std::u16string& line) {
      if (line.rfind(u"AblageReceived", 0) != 0) return;
      std::unique_lock lock(mutex);
      inEvent = true;
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(10), [&] { return letGo; });
    };
    zav::server::CUserDataStore& folders = server.Server().UserData();
    ASSERT_TRUE(folders.CreateFolder("kollege", "Presse"));
    ASSERT_EQ(folders.SendFolder(folders.Folder("kollege", "Presse")->id, {"demo"}, "").outcome,
              zav::server::CUserDataStore::Sending::Sent);
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inEvent; }));
    }
    s.connection.Release(); // the event's own hold is the last one now
    {
      std::lock_guard lock(mutex);
      letGo = true;
    }
    changed.notify_all();
    EXPECT_TRUE(WaitFor([&] { return CZavConnection::Live() == before; })) << "the end waits for its own poller";
    s.sink->onLine = nullptr;
  }
}

TEST(SignInTrustTest, ACaFileTakenFromTheSettingsIsTrustedNoLongerOnceItIsRemoved) {
  CTestServer server(true);
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  ASSERT_EQ(s.State(), Connected) << "the server's certificate is trusted through the CA file";
  ErrorLevel level = None;
  ASSERT_EQ(s.connection->DisConnect(&level), S_OK);
  // The same user takes the private CA file out of the settings: the next
  // sign-in trusts only what the system trusts, and so refuses this server.
  std::string ini = zavtest::ReadFile(s.sandbox.IniPath());
  const std::size_t line = ini.find("CAFILE=");
  ASSERT_NE(line, std::string::npos);
  ini.erase(line, ini.find('\n', line) + 1 - line);
  s.sandbox.WriteIni(ini);
  s.Connect(u"demo", u"geheim");
  EXPECT_NE(s.State(), Connected) << "a CA file no longer in the settings was still trusted";
}

} // namespace
