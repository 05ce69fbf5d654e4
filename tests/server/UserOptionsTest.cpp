// The options users keep on the server: stored per user and section, only
// reachable for a user who is signed in.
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

struct OptionsClient {
  explicit OptionsClient(CTestClient& c) : client(c) {}
  CallResult Set(const std::string& user, const Pairs& pairs, const char16_t* section = u"USERSETTINGS") {
    zav::wire::_CErrorStatus* status = nullptr;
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
    out = ParamMap(list);
    return Result(rc, status);
  }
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
  ASSERT_EQ(options.Set("demo", {{"NEVO_BTN_COUNT", "3"}}).code, 0);
  ASSERT_EQ(options.Set("demo", {{"Other", "x"}}, u"ELSEWHERE").code, 0);

  std::map<std::string, std::string> read;
  ASSERT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"NEVO_BTN_COUNT", "3"}, {"NevoButtonsConfig", "a|b"}}));
  ASSERT_EQ(options.Get("demo", u"NevoButtonsConfig", read).code, 0);
  EXPECT_EQ(read, (std::map<std::string, std::string>{{"NevoButtonsConfig", "a|b"}}));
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
  EXPECT_EQ(options.Set("soon", {{"k", "v"}}).code, kRestart) << "another user's name";
  EXPECT_EQ(options.Set("", {{"k", "v"}}).code, kShowUser);
  EXPECT_EQ(options.Set("demo", {{"", "v"}}).code, kShowUser);
  EXPECT_EQ(options.Set("demo", {{"big", std::string(70000, 'x')}}).code, kShowUser);
  EXPECT_EQ(options.Get("demo", u"", read).code, 0);
  EXPECT_TRUE(read.empty()) << "refused writes store nothing";
}

TEST(UserOptionsStoreTest, OneUserCannotFillTheDisk) {
  zavtest::TempHome home;
  zav::server::CNewsStore store((home.Root() / "news.db").string());
  Pairs many;
  for (std::size_t i = 0; i < zav::server::CNewsStore::kMaxUserOptions; ++i) many.emplace_back("k" + std::to_string(i), "v");
  ASSERT_TRUE(store.SetUserOptions("anna", "S", many));
  EXPECT_TRUE(store.SetUserOptions("anna", "S", {{"k0", "changed"}})) << "changing a value is no new value";
  EXPECT_FALSE(store.SetUserOptions("anna", "S", {{"k1", "w"}, {"one-too-many", "v"}}));
  EXPECT_EQ(store.UserOptions("anna", "S", "k1").front().second, "v") << "a refused write is undone whole";
  EXPECT_TRUE(store.SetUserOptions("bert", "S", {{"k", "v"}}));
}

} // namespace
