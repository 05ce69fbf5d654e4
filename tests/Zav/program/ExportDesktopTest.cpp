// The exports of the running program on a virtual X display against a
// zavserver of the test: a hit with a picture sent from the row menu of the
// hit list to the asset-management receivers, its picture cropped and sized
// in the picture dialog, with the server's log showing the call; and event
// dates taken into the desktop's calendar, the file the calendar program
// gets read back. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "../Export/CalendarReader.h"
#include "DesktopFixture.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "server/store/EventCalendar.h"
#include "server/store/NewsDocument.h"
#include "server/store/NewsStore.h"
#include "server/store/UserDataStore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <regex>

namespace {

using programtest::ScreenRect;

zavtest::CTestServer& ExportServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.generate = 3000;
    options.limits.threads = 4;
    options.limits.idleTimeoutSeconds = 60;
    options.protocol.searchBudgetMilliseconds = 60000;
  });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

// A picture of 800 x 600 pixels, coloured in quarters, so that a crop shows.
std::vector<std::uint8_t> QuarteredPng() {
  QImage picture(800, 600, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(0, 0, 400, 300, QColor(200, 40, 40));
  painter.fillRect(400, 0, 400, 300, QColor(40, 160, 40));
  painter.fillRect(0, 300, 400, 300, QColor(40, 40, 200));
  painter.fillRect(400, 300, 400, 300, QColor(220, 200, 40));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

std::string Centre(const ScreenRect& r) {
  return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

class ExportDesktopTest : public programtest::CDesktopFixture {
 protected:
  static void SetUpTestSuite() { ExportServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(ExportServer().Server().MainPort());
  }
  // Where a shown control is on the screen, once it is shown.
  std::optional<ScreenRect> Shown(const std::string& name) {
    std::optional<ScreenRect> rect;
    zav->WaitFor([&] { return (rect = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return rect;
  }
  bool ClickOn(const std::string& name) {
    const std::optional<ScreenRect> r = Shown(name);
    if (!r) return false;
    display.Xdotool("mousemove " + Centre(*r) + " click 1");
    return true;
  }
  bool Settled() { return CDesktopFixture::Settled("export-probe.png"); }
  // A stand-in for the desktop's opener on the program's PATH: it keeps a
  // copy of the file it is asked to open (renamed into place, whole), since
  // the program removes its own at its end. Gives the PATH that finds it first.
  std::string RecordingOpener(const std::string& copy) {
    const std::filesystem::path bin = anna.Path("opener-bin");
    std::filesystem::create_directories(bin);
    const std::filesystem::path script = bin / "xdg-open";
    zavtest::WriteFile(script, "#!/usr/bin/env python3\n"
                               "import os, shutil, sys, urllib.parse\n"
                               "target = sys.argv[1]\n"
                               "path = urllib.parse.unquote(urllib.parse.urlparse(target).path) if target.startswith('file:') else target\n"
                               "shutil.copyfile(path, '" + copy + ".part')\n"
                               "os.rename('" + copy + ".part', '" + copy + "')\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
  }
  // The hit count the list of a search tab type reported, -1 before it has one.
  long HitCount(int type) {
    const std::regex line("Hit list of type " + std::to_string(type) + " shows (-?[0-9]+) hits");
    std::smatch match;
    const std::string log = anna.Log();
    return std::regex_search(log, match, line) ? std::stol(match[1]) : -1;
  }
  // The list's first row clicked, then the row menu opened on it.
  void RowMenuOnTheFirstRow() {
    const std::optional<ScreenRect> list = Shown("TLControl");
    ASSERT_TRUE(list) << display.State();
    const std::string row = std::to_string(list->x + 200) + " " + std::to_string(list->y + 30);
    display.Xdotool("mousemove " + row + " click 1");
    ASSERT_TRUE(Settled());
    display.Xdotool("mousemove " + row + " click 3");
    ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 2; })) << display.State();
  }
};

// A hit with a picture: "DAM-Export..." of the row menu opens the asset
// dialog with the receivers the server names and the picture's preview; the
// picture dialog crops it and warns of the size asked for; the export goes to
// the server, whose log shows its parameters.
TEST_F(ExportDesktopTest, TheAssetExportOfTheRowMenuSendsTheCroppedPictureToTheReceiverChosen) {
  static const bool added = [] {
    zav::server::NewsDocument d;
    d.timestamp = std::time(nullptr) - 60;
    d.source = "DPA";
    d.section = "POL";
    d.language = "de";
    d.title = "Bildexportprobe Rathaus im Abendlicht";
    d.text = "Das Rathaus am Abend.";
    d.pictures.push_back({"image/png", "Rathaus", QuarteredPng()});
    std::vector<zav::server::NewsDocument> documents{d};
    ExportServer().Core().Store().Insert(documents);
    return true;
  }();
  ASSERT_TRUE(added);
  const std::size_t exportsBefore = ExportServer().Core().DamExports("demo").size();
  StartSignedIn();
  if (HasFatalFailure()) return;
  SearchFromCenter("Bildexportprobe");
  ASSERT_TRUE(zav->WaitFor([&] { return HitCount(0) == 1; }, std::chrono::seconds(120))) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled());
  ASSERT_NO_FATAL_FAILURE(RowMenuOnTheFirstRow());
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-rowmenu.png")));
  ASSERT_TRUE(ClickOn("menu DAM-Export...")) << display.State();

  // The receivers come from the server, the preview from the hit's first picture.
  const std::string dialog = Dialog("^DAM Export$");
  ASSERT_FALSE(dialog.empty()) << display.State();
  ASSERT_TRUE(ClickOn("item DamReceivers Bilddatenbank")) << "the server's receivers\n" << anna.Log();
  ASSERT_TRUE(Shown("DamPreview")) << "the hit's picture is previewed\n" << anna.Log();
  ASSERT_TRUE(ClickOn("DamComment"));
  Type("Abendstimmung");
  ASSERT_TRUE(ClickOn("DamUsage"));
  Type("Nur online");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-dialog-preview.png")));

  // The picture dialog: a crop drawn on the picture, then a width far beyond it.
  ASSERT_TRUE(ClickOn("button Bearbeiten"));
  ASSERT_FALSE(Dialog("^Bild bearbeiten$").empty()) << display.State();
  const std::optional<ScreenRect> picture = Shown("DamPicture");
  ASSERT_TRUE(picture) << display.State();
  const auto at = [&](double fx, double fy) {
    return std::to_string(picture->x + static_cast<int>(picture->width * fx)) + " " +
           std::to_string(picture->y + static_cast<int>(picture->height * fy));
  };
  display.Xdotool("mousemove " + at(0.1, 0.1) + " mousedown 1");
  display.Xdotool("mousemove " + at(0.3, 0.3));
  display.Xdotool("mousemove " + at(0.5, 0.5));
  display.Xdotool("mousemove " + at(0.6, 0.6) + " mouseup 1");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-picture-crop.png")));
  ASSERT_TRUE(ClickOn("DamWidth"));
  Key("ctrl+a");
  Type("9000");
  ASSERT_TRUE(Shown("DamSizeWarning")) << "the size warning\n" << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-picture-crop-warning.png")));
  ASSERT_TRUE(ClickOn("button OK"));
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-dialog-cropped.png")));

  const std::set<std::string> before = programtest::ShownWindows(display, "^Uvo-Zavdesk$");
  ASSERT_TRUE(ClickOn("DamSend"));
  ASSERT_TRUE(zav->WaitFor([&] { return ExportServer().Core().DamExports("demo").size() > exportsBefore; }))
      << ExportServer().Log();
  const std::string done = NewDialog("^Uvo-Zavdesk$", before);
  ASSERT_FALSE(done.empty()) << "the box of the export's success\n" << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("dam-export-done.png")));
  KeyTo(done, "Return");
  EXPECT_TRUE(zav->WaitFor([&] { return programtest::ShownWindows(display, "^DAM Export$").empty(); }))
      << "the dialog ended after the export";

  // The server's log shows the call with the receiver, the texts and the picture; the server
  // keeps its parameters, the crop drawn and the size typed among them.
  const std::string log = ExportServer().Log();
  EXPECT_NE(log.find("r_CallHttpService: \"damexport\" for \"demo\": 200"), std::string::npos) << log;
  static const std::regex kLogged(
      "damexport kept for \"demo\":.* \"Receiver1\"=\"bilddb[^\"]*\" \"Comment\"=\"Abendstimmung\" "
      "\"UsageRemarks\"=\"Nur online\" \"ReceiverInformation\"=\"\" \"PicPath\"=\"DPA-[0-9]+:1\"");
  EXPECT_TRUE(std::regex_search(log, kLogged)) << log;
  const auto kept = ExportServer().Core().DamExports("demo");
  ASSERT_EQ(kept.size(), exportsBefore + 1);
  std::map<std::string, std::string> params(kept.back().params.begin(), kept.back().params.end());
  EXPECT_EQ(params["resolutionxpic1"], "9000");
  EXPECT_FALSE(params["resolutionypic1"].empty());
  const double left = std::stod(params["centerleftpic1"]), top = std::stod(params["centertoppic1"]);
  const double right = std::stod(params["centerrightpic1"]), bottom = std::stod(params["centerbottompic1"]);
  EXPECT_GT(left, 0.0);
  EXPECT_GT(top, 0.0);
  EXPECT_LT(right, 100.0) << "the crop drawn, not the whole picture";
  EXPECT_LT(bottom, 100.0);
  EXPECT_LT(left, right);
  EXPECT_LT(top, bottom);
}

// Event dates of the calendar tab, three selected: the list's calendar
// button writes them as one calendar file and hands it to the desktop's
// calendar program; the file it gets reads back as three events with the
// server's titles, places, starts and keys.
TEST_F(ExportDesktopTest, AppointmentsReachTheDesktopsCalendarAsOneFileOfTheirEvents) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"python3"}));
  const std::string copy = anna.Path("opened-calendar.ics");
  StoreSetting(u"Prefs\\InitialRechercheType", 2); // the calendar's tab first
  StartSignedIn({{"PATH", RecordingOpener(copy)}}, "Search center 2 bound:");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("calendar-search-center.png")));
  // The calendar's events lie ahead: the period is made open-ended by the
  // band's last link ("unbegrenzt"), the one furthest right.
  std::optional<ScreenRect> last;
  for (int id = 4711; id < 4731; ++id)
    if (const auto link = programtest::AskWidgetGeometry(anna, "Link" + std::to_string(id)); link && (!last || link->x > last->x))
      last = link;
  ASSERT_TRUE(last) << display.State();
  display.Xdotool("mousemove " + Centre(*last) + " click 1");
  ASSERT_TRUE(Settled());
  // The calendar's search entry offers no suggestions: the term typed and the search started.
  ASSERT_TRUE(ClickOn("oneLineEdit")) << display.State();
  Type("Landtagssitzung");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("calendar-search-typed.png")));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return HitCount(2) >= 3; }, std::chrono::seconds(120))) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled());
  const std::optional<ScreenRect> list = Shown("TLControl");
  ASSERT_TRUE(list) << display.State();
  // The message pane shows each event it is given as a text of its own: no error box comes.
  const auto boxes = [&] {
    const std::string log = anna.Log(), line = "ErrorCallback level 1:";
    long count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(Settled()); // the first hit, shown with the list
  display.Xdotool("mousemove " + std::to_string(list->x + 200) + " " + std::to_string(list->y + 30) + " click 1");
  ASSERT_TRUE(Settled());
  // Two rows further down with Shift: three events selected.
  display.Xdotool("keydown shift mousemove " + std::to_string(list->x + 200) + " " + std::to_string(list->y + 30 + 56) +
                  " click 1 keyup shift");
  ASSERT_TRUE(Settled());
  EXPECT_EQ(boxes(), 0) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("calendar-selected.png")));
  const std::set<std::string> before = programtest::ShownWindows(display, "^Uvo-Zavdesk$");
  // The list's own tool bar button for the calendar.
  ASSERT_TRUE(ClickOn("command 32783")) << display.State();

  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(copy); })) << "the calendar program was not started\n"
                                                                             << anna.Log();
  const std::string box = NewDialog("^Uvo-Zavdesk$", before);
  ASSERT_FALSE(box.empty()) << "the export's result\n" << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("calendar-exported.png")));
  KeyTo(box, "Return");

  const std::string bytes = zavtest::ReadFile(copy);
  const ReadCalendar calendar = ReadCalendarFile(QByteArray::fromStdString(bytes));
  ASSERT_TRUE(calendar.valid) << calendar.error.toStdString() << "\n" << bytes;
  ASSERT_EQ(calendar.events.size(), 3u) << bytes;
  for (const QMap<QString, QString>& event : calendar.events) {
    const QString uid = event.value(u"UID"_qs);
    ASSERT_TRUE(uid.endsWith(u"@zav-termine"_qs)) << uid.toStdString();
    const std::vector<zav::server::CalendarEvent> stored =
        ExportServer().Core().Events()->Get({uid.section(u'@', 0, 0).toLongLong()});
    ASSERT_EQ(stored.size(), 1u) << uid.toStdString();
    const zav::server::CalendarEvent& e = stored[0];
    EXPECT_EQ(event.value(u"SUMMARY"_qs).toStdString(), e.title);
    EXPECT_EQ(event.value(u"LOCATION"_qs).toStdString(), e.place);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(e.start, Qt::UTC);
    EXPECT_EQ(event.value(u"DTSTART"_qs), start.toString(u"yyyyMMdd'T'HHmm'00'"_qs)) << "the event's own time";
    EXPECT_TRUE(event.value(u"DURATION"_qs).startsWith(u"PT"_qs));
    EXPECT_TRUE(event.value(u"SUMMARY"_qs).startsWith(u"Landtagssitzung"_qs));
  }
}

} // namespace
