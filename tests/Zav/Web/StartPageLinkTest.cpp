// The start page's links into the program: which address asks for what, and
// the web frame that follows them only where they may come from.
#include "StartPage/DlgIEFrame.h"
#include "StartPage/StartPageLink.h"

#include "FrameManager/AppServices.h"
#include "support/LoopbackHttpServer.h"
#include "WebTestEnvironment.h"

#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Kind = StartPageLink::Kind;

TEST(StartPageLinkTest, ProductsTabsAndDisplaySearches) {
  const struct {
    const char* address;
    Kind kind;
    // 7 is the value for a link that opens no tab, display searches included.
    int tabType;
  } cases[] = {
      {"https://s/x?ZAV_PRODUKT=AGENTUR", Kind::ProductTab, 0},
      {"https://s/x?ZAV_PRODUKT=CROSSRE", Kind::ProductTab, 1},
      {"https://s/x?ZAV_PRODUKT=TERMINE", Kind::ProductTab, 2},
      {"https://s/x?ZAV_PRODUKT=agentur", Kind::None, 7}, // exact texts only
      {"https://s/x?ZAV_PRODUKT=OTHER", Kind::None, 7},
      {"https://s/x?ZAV_QUELLE=dpa", Kind::None, 7},
      {"https://s/x", Kind::None, 7},
      {"https://s/x?ZAV_PRODUKT=OTHER&ZAV_QUELLE=dpa", Kind::DisplaySearch, 7},
  };
  // The source decides between tab and search, but only beside a product: ZAV_QUELLE alone is no
  // link into the program, while with ZAV_PRODUKT=OTHER it makes a display search although that
  // product has no tab.
  for (const auto& c : cases) {
    const StartPageLink link = ReadStartPageLink(QString::fromLatin1(c.address));
    EXPECT_EQ(link.kind, c.kind) << c.address;
    EXPECT_EQ(link.tabType, c.tabType) << c.address;
  }
}

TEST(StartPageLinkTest, ADisplaySearchCarriesItsFieldsCutToTheirCapacity) {
  // 50 characters more than the capacity, so the field has to be cut.
  const std::string longSources(CDisplaySearchRequest::Capacity(CDisplaySearchRequest::Quelle) + 50, 'q');
  const StartPageLink link = ReadStartPageLink(QString::fromStdString(
      "https://s/x?ZAV_PRODUKT=AGENTUR&ZAV_QUELLE=" + longSources +
      "&ZAV_SUCHBEGRIFF=Wahl%20%26%20Kanzler&ZAV_SUCHZEITVON=20260101&ZAV_SCHLUESSEL=K1"));
  ASSERT_EQ(link.kind, Kind::DisplaySearch);
  const CDisplaySearchRequest& request = link.request;
  // One less than the capacity is kept.
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Quelle).GetLength(),
            CDisplaySearchRequest::Capacity(CDisplaySearchRequest::Quelle) - 1);
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Produkt), CString(u"AGENTUR"));
  // The address does not name this field; reading the link fills it in.
  EXPECT_EQ(request.Get(CDisplaySearchRequest::SuchvorlageArt), CString(u"PARAMETERSV"));
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Suchbegriff), CString(u"Wahl & Kanzler"));
  EXPECT_EQ(request.Get(CDisplaySearchRequest::SuchzeitVon), CString(u"20260101"));
  EXPECT_EQ(request.Get(CDisplaySearchRequest::Schluessel), CString(u"K1"));
  // A field missing from the address stays empty.
  EXPECT_TRUE(request.Get(CDisplaySearchRequest::SuchzeitBis).IsEmpty());
  // The record carries it as another instance would receive it.
  EXPECT_TRUE(CDisplaySearchRequest::FromBytes(request.ToBytes()));
}

// Records the searches the frame passes on. Token logins are turned down and sign-ons ignored.
class CLinkHost : public IWebStartPageHost {
 public:
  QString StartPageUrl() override { return startPage; }
  bool LoginWithToken(const QString&, const QString&) override { return false; }
  void SignedOn(const QString&) override {}
  void DisplaySearch(const CDisplaySearchRequest& request) override { searches.push_back(request); }
  QString startPage;
  std::vector<CDisplaySearchRequest> searches;
};

