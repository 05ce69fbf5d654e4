// The pages the main port serves to the program's browser: the start page for
// the last user and the broadcaster's plan page with its plan per user,
// static apart from the plan page's one allowed script, with what they show escaped and their headers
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

// The plan page signed in as a user: the page after the sign-in, and the
// session cookie (its name and value only) for the requests after it.
struct PlanVisit {
  PageAnswer page;
  std::string cookie;
};
PlanVisit SignInToPlan(std::uint16_t port, const std::string& target, const std::string& user, const std::string& password) {
  const PageAnswer form = Fetch(port, "GET", target);
  EXPECT_EQ(form.Code(), 200u) << form.body;
  PlanVisit visit;
  visit.page = Fetch(port, "POST", "/lyrplan/login",
                     "form=" + FormToken(form.body) + "&username=" + user + "&password=" + password);
  const std::string set = visit.page.Header("Set-Cookie");
  visit.cookie = set.substr(0, set.find(';'));
  return visit;
}
PageAnswer AddToPlan(std::uint16_t port, const PlanVisit& visit, const std::string& page) {
  return Fetch(port, "POST", "/lyrplan/add", "form=" + FormToken(page), visit.cookie);
}

TEST(LyrPlanPageTest, ShowsBothKeyListsEscapedAfterTheSignInAndOnlyItsOwnScriptMayRun) {
  CTestServer server(false, {});
  const std::uint16_t port = server.Server().MainPort();
  const std::string target = "/lyrplan/import?keys=K1%2CK3&charged=K2%3Cb%3E";
  const PageAnswer form = Fetch(port, "GET", target);
  ASSERT_EQ(form.Code(), 200u);
  EXPECT_NE(form.body.find("id=\"password\""), std::string::npos) << "a stranger is asked to sign in first";
  EXPECT_EQ(form.body.find("K1"), std::string::npos) << form.body;

  const PlanVisit demo = SignInToPlan(port, target, "demo", "geheim");
  ASSERT_EQ(demo.page.Code(), 200u);
  const std::string set = demo.page.Header("Set-Cookie");
  EXPECT_NE(set.find("HttpOnly"), std::string::npos) << set;
  EXPECT_NE(set.find("SameSite=Lax"), std::string::npos) << set;
  EXPECT_NE(demo.page.body.find("<ul id=\"keys\">\n<li>K1</li>\n<li>K3</li>\n</ul>"), std::string::npos) << demo.page.body;
  EXPECT_NE(demo.page.body.find("<ul id=\"charged\">\n<li>K2&lt;b&gt;</li>\n</ul>"), std::string::npos);
  EXPECT_EQ(demo.page.Header("Content-Security-Policy").find("script-src"), std::string::npos) << "no script before the add";

  const PageAnswer added = AddToPlan(port, demo, demo.page.body);
  ASSERT_EQ(added.Code(), 200u) << added.body;
  EXPECT_NE(added.body.find("LyrPlanCloseMaterialImport"), std::string::npos);
  const std::string policy = added.Header("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'sha256-"), std::string::npos) << policy;
  EXPECT_EQ(policy.find("script-src 'unsafe-inline'"), std::string::npos);

  // Bounds and unknown paths.
  EXPECT_NE(Fetch(port, "GET", "/lyrplan/import?keys=&charged=", "", demo.cookie).body.find("<ul id=\"keys\">\n</ul>"),
            std::string::npos)
      << "no hits: empty lists";
  std::string many = "/lyrplan/import?charged=&keys=K";
  for (std::size_t i = 0; i < zav::server::kMaxKeys; ++i) many += ",K";
  EXPECT_EQ(Fetch(port, "GET", many).Code(), 413u);
  EXPECT_EQ(Fetch(port, "GET", "/lyrplan/import?keys=" + std::string(zav::server::kMaxKeyBytes + 1, 'k')).Code(), 413u);
  EXPECT_EQ(Fetch(port, "GET", "/lyrplan/export").Code(), 404u);
}

// One plan per user: what one user added never shows on another's page nor
// joins another's plan, and an add needs the session the form was made for.
TEST(LyrPlanPageTest, EachUserSeesAndAddsToTheirOwnPlanOnly) {
  CTestServer server(false, {});
  const std::uint16_t port = server.Server().MainPort();
  auto& plans = server.Server().WebPages().Plans();
  const PlanVisit demo = SignInToPlan(port, "/lyrplan/import?keys=K1&charged=K2", "demo", "geheim");
  ASSERT_EQ(AddToPlan(port, demo, demo.page.body).Code(), 200u);
  EXPECT_EQ(plans.PlanOf("demo"), (std::vector<std::string>{"K1", "K2"}));

  const PlanVisit soon = SignInToPlan(port, "/lyrplan/import?keys=S1&charged=", "soon", "bald");
  ASSERT_EQ(soon.page.Code(), 200u);
  EXPECT_EQ(soon.page.body.find("K1"), std::string::npos) << "another user's plan is not shown\n" << soon.page.body;
  // demo's form under soon's session: refused, nothing added to either plan.
  const PageAnswer fresh = Fetch(port, "GET", "/lyrplan/import?keys=K9&charged=", "", demo.cookie);
  EXPECT_EQ(AddToPlan(port, soon, fresh.body).Code(), 400u);
  EXPECT_EQ(Fetch(port, "POST", "/lyrplan/add", "form=" + FormToken(fresh.body)).Code(), 403u) << "no session";
  const PageAnswer soonAdded = AddToPlan(port, soon, soon.page.body);
  ASSERT_EQ(soonAdded.Code(), 200u);
  EXPECT_NE(soonAdded.body.find("<ul id=\"plan\">\n<li>S1</li>\n</ul>"), std::string::npos) << soonAdded.body;
  EXPECT_EQ(plans.PlanOf("soon"), std::vector<std::string>{"S1"});
  EXPECT_EQ(plans.PlanOf("demo"), (std::vector<std::string>{"K1", "K2"}));
  // demo's next visit shows demo's plan, and a key already in it is not added twice.
  ASSERT_EQ(AddToPlan(port, demo, fresh.body).Code(), 200u) << "the form is still demo's after soon's refused try";
  const PageAnswer again = Fetch(port, "GET", "/lyrplan/import?keys=K1&charged=", "", demo.cookie);
  EXPECT_NE(again.body.find("<ul id=\"plan\">\n<li>K1</li>\n<li>K2</li>\n<li>K9</li>\n</ul>"), std::string::npos)
      << again.body;
  ASSERT_EQ(AddToPlan(port, demo, again.body).Code(), 200u);
  EXPECT_EQ(plans.PlanOf("demo"), (std::vector<std::string>{"K1", "K2", "K9"}));

  // A wrong password signs nobody in.
  const PlanVisit wrong = SignInToPlan(port, "/lyrplan/import?keys=K1&charged=", "demo", "falsch");
  EXPECT_TRUE(wrong.cookie.empty());
  EXPECT_NE(wrong.page.body.find("Kennwort ist falsch"), std::string::npos);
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
