// The 3D hills of the whole program on a virtual X display with Mesa
// against a zavserver of the test: the visualisation pane opened from its
// title clusters the search, its 3D tab shows one hill per topic with the
// whole labels inside the view; a drag turns the hills, W switches to the
// wireframe and back, a hovered label is framed, and a double click on a
// label narrows the hit list to that hill's hits. The screens at each step
// are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "server/store/DemoTemplates.h"
#include "server/store/UserDataStore.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

namespace {

zavtest::CTestServer& HillsServer() {
  static zavtest::CTestServer server(false);
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    // Four glacier railway openings and three avalanche warnings: two topics.
    std::vector<zav::server::NewsDocument> stories;
    auto add = [&](const std::string& title) {
      zav::server::NewsDocument d;
      d.timestamp = static_cast<std::int64_t>(std::time(nullptr));
      d.source = "DPA";
      d.section = "POL";
      d.language = "de";
      d.title = d.text = title;
      stories.push_back(d);
    };
    for (const char* place : {"Zermatt", "Saas-Fee", "Grindelwald", "Davos"}) add(std::string("Gletscherbahn in ") + place + " eröffnet");
    for (const char* place : {"Arosa", "Lenzerheide", "Klosters"}) add(std::string("Lawinengefahr bei ") + place + " gestiegen");
    server.Core().Store().Insert(stories);
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

constexpr auto kPatience = std::chrono::seconds(180);
// Window coordinates: the main view starts below the menu and tool bar; the
// visualisation's title bar is the view's second, its state button at its left.
constexpr int kViewTop = 58;
constexpr int kVisualisationTitle = kViewTop + 61 + 8;
constexpr int kStateButton = 8;

// A label of the hills as the screen shows it: a box of the window colour in
// a dark frame. Found by its top: a dark frame row over a white row.
struct FoundLabel {
  QRect box;
};

bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }
bool IsDark(QRgb p) { return qGray(p) < 60; }

std::vector<FoundLabel> LabelsIn(const QImage& screen, const QRect& area) {
  std::vector<FoundLabel> found;
  for (int y = area.top() + 1; y < area.bottom() - 4; ++y) {
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      const bool edge = IsWhite(screen.pixel(x, y)) && IsDark(screen.pixel(x, y - 1));
      run = edge ? run + 1 : 0;
      if (run == 30) {
        const int left = x - 29;
        int right = x;
        while (right + 1 <= area.right() && IsWhite(screen.pixel(right + 1, y)) && IsDark(screen.pixel(right + 1, y - 1)))
          ++right;
        int bottom = y;
        while (bottom + 1 < area.bottom() && !IsDark(screen.pixel(left + 2, bottom + 1))) ++bottom;
        const QRect box(QPoint(left, y), QPoint(right, bottom));
        const bool known = std::any_of(found.begin(), found.end(), [&](const FoundLabel& l) { return l.box.intersects(box); });
        if (!known) found.push_back({box});
        x = right;
        run = 0;
      }
    }
  }
  return found;
}

class HillsDesktopTest : public programtest::CDesktopFixture {
 protected:
  static void SetUpTestSuite() { HillsServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(HillsServer().Server().MainPort());
  }
  template <class Condition>
  bool Until(Condition&& condition) {
    return zav->WaitFor(std::forward<Condition>(condition), kPatience);
  }
  long LastHitCount() {
    const std::regex kLine("Hit list of type 0 shows (-?[0-9]+) hits");
    const std::string log = anna.Log();
    long count = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it)
      count = std::stol((*it)[1]);
    return count;
  }
  // The visualisation pane in window coordinates; empty while it does not show.
  QRect VisualisationPane() {
    const auto layout = programtest::ParsePaneLayout(programtest::AskPaneLayout(anna).value_or(""));
    if (layout)
      for (const auto& pane : layout->panes)
        if (pane.kind == "CDlgVisualisation" && pane.rect.width > 0 && pane.rect.height > 0)
          return QRect(pane.rect.x, pane.rect.y + kViewTop, pane.rect.width, pane.rect.height);
    return {};
  }
  // The screen once it has settled, read back, in window coordinates.
  QImage Screen(const std::string& name) {
    EXPECT_TRUE(Settled(name));
    QImage screen(QString::fromStdString(Artefact(name)));
    return screen.copy(QRect(Origin(), screen.size())).convertToFormat(QImage::Format_RGB32);
  }
  // Where the window's corner is on the screen: the pointer put there says.
  QPoint Origin() {
    if (!m_origin) {
      const std::string pointer = display.Xdotool("mousemove --sync --window " + window + " 0 0 getmouselocation --shell");
      static const std::regex kX("X=([0-9]+)"), kY("Y=([0-9]+)");
      std::smatch x, y;
      if (std::regex_search(pointer, x, kX) && std::regex_search(pointer, y, kY))
        m_origin = QPoint(std::stoi(x[1]), std::stoi(y[1]));
      EXPECT_TRUE(m_origin) << pointer;
    }
    return m_origin.value_or(QPoint());
  }
  // The 3D view: the pane below its tab row.
  QRect HillsArea() {
    const QRect pane = VisualisationPane();
    return pane.adjusted(2, 26, -2, -2);
  }
  void Drag(QPoint from, QPoint to) {
    display.Xdotool("mousemove --window " + window + " " + std::to_string(from.x()) + " " + std::to_string(from.y()) +
                    " mousedown 1");
    for (int i = 1; i <= 8; ++i) {
      const QPoint at = from + (to - from) * i / 8;
      display.Xdotool("mousemove --window " + window + " " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    }
    display.Xdotool("mouseup 1");
  }
  void Hover(QPoint at) {
    display.Xdotool("mousemove --window " + window + " " + std::to_string(at.x()) + " " + std::to_string(at.y()));
  }
  std::optional<QPoint> m_origin;
};

