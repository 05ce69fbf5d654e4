// Every login variant the client must handle, the session check of the research
// interface, and every fault switch, provoked over the real wire.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include "server/UserCommands.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/UpdatePackage.h"
#include "RawHttpClient.h"

#include <chrono>
#include <filesystem>
#include <sstream>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

// Each row signs in over a client of its own, so no row sees the values of an earlier one. Two
// results are kept apart throughout: rc tells whether the call got through on the wire and is 0
// even for a refusal, while code is the server's verdict in the status.
TEST(LoginVariantsTest, WrongPasswordExpiredOldSessionAndRefusedVersion) {
  CTestServer server;
  const struct {
    const char* user;
    const char* password;
    const char* rsidl;
    std::uint16_t code;
    const char* passwordValid; // nullptr: no session expected
  } cases[] = {
      {"demo", "falsch", "6.8.2", 3, nullptr},    // wrong password: the login ends
      {"niemand", "geheim", "6.8.2", 3, nullptr}, // unknown user: the same answer
      {"expired", "alt", "6.8.2", 2, "0"},        // expired password: Ask, days left 0
      {"demo", "geheim", "6.8.1", 3, nullptr},    // refused interface version
      {"soon", "bald", "6.8.2", 0, "3"},          // expires in three days: a warning on the client
  };
  for (const auto& c : cases) {
    CTestClient client(server);
    // The third argument is the binding of an old session to end, left out of play here; the
    // fourth is the interface version, which alone makes the row with 6.8.1 fail although its user
    // and password are right.
    const CallResult r = client.Login(c.user, c.password, "", c.rsidl);
    EXPECT_EQ(r.rc, 0) << c.user;
    EXPECT_EQ(r.code, c.code) << c.user;
    if (c.code != 0) {
      EXPECT_FALSE(r.text.empty()) << c.user;
    }
    // The days left are checked apart from the session below: the expired row has code 2 and
    // therefore no session id, yet its answer must still carry passwordvalid.
    if (c.passwordValid) {
      EXPECT_EQ(client.values["passwordvalid"], c.passwordValid) << c.user;
    }
    EXPECT_EQ(client.values.count("sessionid") != 0, c.code == 0) << c.user;
  }
}

// A second login of the same user is a dialogue of several calls. The first answer names the
// running session's binding and gives no session; a login that repeats exactly this binding ends
// the old session and opens a new one. The first client learns of it at its next research call.
TEST(LoginVariantsTest, AnOldSessionIsReportedAndEndedOnlyWithItsBinding) {
  CTestServer server;
  CTestClient first(server);
  ASSERT_EQ(first.Login("demo", "geheim").code, 0);

  CTestClient second(server);
  const CallResult again = second.Login("demo", "geheim");
  // Code 0 does not mean signed in here. The answer has a text and the old binding but no
  // sessionid, so a caller must look for the session id before it goes on to the research
  // interface.
  EXPECT_EQ(again.code, 0);
  EXPECT_FALSE(again.text.empty());
  const std::string old = second.values["oldrechbinding"];
  EXPECT_EQ(old.substr(0, 8), "uvo_tcp:");
  EXPECT_EQ(second.values.count("sessionid"), 0u);

  // One character too many makes the binding a wrong one. The code is 0 as before, so the missing
  // session id is the sign that nothing was ended, and the right binding must still work in the
  // next call.
  EXPECT_EQ(second.Login("demo", "geheim", old + "x").code, 0);
  EXPECT_EQ(second.values.count("sessionid"), 0u) << "a wrong binding ends nothing";
  ASSERT_EQ(second.Login("demo", "geheim", old).code, 0);
  EXPECT_FALSE(second.values["sessionid"].empty());

  // The first session is gone: its calls get the "session lost" level.
  wire::_CErrorStatus* status = nullptr;
  char16_t* config = nullptr;
  // The call itself succeeds with rc 0 for both clients; the lost session shows in the status code
  // alone. Asking with both sessions proves that the takeover ended the first and left the second
  // alive.
  ASSERT_EQ(first.reche.r_GetServerConfigInfo(first.session, &config, &status), 0);
  EXPECT_EQ(status->Code, 4);
  ASSERT_EQ(second.reche.r_GetServerConfigInfo(second.session, &config, &status), 0);
  EXPECT_EQ(status->Code, 0);
}

