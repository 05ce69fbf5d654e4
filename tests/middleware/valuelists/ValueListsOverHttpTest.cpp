// The value lists of a login over loopback HTTP, as the program loads them:
// the sign-in, the value-list calls and the research calls all go through the
// real proxies to zavserver, whose sessions stay bound to the address they
// signed in from. What arrives is checked against the store's catalogue.
#include "ValueListTestSupport.h"

#include <algorithm>
#include <set>

namespace {

using namespace valuelisttest;
using zav::server::CatalogueContent;


std::set<CString> StoreCodes(const CatalogueContent& content, char product) {
  std::set<CString> codes;
  for (const auto& source : content.sources)
    if (source.product == product) codes.insert(CString::FromUtf8(source.code));
  return codes;
}

std::set<CString> HeldCodes(const QuellenVector& sources) {
  const auto codes = Codes(sources);
  return {codes.begin(), codes.end()};
}

class ValueListsOverHttpTest : public ::testing::Test {
 protected:
  ValueListsOverHttpTest() {
    sandbox.WriteIni(kValueListIni);
    // Some sources, one of them with two of its sections only, so that the
    // permissions show in what is loaded.
    zav::server::CatalogueRights rights;
    rights.products = zav::server::DefaultProducts();
    rights.allSources = false;
    rights.sources["DPA"] = {"POL", "SRV"};
    rights.sources["AFP"] = {};
    rights.sources["FTB"] = {};
    rights.sources["HREG"] = {};
    server.Server().Catalogue().SetRights("demo", rights);
  }

  // A new login over loopback: a fresh value-list block on the same cache folder.
  void SignIn() {
    lists.reset();
    host.reset();
    client = std::make_unique<zavtest::CTestClient>(server);
    client->Login("demo", "geheim");
    if (client->session == 0) client->Login("demo", "geheim", client->values["oldrechbinding"]);  // end the last login
    ASSERT_NE(client->session, 0u);
    host = std::make_unique<CTestHost>(std::make_unique<COvGlobalsClient>(), std::make_unique<COvRecheClient>(),
                                       sandbox / "cache", false);
    ASSERT_EQ(client->Open(*host->GlobalsClient(), server.Server().MainPort(), zavtest::kGlobalsPath), 0);
    const std::string binding = client->values["rechbinding"];
    ASSERT_EQ(client->Open(*host->RecheClient(), std::stoi(binding.substr(binding.find('[') + 1)), zavtest::kLoginPath),
              0);
    host->identity.sessionId = client->session;
    lists = std::make_unique<CValueLists>(*host);
    lists->PrepareCross({true, true, true, true}, 347);
    lists->PrepareAgentur(339);
    lists->PrepareTermin(351);
    lists->PrepareAlarmDefinition(367);
  }

  // Every list holds the store's sources, granted as the user's rights say.
  void ExpectTheStoresListsWithPermissions() {
    const auto content = server.Server().Catalogue().Content();
    CValueListStore& s = lists->Store();
    EXPECT_TRUE(host->failedChecks.empty());
    EXPECT_EQ(HeldCodes(s.m_AgenturQuellen), StoreCodes(*content, 'A'));
    EXPECT_EQ(HeldCodes(s.m_ZeitungQuellen), StoreCodes(*content, 'Z'));
    EXPECT_EQ(HeldCodes(s.m_FirmenQuellen), StoreCodes(*content, 'F'));
    const auto calendars = StoreCodes(*content, 'T');
    const auto heldCalendars = HeldCodes(s.m_TerminQuellen);
    EXPECT_TRUE(std::includes(heldCalendars.begin(), heldCalendars.end(), calendars.begin(), calendars.end()));
    EXPECT_EQ(s.m_AlleQuellen.size(), s.m_AgenturQuellen.size() + s.m_ZeitungQuellen.size() + s.m_FirmenQuellen.size());

    const std::set<CString> granted{u"DPA", u"AFP", u"FTB", u"HREG"};
    for (const QuellenVector* list : {&s.m_AgenturQuellen, &s.m_ZeitungQuellen, &s.m_FirmenQuellen})
      for (const auto& source : *list)
        EXPECT_EQ(source->m_Berechtigt, granted.count(source->m_Kuerzel) ? 1 : 0) << source->m_Kuerzel.ToUtf8();
    for (const auto& section : lists->FindQuelle(u"DPA")->m_Ressorts)
      EXPECT_EQ(section->m_Berechtigt, section->m_Kuerzel == u"POL" || section->m_Kuerzel == u"SRV" ? 1 : 0)
          << section->m_Kuerzel.ToUtf8();
    for (const auto& section : lists->FindQuelle(u"AFP")->m_Ressorts) EXPECT_EQ(section->m_Berechtigt, 1);

    // The groups hold the store's sources, linked to the loaded ones.
    for (const auto& group : content->groups.front().groups) {
      const CThema* topic = s.m_AgenturThemen->FindThema(CString::FromUtf8(group.name));
      ASSERT_NE(topic, nullptr) << group.name;
      std::vector<CString> expected;
      for (const auto& code : group.sources) expected.push_back(CString::FromUtf8(code));
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Codes(topic->m_Quellen), expected) << group.name;
    }
  }

  std::int64_t Delivered(const char* procedure) { return server.Core().Counters().Deliveries(procedure); }
  std::int64_t Calls(const char* procedure) { return server.Core().Counters().Calls(procedure); }

  SettingsSandbox sandbox;
  zavtest::CTestServer server;  // sessions keep the address they signed in from
  std::unique_ptr<zavtest::CTestClient> client;
  std::unique_ptr<CTestHost> host;
  std::unique_ptr<CValueLists> lists;
};

TEST_F(ValueListsOverHttpTest, ASignInLoadsEveryListAndTheNextOneReadsTheCacheFiles) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ExpectTheStoresListsWithPermissions();
  std::map<std::string, std::int64_t> delivered;
  for (const char* p : kStampedLists) {
    delivered[p] = Delivered(p);
    EXPECT_GT(delivered[p], 0) << p;
  }
  const auto rightsAsked = Calls("r_GetBerechtigungAgentur");

  ASSERT_NO_FATAL_FAILURE(SignIn());
  ExpectTheStoresListsWithPermissions();
  for (const char* p : kStampedLists) EXPECT_EQ(Delivered(p), delivered[p]) << p;  // no list went out again
  EXPECT_GT(Calls("r_GetBerechtigungAgentur"), rightsAsked);  // permissions belong to the login
  EXPECT_TRUE(host->Logged(u"Agentur-Werteliste geladen"));
  EXPECT_TRUE(host->reports.empty());
}

} // namespace
