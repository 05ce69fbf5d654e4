// The pages the main port serves to the program's browser: the start page for
// the last user and the broadcaster's plan page, static apart from the plan
// page's one allowed script, with what they show escaped and their headers
// keeping them to themselves; the query reaches the pages as it was sent.
#include "SignOnSupport.h"
#include "server/protocol/PortalPage.h"
#include "server/web/LyrPlanPage.h"
#include "server/web/StartPage.h"

namespace {

using namespace zavtest;

TEST(StartPageTest, GreetsTheNamedUserEscapedWithLinksInTheProgramsQueryForm) {
  CTestServer server(false, {});
  const std::uint16_t port = server.Server().MainPort();
  const PageAnswer page = Fetch(port, "GET",
                                std::string(zav::server::kStartPagePath) +
                                    "?username=%3Cscript%3Ealert(1)%3C%2Fscript%3E&kundennummer=4711&clientversion=6.8.2.24");
  ASSERT_EQ(page.Code(), 200u);
  EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  const std::string policy = page.Header("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(policy.find("script-src"), std::string::npos);
  EXPECT_EQ(page.Header("Cache-Control"), "no-store") << "it names a user";
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  for (const char* link : {"?ZAV_PRODUKT=AGENTUR\"", "?ZAV_PRODUKT=CROSSRE\"", "?ZAV_PRODUKT=TERMINE\"",
                           "?ZAV_PRODUKT=AGENTUR&amp;ZAV_QUELLE=DPA&amp;ZAV_SUCHBEGRIFF=Wahl\""})
    EXPECT_NE(page.body.find(std::string("href=\"") + zav::server::kStartPagePath + link), std::string::npos) << link;

  EXPECT_NE(Fetch(port, "GET", zav::server::kStartPagePath).body.find("<h1>Willkommen</h1>"), std::string::npos)
      << "without a last user";
  EXPECT_EQ(Fetch(port, "POST", zav::server::kStartPagePath, "x=1").Code(), 413u) << "the page takes no body";
  EXPECT_EQ(Fetch(port, "POST", zav::server::kStartPagePath).Code(), 405u);
  EXPECT_EQ(Fetch(port, "GET", "/cgi-bin/zav_startseite_6.8.2.cgix").Code(), 404u);
}

TEST(LyrPlanPageTest, ShowsBothKeyListsEscapedAndOnlyItsOwnScriptMayRun) {
  CTestServer server(false, {});
  const std::uint16_t port = server.Server().MainPort();
  const PageAnswer page = Fetch(port, "GET", "/lyrplan/import?keys=K1%2CK3&charged=K2%3Cb%3E");
  ASSERT_EQ(page.Code(), 200u);
  EXPECT_NE(page.body.find("<ul id=\"keys\">\n<li>K1</li>\n<li>K3</li>\n</ul>"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("<ul id=\"charged\">\n<li>K2&lt;b&gt;</li>\n</ul>"), std::string::npos);
  EXPECT_NE(page.body.find("LyrPlanCloseMaterialImport"), std::string::npos);
  const std::string policy = page.Header("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'sha256-"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("script-src 'unsafe-inline'"), std::string::npos);

  EXPECT_NE(Fetch(port, "GET", "/lyrplan/import?keys=&charged=").body.find("<ul id=\"keys\">\n</ul>"), std::string::npos)
      << "no hits: empty lists";
  std::string many = "/lyrplan/import?charged=&keys=K";
  for (std::size_t i = 0; i < zav::server::kMaxKeys; ++i) many += ",K";
  EXPECT_EQ(Fetch(port, "GET", many).Code(), 413u);
  EXPECT_EQ(Fetch(port, "GET", "/lyrplan/import?keys=" + std::string(zav::server::kMaxKeyBytes + 1, 'k')).Code(), 413u);
  EXPECT_EQ(Fetch(port, "GET", "/lyrplan/export").Code(), 404u);
}

TEST(PageQueryTest, ThePortalPageGetsItsTicketFromTheQueryOverHttp) {
  CTestServer server(false, {});
  const std::string ticket = server.Core().Tickets().Issue("demo", server.Core().Now());
  const PageAnswer page =
      Fetch(server.Server().MainPort(), "GET", std::string(zav::server::kPortalPagePath) + "?ticket=" + ticket);
  EXPECT_EQ(page.Code(), 200u);
  EXPECT_NE(page.body.find("Willkommen, demo"), std::string::npos);
}

} // namespace
