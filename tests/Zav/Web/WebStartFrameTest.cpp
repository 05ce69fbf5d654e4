// The web start page frame against a loopback identity provider, offscreen:
// the start page without sign-on, the caught redirect with state and PKCE,
// the token sign-in, the logout round and a stale answer.
#include "StartPage/DlgWebView2Frame.h"
#include "Web/SignOnProtocol.h"

#include "support/LoopbackHttpServer.h"
#include "WebTestEnvironment.h"

#include "uikit/MessageBox.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;

class CRecordingHost : public IWebStartPageHost {
 public:
  QString StartPageUrl() override { return startPage; }
  bool LoginWithToken(const QString& user, const QString& token) override {
    logins.emplace_back(user, token);
    return true;
  }
  void SignedOn(const QString& identityProvider) override { providers.push_back(identityProvider); }
  void DisplaySearch(const CDisplaySearchRequest&) override {}

  QString startPage;
  std::vector<std::pair<QString, QString>> logins;
  std::vector<QString> providers;
};

QString Jwt(const char* payload) {
  const auto part = [](const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
  };
  return part(R"({"alg":"HS256"})") + QLatin1Char('.') + part(payload) + QStringLiteral(".sig");
}

QUrlQuery QueryOf(const std::string& target) {
  return QUrlQuery(QUrl(QString::fromStdString("http://x" + target)));
}

// A provider that signs in at once: its authorisation page redirects to the
// loopback address with a code and the state it was given (or a forged one).
class CFakeProvider {
 public:
  CFakeProvider()
      : m_server([this](const HttpRequestRecord& request) { return Answer(request); }) {}
  ~CFakeProvider() { ReleaseFirstToken(); } // before the server joins its threads

  // The first token request is answered (for another user) only once released.
  void HoldFirstToken() { m_holdFirst = true; }
  void ReleaseFirstToken() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_release.notify_all();
  }
  int TokenAsks() const { return m_tokenAsks; }
  bool FirstTokenAnswered() const { return m_firstAnswered; }

  HttpAnswer Answer(const HttpRequestRecord& request) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    // The server's start page would go on by script, were its scripts run.
    if (path == "/start")
      return webtest::Html("<html><head><title>Start</title></head>"
                           "<body onload=\"location.href='/scripted'\">start</body></html>");
    if (path == "/idp/auth") {
      std::lock_guard lock(m_mutex);
      const QString state = forgeState ? QStringLiteral("forged") : QueryOf(request.target).queryItemValue(QStringLiteral("state"));
      const std::string redirect = "https://localhost/?code=CODE42&state=" + state.toStdString();
      // Many providers' sign-in pages go on by script, not by a plain form or redirect.
      if (scriptedPage)
        return webtest::Html("<html><head><title>Provider</title></head><body onload=\"location.href='" + redirect +
                             "'\">signing in</body></html>");
      HttpAnswer answer = HttpAnswer::Status(302, "Found");
      answer.headers.emplace_back("Location", redirect);
      return answer;
    }
    if (path == "/idp/token") {
      if (++m_tokenAsks == 1 && m_holdFirst) {
        std::unique_lock lock(m_mutex);
        m_release.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        m_firstAnswered = true;
        return Json(R"({"access_token":")" + Jwt(R"({"preferred_username":"eve"})").toStdString() + "\"}");
      }
      return Json(R"({"access_token":")" +
                  Jwt(R"({"preferred_username":"anna","identity_provider":"corp"})").toStdString() + "\"}");
    }
    if (path == "/idp/logout") {
      HttpAnswer answer = HttpAnswer::Status(302, "Found");
      answer.headers.emplace_back("Location", "https://localhost/logout");
      return answer;
    }
    return HttpAnswer::Status(404, "Not Found");
  }
  static HttpAnswer Json(std::string body) {
    HttpAnswer answer = HttpAnswer::Ok(std::move(body));
    answer.headers.emplace_back("Content-Type", "application/json");
    return answer;
  }
  std::vector<HttpRequestRecord> RequestsTo(const std::string& path) const {
    std::vector<HttpRequestRecord> found;
    for (const HttpRequestRecord& request : m_server.Requests())
      if (request.target.substr(0, request.target.find('?')) == path) found.push_back(request);
    return found;
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_server.Port()); }

  bool forgeState = false;
  bool scriptedPage = false;

 private:
  std::mutex m_mutex;
  std::condition_variable m_release;
  bool m_released = false;
  std::atomic<bool> m_holdFirst{false};
  std::atomic<bool> m_firstAnswered{false};
  std::atomic<int> m_tokenAsks{0};
  zavtest::LoopbackHttpServer m_server;
};

class WebStartFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousBoxes = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    m_ini = (webtest::WebHome().Root() / "system" / "web-frame.ini").string();
    WriteSso(false);
    m_host.startPage = QString::fromStdString(m_provider.Base() + "/start");
  }
  void TearDown() override {
    CRegistry::SetIniFile(u"Zav.ini");
    zui::setMessageBoxHandler(m_previousBoxes);
  }
  void WriteSso(bool on, const char* hint = "corp") {
    std::ofstream ini(m_ini, std::ios::trunc);
    if (on)
      ini << "[SSO]\nSSOAUTHURL=" << m_provider.Base() << "/idp/auth\nSSOTOKENURL=" << m_provider.Base()
          << "/idp/token\nSSOLOGOUTURL=" << m_provider.Base() << "/idp/logout\nSSOIDPHINT=" << hint << "\n";
    ini.close();
    CRegistry::SetIniFile(CString::FromUtf8(m_ini));
  }
  std::unique_ptr<CDlgWebView2Frame> Frame() {
    auto frame = std::make_unique<CDlgWebView2Frame>(&m_host);
    frame->resize(500, 400);
    EXPECT_TRUE(frame->CreateDlg(nullptr));
    EXPECT_FALSE(frame->Pane()) << "the engine waits for the first paint";
    frame->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Pane() != nullptr; }, 10000));
    return frame;
  }

  std::string m_ini;
  zui::MessageBoxHandler m_previousBoxes;
  std::vector<QString> m_boxes;
  CFakeProvider m_provider;
  CRecordingHost m_host;
};

TEST_F(WebStartFrameTest, WithoutSignOnTheServersStartPageIsShown) {
  auto frame = Frame();
  ASSERT_TRUE(frame->Pane());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Pane()->Title() == QLatin1String("Start"); }, 30000));
  EXPECT_TRUE(m_provider.RequestsTo("/idp/auth").empty());
  // Its scripts do not run: nothing waits on a script that never comes, so a
  // bound far beyond a loopback round trip.
  QTest::qWait(1000);
  EXPECT_TRUE(m_provider.RequestsTo("/scripted").empty()) << "the server's start page ran its script";
}

// No window around the frame shows a menu of its own: a right click in the
// page offers copying only, nothing that saves, opens or inspects.
TEST_F(WebStartFrameTest, ARightClickInTheStartPageOffersCopyAndSelectAllOnly) {
  auto frame = Frame();
  ASSERT_TRUE(frame->Pane());
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Pane()->Title() == QLatin1String("Start"); }, 30000));
  QWidget* const page = frame->Pane()->Widget();
  QTest::mouseClick(page->focusProxy() ? page->focusProxy() : page, Qt::RightButton, {}, QPoint(30, 20));
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 10000));
  auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList items;
  for (const QAction* action : menu->actions()) items << action->text().remove(QLatin1Char('&')).toLower();
  menu->close();
  EXPECT_EQ(items, (QStringList{QStringLiteral("copy"), QStringLiteral("select all")}));
}

TEST_F(WebStartFrameTest, TheCaughtRedirectSignsInWithTheVerifierOfItsChallenge) {
  WriteSso(true);
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_host.logins.empty(); }, 30000));
  ASSERT_EQ(m_host.logins.size(), 1u);
  EXPECT_EQ(m_host.logins[0].first, QStringLiteral("anna"));
  EXPECT_EQ(m_host.providers, std::vector<QString>{QStringLiteral("corp")});

  const auto auth = m_provider.RequestsTo("/idp/auth");
  const auto token = m_provider.RequestsTo("/idp/token");
  ASSERT_EQ(auth.size(), 1u);
  ASSERT_EQ(token.size(), 1u);
  const QUrlQuery authQuery = QueryOf(auth[0].target);
  EXPECT_EQ(authQuery.queryItemValue(QStringLiteral("kc_idp_hint")), QStringLiteral("corp"));
  const QUrlQuery form(QString::fromStdString(token[0].body));
  EXPECT_EQ(form.queryItemValue(QStringLiteral("code")), QStringLiteral("CODE42"));
  EXPECT_EQ(signon::ChallengeOf(form.queryItemValue(QStringLiteral("code_verifier"))),
            authQuery.queryItemValue(QStringLiteral("code_challenge")));
  // The loopback address was never loaded: the pane shows the program's own page.
  EXPECT_NE(frame->Pane()->Url().host(), QStringLiteral("localhost"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Pane()->Title() == QLatin1String("LoginPage"); }, 10000));
  for (const QString& box : m_boxes) ADD_FAILURE() << box.toStdString();
}

