// The program's web pages on a virtual X display, Zav against a zavserver of
// the test: the server's start page beside the login fields, and single
// sign-on through the server's identity provider, signed in by the
// provider's form and out again through its sign-out.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "ZavProcess.h"

#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/web/StartPage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace {

// Follows the log's settings: the web frames' lines (their navigations, the
// caught redirect) are extra lines of the login's.
constexpr char kWebLog[] = "EXTRALOGGING=1\nLOGINLOG=1\n";

class WebDesktopTest : public programtest::CDesktopFixture {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    // No e-mail prompt over the window after the first sign-in.
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  }
  std::size_t Sessions() { return server.Core().Sessions().Size(); }
  bool LogHas(const std::string& text) { return anna.Log().find(text) != std::string::npos; }
  std::size_t Count(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  std::string Base() { return "http://127.0.0.1:" + std::to_string(server.Server().MainPort()); }
  // Zav on the display without a sign-in, its main window in focus.
  void StartUnsigned() {
    zav = std::make_unique<programtest::ZavProcess>(
        anna, std::vector<std::string>{},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    window = programtest::ShownWindow(display, *zav, "Zavdesk");
    ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
    display.Xdotool("windowfocus --sync " + window);
  }

  // Waits until the web frame below the login window's top panes has drawn
  // its page (text, dark on the frame's white; the engine draws a moment
  // after the page loaded), then until the screen settled; the last screen
  // is kept under the probe's name.
  bool PageShown(const std::string& probe) {
    for (int screen = 0; screen < 240 && zav->Running(); ++screen) {
      display.Screenshot(Artefact(probe));
      if (HasTextBelow(QImage(QString::fromStdString(Artefact(probe))), 330)) return Settled(probe);
    }
    return false;
  }
  static bool HasTextBelow(const QImage& screen, int top) {
    for (int y = top; y < screen.height() - 60; y += 2)
      for (int x = 40; x < screen.width() - 40; x += 2)
        if (qGray(screen.pixel(x, y)) < 80) return true;
    return false;
  }

  zavtest::CTestServer server{false, [this](zav::server::ServerOptions& options) {
                                options.identityProvider = true;
                                options.providerKeyPath = (root.Root() / "idp.key").string();
                              }};
};

TEST_F(WebDesktopTest, TheServersStartPageShowsBesideTheLoginFields) {
  // The start page's address before any sign-in, when the server the
  // program will connect to is not known yet, comes from the settings.
  std::string ini = WriteServerIni(server.Server().MainPort(), kWebLog);
  const std::string startPage = Base() + zav::server::kStartPagePath;
  ini.insert(ini.find("[NETWORK]\n") + 10, "ZAVSTARTURL=" + startPage + "\n");
  anna.WriteIni(ini);
  StartUnsigned();
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("WebView2 navigate to (DisplayStartPage): " + startPage + "?username="); }))
      << anna.Log();
  ASSERT_TRUE(PageShown("desktop-web-start-page.png")) << anna.Log() << server.Log();
  EXPECT_EQ(Sessions(), 0u);
  EXPECT_FALSE(LogHas("Failed to navigate")) << anna.Log();
}

TEST_F(WebDesktopTest, SingleSignOnSignsInOnTheProvidersPageAndOutThroughItsSignOut) {
  WriteServerIni(server.Server().MainPort(), std::string(kWebLog) + "[SSO]\nSSOAUTHURL=" + Base() + "/idp/auth\nSSOTOKENURL=" + Base() +
                                                 "/idp/token\nSSOLOGOUTURL=" + Base() + "/idp/logout\nSSOIDPHINT=firma-ad\n");
  StartUnsigned();
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("WebView2 navigate to (DisplayStartPage): " + Base() + "/idp/auth?"); }))
      << anna.Log();
  ASSERT_TRUE(PageShown("desktop-sso-provider-page.png")) << anna.Log() << server.Log();
  // The provider's form: its fields clicked where the page draws them.
  Click(240, 426);
  Type("demo");
  Click(200, 455);
  Type("geheim");
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 1; }, std::chrono::seconds(120))) << anna.Log() << server.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return LogHas("Search center 0 bound:"); }, std::chrono::seconds(120))) << anna.Log();
  ASSERT_TRUE(Settled("desktop-sso-signed-in.png"));
  {
    const std::string log = anna.Log();
    EXPECT_NE(log.find("Received URL: https://localhost"), std::string::npos) << log;
    EXPECT_NE(log.find("code=********"), std::string::npos) << "the code masked in the logged address";
    EXPECT_EQ(log.find("access_token"), std::string::npos);
    EXPECT_EQ(log.find("code_verifier"), std::string::npos);
    // Nor a token by another name: every signed token begins with its encoded header.
    EXPECT_EQ(log.find("eyJ"), std::string::npos) << log;
  }
  // Signed out by the connection menu's new log-in: the notice, the
  // provider's sign-out, and its page again, this time without the hint.
  // The provider holds its sign-out back until the notice is seen.
  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("hold:idp"));
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("v");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 2; })); // the menu is open
  Key("a"); // "Als Zav-Benutzer anmelden", the new log-in's caption under single sign-on
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 0; })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return server.Core().Counters().Calls("held:idp") == 1; }))
      << anna.Log() << server.Log();
  {
    // The last page of the program's own is the sign-out notice, it has
    // loaded, and only then the provider's sign-out was asked for.
    const std::string log = anna.Log();
    const std::size_t notice = log.rfind("WebView2::NavigateToString(");
    ASSERT_NE(notice, std::string::npos) << log;
    const std::string shown = log.substr(notice, log.find('\n', notice) - notice);
    EXPECT_NE(shown.find("<title>LogoutPage</title>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Abmeldung wird durchgef"), std::string::npos) << shown;
    const std::size_t loaded = log.find("WebView2::WebViewDocumentComplete(", notice);
    EXPECT_NE(loaded, std::string::npos) << log;
    EXPECT_NE(log.find("WebView2 navigate to (SSOLogoutPage)", loaded), std::string::npos) << log;
  }
  ASSERT_TRUE(PageShown("desktop-sso-signing-out.png")) << anna.Log();
  server.Core().Faults().Clear();
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("WebView2 navigate to (SSOLogoutPage)"); })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return server.Log().find("\"demo\" signed out") != std::string::npos; })) << server.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return Count(anna.Log(), "WebView2 navigate to (DisplayStartPage): " + Base() + "/idp/auth?") == 2; }))
      << anna.Log();
  ASSERT_TRUE(PageShown("desktop-sso-provider-page-again.png"));
  const std::string log = anna.Log();
  const std::size_t again = log.rfind("navigate to (DisplayStartPage): " + Base() + "/idp/auth?");
  EXPECT_EQ(log.substr(again, log.find('\n', again) - again).find("kc_idp_hint"), std::string::npos)
      << "the page after a sign-out lets the user choose the provider";
}

} // namespace
