// The hills window against zavserver. Offscreen there is no GL: the view
// says so, builds its hills and tips all the same, and nothing fails. On a
// virtual X display with Mesa (the parent test runs this binary again under
// Xvfb) the hills are drawn: screenshots at the start camera, after a drag,
// in wireframe, with a selected label and with a tip are saved to be looked
// at; a label click reports its hill, a drag of 3 pixels turns instead, and
// the picture the host prints is the one on the screen.
#include "SearchPanes/VisualisationControlDlg.h"
#include "ClusterHost.h"
#include "ServerSearches.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "Visualisation/VisualisationPicture.h"
#ifndef ZAV_XGRAB
#define ZAV_XGRAB "zav_xgrab"
#endif
#include "program/XDisplay.h"
#include "support/UiTest.h"
#include "uikit/Dc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <sys/wait.h>

#include <cstdlib>

namespace {

using zuitest::pumpUntil;

constexpr const char* kHillsChildSwitch = "ZAV_HILLS_ON_X";
bool InHillsChild() { return std::getenv(kHillsChildSwitch) != nullptr; }

class CHillsHost : public CClusterHost<CCluster3DWnd> {
 public:
  CHillsHost() : CClusterHost(640, 480) {
    SetClusteringHints();
    wnd->SetForeColor(RGB(0, 0, 0));
    wnd->SetHoverLabelColor(RGB(200, 0, 0));
  }
};

class HillsServerTest : public ServerSearchTest {
 protected:
  // The server's clusters as hills.
  void ShowHills(CHillsHost& host) {
    host.wnd->SetSearch(Clustered(u"Gletscherbahn ODER Lawinengefahr"));
    host.wnd->UpdateClusters(false);
  }
};

class Cluster3DWndTest : public HillsServerTest {
 protected:
  void SetUp() override {
    if (InHillsChild()) GTEST_SKIP() << "offscreen only";
    HillsServerTest::SetUp();
  }
};

TEST_F(Cluster3DWndTest, WithoutGlTheViewSaysSoBuildsItsHillsAndRetriesAtTheNextPaint) {
  CHillsHost host;
  host.show();
  ShowHills(host);
  host.wnd->update();
  ASSERT_TRUE(pumpUntil([&] { return !host.wnd->DeviceError().isEmpty(); }));
  ASSERT_FALSE(host.wnd->IsDeviceReady());
  const QString hint = host.wnd->DeviceError();
  EXPECT_TRUE(hint.startsWith(QStringLiteral("Graphics driver error: no OpenGL 2.1 context on this display")))
      << hint.toStdString();
  EXPECT_TRUE(hint.endsWith(QStringLiteral("does not support the required functions."))) << hint.toStdString();
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kNoSearch) << "no picture, no data to show";
  const QImage shot = zuitest::grabWidget(host.wnd);
  EXPECT_FALSE(zuitest::saveArtefact(shot, QStringLiteral("hills_no_gl")).isEmpty());
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(zuitest::pixel(shot, x, y)) < 100;
  EXPECT_GT(dark, 50) << "the hint is written";

  // The hills are there all the same, with their tips; no label is placed, so nothing is hit.
  const auto& state = host.wnd->GetState();
  ASSERT_GE(state.m_hills.size(), 2u);
  EXPECT_DOUBLE_EQ(state.m_hills[0].height, 4);
  for (std::size_t i = 1; i < state.m_hills.size(); ++i) EXPECT_LE(state.m_hills[i].height, 4);
  EXPECT_TRUE(host.wnd->GetClusterTipText(0).startsWith(state.m_descriptions[0] + u'\n'));
  EXPECT_EQ(host.wnd->HitTestCluster({320, 240}), -1);
  // Keys and the wheel change nothing that could fail.
  for (int key : {Qt::Key_B, Qt::Key_W, Qt::Key_Left, Qt::Key_PageUp}) zuitest::pressKey(host.wnd, key);
  EXPECT_FALSE(host.wnd->Labels());
  EXPECT_TRUE(host.wnd->Wireframe());
  host.wnd->repaint();
  host.wnd->repaint(); // the hint's own paint, then one that tries again
  zuitest::pump();
  EXPECT_FALSE(host.wnd->DeviceError().isEmpty()) << "each later paint tries again and says so again";
  QImage printed(200, 100, QImage::Format_RGB32);
  printed.fill(Qt::white);
  {
    QPainter p(&printed);
    zui::Dc dc(p);
    host.wnd->DrawToDC(&dc, nullptr, nullptr);
  }
  EXPECT_EQ(zuitest::pixel(printed, 100, 50), 0xFFFFFFu) << "without a picture nothing is printed";
}