// A provider whose page goes on by its own script signs in the same way:
// its page's scripts run in the sign-on pane.
TEST_F(WebStartFrameTest, AProvidersPageThatGoesOnByScriptSignsIn) {
  WriteSso(true);
  m_provider.scriptedPage = true;
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_host.logins.empty(); }, 30000)) << "the page's script never ran";
  EXPECT_EQ(m_host.logins[0].first, QStringLiteral("anna"));
  EXPECT_EQ(m_provider.RequestsTo("/idp/token").size(), 1u);
  for (const QString& box : m_boxes) ADD_FAILURE() << box.toStdString();
}

TEST_F(WebStartFrameTest, ARedirectWithAForeignStateIsRefusedWithoutATokenRequest) {
  WriteSso(true);
  m_provider.forgeState = true;
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_provider.RequestsTo("/idp/auth").empty(); }, 30000));
  // A refused redirect leaves nothing to wait on: a bound instead, long
  // beyond the loopback round trip a token request would take.
  QTest::qWait(1500);
  for (const QString& box : m_boxes) ADD_FAILURE() << box.toStdString();
  EXPECT_TRUE(m_provider.RequestsTo("/idp/token").empty());
  EXPECT_TRUE(m_host.logins.empty());
  EXPECT_TRUE(frame->SignOnPending());
}

TEST_F(WebStartFrameTest, AfterTheLogoutReturnTheProvidersPageComesWithoutTheHintOnce) {
  WriteSso(true);
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_host.logins.empty(); }, 30000));
  // As the program signs out: the notice, then the provider's logout, which
  // must not abort the notice before it is drawn.
  frame->ShowLogoutNotice();
  frame->ShowPage(CDlgWebView2Frame::Logout);
  bool noticeShown = false;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    noticeShown = noticeShown || frame->Pane()->Title() == QLatin1String("LogoutPage");
    return m_provider.RequestsTo("/idp/auth").size() == 2;
  }, 30000));
  EXPECT_TRUE(noticeShown);
  const auto logout = m_provider.RequestsTo("/idp/logout");
  ASSERT_EQ(logout.size(), 1u);
  EXPECT_EQ(QueryOf(logout[0].target).queryItemValue(QStringLiteral("post_logout_redirect_uri"), QUrl::FullyDecoded),
            QStringLiteral("https://localhost/logout"));
  EXPECT_FALSE(QueryOf(m_provider.RequestsTo("/idp/auth")[1].target).hasQueryItem(QStringLiteral("kc_idp_hint")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.logins.size() == 2; }, 30000));
  frame->ShowPage(CDlgWebView2Frame::StartPage);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_provider.RequestsTo("/idp/auth").size() == 3; }, 30000));
  EXPECT_TRUE(QueryOf(m_provider.RequestsTo("/idp/auth")[2].target).hasQueryItem(QStringLiteral("kc_idp_hint")));
}

TEST_F(WebStartFrameTest, ASignOutAskedWhileTheFrameIsHiddenComesWhenItIsShown) {
  WriteSso(true);
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_host.logins.empty(); }, 30000));
  // The view asks before its frame set is shown again: the notice and the
  // provider's logout follow when it is.
  frame->hide();
  frame->ShowLogoutNotice();
  frame->ShowPage(CDlgWebView2Frame::Logout);
  frame->show();
  bool noticeShown = false;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    noticeShown = noticeShown || frame->Pane()->Title() == QLatin1String("LogoutPage");
    return m_provider.RequestsTo("/idp/auth").size() == 2;
  }, 30000));
  EXPECT_TRUE(noticeShown);
  EXPECT_EQ(m_provider.RequestsTo("/idp/logout").size(), 1u);
  EXPECT_FALSE(QueryOf(m_provider.RequestsTo("/idp/auth")[1].target).hasQueryItem(QStringLiteral("kc_idp_hint")));
}

// The first sign-on's token comes only after a second sign-on began and
// signed in: that late answer, of the earlier generation, signs nobody in.
TEST_F(WebStartFrameTest, ATokenAnswerOfAnEarlierSignOnIsDropped) {
  WriteSso(true);
  m_provider.HoldFirstToken();
  auto frame = Frame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_provider.TokenAsks() == 1; }, 30000));
  frame->DisplayStartPage(); // a new sign-on while the first one's answer is out
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.logins.size() == 1; }, 30000));
  EXPECT_EQ(m_host.logins[0].first, QStringLiteral("anna"));
  m_provider.ReleaseFirstToken();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_provider.FirstTokenAnswered(); }, 30000));
  // Nothing follows a dropped answer: a bound, well beyond the post of the
  // worker's answer to the window.
  EXPECT_FALSE(QTest::qWaitFor([&] { return m_host.logins.size() > 1; }, 1500));
  for (const auto& login : m_host.logins) EXPECT_NE(login.first, QStringLiteral("eve"));
}

} // namespace
