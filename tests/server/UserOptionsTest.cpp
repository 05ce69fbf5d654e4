// The options users keep on the server: stored per user and section, only
// reachable for a user who is signed in.
#include "BoundTransport.h"
#include "OtherAccount.h"
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include "server/store/NewsStore.h"
#include "support/TempHome.h"

using namespace zavtest;

namespace {

using zav::server::ParamMap;
using zav::server::Utf8;
using Pairs = std::vector<std::pair<std::string, std::string>>;
// The error levels the server answers with.
constexpr std::uint16_t kShowUser = 1, kRestart = 4;

// Keeps only a reference, so the CTestClient must outlive it. The three calls pass a user name but
// no session, and both the return code and the error status go to Result, so a test compares one
// code.
struct OptionsClient {
  explicit OptionsClient(CTestClient& c) : client(c) {}
  CallResult Set(const std::string& user, const Pairs& pairs, const char16_t* section = u"USERSETTINGS") {
    zav::wire::_CErrorStatus* status = nullptr;
    // Each byte becomes one UTF-16 unit, which is right for ASCII names only. The string is a
    // local because its c_str() has to stay valid until the call returns.
    const std::u16string name(user.begin(), user.end());
    const int rc = client.login.r_SetOptions(u"RAROVOVED", u"", name.c_str(), section, client.Params(pairs), u"de",
                                             &status);
    return Result(rc, status);
  }
  CallResult Get(const std::string& user, const char16_t* key, std::map<std::string, std::string>& out,
                 const char16_t* section = u"USERSETTINGS") {
    zav::wire::_CErrorStatus* status = nullptr;
    zav::wire::_CParamList* list = nullptr;
    const std::u16string name(user.begin(), user.end());
    const int rc = client.login.r_GetOptions(u"RAROVOVED", u"", name.c_str(), section, key, u"de", &list, &status);
    // Replaces the whole map, so a test can reuse one map for several reads without entries of an
    // earlier read lingering.
    out = ParamMap(list);
    return Result(rc, status);
  }
  // Takes no section and works on USERSETTINGS, so options written to another section are out of
  // its reach.
  CallResult Delete(const std::string& user, const char16_t* key) {
    zav::wire::_CErrorStatus* status = nullptr;
    const std::u16string name(user.begin(), user.end());
    const int rc = client.login.r_DeleteOptions(u"RAROVOVED", u"", name.c_str(), u"USERSETTINGS", key, u"de", &status);
    return Result(rc, status);
  }
  CTestClient& client;
};

TEST(UserOptionsTest, SignedInUserKeepsOptionsBySection) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  OptionsClient options(c);
  ASSERT_EQ(options.Set("demo", {{"NEVO_BTN_COUNT", "2"}, {"NevoButtonsConfig", "a|b"}}).code, 0);
  // Names one of the two keys already stored. The read below finds the count changed to 3 and
  // NevoButtonsConfig still there: a write merges into the section instead of replacing it.
  ASSERT_EQ(options.Set("demo", {{"NEVO_BTN_COUNT", "3"}}).code, 0);
  ASSERT_EQ(options.Set("demo", {{"Other", "x"}}, u"ELSEWHERE").code, 0);

  std::map<std::string, std::string> read;
  ASSERT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"NEVO_BTN_COUNT", "3"}, {"NevoButtonsConfig", "a|b"}}));
  ASSERT_EQ(options.Get("demo", u"NevoButtonsConfig", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"NevoButtonsConfig", "a|b"}}));
  // Asking for an unknown key succeeds with an empty map; callers cannot tell it from an error
  // code.
  ASSERT_EQ(options.Get("demo", u"missing", read).code, 0);
  EXPECT_TRUE(read.empty());

  ASSERT_EQ(options.Delete("demo", u"NEVO_BTN_COUNT").code, 0);
  ASSERT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_EQ(read.size(), 1u);
  EXPECT_EQ(options.Delete("demo", u"").code, kShowUser);
}

