// Password guessing, session-id guessing and log flooding: the counters that
// slow them, and hostile clients on other loopback addresses running while a
// normal client's sign-in and small calls still go through at once.
#include "BoundTransport.h"
#include "OtherAccount.h"
#include "ServerTestSupport.h"

#include "server/auth/AttemptLimiter.h"
#include "server/auth/SignInGuard.h"
#include "server/http/PeerIdentity.h"
#include "server/protocol/InProcessTransport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPromptly = std::chrono::seconds(2); // what "at once" means for a normal call here

// --- the counters ------------------------------------------------------------------
TEST(AttemptLimiterTest, FreeFailuresThenDoublingDelaysThenALockThatPasses) {
  CAttemptLimiter limiter(AttemptPolicy{2, 1, 4, 6, 100, 50, 10});
  const struct {
    std::int64_t now;
    std::int64_t wait; // the answer of Admit at that time
  } steps[] = {
      {0, 0}, {0, 0},       // two free failures
      {0, 0},               // the third goes ahead, then 1 s must pass
      {0, 1},               // refused, not counted
      {1, 0},               // then 2 s
      {2, 1}, {3, 0},       // then 4 s (the cap)
      {6, 1}, {7, 0},       // the sixth failure locks for 100 s
      {8, 99}, {106, 1}, {107, 0}, // the lock passes
  };
  for (const auto& step : steps) EXPECT_EQ(limiter.Admit("k", step.now).wait, step.wait) << "at " << step.now;
  EXPECT_EQ(limiter.Wait("other", 107), 0) << "keys count apart";
  EXPECT_EQ(limiter.Admit("quiet", 0).wait, 0);
  EXPECT_EQ(limiter.Admit("quiet", 0).wait, 0);
  EXPECT_EQ(limiter.Admit("quiet", 0).wait, 0);
  EXPECT_EQ(limiter.Wait("quiet", 50), 0) << "a key quiet for the forget time starts afresh";
  EXPECT_EQ(limiter.Admit("quiet", 50).failures, 1);
}

TEST(AttemptLimiterTest, SuccessesTakeTriesBackAndTheTableStaysBounded) {
  CAttemptLimiter limiter(AttemptPolicy{1, 10, 10, 3, 100, 100, 4});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(limiter.Admit("user", 0).wait, 0) << i;
    limiter.Succeeded("user");
  }
  for (int i = 0; i < 100; ++i) limiter.Admit("flood" + std::to_string(i), i);
  EXPECT_EQ(limiter.Admit("flood99", 100).failures, 2) << "the newest keys are kept";
  EXPECT_EQ(limiter.Admit("flood0", 100).failures, 1) << "the oldest made room";
  CAttemptLimiter afterwards(AttemptPolicy{1, 10, 10, 3, 100, 100, 4});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(afterwards.Check("good", 0).wait, 0) << "checks alone count nothing";
  afterwards.Fail("bad", 0);
  EXPECT_EQ(afterwards.Fail("bad", 0).wait, 10);
  EXPECT_EQ(afterwards.Check("bad", 1).wait, 9);
  CAttemptLimiter persistent(AttemptPolicy{1, 10, 10, 3, 100, 100, 4, true});
  persistent.Admit("k", 0);
  persistent.Admit("k", 0);
  EXPECT_TRUE(persistent.Admit("k", 1).locked) << "trying on while told to wait counts";
  EXPECT_TRUE(persistent.Locked("k", 50));
}

