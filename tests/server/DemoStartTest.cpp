// What a new server gives a new user: generated messages that lead up to the
// moment its store is made (the newest minutes old, the oldest thirty days),
// the same messages for the same moment, and a demo user who has an e-mail
// address, so that the first sign-in does not stop to ask for one.
#include "ServerTestSupport.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"
#include "server/store/ValueListCatalogue.h"
#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

constexpr int kMessages = 300;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kSomeMoment = 1780000000; // 2026-05-28 20:26:40 UTC

void GeneratedAt(ServerOptions& o, std::int64_t at) {
  o.generate = kMessages;
  o.generatedAt = at;
  o.demoStories = true;
  o.protocol.externProviders = {{"EXTA", "Archiv A"}};
}

TEST(DemoStartTest, TheGeneratedMessagesLeadUpToTheMomentTheStoreIsMade) {
  // At a moment given, and (0) when the server makes the store.
  for (const std::int64_t at : {kSomeMoment, std::int64_t{0}}) {
    SCOPED_TRACE(at);
    const std::int64_t before = std::time(nullptr);
    CTestServer server(false, [&](ServerOptions& o) { GeneratedAt(o, at); });
    const std::int64_t after = std::time(nullptr);
    const std::int64_t earliest = at ? at : before, latest = at ? at : after; // when the store was made
    CNewsStore& store = server.Server().Store();
    // The corpus: numbers 1 to kMessages, rising with time.
    const std::int64_t newest = store.Get(kMessages)->timestamp;
    EXPECT_LT(newest, earliest);
    EXPECT_GE(newest, latest - 3600) << "the newest messages are minutes old";
    const std::int64_t oldest = store.Get(1)->timestamp;
    EXPECT_GE(oldest, latest - 30 * kDay - 3600);
    EXPECT_LT(oldest, earliest - 29 * kDay) << "the corpus spreads back over thirty days";
    // The providers' messages and the demo stories after them: none in the future, the newest story at the moment.
    std::int64_t last = 0;
    for (std::int64_t number = kMessages + 1; number <= store.Count(); ++number) {
      const std::int64_t time = store.Get(number)->timestamp;
      EXPECT_LE(time, latest) << number;
      last = std::max(last, time);
    }
    EXPECT_GE(last, earliest);
  }
}

TEST(DemoStartTest, TheSameMomentGivesTheSameMessages) {
  CTestServer first(false, [](ServerOptions& o) { GeneratedAt(o, kSomeMoment); });
  CTestServer second(false, [](ServerOptions& o) { GeneratedAt(o, kSomeMoment); });
  ASSERT_EQ(first.Server().Store().Count(), second.Server().Store().Count());
  for (std::int64_t number = 1; number <= first.Server().Store().Count(); number += 7) {
    const NewsDocument a = first.Server().Store().Get(number).value();
    const NewsDocument b = second.Server().Store().Get(number).value();
    EXPECT_EQ(a.timestamp, b.timestamp) << number;
    EXPECT_EQ(a.title, b.title) << number;
    EXPECT_EQ(a.source, b.source) << number;
  }
}

TEST(DemoStartTest, TheDemoUserAFirstStartMakesHasAnEmailAddress) {
  CTestServer server(false, [](ServerOptions& o) {
    o.usersPath = (std::filesystem::path(o.storePath).parent_path() / "first-users.txt").string();
    o.hashIterations = 1000;
  });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "demo").code, 0);
  wire::_CTextList *rights = nullptr, *costCentres = nullptr, *more = nullptr;
  wire::_CUserInfo* info = nullptr;
  wire::_CParamList* settings = nullptr;
  wire::_CErrorStatus* status = nullptr;
  LONG figure = 0;
  ASSERT_EQ(c.reche.r_GetUserInfo(c.session, u"demo", &rights, &info, &costCentres, &settings, &more, &figure, &status), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Utf8(info->Text1), "demo@example.com");
  EXPECT_NE(server.Log().find("the demo user \"demo\" has the e-mail address demo@example.com"), std::string::npos)
      << server.Log();

  // Its colleagues, two with an address, nobody able to sign in as one; and
  // the demo station's four send buttons.
  const auto users = server.Core().Users();
  const auto demo = users->users.Find("demo");
  ASSERT_TRUE(demo);
  for (const DemoColleague& colleague : kDemoColleagues) {
    const auto found = users->users.Find(colleague.name);
    ASSERT_TRUE(found) << colleague.name;
    EXPECT_EQ(found->customer, demo->customer);
    EXPECT_EQ(StoredEmail(server.Core(), colleague.name), *colleague.email ? colleague.email : kNoEmail) << colleague.name;
    CTestClient colleagueClient(server);
    EXPECT_NE(colleagueClient.Login(colleague.name, "demo").code, 0) << colleague.name;
    EXPECT_NE(colleagueClient.Login(colleague.name, "").code, 0) << colleague.name;
  }
  const auto buttons = server.Core().Store().UserOptions("nevo1", "USERSETTINGS", "NEVO_BTN_COUNT");
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].second, kDemoButtonCount);
}

// The demo user's templates name the sources its searches reach, so that a
// tab starts with them ticked and a search's description counts them: every
// agency, newspaper and company of the catalogue, but not the external
// provider, whose messages only the external search finds.
TEST(DemoStartTest, TheDemoTemplatesNameTheSourcesTheirSearchesReach) {
  CTestServer server(false, [](ServerOptions& o) {
    GeneratedAt(o, kSomeMoment);
    o.usersPath = (std::filesystem::path(o.storePath).parent_path() / "first-users.txt").string();
    o.hashIterations = 1000;
  });
  std::map<char, std::vector<std::string>> catalogue;
  for (const CatalogueSource& source : server.Server().Catalogue().Content()->sources)
    catalogue[source.product].push_back(source.code);
  std::vector<std::string>& agencies = catalogue['A'];
  const auto provider = std::find(agencies.begin(), agencies.end(), "EXTA");
  ASSERT_NE(provider, agencies.end()) << "the provider's messages make it an agency of the catalogue";
  agencies.erase(provider);
  ASSERT_GT(agencies.size(), 1u);
  ASSERT_FALSE(catalogue['Z'].empty());
  ASSERT_FALSE(catalogue['F'].empty());

  CMemPool pool;
  pool.Create(64 * 1024);
  int defaults = 0;
  for (const char product : {'A', 'C'}) {
    const auto stored = server.Server().Templates().List("demo", product, false);
    ASSERT_FALSE(stored.empty()) << product;
    for (const StoredTemplate& t : stored) {
      SCOPED_TRACE(std::string(1, product) + " " + t.name);
      defaults += t.isDefault ? 1 : 0;
      if (product == 'A') {
        const auto* body = RecordFromBlob<wire::_CSuchvorlageAgentur>(t.body, pool);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(TextListItems(body->TextList1), agencies);
        EXPECT_EQ(TextListItems(body->TextList2), std::vector<std::string>{}) << "every section of them";
      } else {
        const auto* body = RecordFromBlob<wire::_CSuchvorlageCrossRe>(t.body, pool);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(TextListItems(body->TextList1), agencies);
        EXPECT_EQ(TextListItems(body->TextList3), catalogue['Z']);
        EXPECT_EQ(TextListItems(body->TextList4), catalogue['F']);
      }
    }
  }
  EXPECT_EQ(defaults, 2) << "one default template per product";
}

} // namespace