// The server is never restarted in this test: it has to notice three states of its user file,
// namely a user added, the same user removed and a file that is not a user file at all. The log is
// read at the end because the last state must change nothing a login could show.
TEST(UserFileTest, ARunningServerFollowsTheUserFile) {
  CTestServer server;
  CommandLine line;
  // The command works on the very file the running server was started with. That shared file is
  // the link between the two here; the command is given no port or server object.
  line.options.usersPath = server.UsersPath();
  line.options.hashIterations = 1000;
  CTestClient newcomer(server);
  EXPECT_EQ(newcomer.Login("neu", "Anfang-1").code, 3) << "not in the file yet";
  line.addUser = "neu";
  std::istringstream password("Anfang-1\n");
  std::ostringstream out;
  ASSERT_EQ(AddUserCommand(line, password, -1, out), 0) << out.str();
  ASSERT_EQ(newcomer.Login("neu", "Anfang-1").code, 0) << "added while the server runs";

  // Taken out of the file: the next look at it ends the user's session.
  CUserDirectory users = CUserDirectory::Load(line.options.usersPath);
  // The directory is rebuilt without the one user and saved over the old file, so the other users
  // keep their records and hashes and can still sign in below.
  CUserDirectory without;
  for (const auto& [name, user] : users.Users())
    if (name != "neu") without.Put(user);
  without.Save(line.options.usersPath);
  // Another user's login stands between the save and the check, giving the server an occasion to
  // look at the file again. The newcomer's session, opened while the user existed, must then
  // answer with code 4 like any ended session.
  CTestClient other(server);
  ASSERT_EQ(other.Login("demo", "geheim").code, 0);
  wire::_CErrorStatus* status = nullptr;
  char16_t* config = nullptr;
  ASSERT_EQ(newcomer.reche.r_GetServerConfigInfo(newcomer.session, &config, &status), 0);
  EXPECT_EQ(status->Code, 4);

  // A file that cannot be read leaves the users as they were.
  zavtest::WriteFile(line.options.usersPath, "kaputt\n");
  CTestClient third(server);
  // This user is no longer in the file, which now holds one meaningless line, so the login can
  // succeed only from the users the server kept in memory.
  EXPECT_EQ(third.Login("soon", "bald").code, 0);
  // The successful login alone would also fit a server that had not looked at the file yet. The
  // log line proves that the broken file was read and rejected.
  EXPECT_NE(server.Log().find("the users stay as they were"), std::string::npos);
}

TEST(PasswordChangeTest, TheOldPasswordMustMatchAndTheNewHashGoesIntoTheFile) {
  CTestServer server;
  CTestClient c(server);
  // Sends one password change and folds the transport result and the status into one CallResult.
  // No login comes first: the user is identified by the name and old password in the parameters,
  // which is how an expired user, who gets no session, can still change the password.
  auto change = [&](const std::string& user, const std::string& old, const std::string& fresh) {
    wire::_CParamList* out = nullptr;
    wire::_CErrorStatus* status = nullptr;
    const int rc = c.login.r_ChangePwd(
        c.Params({{"username", user}, {"oldpassword", old}, {"newpassword", fresh}, {"usernameprefix", ""}}), &out,
        &status);
    return Result(rc, status);
  };
  // A wrong old password and an unknown user get the same code, as they do at the login, so the
  // answer does not tell whether the name exists.
  EXPECT_EQ(change("demo", "falsch", "neu-1").code, 3);
  EXPECT_EQ(change("niemand", "geheim", "neu-1").code, 3);
  EXPECT_EQ(change("demo", "geheim", "").code, 1) << "an empty password is refused";
  EXPECT_EQ(change("expired", "alt", "neu-2").code, 0);
  // The expired user's new password has no end, in the file as in the server.
  const auto stored = CUserDirectory::Load(server.UsersPath()).Find("expired");
  // The record is loaded afresh from the file, so these checks cover what a later start would
  // read. The login after them covers the running server: the same user who got code 2 for the
  // expired password now gets 0.
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->validUntil.empty());
  EXPECT_TRUE(VerifyPassword("neu-2", stored->passwordHash));
  EXPECT_EQ(HashIterations(stored->passwordHash), 1000);
  EXPECT_EQ(c.Login("expired", "neu-2").code, 0);
  // Wrong old passwords count like failed sign-ins (three without a wait).
  for (int i = 0; i < 4; ++i) change("soon", "falsch", "x");
  // The old password is right this time, yet the change must not go through: four failures are one
  // more than the three allowed without a wait. The text is checked because it tells this refusal
  // from one for a wrong password.
  EXPECT_NE(change("soon", "bald", "neu-3").text.find("Anmeldeversuche"), std::string::npos);
  // The new passwords neu-1, neu-2 and neu-3 share this beginning, so one search of the log covers
  // them, whether their change was accepted or refused.
  EXPECT_EQ(server.Log().find("neu-"), std::string::npos) << "no password in the log";
}