TEST(SignInGuardTest, AnAddressTheUserSignedInFromIsNotLockedOutByGuessesFromElsewhere) {
  SignInLimits limits;
  limits.perUser = AttemptPolicy{2, 60, 60, 4, 600, 600, 100};
  limits.perPeer = AttemptPolicy{100, 1, 1, 1000, 1, 1, 100};
  CSignInGuard guard(limits);
  ASSERT_EQ(guard.Admit("anna", "10.0.0.1", 0), 0);
  guard.Succeeded("anna", "10.0.0.1", 0);
  for (int i = 0; i < 6; ++i) guard.Admit("anna", "10.6.6." + std::to_string(i), 1);
  EXPECT_GT(guard.Admit("anna", "10.6.6.9", 2), 0) << "the guessed name must wait elsewhere";
  EXPECT_GT(guard.Admit("anna", "10.0.0.2", 2), 0);
  EXPECT_EQ(guard.Admit("anna", "10.0.0.1", 2), 0) << "but not where it signed in before";
  EXPECT_EQ(guard.Admit("bernd", "10.6.6.9", 2), 0) << "other users are not slowed";
}

TEST(SignInGuardTest, AnAddressOverItsLimitKeepsOutTheNamesThatFailedUntilManyNamesFailed) {
  SignInLimits limits;
  limits.perUser = AttemptPolicy{1000, 1, 1, 10000, 1, 1, 100}; // names alone are never slowed here
  limits.perPeer = AttemptPolicy{3, 60, 60, 6, 600, 600, 100, true};
  limits.namesPerPeer = AttemptPolicy{2, 600, 600, 3, 600, 600, 100};
  CSignInGuard guard(limits);
  const std::string here = "10.0.0.1";
  for (int i = 0; i < 8; ++i) guard.Admit("anna", here, 0); // anna is guessed until the address is over its limit
  const struct {
    std::string user, peer;
    bool admitted;
    bool succeeds; // the password was right
  } steps[] = {
      {"anna", here, false, false},       // the failed name is kept out
      {"bernd", here, true, true},        // a name that did not fail goes on
      {"anna", "10.0.0.2", true, false},  // the other address knows nothing of it
      {"carl", here, true, false},        // a second failing name,
      {"dora", here, true, false},        // and a third: now names are being guessed,
      {"emil", here, false, false},       // every name that did not sign in here is kept out,
      {"bernd", here, true, true},        // one that did goes on
  };
  for (const auto& step : steps) {
    const bool admitted = guard.Admit(step.user, step.peer, 1) == 0;
    EXPECT_EQ(admitted, step.admitted) << step.user << " from " << step.peer;
    if (admitted && step.succeeds) guard.Succeeded(step.user, step.peer, 1);
  }
}

// --- the same work for unknown and known names ---------------------------------------
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

TEST(SignInTimingTest, AnUnknownNameCostsTheSameWorkAsAWrongPassword) {
  TempHome home;
  CNewsStore store((home.Root() / "news.db").string());
  CUserDirectory users;
  users.Put(UserRecord{"anna", HashPassword("richtig", 20000), "", "Anna", "1", "G"});
  users.Put(UserRecord{"bernd", HashPassword("richtig", 20000), "", "Bernd", "1", "G"});
  CValueListCatalogue catalogue(":memory:");
  CServerLog log;
  CServerCore core(store, catalogue, users, ProtocolSettings{}, log);
  CProtocolEndpoint endpoint(core);
  COvLoginClient client(std::make_unique<CInProcessTransport>(endpoint, zav::rpc::RpcInterface::Login), nullptr);
  HttpParams params;
  params.host = u"127.0.0.1";
  ASSERT_EQ(client.OpenUtf16(params), 0);
  CMemPool pool;
  pool.Create(10000);
  CWireBuilder builder(pool);
  // Each in turn, on this thread: the handler runs here, so its CPU time is ours.
  auto cost = [&](const std::string& name) {
    wire::_CParamList* out = nullptr;
    wire::_CErrorStatus* status = nullptr;
    const double start = ThreadCpuMilliseconds();
    client.r_DoLogin(builder.ParamList({{"username", name}, {"password", "falsch"}, {"clientrsidlversion", "6.8.2"}}),
                     &out, &status);
    const double spent = ThreadCpuMilliseconds() - start;
    EXPECT_EQ(Utf8(status->Text1), "Benutzername oder Kennwort ist falsch.") << name;
    return spent;
  };
  std::vector<double> known, unknown;
  // Medians of five, within a factor of three: a skipped hash costs a
  // hundredth of one, while a busy machine's shared caches can make the same
  // work take twice as long from one call to the next.
  for (int i = 0; i < 5; ++i) {
    known.push_back(cost(i % 2 ? "anna" : "bernd"));
    unknown.push_back(cost("niemand" + std::to_string(i)));
  }
  std::sort(known.begin(), known.end());
  std::sort(unknown.begin(), unknown.end());
  EXPECT_GT(unknown[2], known[2] / 3) << "known " << known[2] << " ms, unknown " << unknown[2] << " ms";
  EXPECT_LT(unknown[2], known[2] * 3) << "known " << known[2] << " ms, unknown " << unknown[2] << " ms";
}

