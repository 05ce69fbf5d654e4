// The web pane on pages of a loopback server, offscreen: what it loads, what
// it refuses and what it tells its owner.
#include "Web/WebPane.h"
#include "Web/WebProfileFolder.h"

#include "support/LoopbackHttpServer.h"
#include "WebTestEnvironment.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;


// Pages by path: "/" links to the others.
HttpAnswer Site(const HttpRequestRecord& request) {
  // Targets are compared whole here, so an address with a query matches none of these pages. The
  // links are blocks of 100 pixels, which lets the tests hit them by position.
  if (request.target == "/")
    return webtest::Html("<html><head><title>Home</title></head><body>"
                "<style>a{display:block;height:100px}</style>"
                "<a id=next href='/next'>next</a><a id=file href='file:///etc/passwd'>file</a>"
                "</body></html>");
  if (request.target == "/frames")
    return webtest::Html("<html><head><title>Frames</title></head><body><iframe src='http://localhost:" +
                         request.Header("Host").substr(request.Header("Host").rfind(':') + 1) +
                         "/leak?code=C1&state=S1'></iframe><iframe src='/inner'></iframe></body></html>");
  if (request.target == "/inner") return webtest::Html("<html><body>inner</body></html>");
  if (request.target == "/next") return webtest::Html("<html><head><title>Next</title></head><body>next</body></html>");
  if (request.target == "/close")
    return webtest::Html("<html><head><title>Close</title></head><body>"
                "<button id=b onclick='window.close()' style='width:100%;height:100px'>x</button></body></html>");
  // "/leak" ends here as well; the test relies on the recorded request, not on a page.
  return HttpAnswer::Status(404, "Not Found");
}

class WebPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    webtest::WebHome();
    m_host.resize(400, 300);
    m_host.show();
  }
  // A missing pane is passed on as null, which the tests check before they use it. The pane's
  // widget belongs to m_host, and the tests hold the pane in a local, so it goes before the host
  // does.
  std::unique_ptr<IWebPane> Pane(bool scripts) {
    auto pane = MakeWebPane(WebProfile::StartPage, scripts, WebPaneOptions::Menu::CopyAndSelectAll, &m_host);
    if (!pane) return pane;
    pane->Widget()->resize(400, 300);
    pane->Widget()->show();
    return pane;
  }
  QUrl At(const char* path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.Port()).arg(QLatin1String(path)));
  }
  // Loads the address and waits for its end; the titles seen on the way.
  bool LoadAndWait(IWebPane& pane, WebPaneEvents& events, const QUrl& url) {
    bool finished = false;
    auto previous = events.loadFinished;
    // The result flag of the load is ignored: true from LoadAndWait means that the load ended in
    // time, not that it succeeded.
    events.loadFinished = [&](const QUrl&, bool) { finished = true; };
    pane.SetEvents(events);
    pane.Navigate(url);
    const bool ok = QTest::qWaitFor([&] { return finished; }, 30000);
    // The temporary handler refers to the local variable finished. It has to be replaced before
    // returning, or a later load would write to a variable that no longer exists.
    events.loadFinished = previous;
    pane.SetEvents(events);
    return ok;
  }
  // A click as the user's, at a point of the page (page scripts may be off).
  static void ClickAt(IWebPane& pane, QPoint at) {
    QWidget* const target = pane.Widget()->focusProxy() ? pane.Widget()->focusProxy() : pane.Widget();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
  }
  // The body's usual margin puts the first link at about 8 to 108 pixels and the second at 108 to
  // 208, so 50 and 150 fall well inside them.
  static constexpr QPoint kFirstLink{40, 50};  // the page's links are 100 pixels high
  static constexpr QPoint kSecondLink{40, 150};

  // Declared before the host widget, so the server is destroyed after it.
  zavtest::LoopbackHttpServer m_server{Site};
  QWidget m_host;
};

TEST_F(WebPaneTest, LoadsAPageAndTellsItsTitle) {
  auto pane = Pane(false);
  ASSERT_TRUE(pane);
  QString title;
  WebPaneEvents events;
  events.titleChanged = [&](const QString& t) { title = t; };
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/")));
  // The title is waited for separately, as it need not have been told by the time the load ends.
  EXPECT_TRUE(QTest::qWaitFor([&] { return title == QLatin1String("Home"); }, 10000));
  EXPECT_EQ(pane->Url(), At("/"));
}

TEST_F(WebPaneTest, TheOwnerRefusesANavigationBeforeItIsSent) {
  auto pane = Pane(false);
  ASSERT_TRUE(pane);
  std::vector<QUrl> asked;
  WebPaneEvents events;
  // Notes each address it is asked about and refuses only "/next", so the start page itself still
  // loads.
  events.navigation = [&](const QUrl& url) {
    asked.push_back(url);
    return url.path() != QLatin1String("/next");
  };
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/")));
  const std::size_t before = m_server.RequestCount();
  ClickAt(*pane, kFirstLink);
  // Two questions: one for the test's own Navigate to "/", one for the click. The owner is asked
  // about both kinds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 10000));
  EXPECT_EQ(asked.back(), At("/next"));
  QTest::qWait(0);
  EXPECT_EQ(pane->Url(), At("/"));
  // The refusal has to come before the request is sent, so the server must never have seen the
  // address; an unchanged pane alone would not prove that.
  for (const HttpRequestRecord& request : m_server.Requests()) EXPECT_NE(request.target, "/next");
  EXPECT_EQ(m_server.RequestCount(), before);
}

