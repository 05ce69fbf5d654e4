// The options dialog of the running program on a virtual display: every page
// in German, then the interface language changed on the start page, the new
// login it makes by itself, and every page again in English; a setting changed on
// the general page and confirmed with OK, stored and acted on.
#include "DesktopFixture.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "../../server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace programtest {
namespace {

class OptionsDesktopTest : public CDesktopFixture {
 protected:
  std::size_t Occurrences(const std::string& text) {
    const std::string log = anna.Log();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // Each page of the open sheet in turn, from the first, each screen saved.
  void ShootPages(const std::string& sheet, const std::string& prefix, int pages) {
    KeyTo(sheet, "Home");
    for (int page = 0; page < pages; ++page) {
      ASSERT_TRUE(Settled(prefix + "-probe.png"));
      ASSERT_TRUE(display.Screenshot(Artefact(prefix + "-" + std::to_string(page) + ".png")));
      Key("Down");
    }
    KeyTo(sheet, "Home");
  }
  // A click in the middle of a part the program shows, once it does; false when it does not.
  bool ClickOn(const std::string& name) {
    std::optional<ScreenRect> r;
    if (!zav->WaitFor([&] { return (r = AskWidgetGeometry(anna, name)).has_value(); })) return false;
    display.Xdotool("mousemove " + std::to_string(r->x + r->width / 2) + " " + std::to_string(r->y + r->height / 2) +
                    " click 1");
    return true;
  }
  // A user setting of demo's as the program stored it; -1 when it has none.
  long StoredSetting(const char16_t* name) {
    zavtest::TempHome settings;
    settings.Set("XDG_CONFIG_HOME", anna.Path("home/.config"));
    CRegistry registry(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    registry.SetUser(u"demo");
    long value = -1;
    registry.ReadDWORD(name, value);
    return value;
  }
  zavtest::CTestServer server{false, [](zav::server::ServerOptions& options) { options.demoStories = true; }};
};

// The general page's first check box unticked and OK pressed: the setting is
// in the user's settings, and closing the program no longer asks.
TEST_F(OptionsDesktopTest, OkStoresTheGeneralPagesCloseConfirmationAndClosingNoLongerAsks) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0);
  WriteServerIni(server.Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_EQ(StoredSetting(u"Prefs\\AutomaticZavClose"), -1) << "a fresh user asks before closing";
  Key("alt");
  Key("x");
  Key("o");
  const std::string sheet = Dialog("Optionen");
  ASSERT_FALSE(sheet.empty()) << anna.Log();
  window = sheet;
  KeyTo(sheet, "Home"); // the general page
  // "&Bestätigung beim Beenden der Anwendung" by its key (the program names
  // its parts to the tests in plain ASCII only).
  ASSERT_TRUE(Settled("options-probe.png"));
  Key("alt+b");
  ASSERT_TRUE(Settled("options-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("options-close-confirmation-off.png")));
  ASSERT_TRUE(ClickOn("button OK")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^Optionen$'").empty(); }))
      << "OK left the sheet open\n" << display.State();
  EXPECT_TRUE(zav->WaitFor([&] { return StoredSetting(u"Prefs\\AutomaticZavClose") == 1; }))
      << "the unticked confirmation is not stored";

  // Datei, Beenden: the program ends without its question.
  window = display.Xdotool("search --onlyvisible --name Zavdesk");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << display.State();
  KeyTo(window, "alt");
  Key("d");
  Key("b");
  const std::optional<int> code = zav->WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running: it asked\n" << display.State();
  EXPECT_EQ(*code, 0) << anna.Log();
}

// Profil, Profilverwaltung: the status bar's row set to hidden and OK
// pressed: the user-defined profile is stored, taken at once, and the main
// window goes on without its status bar.
TEST_F(OptionsDesktopTest, TheProfileDialogHidesTheStatusBarOnOk) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0);
  WriteServerIni(server.Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_NE(StoredSetting(u"Prefs\\ShowStatusBar"), 0) << "a fresh user sees the status bar";
  Key("alt");
  Key("p");
  Key("p");
  const std::string dialog = Dialog("Profile bearbeiten");
  ASSERT_FALSE(dialog.empty()) << anna.Log();
  window = dialog;
  ASSERT_TRUE(Settled("profile-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("profile-dialog.png")));
  Key("alt+s"); // "&Statusleiste"
  Key("Down");
  ASSERT_TRUE(Settled("profile-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("profile-status-bar-hidden.png")));
  ASSERT_TRUE(ClickOn("button OK")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^Profile bearbeiten$'").empty(); }))
      << "OK left the dialog open\n" << display.State();
  EXPECT_TRUE(zav->WaitFor([&] { return StoredSetting(u"Prefs\\ShowStatusBar") == 0; }))
      << "the hidden status bar is not stored";
  window = display.Xdotool("search --onlyvisible --name Zavdesk");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << display.State();
  ASSERT_TRUE(Settled("profile-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("profile-applied.png")));
}

// Verbindung, Timeout: the automatic sign-out set to 2 hours 30 minutes and
// OK pressed: the new time is stored in seconds.
TEST_F(OptionsDesktopTest, TheTimeoutDialogFromTheMenuStoresTheNewTimeOnOk) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  WriteServerIni(server.Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_NE(StoredSetting(u"Prefs\\Timeout"), 9000);
  Key("alt");
  Key("v");
  ASSERT_TRUE(Settled("timeout-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("timeout-menu.png")));
  Key("t");
  const std::string dialog = Dialog("Timeout");
  ASSERT_FALSE(dialog.empty()) << "the menu entry opened nothing\n" << anna.Log();
  window = dialog;
  ASSERT_TRUE(Settled("timeout-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("timeout-dialog.png")));
  ASSERT_TRUE(ClickOn("timeoutHours")) << display.State();
  Key("ctrl+a");
  Type("2");
  ASSERT_TRUE(ClickOn("timeoutMinutes")) << display.State();
  Key("ctrl+a");
  Type("30");
  ASSERT_TRUE(Settled("timeout-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("timeout-changed.png")));
  ASSERT_TRUE(ClickOn("button OK")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^Timeout$'").empty(); }))
      << "OK left the dialog open\n" << display.State();
  EXPECT_TRUE(zav->WaitFor([&] { return StoredSetting(u"Prefs\\Timeout") == 9000; })) << "the new time is not stored";
}

// Extras, Startkonfiguration: a page per product demo may use; the news
// page's "show the product" unticked and OK pressed: stored for the news
// product.
TEST_F(OptionsDesktopTest, TheStartConfigurationStoresAProductsChangeOnOk) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0);
  WriteServerIni(server.Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  const char16_t* const restoreKey = u"Prefs\\STARTPRODUCT\\RechercheNews\\DisplayProduct";
  ASSERT_NE(StoredSetting(restoreKey), 0) << "a fresh user sees the news product";
  Key("alt");
  Key("x");
  Key("s");
  const std::string dialog = Dialog("Startkonfiguration");
  ASSERT_FALSE(dialog.empty()) << anna.Log();
  window = dialog;
  ASSERT_TRUE(Settled("start-configuration-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("start-configuration.png")));
  // On the box itself: a check box's row is wider than what takes a click.
  // The caption keeps the trailing blank of its text.
  std::optional<ScreenRect> box;
  ASSERT_TRUE(zav->WaitFor([&] { return (box = AskWidgetGeometry(anna, "button Produkt Agenturen anzeigen ")).has_value(); }))
      << display.State();
  display.Xdotool("mousemove " + std::to_string(box->x + 8) + " " + std::to_string(box->y + box->height / 2) + " click 1");
  ASSERT_TRUE(Settled("start-configuration-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("start-configuration-changed.png")));
  ASSERT_TRUE(ClickOn("button OK")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^Startkonfiguration$'").empty(); }))
      << "OK left the dialog open\n" << display.State();
  EXPECT_TRUE(zav->WaitFor([&] { return StoredSetting(restoreKey) == 0; })) << "the unticked box is not stored";
}

TEST_F(OptionsDesktopTest, EveryPageShowsInGermanAndAfterTheLanguageChangeInEnglish) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0);
  // With the FTP and design pages, and the monitoring page of a user who may
  // run a station: thirteen pages.
  zav::server::AddDemoStation(server.Core(), "demo");
  WriteServerIni(server.Server().MainPort(), "[USERTYPE]\nFTPTRANSFER=1\n[DESIGN]\nOPTIONS=1\n");
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  // Extras, Options.
  Key("alt");
  Key("x");
  Key("o");
  std::string sheet = Dialog("Optionen");
  ASSERT_FALSE(sheet.empty()) << anna.Log();
  ASSERT_NO_FATAL_FAILURE(ShootPages(sheet, "options-de", 13));

  // The start page's language list: English, then OK; the question's Yes signs in again.
  KeyTo(sheet, "Down");
  Key("alt+s"); // "&Sprache:"
  Key("Down");
  ASSERT_TRUE(Settled("options-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("options-de-english-picked.png")));
  const long before = ZavWindows(display);
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return ZavWindows(display) > before; })) << display.State();
  ASSERT_TRUE(Settled("options-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("options-relogin-question.png")));
  const std::size_t logins = Occurrences("Login: connected");
  Key("Return");
  // Signed in from the command line, with no password remembered: the
  // program signs out and straight back in with the session's password.
  ASSERT_TRUE(zav->WaitFor([&] { return Occurrences("stop r_DoLogoutRe") > 0; }, std::chrono::seconds(60))) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return Occurrences("Login: connected") > logins; }, std::chrono::seconds(60)))
      << anna.Log();
  window = display.Xdotool("search --onlyvisible --name Zavdesk");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(zav->WaitFor([&] { return Occurrences("Search center 0 bound:") > 1; }, std::chrono::seconds(60)))
      << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("options-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("options-en-main.png")));
  // The menu bar in English after the new login too: Tools, Options.
  Key("alt");
  Key("t");
  Key("o");
  sheet = Dialog("Options");
  ASSERT_FALSE(sheet.empty()) << anna.Log();
  ASSERT_NO_FATAL_FAILURE(ShootPages(sheet, "options-en", 13));
  KeyTo(sheet, "Escape");
}

} // namespace
} // namespace programtest
