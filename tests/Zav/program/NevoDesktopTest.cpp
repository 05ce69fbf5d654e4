// The monitoring station of the whole program on a virtual X display against
// a zavserver of the test: started from the command line as the demo
// station, its window with the folder tabs and their counts, and its close,
// which signs the station out. The screens are saved as artefacts.
#include "NevoDesktopFixture.h"

#include <algorithm>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace nevodesktop;

TEST_F(NevoDesktopTest, TheDemoStationOpensFromTheCommandLineAndClosingSignsItOut) {
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  EXPECT_TRUE(StationSignedIn());
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  window = station;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-station.png")));
  // "Nevo starten" in the main window while the station is open brings the
  // station's window to the front: no choice, no second window, no second sign-in.
  std::optional<programtest::ScreenRect> start;
  ASSERT_TRUE(zav->WaitFor([&] { return (start = programtest::AskWidgetGeometry(anna, "command 1605")).has_value(); }))
      << "no \"Nevo starten\" button\n" << display.State();
  display.Xdotool("mousemove " + std::to_string(start->x + start->width / 2) + " " +
                  std::to_string(start->y + start->height / 2) + " click 1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station raised") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-raised.png")));
  EXPECT_EQ(anna.Log().find("Monitoring start for"), anna.Log().rfind("Monitoring start for")) << "one start only";
  EXPECT_EQ(anna.Log().find("Monitoring station opened:"), anna.Log().rfind("Monitoring station opened:"));
  const std::string shown = display.Xdotool("search --onlyvisible --name 'nEvo - '");
  EXPECT_TRUE(!shown.empty() && std::count(shown.begin(), shown.end(), '\n') == 0) << "one station window: " << shown;
  std::string focused = display.Xdotool("getwindowfocus");
  focused = focused.substr(0, focused.find('\n'));
  EXPECT_EQ(focused, station) << "the station's window has the keyboard";
  // A message the demo profile routes arrives in the inbox and is counted on its tab.
  std::vector<zav::server::NewsDocument> batch(1);
  batch[0].title = "Bahn streikt am Montag";
  batch[0].text = "Die Bahn streikt – mehr dazu.";
  batch[0].source = "dpa";
  batch[0].section = "pol";
  batch[0].language = "de";
  batch[0].timestamp = std::time(nullptr);
  NevoServer().Server().Store().Insert(batch);
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring folder ") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 1 new hits") != std::string::npos; }))
      << "the message shows in the inbox's list\n" << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-arrived.png")));
  // Ctrl and the wheel over the new messages zoom the station's list fonts,
  // not the program's: the rows grow in every station list.
  display.Xdotool("mousemove --window " + station + " " + std::to_string(kNewRowX) + " " + std::to_string(kNewRowY) +
                  " keydown ctrl click 4 click 4 click 4 keyup ctrl");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list fonts zoomed: station") != std::string::npos; }))
      << anna.Log();
  EXPECT_EQ(anna.Log().find("Hit list fonts zoomed: program"), std::string::npos);
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-zoomed.png")));
  display.Xdotool("mousemove --window " + station + " " + std::to_string(kNewRowX) + " " + std::to_string(kNewRowY) +
                  " keydown ctrl click 5 click 5 click 5 keyup ctrl");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  // A double-click on its row in the new messages (at the bottom in
  // "Redaktion") shows the message's text below the inbox's list.
  display.Xdotool("mousemove --window " + station + " " + std::to_string(kNewRowX) + " " + std::to_string(kNewRowY) +
                  " click --repeat 2 --delay 120 1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Message pane shows \"Bahn streikt am Montag\"") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-text-redaktion.png")));
  // Profil, Standard: the lists on the left, the same text beside them; and back.
  KeyTo(station, "alt+p");
  Key("s");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring layout: Standard") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-text-standard.png")));
  KeyTo(station, "alt+p");
  Key("r");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring layout: Redaktion") != std::string::npos; }))
      << anna.Log();
  // Ctrl+Tab: the named folders by name after the inbox.
  KeyTo(station, "ctrl+Tab");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring tab shown: Politik (0)") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-ctrl-tab.png")));
  // A double-click on the tab renames the folder in place.
  // Where the tab row is comes from the program: the button bar beside it moves it.
  std::optional<programtest::ScreenRect> tabs;
  ASSERT_TRUE(zav->WaitFor([&] { return (tabs = programtest::AskWidgetGeometry(anna, "nevoTabs")).has_value(); }))
      << "no tab row shown\n" << display.State();
  display.Xdotool("mousemove " + std::to_string(tabs->x + kPolitikTabDx) + " " + std::to_string(tabs->y + kPolitikTabDy) +
                  " click --repeat 2 --delay 120 1");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  display.Xdotool("key ctrl+a");
  display.Xdotool("type --delay 40 Ausland");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-renaming.png")));
  display.Xdotool("key Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring folder named: Ausland") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-renamed.png")));
  // Beenden asks before the station goes.
  const std::string question = AskToClose(station);
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-close-question.png")));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return !StationSignedIn(); })) << "no session of the station is left";
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-closed.png")));
}