TEST(UpdatePackageTest, OnlyTheMainPortServesThePackageToAGet) {
  const std::string package = "package bytes";
  CTestServer server(false, [&](ServerOptions& o) {
    o.protocol.updateUrl = "https://example.invalid/zav/setup.deb";
    AttachUpdatePackage(o.protocol, package);
  });
  // A SHA-256 digest has 32 bytes, which makes 64 characters in hexadecimal. The length shows that
  // attaching the package also filled in its digest.
  EXPECT_EQ(server.Core().Settings().updatePackageSha256.size(), 64u);
  // Sends the request as plain text, without the RPC client, and returns the status line alone.
  // Connection: close asks the server not to keep the connection open after its one answer.
  auto get = [](std::uint16_t port, const std::string& path) {
    CRawHttpClient client(port);
    client.Send("GET " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    return client.StatusLine();
  };
  EXPECT_EQ(get(server.Server().MainPort(), "/zav/setup.deb"), "HTTP/1.1 200 OK");
  // The first 12 characters are the protocol, a blank and the three-digit code, so the comparison
  // does not depend on the reason phrase. The research port's 405 differs from this 404: there it
  // is the GET that is refused, for a path the main port does serve.
  EXPECT_EQ(get(server.Server().MainPort(), "/zav/other.deb").substr(0, 12), "HTTP/1.1 404");
  EXPECT_EQ(get(server.Server().ResearchPort(), "/zav/setup.deb").substr(0, 12), "HTTP/1.1 405");
  EXPECT_EQ(UrlPath("https://h:1/a/b"), "/a/b");
  EXPECT_EQ(UrlPath("/a"), "/a");
}

TEST(PinnedHitsTest, SearchesAreRefusedWhenAllKeptHitsReachTheirBound) {
  // The bound is chosen so that one full search fits and two do not: the first keeps kCorpusSize
  // hits and leaves room for 10, while the second would need kCorpusSize again.
  CTestServer server(false, [](ServerOptions& o) { o.sessions.maxPinnedHits = kCorpusSize + 10; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  WORD first = 0, second = 0;
  EXPECT_EQ(c.Search("", &first).code, 0) << "every message: all but ten of the bound";
  const CallResult refused = c.Search("", &second);
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.text.find("ausgelastet"), std::string::npos) << refused.text;
  wire::_CErrorStatus* status = nullptr;
  WORD a = 0, b = 0;
  // Destroying the first search must release its hits at once. The next search is the same one
  // that was just refused, in the same session, so nothing but the released share can explain its
  // success.
  ASSERT_EQ(c.reche.r_DestroyRecherche(c.session, first, &a, &b, &status), 0);
  EXPECT_EQ(c.Search("", &second).code, 0) << "a closed search gives its share back";
}

TEST(LoginVariantsTest, CheckUpdateRefusesOlderClientsAndOffersNewerVersions) {
  // Refused below the minimum; accepted with an update offer (a message) below
  // the current version; accepted silently from the current version on.
  CTestServer server(false, [](ServerOptions& o) {
    o.protocol.minimumClientVersion = "6.8.10";
    o.protocol.currentClientVersion = "7.1";
    o.protocol.updateUrl = "https://example.invalid/setup";
  });
  CTestClient c(server);
  const struct {
    std::string version;
    std::string valid;
    bool offered;
  } cases[] = {{"6.8.9.3", "0", true}, {"", "0", true},     {"6.8.10", "1", true},
               {"7.0", "1", true},     {"7.1", "1", false}, {"7.10", "1", false}};
  for (const auto& k : cases) {
    wire::_CParamList* out = nullptr;
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(c.login.r_CheckUpdate(c.Params({{"clientversion", k.version}}), &out, &status), 0);
    auto values = ParamMap(out);
    EXPECT_EQ(values["valid"], k.valid) << k.version;
    EXPECT_EQ(!values["message"].empty(), k.offered) << k.version;
    // The address goes with the message: a client that is refused gets it too, as it needs the
    // update most, and a current client gets neither.
    EXPECT_EQ(values["updateurl"], k.offered ? "https://example.invalid/setup" : "") << k.version;
  }
}

TEST(SessionCheckTest, ResearchCallsNeedALiveSessionAndOtherProceduresAreNotSupported) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  wire::_CErrorStatus* status = nullptr;
  char16_t* config = nullptr;
  // The number after the one valid session stands for a session the server did not give out. It
  // gets the same code 4 as a session that was ended, so a client needs one way of handling both.
  ASSERT_EQ(c.reche.r_GetServerConfigInfo(c.session + 1, &config, &status), 0);
  EXPECT_EQ(status->Code, 4);
  EXPECT_FALSE(Utf8(status->Text1).empty());
  ASSERT_EQ(c.reche.r_GetServerConfigInfo(0, &config, &status), 0);
  EXPECT_EQ(status->Code, 4);

  // A procedure without a handler: the session is checked first, then "not supported".
  char16_t *tempName = nullptr, *tempId = nullptr;
  // The order of the two checks is visible only with a wrong session: code 4 here shows that the
  // session was looked at before the missing handler, which would give 1. With a valid session the
  // same call then reaches the second answer.
  ASSERT_EQ(c.reche.r_GetTempAblageName(c.session + 1, &tempName, &tempId, &status), 0);
  EXPECT_EQ(status->Code, 4);
  ASSERT_EQ(c.reche.r_GetTempAblageName(c.session, &tempName, &tempId, &status), 0);
  EXPECT_EQ(status->Code, 1);
  EXPECT_NE(Utf8(status->Text1).find("r_GetTempAblageName"), std::string::npos);
  wire::_CParamList* info = nullptr;
  ASSERT_EQ(c.login.r_CheckIpLogin(nullptr, &info, &status), 0);
  EXPECT_EQ(status->Code, 1);
  EXPECT_NE(Utf8(status->Text1).find("nicht unterstützt"), std::string::npos);
}

TEST(SessionCheckTest, AnUnreadableExpressionGivesATextAndItsPosition) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD searchId = 0;
  ASSERT_EQ(c.reche.r_CreateRechercheAgentur(c.session, u"", &searchId, &status), 0);
  auto& b = c.Builder();
  auto* body = b.New<wire::_CSuchvorlageAgentur>();
  body->Text1 = b.Text("Wahl UND (Berlin ODER");
  // A value the server would not return by chance: the check for 0 at the end shows that the count
  // was really written on this failure and not just left alone.
  DWORD count = 99;
  wire::_CSuchzeit* period = nullptr;
  char16_t* suggestion = nullptr;
  WORD position = 0, polling = 0;
  ASSERT_EQ(c.reche.r_DoRechercheAgentur(c.session, searchId, 0, 0, u"", body, 1, u"", 0, 1, &count, &period,
                                         &suggestion, &position, &polling, &status),
            0);
  EXPECT_EQ(status->Code, 1);
  EXPECT_FALSE(Utf8(status->Text1).empty());
  // Positions count from 1. In the text, Wahl starts at 1, UND at 6, the bracket is at 10, Berlin
  // starts at 11 and ODER at 18, so the position is the first letter of the operator and not the
  // end of the text.
  EXPECT_EQ(position, 18); // the ODER that waits for its term, inside the text
  EXPECT_EQ(count, 0u);
}