TEST_F(Cluster3DWndTest, AnUnclusteredSearchAsksTheHostAndTheArchiveRestoresTheCamera) {
  CHillsHost host;
  host.show();
  host.wnd->SetSearch(Search(u"Gletscherbahn ODER Lawinengefahr"));
  zuitest::click(host.wnd, {320, 240});
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_TRUE(host.chosen[0].empty()) << "the click only asks for clusters";
  zuitest::pressKey(host.wnd, Qt::Key_Space);
  EXPECT_EQ(host.chosen.size(), 2u) << "and so does Space";
  EXPECT_TRUE(host.reported.empty());

  ShowHills(host);
  CArchive out;
  host.wnd->Serialize(out);
  CHillsHost other;
  CArchive in(out.buffer());
  other.wnd->Serialize(in);
  EXPECT_EQ(other.wnd->GetState().m_hills, host.wnd->GetState().m_hills);
  EXPECT_FLOAT_EQ(other.wnd->GetState().m_yaw, host.wnd->GetState().m_yaw);
  EXPECT_EQ(other.wnd->GetClusterTipText(1), host.wnd->GetClusterTipText(1));
}

// ----- on a virtual X display ---------------------------------------------------------

TEST(HillsScreens, DrawnOnAVirtualDisplayWithMesa) {
  if (InHillsChild()) GTEST_SKIP() << "the child draws the hills itself";
  ASSERT_TRUE(programtest::XDisplay::ToolsInstalled());
  programtest::XDisplay display;
  ASSERT_TRUE(display.Ready()) << "Xvfb did not serve a display";
  std::map<std::string, std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) environment[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  environment["DISPLAY"] = display.Name();
  environment["QT_QPA_PLATFORM"] = "xcb";
  environment["LIBGL_ALWAYS_SOFTWARE"] = "1";
  // Mesa's driver is unloaded before the leak check, its allocations then
  // belong to no module a suppression could name: the child checks memory
  // errors only (the window's own life is leak-checked offscreen).
  environment["ASAN_OPTIONS"] = environment["ASAN_OPTIONS"].empty() ? "detect_leaks=0"
                                                                    : environment["ASAN_OPTIONS"] + ":detect_leaks=0";
  environment[kHillsChildSwitch] = "1";
  zavtest::SpawnRequest request;
  request.argv = {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=HillsOnX.*"};
  request.environment = &environment;
  const pid_t child = zavtest::Spawn(request);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's tests failed: " << status;
}

class HillsOnX : public HillsServerTest {
 protected:
  void SetUp() override {
    if (!InHillsChild()) GTEST_SKIP() << "needs the virtual display of HillsScreens";
    HillsServerTest::SetUp();
  }
  // Shown, drawn, and every label placed.
  void Ready(CHillsHost& host) {
    host.setGeometry(20, 20, 640, 480);
    host.show();
    ASSERT_TRUE(pumpUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    // With the keyboard the selection shows in its focused colours; without
    // a window manager activation may not come, and nothing else needs it.
    host.activateWindow();
    pumpUntil([&] { return host.isActiveWindow(); }, 2000);
    host.wnd->setFocus();
    ShowHills(host);
    host.wnd->update();
    ASSERT_TRUE(pumpUntil([&] { return host.wnd->IsDeviceReady() && host.wnd->FramesDrawn() > 0; }))
        << host.wnd->DeviceError().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return host.wnd->LabelBoxes().size() == host.wnd->GetState().m_hills.size(); }));
  }
  // The frames come while the camera moves; once still the count stops.
  static void Settle(CHillsHost& host) {
    int last = -1;
    pumpUntil([&] {
      zuitest::pump(30);
      const bool still = host.wnd->FramesDrawn() == last;
      last = host.wnd->FramesDrawn();
      return still;
    });
  }
  static QImage Screen(CHillsHost& host) {
    zuitest::pump();
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(host.geometry()).convertToFormat(QImage::Format_RGB32);
  }
  static QPoint LabelCentre(CHillsHost& host, int hill) {
    const zui::Rect& r = host.wnd->LabelBoxes()[static_cast<std::size_t>(hill)].box;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(HillsOnX, TheHillsTurnSwitchToWireframeSelectByLabelAndPrintAsShown) {
  CHillsHost host;
  Ready(host);
  if (HasFatalFailure()) return;
  Settle(host);
  const QImage start = Screen(host);
  zuitest::saveArtefact(start, QStringLiteral("hills_start"));
  // Towards the horizon the ground fades into the scene's orange; the terrain is blue.
  const QRgb horizon = zuitest::pixel(start, 5, 5);
  EXPECT_GT(qRed(horizon), 240) << std::hex << horizon;
  EXPECT_LT(qBlue(horizon), qRed(horizon) - 60) << std::hex << horizon;
  int blue = 0;
  for (int y = 0; y < start.height(); y += 2)
    for (int x = 0; x < start.width(); x += 2) {
      const QRgb p = zuitest::pixel(start, x, y);
      blue += qBlue(p) > qRed(p) + 40;
    }
  EXPECT_GT(blue, 1000) << "the terrain is drawn";

  // What the host prints is what the screen shows.
  QImage printed(host.wnd->size(), QImage::Format_RGB32);
  {
    QPainter p(&printed);
    zui::Dc dc(p);
    host.wnd->DrawToDC(&dc, nullptr, nullptr);
  }
  zuitest::saveArtefact(printed, QStringLiteral("hills_printed"));
  int differ = 0;
  for (int y = 0; y < printed.height(); y += 3)
    for (int x = 0; x < printed.width(); x += 3) {
      const QRgb a = zuitest::pixel(printed, x, y), b = zuitest::pixel(start, x, y);
      differ += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
    }
  EXPECT_LT(differ, printed.width() * printed.height() / 9 / 100) << "the print matches the screen";

  // A copy reads back the frame on the screen and draws none: the paste paints it.
  const int framesBefore = host.wnd->FramesDrawn();
  std::unique_ptr<IVisualisationPicture> copied = host.wnd->TakePicture(host.wnd->size(), QStringLiteral("3D"));
  ASSERT_TRUE(copied);
  EXPECT_EQ(host.wnd->FramesDrawn(), framesBefore) << "the copy command draws no frame";
  QImage pasted(copied->Size(), QImage::Format_RGB32);
  {
    QPainter p(&pasted);
    copied->Paint(p);
  }
  zuitest::saveArtefact(pasted, QStringLiteral("hills_copied"));
  int copyDiffers = 0;
  for (int y = 0; y < pasted.height(); y += 3)
    for (int x = 0; x < pasted.width(); x += 3) {
      const QRgb a = zuitest::pixel(pasted, x, y), b = zuitest::pixel(start, x, y);
      copyDiffers += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
    }
  EXPECT_LT(copyDiffers, pasted.width() * pasted.height() / 9 / 100) << "the copy is the frame on the screen";

  // A press that moves 2 pixels is a click on the label: the hill is reported.
  const QPoint label = LabelCentre(host, 1);
  zuitest::mousePress(host.wnd, label);
  zuitest::mouseMove(host.wnd, label + QPoint(2, 2), Qt::LeftButton);
  zuitest::mouseRelease(host.wnd, label + QPoint(2, 2));
  ASSERT_EQ(host.reported.size(), 1u);
  EXPECT_EQ(host.reported[0], (std::vector<int>{1}));
  host.wnd->update();
  Settle(host);
  zuitest::saveArtefact(Screen(host), QStringLiteral("hills_selected"));

  // Hovering a label frames it in the hover colour; its tip is the hill's.
  zuitest::mouseMove(host.wnd, label);
  EXPECT_EQ(host.wnd->GetHoverItem(), 1);
  EXPECT_EQ(host.wnd->HitTestCluster({label.x(), label.y()}), 1);
  QToolTip::showText(host.wnd->mapToGlobal(label), host.wnd->GetClusterTipText(1), host.wnd);
  pumpUntil([] { return QToolTip::isVisible(); });
  zuitest::pump(50);
  zuitest::saveArtefact(Screen(host), QStringLiteral("hills_tip"));
  QToolTip::hideText();

  // 3 pixels turn the camera and select nothing.
  const float yaw = host.wnd->GetState().m_yaw;
  const QPoint from = LabelCentre(host, 0);
  zuitest::mousePress(host.wnd, from);
  for (int i = 1; i <= 10; ++i) zuitest::mouseMove(host.wnd, from + QPoint(3 * i, 0), Qt::LeftButton);
  zuitest::mouseRelease(host.wnd, from + QPoint(30, 0));
  EXPECT_EQ(host.reported.size(), 1u) << "a turn is no click";
  EXPECT_NEAR(host.wnd->GetState().m_yaw, yaw - 30.f / 5 * 3.14159265f / 180, 1e-4);
  Settle(host);
  const QImage turned = Screen(host);
  zuitest::saveArtefact(turned, QStringLiteral("hills_dragged"));
  EXPECT_NE(turned, start);

  // F: the ground no longer fades into the background; S: no highlights.
  zuitest::pressKey(host.wnd, Qt::Key_F);
  zuitest::pressKey(host.wnd, Qt::Key_S);
  EXPECT_FALSE(host.wnd->Fog());
  EXPECT_FALSE(host.wnd->Specular());
  Settle(host);
  const QImage clear = Screen(host);
  zuitest::saveArtefact(clear, QStringLiteral("hills_no_fog"));
  const QRgb far = zuitest::pixel(clear, 5, 5);
  EXPECT_GT(qBlue(far), qRed(far) - 60) << "without fog the far ground keeps its own colour: " << std::hex << far;
  zuitest::pressKey(host.wnd, Qt::Key_F);
  zuitest::pressKey(host.wnd, Qt::Key_S);

  // W: wireframe, with the labels still on.
  zuitest::pressKey(host.wnd, Qt::Key_W);
  Settle(host);
  const QImage wire = Screen(host);
  zuitest::saveArtefact(wire, QStringLiteral("hills_wireframe"));
  EXPECT_NE(wire, turned);

  // The wheel zooms in with momentum; frames stop once it has died away.
  const float distance = host.wnd->GetState().m_distance;
  QWheelEvent wheel(QPointF(320, 240), host.wnd->mapToGlobal(QPointF(320, 240)), {}, QPoint(0, 120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(host.wnd, &wheel);
  {
    // A print while the camera is about to move shows it where it is.
    QImage print(host.wnd->size(), QImage::Format_RGB32);
    QPainter p(&print);
    zui::Dc dc(p);
    host.wnd->DrawToDC(&dc, nullptr, nullptr);
  }
  EXPECT_EQ(host.wnd->GetState().m_distance, distance) << "a print moves no camera";
  Settle(host);
  EXPECT_LT(host.wnd->GetState().m_distance, distance);
  const int frames = host.wnd->FramesDrawn();
  zuitest::pump(200);
  EXPECT_EQ(host.wnd->FramesDrawn(), frames) << "a still view draws no frames";
}

// The pane's side of the tab host: what it is asked to show.
class CHillsTabPane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message != WM_VIS_CLUSTERSELECTION) return 0;
    if (const auto* choice = reinterpret_cast<const ClusterChoice*>(m.lParam)) shown.push_back(choice->indices);
    return 1;
  }
  std::vector<std::vector<int32_t>> shown;
};