// Started from the main window's button, the station is chosen in its
// dialog as a user does; a priority-1 message sets the inbox tab flashing.
TEST_F(NevoDesktopTest, TheStationChosenInItsDialogFlashesItsInboxTabForAPriorityOneMessage) {
  // The station's visual alarm on, flashing over a minute (long enough to be asked about).
  ASSERT_EQ(NevoServer().Server().Store().SetUserOptions(
                "nevo1", "USERSETTINGS", {{"NEVO_ALARM_VISUAL", "1"}, {"NEVO_ALARM_DURATION_VISUAL", "60"}}),
            zav::server::CNewsStore::OptionWrite::Stored);
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  std::optional<programtest::ScreenRect> button;
  ASSERT_TRUE(zav->WaitFor([&] { return (button = programtest::AskWidgetGeometry(anna, "command 1605")).has_value(); }))
      << "no \"Nevo starten\" button\n" << display.State();
  display.Xdotool("mousemove " + std::to_string(button->x + button->width / 2) + " " +
                  std::to_string(button->y + button->height / 2) + " click 1");
  const std::string choice = Dialog("Nevo Stationenauswahl");
  ASSERT_FALSE(choice.empty()) << anna.Log();
  ASSERT_FALSE(StationSignedIn()) << "nothing signs in before the choice";
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-choice.png")));
  // The list of stations: the first letter picks "Demo-Station"; Anmelden.
  KeyTo(choice, "D");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-choice-chosen.png")));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  EXPECT_TRUE(StationSignedIn());
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "part nevoTabs flashing")) << "no tab flashes yet";

  std::vector<zav::server::NewsDocument> batch(1);
  batch[0].title = "Bahn stellt den Verkehr ein";
  batch[0].text = "Die Bahn stellt den Verkehr ein – eilig.";
  batch[0].source = "dpa";
  batch[0].section = "pol";
  batch[0].language = "de";
  batch[0].attributes = {"PRIO=1"};
  batch[0].timestamp = std::time(nullptr);
  NevoServer().Server().Store().Insert(batch);
  std::optional<programtest::ScreenRect> flashing, tabs;
  ASSERT_TRUE(zav->WaitFor([&] { return (flashing = programtest::AskWidgetGeometry(anna, "part nevoTabs flashing")).has_value(); },
                           std::chrono::seconds(60)))
      << "no tab flashes\n" << anna.Log();
  ASSERT_TRUE((tabs = programtest::AskWidgetGeometry(anna, "nevoTabs")).has_value());
  // The inbox's tab: the first of the row.
  EXPECT_LT(flashing->x - tabs->x, 30) << flashing->x << " in a row from " << tabs->x;
  EXPECT_GE(flashing->y, tabs->y);
  EXPECT_LE(flashing->y + flashing->height, tabs->y + tabs->height);
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-flashing.png")));
  // Another tab and back to the inbox: looked at, it stops.
  KeyTo(station, "ctrl+Tab");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring tab shown: Politik") != std::string::npos; }))
      << anna.Log();
  EXPECT_TRUE(programtest::AskWidgetGeometry(anna, "part nevoTabs flashing")) << "the inbox flashes on";
  KeyTo(station, "ctrl+shift+Tab");
  EXPECT_TRUE(zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "part nevoTabs flashing"); }))
      << "looking at the tab ends its flashing";
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-flash-looked-at.png")));
  // Beenden and its question: the station signs out.
  ASSERT_FALSE(AskToClose(station).empty());
  ASSERT_TRUE(Settled("nevo-probe.png"));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return !StationSignedIn(); }));
}