// --- hostile clients over the wire ---------------------------------------------------
// One thread per hostile address (127.0.0.2 and on), each running `body`
// with its number and address until it ends or is stopped.
struct Attackers {
  static constexpr int kAddresses = 4;
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  ~Attackers() { Stop(); }
  void Start(const std::function<void(int, const std::string&)>& body) {
    for (int a = 0; a < kAddresses; ++a) threads.emplace_back(body, a, "127.0.0." + std::to_string(a + 2));
  }
  void Join() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
  void Stop() {
    stop = true;
    Join();
  }
  void WaitForCalls(int n) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (calls < n && Clock::now() < deadline) std::this_thread::yield();
  }
};

std::string Status(const wire::_CErrorStatus* status) { return status ? Utf8(status->Text1) : "<no status>"; }

// The server's clock stands still from now on: what the guessers get is then
// independent of how fast this machine runs them. Set before any request.
void FreezeClock(CTestServer& server) {
  const std::int64_t now = server.Core().Now();
  server.Core().SetClock([now] { return now; });
}

TEST(HostileSignInTest, GuessersAreSlowedAndTheirLogIsBoundedWhileAUserSignsInAtOnce) {
  CTestServer server;
  FreezeClock(server);
  const int port = server.Server().MainPort();
  {
    CTestClient earlier(server);
    ASSERT_EQ(earlier.Login("demo", "geheim").code, 0);
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(earlier.reche.r_DoLogoutRe(earlier.session, &status), 0);
  }
  // Four addresses guess demo's password and long random names as fast as they can.
  Attackers attackers;
  std::atomic<int> checked[Attackers::kAddresses] = {};
  attackers.Start([&](int a, const std::string& local) {
    auto login = BoundClient<COvLoginClient>(local, port, kLoginPath);
    CMemPool pool;
    pool.Create(100000);
    CWireBuilder builder(pool);
    std::mt19937 random(a);
    for (int i = 0; !attackers.stop && i < 400; ++i) {
      const std::string name = i % 2 ? "demo" : std::string(10000, 'a') + std::to_string(random());
      wire::_CParamList* out = nullptr;
      wire::_CErrorStatus* status = nullptr;
      login->r_DoLogin(builder.ParamList({{"username", name},
                                          {"password", "rate" + std::to_string(i)},
                                          {"clientrsidlversion", "6.8.2"}}),
                       &out, &status);
      if (Status(status) == "Benutzername oder Kennwort ist falsch.") ++checked[a];
      ++attackers.calls;
      pool.Reset();
    }
  });
  attackers.WaitForCalls(100);
  CTestClient user(server);
  const auto start = Clock::now();
  const CallResult signIn = user.Login("demo", "geheim");
  const auto took = Clock::now() - start;
  attackers.Stop();

  EXPECT_EQ(signIn.code, 0) << signIn.text;
  EXPECT_FALSE(user.values["sessionid"].empty());
  EXPECT_LT(took, kPromptly);
  const SignInLimits limits;
  // Beyond the address's free tries, each name that has not failed from it
  // has one, until many names have.
  for (int a = 0; a < Attackers::kAddresses; ++a)
    EXPECT_LE(checked[a].load(), limits.perPeer.freeFailures + 1 + limits.namesPerPeer.lockAfter)
        << "passwords checked for address " << a;
  const std::string log = server.Log();
  EXPECT_LT(log.size(), 64u * 1024u) << "names are cut and each address's lines are limited";
  EXPECT_NE(log.find("left out"), std::string::npos);
  EXPECT_EQ(log.find(std::string(100, 'a')), std::string::npos);
}