// --- fault switches -------------------------------------------------------------
struct FaultCase {
  const char* name;
  FaultSwitch fault;
};

// The instantiated tests run as EveryKind/FaultSwitchTest. The plain TESTs of the same name
// further down form a separate suite without a parameter, so GetParam must not be used there.
class FaultSwitchTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultSwitchTest, TheClientSeesTheFaultOnlyOnTheNamedProcedure) {
  CTestServer server;
  // The last argument is the client's time limit in seconds. It must stay below the delay of the
  // Slow row, 2500 ms, or that row would get an ordinary answer.
  CTestClient c(server, u"127.0.0.1", 2);
  FaultSwitch fault = GetParam().fault;
  // The rows leave the procedure open and it is filled in here, on a copy of the parameter. Naming
  // it is what lets the call of r_CheckUpdate at the end prove that a fault stays with its
  // procedure.
  fault.procedure = "r_GetAuslastung";
  server.Core().Faults().Set(fault);

  wire::_CParamList* out = nullptr;
  wire::_CErrorStatus* status = nullptr;
  const auto start = std::chrono::steady_clock::now();
  const int rc = c.login.r_GetAuslastung(c.Params({{"appname", "RAROVOVED"}}), &out, &status);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  switch (fault.kind) {
    case FaultKind::Status:
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(status->Code, 7);
      EXPECT_EQ(Utf8(status->Text1), "Wartung");
      EXPECT_EQ(out, nullptr);
      break;
    case FaultKind::Http500:
    case FaultKind::CloseConnection:
      EXPECT_NE(rc, 0);
      break;
    case FaultKind::ShortReply:
      EXPECT_EQ(rc, 33);
      break;
    // The reply comes in the other byte order and the client must turn it round while reading.
    // Swap shows that the fault took effect, and the load of 10 shows that the values survived it.
    case FaultKind::OppositeByteOrder:
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(c.login.Stream().Swap());
      EXPECT_EQ(ParamMap(out)["auslastung"], "10");
      break;
    case FaultKind::PointerIds:
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(ParamMap(out)["auslastung"], "10");
      EXPECT_NE(c.login.ReplyHeader().flags & 1u, 0u);
      break;
    // The call succeeds but leaves the status pointer null, so code that reads status->Code after
    // checking rc alone would crash on such an answer.
    case FaultKind::NoStatus:
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(status, nullptr);
      EXPECT_EQ(out, nullptr);
      break;
    case FaultKind::Hold:
      // A held answer waits for the faults to be cleared: the tests that hold
      // one clear it themselves, so it is not a row of this table.
      ADD_FAILURE() << "a held answer is not one of this table's faults";
      break;
    case FaultKind::WrongState:
    case FaultKind::NoAccessToken:
      ADD_FAILURE() << "the identity provider's faults are tested with the provider";
      break;
    case FaultKind::Slow:
      EXPECT_NE(rc, 0) << "the client waits two seconds at most";
      EXPECT_GE(elapsed, std::chrono::seconds(2));
      break;
  }
  // Other procedures are untouched.
  wire::_CParamList* update = nullptr;
  // The same client object is used again, also after a closed connection or a timeout, so it must
  // be able to go on after a failed call.
  ASSERT_EQ(c.login.r_CheckUpdate(c.Params({{"clientversion", "6.8.2"}}), &update, &status), 0);
  EXPECT_EQ(ParamMap(update)["valid"], "1");
  server.Core().Faults().Clear();
}