// Reports nobody logged in, so that a product tab is stored as a pending start, which this
// records.
struct CLoggedOut : CDefaultAppServices {
  bool IsLoggedIn() override { return false; }
  void SetPendingStart(int state, int type, const QString&) override { pending.emplace_back(state, type); }
  std::vector<std::pair<int, int>> pending;
};

// The link heights belong to the clicks at y = 50, 150 and 250 in the frame test; a change to the
// style or the order has to be made there too.
std::string LinkPage(const std::string& otherOrigin) {
  // Three links of 100 pixels each: a product, a display search, another site's page.
  return "<html><head><title>Start</title><style>a{display:block;height:100px}</style></head><body>"
         "<a href='/go?ZAV_PRODUKT=TERMINE'>t</a>"
         "<a href='/go?ZAV_PRODUKT=AGENTUR&ZAV_QUELLE=" + std::string(400, 's') + "'>d</a>"
         "<a href='" + otherOrigin + "/go?ZAV_PRODUKT=AGENTUR'>o</a></body></html>";
}


TEST(StartPageLinkFrameTest, LinksOfTheStartPageBecomeActionsAndOthersNavigate) {
  webtest::WebHome();
  const std::string ini = (webtest::WebHome().Root() / "system" / "links.ini").string();
  // Truncated on opening, so nothing from an earlier run stays in it; the [SSO] section has no
  // entries.
  std::ofstream(ini, std::ios::trunc) << "[SSO]\n";
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  zavtest::LoopbackHttpServer other([](const zavtest::HttpRequestRecord&) {
    return webtest::Html("<html><head><title>Other</title></head><body>o</body></html>");
  });
  const std::string otherOrigin = "http://localhost:" + std::to_string(other.Port());
  zavtest::LoopbackHttpServer site([&](const zavtest::HttpRequestRecord& request) {
    if (request.target == "/start") return webtest::Html(LinkPage(otherOrigin));
    // A start page link that was wrongly loaded would arrive here and raise the request count.
    return webtest::Html("<html><head><title>Followed</title></head><body>f</body></html>");
  });
  CLoggedOut app;
  SetAppServices(&app);
  // Runs on a failed ASSERT as well. Being declared after app and before frame, it resets the
  // global pointer once the frame is gone and while app still exists.
  const auto restore = qScopeGuard([] {
    SetAppServices(nullptr);
    CRegistry::SetIniFile(u"Zav.ini");
  });
  CLinkHost host;
  host.startPage = QStringLiteral("http://127.0.0.1:%1/start").arg(site.Port());
  CDlgIEFrame frame(&host);
  frame.resize(400, 400);
  ASSERT_TRUE(frame.CreateDlg(nullptr));
  frame.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Pane() != nullptr; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.DocumentSeen() && frame.Pane()->Title() == QLatin1String("Start"); }, 30000));
  // The web view takes its input through its focus proxy, if it has one, so the clicks go there.
  QWidget* const target = frame.Pane()->Widget()->focusProxy() ? frame.Pane()->Widget()->focusProxy() : frame.Pane()->Widget();

  // The product tab while logged out waits for the login.
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 50));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app.pending.empty(); }, 10000));
  // State 0 and tab type 2, the tab of TERMINE.
  EXPECT_EQ(app.pending.front(), std::make_pair(0, 2));
  // The display search goes to the host with its sources cut to the field.
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 150));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !host.searches.empty(); }, 10000));
  // The link carries 400 characters, so the expected length is 400 if the field could hold more.
  EXPECT_EQ(host.searches.front().Get(CDisplaySearchRequest::Quelle).GetLength(),
            std::min(400, CDisplaySearchRequest::Capacity(CDisplaySearchRequest::Quelle) - 1));
  // Neither was loaded; another site's link with the same query is just followed.
  EXPECT_EQ(site.RequestCount(), 1u);
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 250));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.Pane()->Title() == QLatin1String("Other"); }, 10000));
  // The other site's link also names the product AGENTUR, but no second pending start came of it.
  EXPECT_EQ(app.pending.size(), 1u);
}

} // namespace
