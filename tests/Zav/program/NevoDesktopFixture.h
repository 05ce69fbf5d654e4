#pragma once
// The station's whole-program tests on a virtual X display: a zavserver of
// the test seeded with the demo stations, the program started as a station
// from the command line, and where its window shows its parts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "PaneLayoutCheck.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "server/store/NewsDocument.h"

#include <ctime>
#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace nevodesktop {

// A server of its own for each test, seeded afresh: no test sees the
// station's mode, folder names or messages another test left behind.
// tls and adjust as CTestServer's.
inline std::unique_ptr<zavtest::CTestServer> MakeNevoServer(
    bool tls = false, const std::function<void(zav::server::ServerOptions&)>& adjust = {}) {
  auto server = std::make_unique<zavtest::CTestServer>(tls, [&](zav::server::ServerOptions& options) {
    options.protocol.pollingIntervalSeconds = 1;
    options.limits.idleTimeoutSeconds = 60;
    if (adjust) adjust(options);
  });
  zav::server::StoreEmail(server->Core(), "demo", "demo@example.org");
  zav::server::AddDemoStation(server->Core(), "demo");
  zav::server::AddDemoStationExtras(server->Core(), "demo");
  EXPECT_GT(zav::server::SeedDemoTemplates(*server->Core().Templates(), "demo"), 0);
  return server;
}

// Where the second tab (the first named folder) lies in the station's window
// of the default size: right below the menu.
// The "Politik" tab from the tab row's top left corner (its second tab, after the inbox).
constexpr int kPolitikTabDx = 180, kPolitikTabDy = 12;
// The arrived message's row in the new messages, at the bottom of the inbox's
// page in "Redaktion": the third, after the station's two tasks (the newest
// comes last while the station's NEVO_NEW_MSG_TOP is off).
constexpr int kNewRowX = 420, kNewRowY = 530;

class NevoDesktopTest : public programtest::CDesktopFixture {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    m_server = MakeNevoServer();
    WriteServerIni(NevoServer().Server().MainPort());
  }
  void TearDown() override {
    CDesktopFixture::TearDown(); // the program ends before its server
    m_server.reset();
  }
  zavtest::CTestServer& NevoServer() { return *m_server; }
  bool StationSignedIn() {
    return NevoServer().Core().Sessions().FindByUser("nevo1", NevoServer().Core().Now()) != nullptr;
  }
  void StartWithStation(const std::string& station) {
    zav = std::make_unique<programtest::ZavProcess>(
        anna,
        std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim"), "--nevo=" + station},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
  }
  // The station's own options dialog over its window, from its Extras menu
  // (the menu's key and the dialog's title in the language shown): its nine
  // pages in turn, each screen saved; Escape then closes it without saving,
  // and the station closes from its file menu (the menu's and the item's keys
  // in that language; ASSERT_NO_FATAL_FAILURE around the call).
  void ShootOptions(const std::string& menuKey, const std::string& title, const std::string& prefix,
                    const std::string& fileKey = "alt+d", const std::string& exitKey = "b") {
    const std::string station = Dialog("nEvo - ");
    ASSERT_FALSE(station.empty()) << display.State();
    window = station;
    ASSERT_TRUE(Settled("nevo-probe.png"));
    KeyTo(station, "alt");
    Key(menuKey);
    Key("o");
    const std::string sheet = Dialog(title);
    ASSERT_FALSE(sheet.empty()) << display.State();
    window = sheet;
    for (int page = 0; page < 9; ++page) {
      ASSERT_TRUE(Settled("nevo-probe.png"));
      ASSERT_TRUE(display.Screenshot(Artefact(prefix + "-" + std::to_string(page) + ".png")));
      KeyTo(sheet, "ctrl+Tab");
    }
    KeyTo(sheet, "Escape");
    window = station;
    ASSERT_TRUE(Settled("nevo-probe.png"));
    ASSERT_TRUE(display.Screenshot(Artefact(prefix + "-closed.png")));
    ASSERT_FALSE(AskToClose(station, fileKey, exitKey).empty()) << display.State();
    Key("Return");
    ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
        << anna.Log();
  }
  // The station started and its window shown (ASSERT_NO_FATAL_FAILURE around the call).
  void OpenStation() {
    StartWithStation("nevo1");
    ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                             std::chrono::seconds(60)))
        << anna.Log();
    window = Dialog("nEvo - ");
    ASSERT_FALSE(window.empty()) << display.State();
  }
  // Messages the demo profile routes into the inbox, each "Bahn ..." title with its text.
  void Arrive(const std::vector<std::string>& titles) {
    std::vector<zav::server::NewsDocument> batch(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
      batch[i].title = titles[i];
      batch[i].text = titles[i] + " – mehr dazu.";
      batch[i].source = "dpa";
      batch[i].section = "pol";
      batch[i].language = "de";
      batch[i].timestamp = std::time(nullptr);
    }
    NevoServer().Server().Store().Insert(batch);
  }
  long long InStationFolder(const std::string& kind) {
    const auto folder = NevoServer().Core().Monitoring()->FixedFolder("NEVO1", kind);
    return folder ? NevoServer().Core().Monitoring()->CountItems(folder->id) : -1;
  }
  long long InNamedFolder(const std::string& name) {
    const auto folder = NevoServer().Core().Monitoring()->FolderNamed("NEVO1", name);
    return folder ? NevoServer().Core().Monitoring()->CountItems(folder->id) : -1;
  }
  // Where the program shows a part (AskWidgetGeometry's names), once it does.
  std::optional<programtest::ScreenRect> Shown(const std::string& name) {
    std::optional<programtest::ScreenRect> r;
    zav->WaitFor([&] { return (r = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return r;
  }
  static std::string Centre(const programtest::ScreenRect& r) {
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
  }
  // The pointer on a shown part, then the xdotool steps given; false when it is not shown.
  bool At(const std::string& name, const std::string& then) {
    const std::optional<programtest::ScreenRect> r = Shown(name);
    if (!r) return false;
    display.Xdotool("mousemove " + Centre(*r) + (then.empty() ? "" : " " + then));
    return true;
  }
  // The names a close question may bear: the station's or the product's.
  static constexpr const char* kQuestionNames = "nEvo$|Zav$|Zavdesk$";
  // Datei, Beenden (or the keys given for another language) in the window
  // given, and the question that follows it; empty when none came. The main
  // window bears the product's name as well, so the question is the window
  // of those names that was not shown before.
  std::string AskToClose(const std::string& from, const std::string& fileKey = "alt+d",
                         const std::string& exitKey = "b") {
    const std::set<std::string> before = programtest::ShownWindows(display, kQuestionNames);
    KeyTo(from, fileKey);
    Key(exitKey);
    return NewDialog(kQuestionNames, before);
  }
  // Closed from its menu, the question answered with its default.
  void CloseStation() {
    ASSERT_FALSE(AskToClose(window).empty()) << display.State();
    Key("Return");
    ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
        << anna.Log();
  }
  std::unique_ptr<zavtest::CTestServer> m_server;
};

} // namespace nevodesktop