TEST(UserOptionsTest, AUserWithoutSessionIsRefused) {
  CTestServer server;
  CTestClient c(server);
  OptionsClient options(c);
  std::map<std::string, std::string> read;
  EXPECT_EQ(options.Get("demo", u"", read).code, kRestart) << "nobody signed in";
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  // The client is signed in by now, but as demo. A session for one name does not open the options
  // of another, and the answer is the same level as with no session.
  EXPECT_EQ(options.Set("soon", {{"k", "v"}}).code, kRestart) << "another user's name";
  EXPECT_EQ(options.Set("", {{"k", "v"}}).code, kShowUser);
  // From here the session is in order and the input is at fault, so the level is kShowUser instead
  // of kRestart.
  EXPECT_EQ(options.Set("demo", {{"", "v"}}).code, kShowUser);
  EXPECT_EQ(options.Set("demo", {{"big", std::string(70000, 'x')}}).code, kShowUser);
  EXPECT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_TRUE(read.empty()) << "refused writes store nothing";
}

// The option calls name their user without a session id: only the client
// that signed in (its address, and on this machine its account) may use it.
TEST(UserOptionsTest, AnotherAccountOrAddressCannotUseASignedInUsersOptions) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  OptionsClient options(c);
  ASSERT_EQ(options.Set("demo", {{"k", "mine"}}).code, 0);
  // Takes the raw login client because the callers come from other addresses or accounts. A
  // failing ASSERT leaves only this lambda, not the test around it.
  auto refused = [&](COvLoginClient& login, const std::string& who) {
    zav::wire::_CErrorStatus* status = nullptr;
    zav::wire::_CParamList* list = nullptr;
    // The call itself returns 0 even when refused; the refusal is in the status. A null status
    // counts as code 0 below and so fails the comparison with kRestart.
    ASSERT_EQ(login.r_GetOptions(u"RAROVOVED", u"", u"demo", u"USERSETTINGS", u"", u"de", &list, &status), 0);
    EXPECT_EQ(status ? status->Code : 0, kRestart) << who << " reads";
    EXPECT_TRUE(ParamMap(list).empty()) << who;
    ASSERT_EQ(login.r_SetOptions(u"RAROVOVED", u"", u"demo", u"USERSETTINGS", c.Params({{"k", "theirs"}}), u"de",
                                 &status),
              0);
    EXPECT_EQ(status ? status->Code : 0, kRestart) << who << " writes";
    ASSERT_EQ(login.r_DeleteOptions(u"RAROVOVED", u"", u"demo", u"USERSETTINGS", u"k", u"de", &status), 0);
    EXPECT_EQ(status ? status->Code : 0, kRestart) << who << " deletes";
  };
  // Another machine, also where sessions may serve any address.
  for (const bool keepAddress : {true, false}) {
    // Each round has its own server and signed-in owner. Both rounds expect a refusal, so letting
    // sessions serve any address must not open the option calls, which carry no session id.
    CTestServer other(false, [&](zav::server::ServerOptions& o) { o.security.sessionsKeepAddress = keepAddress; });
    CTestClient owner(other);
    ASSERT_EQ(owner.Login("demo", "geheim").code, 0);
    auto elsewhere = BoundClient<COvLoginClient>("127.0.0.9", other.Server().MainPort(), kLoginPath);
    refused(*elsewhere, keepAddress ? "another address" : "another address, sessions serving any");
  }
  // Another local account on the same address.
  const bool ran = RunAsOtherAccount(kOtherAccount, [&] {
    auto sameAddress = BoundClient<COvLoginClient>("127.0.0.1", server.Server().MainPort(), kLoginPath);
    refused(*sameAddress, "another account");
  });
  std::map<std::string, std::string> read;
  // The loop wrote to servers of its own, so this read checks what the other account tried on the
  // first one: neither its write nor its delete touched the value.
  ASSERT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"k", "mine"}}));
  // Comes last so that the address checks have run even where the account cannot be switched.
  if (!ran) GTEST_SKIP() << "another account's sockets need the right to change the file-system user id (root)";
}