TEST_F(NevoDesktopTest, TheNightStationAsksAboutDayModeAtTheStart) {
  StoreSetting(u"Prefs\\NevoStartModeCheck", 1);
  StartWithStation("nevo3");
  // The station's window and the question over it, asked before the window counts as open.
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring folder") != std::string::npos || !Dialog("nEvo - ").empty(); },
                           std::chrono::seconds(60)))
      << anna.Log();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-night-question.png")));
  display.Xdotool("key Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; }))
      << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return NevoServer().Core().Monitoring()->Mode("NEVO3") == 'D'; }))
      << "the answer switched the station to day mode";
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-night-day.png")));
  // Closed from its menu (one question, answered with its default), the station signs out.
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  ASSERT_FALSE(AskToClose(station).empty());
  ASSERT_TRUE(Settled("nevo-probe.png"));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
}

TEST_F(NevoDesktopTest, ClosingTheMainWindowClosesTheStationFirst) {
  // The station starts in day mode, whatever the tests before this one left: no question.
  ASSERT_EQ(NevoServer().Core().Monitoring()->Mode("NEVO1"), 'D');
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  ASSERT_FALSE(Dialog("nEvo - ").empty()) << display.State();
  const std::string main = Dialog("Agenturen");
  ASSERT_FALSE(main.empty()) << display.State();
  window = main;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  // Datei, Beenden in the main window: the station asks about night mode first.
  const std::set<std::string> before = programtest::ShownWindows(display, kQuestionNames);
  KeyTo(main, "alt");
  Key("d");
  Key("b");
  ASSERT_FALSE(NewDialog(kQuestionNames, before).empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-main-close-station-question.png")));
  // Escape leaves the mode as it is; the station's window still goes and signs out.
  Key("Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return !StationSignedIn(); })) << "no session of the station is left";
  EXPECT_EQ(NevoServer().Core().Monitoring()->Mode("NEVO1"), 'D');
  // Then the main window's own question (the station's has gone), and the program ends.
  ASSERT_FALSE(NewDialog(kQuestionNames, before).empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-main-close-question.png")));
  Key("Return");
  EXPECT_EQ(zav->WaitForExit(), 0) << anna.Log();
}

TEST_F(NevoDesktopTest, ATerminationSignalClosesTheStationWithoutAskingAndSignsBothOut) {
  // A close by hand asks whether the station is to close: a signal asks nothing.
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  ASSERT_TRUE(StationSignedIn());
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  window = station;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  zav->Terminate(SIGTERM);
  const std::optional<int> code = zav->WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running 30 s after SIGTERM\n" << anna.Log();
  EXPECT_EQ(*code, 0) << anna.Log();
  EXPECT_FALSE(StationSignedIn()) << "the station signed out";
  EXPECT_EQ(NevoServer().Core().Sessions().FindByUser("demo", NevoServer().Core().Now()), nullptr)
      << "the user signed out";
}

// The button bar with the station's stored buttons: their tints and the
// digits while Ctrl is held, a click that sends the selected message to
// NEVO2, the group's members beside it, and the send dialog for a station
// (Ctrl at the click) and for e-mail.
TEST_F(NevoDesktopTest, TheBarSendsByClickAndOpensTheGroupAndTheSendDialog) {
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  window = station;
  std::vector<zav::server::NewsDocument> batch(1);
  batch[0].title = "Bahn streikt am Dienstag";
  batch[0].text = "Die Bahn streikt erneut.";
  batch[0].source = "dpa";
  batch[0].section = "pol";
  batch[0].language = "de";
  batch[0].timestamp = std::time(nullptr);
  NevoServer().Server().Store().Insert(batch);
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 1 new hits") != std::string::npos; }))
      << anna.Log();
  display.Xdotool("mousemove --window " + station + " " + std::to_string(kNewRowX) + " " + std::to_string(kNewRowY) +
                  " click --repeat 2 --delay 120 1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Message pane shows \"Bahn streikt am Dienstag\"") != std::string::npos; }))
      << anna.Log();
  // The first send button (NEVO2) and the group (the fourth), where the program shows them.
  std::optional<programtest::ScreenRect> nevo2, group, email;
  ASSERT_TRUE(zav->WaitFor([&] {
    nevo2 = programtest::AskWidgetGeometry(anna, "nevoSendButton34258");
    group = programtest::AskWidgetGeometry(anna, "nevoSendButton34261");
    email = programtest::AskWidgetGeometry(anna, "nevoSendButton1621");
    return nevo2 && group && email;
  })) << "the stored buttons are not shown\n" << display.State();
  const auto centre = [](const programtest::ScreenRect& r) {
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
  };
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-bar.png")));
  display.Xdotool("keydown ctrl");
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-bar-ctrl-digits.png")));
  display.Xdotool("keyup ctrl");

  // A click sends the selected message into NEVO2's inbox.
  const auto inNevo2 = [&] {
    const auto folder = NevoServer().Core().Monitoring()->FixedFolder("NEVO2", "INBOX");
    return folder ? NevoServer().Core().Monitoring()->CountItems(folder->id) : -1;
  };
  ASSERT_EQ(inNevo2(), 0);
  display.Xdotool("mousemove " + centre(*nevo2) + " click 1");
  ASSERT_TRUE(zav->WaitFor([&] { return inNevo2() == 1; })) << "the click sent nothing\n" << anna.Log();

  // The group opens its two members beside it.
  display.Xdotool("mousemove " + centre(*group) + " click 1");
  std::optional<programtest::ScreenRect> popup;
  ASSERT_TRUE(zav->WaitFor([&] { return (popup = programtest::AskWidgetGeometry(anna, "nevoGroupPopup")).has_value(); }))
      << display.State();
  // The bar stands at the screen's left edge: the popup is moved onto the
  // screen and covers part of its button, centred on its height.
  EXPECT_EQ(popup->x, 0);
  EXPECT_NEAR(popup->y + popup->height / 2, group->y + group->height / 2, 2);
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-group-popup.png")));
  // A press elsewhere closes it.
  display.Xdotool("mousemove --window " + station + " 420 200 click 1");
  ASSERT_TRUE(zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "nevoGroupPopup").has_value(); }));

  // Ctrl at the click: "Versenden" for the station first; cancelled, nothing goes.
  display.Xdotool("mousemove " + centre(*nevo2) + " keydown ctrl click 1 keyup ctrl");
  const std::string dialog = Dialog("Versenden");
  ASSERT_FALSE(dialog.empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-send-dialog-station.png")));
  KeyTo(dialog, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Versenden'").empty(); }));
  EXPECT_EQ(inNevo2(), 1);

  // The e-mail button: the same dialog for addresses.
  display.Xdotool("mousemove " + centre(*email) + " click 1");
  const std::string mail = Dialog("Versenden");
  ASSERT_FALSE(mail.empty()) << display.State();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-send-dialog-email.png")));
  KeyTo(mail, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Versenden'").empty(); }));
  EXPECT_EQ(inNevo2(), 1) << "a cancelled dialog sends nothing";
  // Closed from its menu, answered with the question's default.
  ASSERT_FALSE(AskToClose(station).empty()) << display.State();
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
}

#ifdef ZAV_ZORBSTUB
// "Übernehmen in ZORB" (Ctrl+H) on the shown message: the export service's
// task file goes to the import folder, the editorial program named in
// [ZORB] is started from its file and its window, found by the title's
// beginning, is brought to the front; the next hand-over raises the running
// program again without starting a second one.
TEST_F(NevoDesktopTest, AHandOverStartsTheEditorialProgramAndBringsItToTheFront) {
  const std::string stubLog = anna.Path("zorbstub.log");
  // The program asks whether a process of the stand-in's name runs at all:
  // a copy under a name of this run's own keeps other runs' stand-ins (tests
  // in parallel, or one left behind) from being taken for this one.
  const std::string stubName = "zav_zorbstub_" + std::to_string(::getpid());
  const std::string stubPath = anna.Path(stubName);
  std::filesystem::copy_file(ZAV_ZORBSTUB, stubPath, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(stubPath, std::filesystem::perms::owner_all);
  WriteServerIni(NevoServer().Server().MainPort(),
                 "[ZORB]\nPROCESSNAME=" + stubName + "\nPATH=" + stubPath + "\nSETFOCUS=1\n");
  zav = std::make_unique<programtest::ZavProcess>(
      anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim"), "--nevo=nevo1"},
      std::map<std::string, std::string>{
          {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}, {"ZAV_ZORBSTUB_LOG", stubLog}});
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  window = station;
  const auto stubLines = [&](const std::string& word) {
    std::ifstream in(stubLog);
    long count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(word, 0) == 0 ? 1 : 0;
    return count;
  };
  const auto arrivals = [&] {
    const std::string log = anna.Log(), line = "Hit list got 1 new hits";
    long count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  const auto handOver = [&](const std::string& title) {
    const long before = arrivals();
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].title = title;
    batch[0].text = title + " – mehr dazu.";
    batch[0].source = "dpa";
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    NevoServer().Server().Store().Insert(batch);
    if (!zav->WaitFor([&] { return arrivals() > before; })) return false;
    display.Xdotool("windowraise " + station);
    display.Xdotool("mousemove --window " + station + " " + std::to_string(kNewRowX) + " " + std::to_string(kNewRowY) +
                    " click --repeat 2 --delay 120 1");
    if (!zav->WaitFor([&] { return anna.Log().find("Message pane shows \"" + title + "\"") != std::string::npos; }))
      return false;
    KeyTo(station, "ctrl+h");
    return true;
  };
  ASSERT_TRUE(handOver("Bahn streikt am Mittwoch")) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return stubLines("raised") == 1; })) << "not raised\n" << anna.Log();
  EXPECT_EQ(stubLines("started"), 1);
  // The window with the keyboard is the editorial program's.
  const auto focusedTitle = [&] { return display.Xdotool("getwindowfocus getwindowname"); };
  EXPECT_EQ(focusedTitle().rfind("zav_zorbstub", 0), 0u) << focusedTitle();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-zorb-raised.png")));

  // The station in front again; the next hand-over raises the program that runs.
  ASSERT_TRUE(handOver("Bahn streikt am Donnerstag")) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return stubLines("raised") == 2; })) << "not raised again\n" << anna.Log();
  EXPECT_EQ(stubLines("started"), 1) << "a running program is not started again";
  EXPECT_EQ(focusedTitle().rfind("zav_zorbstub", 0), 0u) << focusedTitle();
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-zorb-raised-again.png")));

  // The stand-in ends by its id (it would end with the display too).
  std::ifstream in(stubLog);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("started ", 0) == 0) ::kill(static_cast<pid_t>(std::stol(line.substr(8))), SIGTERM);
  ASSERT_FALSE(AskToClose(station).empty()) << display.State();
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
}
#endif