// The values in a row are the kind, the procedure, the status code, the status text and the delay
// in milliseconds; a kind ignores the values it has no use for.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, FaultSwitchTest,
    ::testing::Values(FaultCase{"Status", {FaultKind::Status, "", 7, "Wartung", 0}},
                      FaultCase{"Http500", {FaultKind::Http500, "", 0, "", 0}},
                      FaultCase{"Close", {FaultKind::CloseConnection, "", 0, "", 0}},
                      FaultCase{"Short", {FaultKind::ShortReply, "", 0, "", 0}},
                      FaultCase{"Swap", {FaultKind::OppositeByteOrder, "", 0, "", 0}},
                      FaultCase{"PointerIds", {FaultKind::PointerIds, "", 0, "", 0}},
                      FaultCase{"NoStatus", {FaultKind::NoStatus, "", 0, "", 0}},
                      FaultCase{"Slow", {FaultKind::Slow, "", 0, "", 2500}}),
    [](const auto& info) { return std::string(info.param.name); });

// The kind comes first and its own arguments follow, separated by colons. The status text is last
// and runs to the end, so it may hold colons itself. The code must fit 16 bits, which rules out
// 70000, and status needs a procedure. The after prefix takes a count of at least 1 and goes with
// status, not with close.
TEST(FaultSwitchTest, SwitchesReadFromTheCommandLine) {
  const struct {
    const char* text;
    bool valid;
    FaultKind kind;
    const char* procedure;
  } cases[] = {
      {"status:r_DoLogin:3:Gesperrt: bis morgen", true, FaultKind::Status, "r_DoLogin"},
      {"http500", true, FaultKind::Http500, ""},
      {"close:r_GetTreffer", true, FaultKind::CloseConnection, "r_GetTreffer"},
      {"short", true, FaultKind::ShortReply, ""},
      {"swap:r_GetTreffer", true, FaultKind::OppositeByteOrder, "r_GetTreffer"},
      {"pointerids", true, FaultKind::PointerIds, ""},
      {"nostatus:r_DoRechercheAgentur", true, FaultKind::NoStatus, "r_DoRechercheAgentur"},
      {"slow:250:r_GetMeldung", true, FaultKind::Slow, "r_GetMeldung"},
      {"hold:r_GetImage", true, FaultKind::Hold, "r_GetImage"},
      {"status:r_DoLogin:70000:x", false, FaultKind::Status, ""},
      {"status::3:x", false, FaultKind::Status, ""},
      {"slow:abc", false, FaultKind::Slow, ""},
      {"after:1:status:r_SaveSuchvorlageAgentur:3:voll", true, FaultKind::Status, "r_SaveSuchvorlageAgentur"},
      {"after:0:status:r_DoLogin:3:x", false, FaultKind::Status, ""},
      {"after:2:close:r_DoLogin", false, FaultKind::Status, ""},
      {"explode", false, FaultKind::Status, ""},
  };
  for (const auto& c : cases) {
    const auto parsed = CFaultSwitches::Parse(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    // A refused text yields no switch to look at, so the kind and procedure written in those rows
    // are mere fillers.
    if (!parsed) continue;
    EXPECT_EQ(parsed->kind, c.kind) << c.text;
    EXPECT_EQ(parsed->procedure, c.procedure) << c.text;
  }
  EXPECT_EQ(CFaultSwitches::Parse("status:r_DoLogin:3:Gesperrt: bis morgen")->text, "Gesperrt: bis morgen");
}

// The count runs per matching StatusFor call. With after:2 the question for r_Other does not
// count, the two for r_Save use up the spared calls, and the third and fourth are answered with
// code 3. Had PlanFor counted as well, the second StatusFor for r_Save would already have been the
// third call and failed.
TEST(FaultSwitchTest, AStatusAfterNCallsSparesTheFirstCallsOfItsProcedureOnly) {
  CFaultSwitches switches;
  switches.Set(*CFaultSwitches::Parse("after:2:status:r_Save:3:voll"));
  EXPECT_FALSE(switches.StatusFor("r_Other"));
  EXPECT_FALSE(switches.StatusFor("r_Save"));
  EXPECT_FALSE(switches.PlanFor("r_Save").status); // the plan neither counts nor answers it
  EXPECT_FALSE(switches.StatusFor("r_Save"));
  for (int call = 3; call <= 4; ++call) {
    const auto status = switches.StatusFor("r_Save");
    ASSERT_TRUE(status) << call;
    EXPECT_EQ(status->code, 3);
  }
  switches.Clear();
  EXPECT_FALSE(switches.StatusFor("r_Save"));
}

// Several loopback addresses share one port, each reporting its own load: the
// client's server choice by load can be exercised against one process.
TEST(ServerChoiceTest, EveryAddressOfTheSharedPortReportsItsOwnLoad) {
  CTestServer server(false, [](ServerOptions& o) {
    o.mainAddresses = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    // The load is looked up by the address the client connected to, as the port is the same for
    // all three. The -1 must reach the client unchanged as a negative number.
    o.protocol.loadByAddress = {{"127.0.0.2", 5}, {"127.0.0.3", 3}, {"127.0.0.4", -1}};
  });
  const struct {
    const char16_t* host;
    const char* load;
  } cases[] = {{u"127.0.0.2", "5"}, {u"127.0.0.3", "3"}, {u"127.0.0.4", "-1"}};
  for (const auto& c : cases) {
    CTestClient client(server, c.host);
    wire::_CParamList* out = nullptr;
    wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(client.login.r_GetAuslastung(client.Params({}), &out, &status), 0);
    EXPECT_EQ(ParamMap(out)["auslastung"], c.load);
  }
}

} // namespace