TEST_F(HillsOnX, TheThreeDTabShowsTheHillsAndADoubleClickedLabelNarrowsTheHits) {
  CHillsTabPane pane;
  pane.setGeometry(20, 20, 700, 460);
  CZavVisualisationControlDlg control(&pane);
  control.setGeometry(0, 0, 700, 460);
  pane.show();
  ASSERT_TRUE(pumpUntil([&] { return pane.windowHandle() && pane.windowHandle()->isExposed(); }));
  control.SetClusterSearch(Clustered(u"Gletscherbahn ODER Lawinengefahr"), nullptr, Tag);
  control.SelectTabNotify(control.TabOfKind(VisTab::ThreeD));
  control.UpdateClusterViews(true, false);
  CCluster3DWnd* hills = control.HillsWindow();
  ASSERT_TRUE(pumpUntil([&] { return hills->IsDeviceReady() && hills->LabelBoxes().size() == hills->GetState().m_hills.size(); }))
      << hills->DeviceError().toStdString();
  zuitest::pump(100);
  zuitest::saveArtefact(QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(pane.geometry()),
                        QStringLiteral("hills_tab"));
  const zui::Rect& r = hills->LabelBoxes()[0].box;
  const QPoint label((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // A user's double click is two clicks far apart for the hand-over's delay:
  // the first one's hits go to the pane before the second comes.
  zuitest::click(hills, label);
  ASSERT_TRUE(pumpUntil([&] { return pane.shown.size() == 1u; })) << "the hill's hits go to the pane";
  zuitest::doubleClick(hills, label);
  EXPECT_EQ(pane.shown.size(), 1u) << "the double click adds no step of its own";
  EXPECT_EQ(pane.shown[0], (std::vector<int32_t>{0}));
}

} // namespace