// All local users sign in from 127.0.0.1: one of them guessing a name's
// password must not lock the others out.
TEST(HostileSignInTest, GuessingOneNameLocksThatNameNotItsAddress) {
  CTestServer server;
  FreezeClock(server);
  {
    CTestClient earlier(server); // demo has signed in from here before: its guesses are not slowed by name
    ASSERT_EQ(earlier.Login("demo", "geheim").code, 0);
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(earlier.reche.r_DoLogoutRe(earlier.session, &status), 0);
  }
  CTestClient guesser(server);
  const SignInLimits limits;
  for (int i = 0; i < limits.perPeer.lockAfter + 10; ++i) guesser.Login("demo", "rate" + std::to_string(i));
  EXPECT_NE(guesser.Login("demo", "geheim").code, 0) << "the guessed name stays locked";
  CTestClient colleague(server);
  const CallResult signIn = colleague.Login("soon", "bald");
  EXPECT_EQ(signIn.code, 0) << signIn.text;
  EXPECT_FALSE(colleague.values["sessionid"].empty());
  // A guesser going through names keeps out every name that did not sign in here.
  for (int i = 0; i < limits.namesPerPeer.lockAfter; ++i) guesser.Login("name" + std::to_string(i), "rate");
  EXPECT_NE(CTestClient(server).Login("expired", "alt").text.find("Zu viele"), std::string::npos);
}

TEST(HostileSessionTest, IdGuessersAreCutOffWhileASignedInClientIsServedAtOnce) {
  CTestServer server;
  FreezeClock(server);
  const int port = server.Server().ResearchPort();
  CTestClient user(server);
  ASSERT_EQ(user.Login("demo", "geheim").code, 0);

  Attackers attackers;
  std::atomic<int> answered[Attackers::kAddresses] = {};
  std::atomic<bool> cut[Attackers::kAddresses] = {};
  attackers.Start([&](int a, const std::string& local) {
    auto reche = BoundClient<COvRecheClient>(local, port, kLoginPath);
    std::mt19937 random(a);
    for (int i = 0; !attackers.stop && i < 2000; ++i) {
      wire::_CErrorStatus* status = nullptr;
      char16_t* config = nullptr;
      const int rc = reche->r_GetServerConfigInfo(static_cast<DWORD>(random()), &config, &status);
      ++attackers.calls;
      if (rc != 0) {
        cut[a] = true; // no answer: the address is cut off
        break;
      }
      if (status && status->Code == 4) ++answered[a];
    }
  });
  attackers.WaitForCalls(50);
  for (int i = 0; i < 10; ++i) {
    wire::_CErrorStatus* status = nullptr;
    char16_t* config = nullptr;
    const auto start = Clock::now();
    ASSERT_EQ(user.reche.r_GetServerConfigInfo(user.session, &config, &status), 0);
    EXPECT_LT(Clock::now() - start, kPromptly);
    EXPECT_EQ(status->Code, 0) << Status(status);
  }
  attackers.Join();

  const SecuritySettings settings;
  for (int a = 0; a < Attackers::kAddresses; ++a) {
    EXPECT_TRUE(cut[a]) << "address " << a;
    EXPECT_LE(answered[a].load(), settings.sessionMisses.freeFailures + 1) << "ids looked up for address " << a;
  }
  EXPECT_NE(server.Log().find("the address is cut off"), std::string::npos);
}