TEST_F(NevoDesktopTest, TheStationsOptionsShowTheirNinePages) {
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  ASSERT_NO_FATAL_FAILURE(ShootOptions("e", "Nevo-Optionen", "nevo-options"));
}

// The user's stored language takes the station's sign-in into English; the
// start then runs while the first tab switches in, whose purge must keep the
// station's answers.
TEST_F(NevoDesktopTest, TheStationsOptionsShowTheirNinePagesInEnglish) {
  StoreSetting(u"Prefs\\Language", 9);
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  ASSERT_NO_FATAL_FAILURE(ShootOptions("t", "Nevo options", "nevo-options-en", "alt+f", "x"));
}

TEST_F(NevoDesktopTest, TheStationsFilterAndInboxAdministrationOpenFromItsFileMenu) {
  StartWithStation("nevo1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  const std::string station = Dialog("nEvo - ");
  ASSERT_FALSE(station.empty()) << display.State();
  window = station;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  // Datei, Filter verwalten...: the grid loads on the station's runner.
  KeyTo(station, "alt+d");
  Key("f");
  const std::string filters = Dialog("Filter verwalten");
  ASSERT_FALSE(filters.empty()) << display.State();
  window = filters;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-filter-admin.png")));
  KeyTo(filters, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Filter verwalten'").empty(); }));
  // Datei, Nachrichteneingang verwalten...: the demo station's profile (a term without sources).
  window = station;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  KeyTo(station, "alt+d");
  Key("n");
  const std::string profiles = Dialog("Nachrichteneingang verwalten");
  ASSERT_FALSE(profiles.empty()) << display.State();
  window = profiles;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-profile-admin.png")));
  // A double click on the profile's row opens its properties: the term and the
  // program's source tree. The rows come from the station's runner, so the
  // click waits for the row itself, not only for the list around it.
  std::optional<programtest::ScreenRect> row;
  ASSERT_TRUE(zav->WaitFor([&] { return (row = programtest::AskWidgetGeometry(anna, "item ProfileList Bahn")).has_value(); },
                           std::chrono::seconds(60)))
      << "the demo profile never showed in the list\n" << display.State();
  display.Xdotool("mousemove " + std::to_string(row->x + 20) + " " + std::to_string(row->y + row->height / 2) +
                  " click --repeat 2 --delay 120 1");
  const std::string properties = Dialog("Nevo Profil-Eigenschaften");
  ASSERT_FALSE(properties.empty()) << display.State();
  window = properties;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("nevo-profile-properties.png")));
  KeyTo(properties, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name 'Nevo Profil-Eigenschaften'").empty(); }));
  window = profiles;
  KeyTo(profiles, "Escape");
  window = station;
  ASSERT_TRUE(Settled("nevo-probe.png"));
  ASSERT_FALSE(AskToClose(station).empty()) << display.State();
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station closed") != std::string::npos; }))
      << anna.Log();
}

} // namespace