// Each user's options have a byte budget, and all users' together another.
TEST(UserOptionsTest, EachUserAndTheWholeStoreHaveAByteBudget) {
  CTestServer server;
  // 1000 bytes for a user, 1200 for all users together. The limits are set before the first write
  // because the steps below build on each other's totals.
  server.Core().Store().SetOptionBudgets({1000, 1200});
  CTestClient demo(server), soon(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(soon.Login("soon", "bald").code, 0);
  OptionsClient mine(demo), theirs(soon);
  const struct {
    OptionsClient& client;
    std::string user, key;
    std::size_t size;
    std::uint16_t code;
    const char* says; // part of the refusal's text
  } steps[] = {
      {mine, "demo", "a", 900, 0, ""},
      {mine, "demo", "b", 200, kShowUser, "Platz, der Ihnen zusteht"},     // over the user's budget
      {theirs, "soon", "a", 400, kShowUser, "Einstellungen auf dem Server ist erschöpft"}, // over the store's
      {mine, "demo", "a", 10, 0, ""},                                       // shrinking always goes through
      {theirs, "soon", "a", 400, 0, ""},
  };
  // Section, key and value all count, and USERSETTINGS takes 12 bytes. The first write is 12 + 1 +
  // 900 = 913. Another 213 would make 1126, over 1000. The other user's 413 fits that user's
  // budget but makes 1326, over 1200. After shrinking to 23 the same 413 gives 436 and passes.
  for (const auto& step : steps) {
    const CallResult result = step.client.Set(step.user, {{step.key, std::string(step.size, 'x')}});
    EXPECT_EQ(result.code, step.code) << step.user << " " << step.size << ": " << result.text;
    EXPECT_NE(result.text.find(step.says), std::string::npos) << result.text;
  }
  std::map<std::string, std::string> read;
  ASSERT_EQ(mine.Get("demo", u"", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"a", std::string(10, 'x')}})) << "a refused write stores nothing";
}

TEST(UserOptionsStoreTest, TheBytesOfEachUserAreCountedAcrossChangesAndRestarts) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "news.db").string();
  {
    // The inner block closes this store before the file is opened again below.
    zav::server::CNewsStore store(path);
    using Write = zav::server::CNewsStore::OptionWrite;
    ASSERT_EQ(store.SetUserOptions("anna", "S", {{"k", "vv"}, {"ä", "v"}}), Write::Stored);
    EXPECT_EQ(store.UserOptionBytes("anna"), 1 + 1 + 2 + 1 + 2 + 1) << "bytes of UTF-8";
    // The new value's four bytes take the place of the old two in the count. With the other key
    // deleted, section, key and value leave 1 + 1 + 4 = 6.
    ASSERT_EQ(store.SetUserOptions("anna", "S", {{"k", "vvvv"}}), Write::Stored);
    store.DeleteUserOption("anna", "S", "ä");
    EXPECT_EQ(store.UserOptionBytes("anna"), 1 + 1 + 4);
    store.DeleteUserOption("anna", "S", "k");
    EXPECT_EQ(store.UserOptionBytes("anna"), 0);
    ASSERT_EQ(store.SetUserOptions("bert", "S", {{"k", "v"}}), Write::Stored);
  }
  zav::server::CNewsStore again(path);
  // One byte each for section, key and value, counted from what the file holds.
  EXPECT_EQ(again.UserOptionBytes("bert"), 3);
}

TEST(UserOptionsStoreTest, OneUserCannotFillTheDisk) {
  zavtest::TempHome home;
  zav::server::CNewsStore store((home.Root() / "news.db").string());
  Pairs many;
  // Fills the user exactly to the limit on the number of options, with values small enough to keep
  // byte budgets out of it.
  for (std::size_t i = 0; i < zav::server::CNewsStore::kMaxUserOptions; ++i) many.emplace_back("k" + std::to_string(i), "v");
  using Write = zav::server::CNewsStore::OptionWrite;
  ASSERT_EQ(store.SetUserOptions("anna", "S", many), Write::Stored);
  EXPECT_EQ(store.SetUserOptions("anna", "S", {{"k0", "changed"}}), Write::Stored) << "changing a value is no new value";
  // The pair that would be allowed comes first, so a store that wrote pair by pair without undoing
  // would leave "w" in k1.
  EXPECT_EQ(store.SetUserOptions("anna", "S", {{"k1", "w"}, {"one-too-many", "v"}}), Write::TooMany);
  EXPECT_EQ(store.UserOptions("anna", "S", "k1").front().second, "v") << "a refused write is undone whole";
  // The limit is per user: anna being full does not stop bert.
  EXPECT_EQ(store.SetUserOptions("bert", "S", {{"k", "v"}}), Write::Stored);
}

} // namespace