// On loopback every local user shares 127.0.0.1: ids guessed from there cut
// off the guesses, never the calls of the sessions signed in from there.
TEST(HostileSessionTest, GuessesFromTheUsersOwnAddressCutOffOnlyTheGuesses) {
  CTestServer server;
  FreezeClock(server);
  CTestClient user(server);
  ASSERT_EQ(user.Login("demo", "geheim").code, 0);
  auto guesser = BoundClient<COvRecheClient>("127.0.0.1", server.Server().ResearchPort(), kLoginPath);
  const SecuritySettings settings;
  std::mt19937 random(11);
  auto guess = [&] {
    DWORD id = 0;
    while (id == 0 || id == user.session) id = static_cast<DWORD>(random());
    wire::_CErrorStatus* status = nullptr;
    char16_t* config = nullptr;
    return guesser->r_GetServerConfigInfo(id, &config, &status) == 0; // false: no answer
  };
  auto userServed = [&](const std::string& when) {
    wire::_CErrorStatus* status = nullptr;
    char16_t* config = nullptr;
    ASSERT_EQ(user.reche.r_GetServerConfigInfo(user.session, &config, &status), 0) << when;
    EXPECT_EQ(status->Code, 0) << when << ": " << Status(status);
    const SearchResult search = Search(user, "Bahn");
    EXPECT_EQ(search.status.code, 0) << when << ": " << search.status.text;
    EXPECT_GT(search.count, 0u) << when;
  };
  int guesses = 0;
  while (guesses < settings.sessionMisses.freeFailures + 2 && guess()) ++guesses;
  userServed("while the address's unknown ids must wait");
  while (guesses < settings.sessionMisses.lockAfter + 10 && guess()) ++guesses;
  EXPECT_LT(guesses, settings.sessionMisses.lockAfter + 10) << "the guesses are cut off";
  EXPECT_FALSE(guess()) << "and stay cut off";
  userServed("while the address's unknown ids are cut off");
  EXPECT_NE(server.Log().find("the address is cut off"), std::string::npos);
}

// Local users are told apart by the account the kernel names as the owner of
// the client's socket.
TEST(PeerIdentityTest, AClientOnThisMachineIsKnownByItsAccount) {
  auto accountOfNewConnection = [] {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), size), 0);
    const int served = accept(listener, nullptr, nullptr);
    const std::optional<uid_t> account = LocalPeerAccount(served);
    for (const int fd : {served, client, listener}) close(fd);
    return account;
  };
  EXPECT_EQ(accountOfNewConnection(), std::optional<uid_t>(geteuid()));
  CTestServer server;
  CTestClient user(server);
  ASSERT_EQ(user.Login("demo", "geheim").code, 0);
  EXPECT_NE(server.Log().find("logged in (127.0.0.1 uid " + std::to_string(geteuid()) + ")"), std::string::npos)
      << server.Log();
  std::optional<uid_t> other;
  if (!RunAsOtherAccount(kOtherAccount, [&] { other = accountOfNewConnection(); }))
    GTEST_SKIP() << "another account's sockets need the right to change the file-system user id (root)";
  EXPECT_EQ(other, std::optional<uid_t>(kOtherAccount));
}

TEST(SessionAddressTest, ASessionServesTheAddressItSignedInFromUnlessAnyIsAllowed) {
  for (const bool keepAddress : {true, false}) {
    CTestServer server(false, [&](ServerOptions& o) { o.security.sessionsKeepAddress = keepAddress; });
    CTestClient user(server);
    ASSERT_EQ(user.Login("demo", "geheim").code, 0);
    auto elsewhere = BoundClient<COvRecheClient>("127.0.0.9", server.Server().ResearchPort(), kLoginPath);
    wire::_CErrorStatus* status = nullptr;
    char16_t* config = nullptr;
    ASSERT_EQ(elsewhere->r_GetServerConfigInfo(user.session, &config, &status), 0);
    EXPECT_EQ(status->Code, keepAddress ? 4 : 0) << keepAddress;
    EXPECT_EQ(server.Log().find("used from another address") != std::string::npos, keepAddress);
    ASSERT_EQ(user.reche.r_GetServerConfigInfo(user.session, &config, &status), 0);
    EXPECT_EQ(status->Code, 0) << "the session itself goes on";
  }
}

} // namespace