// A frame of a page pointing at the loopback name, where a sign-on's
// redirect would carry its code, is not loaded; the page's other frames are.
TEST_F(WebPaneTest, NoFrameOfAPageGoesToTheLoopbackName) {
  auto pane = Pane(false);
  ASSERT_TRUE(pane);
  WebPaneEvents events;
  // No navigation handler is set, so the owner refuses nothing and the blocked frame is the pane's
  // own doing.
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/frames"))); // after the page's frames
  // The request for the harmless frame shows that the page's frames were really loaded; without it
  // the check below would pass on a page with no frames at all.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const HttpRequestRecord& request : m_server.Requests())
      if (request.target == "/inner") return true;
    return false;
  }, 10000));
  // rfind with position 0 gives 0 only when the target starts with "/leak", whatever query
  // follows.
  for (const HttpRequestRecord& request : m_server.Requests()) EXPECT_NE(request.target.rfind("/leak", 0), 0u);
}

TEST_F(WebPaneTest, OnlyWebAddressesAreLoaded) {
  auto pane = Pane(false);
  ASSERT_TRUE(pane);
  std::vector<QUrl> asked;
  WebPaneEvents events;
  // This owner would allow everything, so a file address that is not loaded was stopped by the
  // pane itself.
  events.navigation = [&](const QUrl& url) {
    asked.push_back(url);
    return true;
  };
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/")));
  // The file address is tried both ways: by the program's own call here and by the page's link
  // below.
  pane->Navigate(QUrl(QStringLiteral("file:///etc/passwd")));
  ClickAt(*pane, kSecondLink);
  // A page that is loaded after both shows they came to nothing.
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/next")));
  EXPECT_EQ(pane->Url(), At("/next"));
  // The owner is not even asked about a file address, so it cannot allow one by mistake.
  for (const QUrl& url : asked) EXPECT_NE(url.scheme(), QLatin1String("file"));
}

TEST_F(WebPaneTest, APageClosingItsWindowTellsTheOwnerWhoMayDeleteThePane) {
  auto pane = Pane(true);
  ASSERT_TRUE(pane);
  WebPaneEvents events;
  // The pane is deleted from inside its own event. Its code must therefore not touch the pane any
  // more once this handler has returned.
  events.closeRequested = [&] { pane.reset(); };
  ASSERT_TRUE(LoadAndWait(*pane, events, At("/close")));
  ClickAt(*pane, kFirstLink);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pane; }, 10000));
}

TEST_F(WebPaneTest, ShowsTheProgramsOwnPage) {
  auto pane = Pane(false);
  ASSERT_TRUE(pane);
  QString title;
  WebPaneEvents events;
  events.titleChanged = [&](const QString& t) { title = t; };
  // The handler is set before the page is shown, so that its title cannot be missed.
  pane->SetEvents(events);
  pane->NavigateToString(QStringLiteral("<html><head><title>LoginPage</title></head><body>x</body></html>"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return title == QLatin1String("LoginPage"); }, 30000));
}

// A process that never said it shows web pages (the tests of other windows)
// gets no pane and does not start the engine.
TEST_F(WebPaneTest, NoPaneWhereTheProcessDoesNotShowWebPages) {
  // The permission holds for the whole process. It is given back before the result is checked, so
  // the tests after this one still get their panes.
  AllowWebPanes(false);
  auto pane = MakeWebPane(WebProfile::StartPage, false, WebPaneOptions::Menu::CopyAndSelectAll, &m_host);
  AllowWebPanes(true);
  EXPECT_FALSE(pane);
}

TEST(WebProfileFolderTest, MadePrivateAndRefusedWhenALinkStandsInItsPlace) {
  webtest::WebHome();
  const QString start = WebProfileFolder(WebProfile::StartPage);
  ASSERT_FALSE(start.isEmpty());
  EXPECT_TRUE(start.endsWith(QLatin1String("/WebView2")));
  struct stat info {};
  ASSERT_EQ(::stat(start.toStdString().c_str(), &info), 0);
  // The mask leaves out the file type bits; 0700 gives access to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The name is appended without a slash, so the planning profile is "WebView2LYRPLAN" beside the
  // start page's folder, not inside it.
  EXPECT_EQ(WebProfileFolderPath(WebProfile::Planning), start + QLatin1String("LYRPLAN"));

  const std::filesystem::path planning = WebProfileFolderPath(WebProfile::Planning).toStdString();
  // Anything already there has to go first, as the link cannot be created over an existing folder.
  std::filesystem::remove_all(planning);
  std::filesystem::create_directory_symlink(webtest::WebHome().Root() / "tmp", planning);
  // An empty path is the refusal: the link is neither followed nor replaced.
  EXPECT_TRUE(WebProfileFolder(WebProfile::Planning).isEmpty());
  // This removes the link itself and not the folder it points to; with the place free again, the
  // profile folder can be made.
  std::filesystem::remove(planning);
  EXPECT_FALSE(WebProfileFolder(WebProfile::Planning).isEmpty());
}

} // namespace
