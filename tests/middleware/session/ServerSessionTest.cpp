// The connection object against the protocol's own server, in this process:
// the whole stack from the connection's calls to the server's handlers.
#include "../../server/ServerTestSupport.h"
#include "ServerSessionFixture.h"

#include "middleware/valuelists/ValueLists.h"
#include "platform/KnownFolders.h"
#include "server/protocol/InProcessTransport.h"

#include <algorithm>
#include <filesystem>

namespace {

using namespace sessiontest;

TEST_F(ServerSessionTest, UpdateCheckGlobalSettingsUserInformationAndResources) {
  CString message = u"vorher", url;
  EXPECT_TRUE(connection->r_CheckUpdate(u"7.0", false, message, url));
  EXPECT_EQ(message, u"");

  SignIn();
  ASSERT_TRUE(connection->ReadGlobalClientSettings());
  EXPECT_EQ(connection->m_TrefferProBlock, 35);
  EXPECT_EQ(connection->m_MaxTrefferAutoClustering, 1000u) << "the server's limit for automatic clustering";
  EXPECT_EQ(connection->m_DigestAvailable, 1); // an empty answer switches digests on

  ASSERT_EQ(connection->put_m_Emailaddress(CComBSTR(u"demo@example.org")), S_OK);
  const std::string log = connection->m_Log.m_pMemFile ? *connection->m_Log.m_pMemFile : std::string();
  EXPECT_NE(log.find("[\"demo@example.org\",\"\",\"\",-1,0]"), std::string::npos) << log;
  EXPECT_EQ(log.find("HTTP ERROR"), std::string::npos) << log;

  CDIBitmap logo;
  CString path;
  ASSERT_TRUE(connection->Resources().GetBinaryResource(u"TOOLBARICONS", u"logo.png", &logo, path, true));
  EXPECT_TRUE(logo.IsValid());
  EXPECT_TRUE(path.ToUtf8().ends_with("/TOOLBARICONS/logo.png.bmp"));
  EXPECT_TRUE(std::ranges::none_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

TEST_F(ServerSessionTest, UnknownSessionIsReportedByTheServer) {
  connection->m_SessionId = 424242; // never issued
  connection->m_Connected = 1;
  LONG success = 1;
  ASSERT_EQ(connection->SendBestellung(CComBSTR(u"Bestellung"), &success), S_OK);
  EXPECT_EQ(success, 0);
  // The signed-in user hears of the lost session through the repair it asks for.
  EXPECT_TRUE(std::ranges::any_of(sink->dual, [](const auto& l) { return l == u"Repair 0"; }));
  EXPECT_FALSE(std::ranges::any_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

// The connection's value lists: from the server with the permissions of the
// user's table, into the user folder, and after a logout from there, with no
// list sent again.
TEST_F(ServerSessionTest, ValueListsComeFromTheServerAndAfterALogoutFromTheUserFolder) {
  SignIn();
  ASSERT_EQ(zav::com::MakeObject<CUser>(connection->m_User), S_OK);
  connection->m_User->Init(u"demo", u"geheim", connection);
  zav::server::CatalogueRights rights;
  rights.products = {"AGENTUREN", "ZEITUNGEN", "TERMINE"};
  rights.allSources = false;
  rights.sources["DPA"] = {};
  rights.sources["FTB"] = {};
  server.Server().Catalogue().SetRights("demo", rights);
  connection->ApplyPermissions({u"AGENTUREN", u"ZEITUNGEN", u"TERMINE"});
  const auto prepare = [&] {
    CValueLists& lists = connection->ValueLists();
    lists.PrepareCross(connection->Products(), 347);
    lists.PrepareAgentur(339);
    lists.PrepareTermin(351);
    return &lists;
  };
  const auto content = server.Server().Catalogue().Content();
  const auto count = [&](char product) {
    return static_cast<std::size_t>(std::ranges::count(content->sources, product, &zav::server::CatalogueSource::product));
  };
  const auto check = [&](CValueLists* lists) {
    const CValueListStore& s = lists->Store();
    EXPECT_EQ(s.m_AgenturQuellen.size(), count('A'));
    EXPECT_EQ(s.m_ZeitungQuellen.size(), count('Z'));
    EXPECT_FALSE(s.m_TerminQuellen.empty()); // the event calendar's categories
    EXPECT_TRUE(s.m_FirmenQuellen.empty()); // not a product of the user
    ASSERT_NE(lists->FindQuelle(u"DPA"), nullptr);
    EXPECT_EQ(lists->FindQuelle(u"DPA")->m_Berechtigt, 1);
    EXPECT_EQ(lists->FindQuelle(u"AFP")->m_Berechtigt, 0);
    EXPECT_EQ(lists->FindQuelle(u"FTB")->m_Berechtigt, 1);
  };
  check(prepare());
  // No [NETINI] USERDIR: the files are in the user's cache folder.
  const std::string folder = zav::GetCacheHome() + "/ZAV60";
  EXPECT_TRUE(std::filesystem::exists(folder + "/ZAV_AG.zav")) << folder;

  const auto delivered = [&] {
    std::int64_t sum = 0;
    for (const char* list : {"r_GetWertelisteAgentur", "r_GetWertelisteZeitung", "r_GetWertelisteTermin"})
      sum += server.Core().Counters().Deliveries(list);
    return sum;
  };
  const std::int64_t before = delivered();
  connection->ValueListState::Reset(); // what a logout takes of the value lists
  EXPECT_TRUE(connection->ValueLists().Store().m_AgenturQuellen.empty());
  connection->ApplyPermissions({u"AGENTUREN", u"ZEITUNGEN", u"TERMINE"});
  check(prepare());
  EXPECT_EQ(delivered(), before);
  EXPECT_TRUE(std::ranges::none_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

} // namespace