// Mesa draws in software. The driver's own allocations stay reachable from
// the driver while it is loaded, but it is unloaded before the leak check,
// which then finds them lost. Loaded ahead of the program it stays, and the
// leak check stays on with nothing suppressed. Without the driver where it
// is looked for, the check is off as before.
std::map<std::string, std::string> SoftwareGlEnvironment() {
  constexpr const char* kDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
  if (!std::filesystem::exists(kDriver)) return {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::string asan = inherited ? std::string(inherited) + ":" : std::string();
  // The driver comes before the sanitizer's runtime in the list of loaded libraries.
  asan += "verify_asan_link_order=0";
  return {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"LD_PRELOAD", kDriver}, {"ASAN_OPTIONS", asan}};
}

TEST_F(HillsDesktopTest, TheThreeDTabsHillsTurnDrawAsWireframeAndALabelNarrowsTheHits) {
  StartSignedIn(SoftwareGlEnvironment());
  ASSERT_FALSE(HasFatalFailure());
  (void)Origin();
  SearchFromCenter("Gletscherbahn ODER Lawinengefahr", kPatience);
  ASSERT_TRUE(Until([&] { return LastHitCount() == 7; })) << anna.Log();
  ASSERT_TRUE(Settled("hills-list.png"));

  // The visualisation opened from its title, made taller, on its 3D tab.
  Click(kStateButton, kVisualisationTitle);
  ASSERT_TRUE(Until([&] { return !VisualisationPane().isEmpty(); })) << programtest::AskPaneLayout(anna).value_or("");
  const int bar = VisualisationPane().bottom() + 3;
  Drag({600, bar}, {600, bar + 240});
  ASSERT_TRUE(Until([&] { return VisualisationPane().height() > 300; })) << programtest::AskPaneLayout(anna).value_or("");
  // The 3D tab is the last of the five (time, landscape, list, web, 3D).
  const std::optional<programtest::ScreenRect> tabs = programtest::AskWidgetGeometry(anna, "VisualisationTabs");
  ASSERT_TRUE(tabs) << programtest::AskPaneLayout(anna).value_or("");
  display.Xdotool("mousemove " + std::to_string(tabs->x + tabs->width * 9 / 10) + " " +
                  std::to_string(tabs->y + tabs->height / 2) + " click 1");
  std::vector<FoundLabel> labels;
  QImage start;
  ASSERT_TRUE(Until([&] {
    start = Screen("hills-start.png");
    labels = LabelsIn(start, HillsArea());
    return labels.size() == 2;
  })) << "the two topics' labels: " << labels.size();
  for (const FoundLabel& l : labels) EXPECT_TRUE(HillsArea().contains(l.box)) << "whole labels inside the view";
  // The first GL surface makes the main window a GL window: X gives it a new
  // id, which the pointer moves below go by.
  window = display.Xdotool("search --onlyvisible --name Zavdesk");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << display.State();
  // The scene: the orange sky above, the terrain's blue below.
  const QRect area = HillsArea();
  const QRgb sky = start.pixel(area.left() + 5, area.top() + 5);
  EXPECT_GT(qRed(sky), 200) << std::hex << sky;
  int blue = 0;
  for (int y = area.top(); y < area.bottom(); y += 3)
    for (int x = area.left(); x < area.right(); x += 3) blue += qBlue(start.pixel(x, y)) > qRed(start.pixel(x, y)) + 30;
  EXPECT_GT(blue, 500) << "the terrain is drawn";

  // A drag turns the landscape: the picture changes, the hits stay.
  Drag(area.center() + QPoint(-100, 60), area.center() + QPoint(60, 60));
  QImage dragged;
  EXPECT_TRUE(Until([&] {
    dragged = Screen("hills-dragged.png");
    return dragged.copy(area) != start.copy(area);
  })) << "the drag turned the hills";
  EXPECT_EQ(LastHitCount(), 7);

  // W: wireframe, and W again back.
  display.Xdotool("key w");
  EXPECT_TRUE(Until([&] { return Screen("hills-wireframe.png").copy(area) != dragged.copy(area); })) << "W draws the grid";
  display.Xdotool("key w");
  QImage turned;
  EXPECT_TRUE(Until([&] {
    turned = Screen("hills-turned.png");
    return turned.copy(area) == dragged.copy(area);
  })) << "W again draws the surface";

  // A label hovered is framed; a double click narrows the list to its hits.
  labels = LabelsIn(turned, area);
  ASSERT_FALSE(labels.empty());
  const QPoint label = labels[0].box.center();
  Hover(label);
  EXPECT_TRUE(Until([&] { return Screen("hills-hover.png") != turned; })) << "the hover shows";
  const long before = LastHitCount();
  const auto doubleClick = [&] {
    display.Xdotool("mousemove --window " + window + " " + std::to_string(label.x()) + " " + std::to_string(label.y()) +
                    " click --repeat 2 --delay 80 1");
  };
  const auto narrowed = [&] { return LastHitCount() > 0 && LastHitCount() < before; };
  doubleClick();
  // On a display loaded by many tests at once the two clicks may come too far
  // apart to make a double click: it is given once more.
  if (!zav->WaitFor(narrowed, std::chrono::seconds(20))) doubleClick();
  ASSERT_TRUE(Until(narrowed)) << anna.Log();
  (void)Screen("hills-narrowed.png");
}

} // namespace
