// The blinking static, the colour picker, the extra-features tab control and
// the balloon tooltips.
#include "Controls/dialogs/BalloonHelp.h"
#include "Controls/html/BeyondStatic.h"
#include "Controls/edits/ColorPickerCB.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "ControlsFixture.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>

#include <map>

namespace {

using controlstest::Host;
using zuitest::pump;

// Waits until the condition holds (bounded); true when it did.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    pump(5);
  }
  return true;
}

constexpr COLORREF kNormal = RGB(10, 20, 30), kBlink = RGB(250, 200, 0);

TEST(BeyondStatic, BlinksCountTimesAndEndsOnTheNormalColour) {
  struct Case {
    int count;
    std::vector<COLORREF> steps;
  } cases[] = {
      {0, {kBlink, kNormal}},                                           // one immediate tick, then normal
      {2, {kBlink, kBlink, kNormal, kBlink, kNormal, kNormal}},         // start, then 2 × (blink, normal), final tick
  };
  for (const Case& c : cases) {
    CBeyondStatic label;
    label.SetBkColor(kNormal);
    label.SetBlinkColor(kBlink);
    std::vector<COLORREF> seen;
    QObject::connect(&label, &CBeyondStatic::backgroundChanged, [&](COLORREF colour) { seen.push_back(colour); });
    label.StartBlink(c.count, 5, 5);
    ASSERT_TRUE(WaitFor([&] { return !label.IsBlinking(); })) << c.count;
    EXPECT_EQ(seen, c.steps) << c.count;
    EXPECT_EQ(label.GetCurrentBkColor(), kNormal);
  }
  // Stopped during the blink colour it stays in the blink colour.
  CBeyondStatic label;
  label.SetBkColor(kNormal);
  label.SetBlinkColor(kBlink);
  label.StartBlink(3, 60000, 60000);
  ASSERT_TRUE(WaitFor([&] { return label.GetBlinkCounter() == 5; })); // the first tick showed the blink colour
  label.StopBlink();
  EXPECT_FALSE(label.IsBlinking());
  EXPECT_EQ(label.GetCurrentBkColor(), kBlink);
}

TEST(ColorPicker, ItemsSelectionRemovalAndExchange) {
  Host host;
  CColorPickerCB picker(&host);
  picker.setGeometry(10, 10, 160, 24);
  EXPECT_EQ(picker.GetSelectedColor(), 0u); // nothing selected
  EXPECT_TRUE(picker.GetSelectedColorName().isEmpty());
  picker.AddColor(QStringLiteral("Rot"), RGB(255, 0, 0));
  picker.AddColor(QStringLiteral("Blau"), RGB(0, 0, 255));
  picker.AddColor(QStringLiteral("Automatisch"), 0xFFFFFFFF); // no real colour
  picker.SelectColor(RGB(0, 0, 255));
  EXPECT_EQ(picker.GetSelectedColorName(), QStringLiteral("Blau"));
  picker.SelectColor(RGB(1, 2, 3)); // no match: unchanged
  EXPECT_EQ(picker.GetSelectedColorName(), QStringLiteral("Blau"));
  picker.SelectColorName(QStringLiteral("rot")); // names are case-sensitive
  EXPECT_EQ(picker.GetSelectedColorName(), QStringLiteral("Blau"));
  COLORREF colour = 0;
  DDX_ColorPicker(true, &picker, colour);
  EXPECT_EQ(colour, RGB(0, 0, 255));
  QString name = QStringLiteral("Rot");
  DDX_ColorPickerName(false, &picker, name);
  EXPECT_EQ(picker.GetSelectedColor(), RGB(255, 0, 0));

  // A real colour gets its box left of the name; an item without one only its name.
  const QImage withBox = controlstest::Paint(160, 20, [&](zui::Dc& dc) { picker.DrawItem(dc, 1, zui::Rect(0, 0, 160, 20), false, false); });
  const QImage without = controlstest::Paint(160, 20, [&](zui::Dc& dc) { picker.DrawItem(dc, 2, zui::Rect(0, 0, 160, 20), false, false); });
  zuitest::saveArtefact(withBox, QStringLiteral("colour-picker-item"));
  EXPECT_EQ(zuitest::pixel(withBox, 20, 10), 0x0000FFu);
  EXPECT_EQ(controlstest::CountColour(without, qRgb(0, 0, 255), 10), 0);
  EXPECT_GT(controlstest::CountColour(without.copy(0, 0, 30, 20), zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)).rgb(), 60), 0);

  EXPECT_TRUE(picker.RemoveColor(RGB(255, 0, 0)));
  EXPECT_FALSE(picker.RemoveColor(RGB(255, 0, 0)));
  EXPECT_TRUE(picker.RemoveColorName(QStringLiteral("Automatisch")));
  EXPECT_EQ(picker.count(), 1);
}

TEST(TabControl, CreatedInItsParentWithTheArrowCursor) {
  Host host;
  CEFXTPTabControl tabs;
  EXPECT_TRUE(tabs.Create(QRect(5, 5, 200, 100), &host, 1234));
  EXPECT_EQ(tabs.parentWidget(), &host);
  EXPECT_EQ(tabs.geometry(), QRect(5, 5, 200, 100));
  EXPECT_EQ(tabs.cursor().shape(), Qt::ArrowCursor);
  tabs.setParent(nullptr);
}

// ---- balloons ------------------------------------------------------------------------

const QRect kArea(0, 0, 1000, 800);

TEST(BalloonGeometry, QuadrantsPlaceTheTailAndTheWorkAreaShiftsTheWindow) {
  // Lower left: above the anchor, tail at the bottom, tip a quarter in.
  const BalloonShape lowerLeft = ComputeBalloonShape(QSize(220, 100), 3, 20, 8, QPoint(200, 600), kArea);
  EXPECT_EQ(lowerLeft.p1, QPoint(50, 98)); // q = (220 - 20) / 4
  EXPECT_EQ(lowerLeft.window.topLeft(), QPoint(150, 502));
  EXPECT_EQ(lowerLeft.window.bottom(), 601);
  EXPECT_EQ(lowerLeft.body, QRect(0, 0, 220, 80));
  // Upper right near the right edge: shifted left by the overflow, the tip moves right by as much.
  const BalloonShape right = ComputeBalloonShape(QSize(220, 100), 0, 20, 8, QPoint(990, 100), kArea);
  EXPECT_EQ(right.window.right(), 999);
  const int overflow = (990 - (20 + 150)) + 220 - 1000;
  EXPECT_EQ(right.window.left(), 990 - 170 - overflow);
  EXPECT_EQ(right.p1.x(), 170 + overflow);
  EXPECT_EQ(right.window.left() + right.p1.x(), 990); // still points at the anchor
  // Tail points never leave the margins.
  const BalloonShape narrow = ComputeBalloonShape(QSize(30, 60), 1, 20, 8, QPoint(500, 100), kArea);
  for (const QPoint& p : {narrow.p0, narrow.p1, narrow.p2}) {
    EXPECT_GE(p.x(), 8);
    EXPECT_LE(p.x(), 22);
  }
  // The start page's variant: a side tail when there is room right of the anchor.
  int inset = -1;
  const BalloonShape start = ComputeStartBalloonShape(QSize(200, 100), 2, 20, 0, QPoint(100, 500), kArea, inset);
  EXPECT_EQ(inset, 20);
  EXPECT_EQ(start.p1, QPoint(0, 100 - 20 - 10));
  EXPECT_EQ(start.body.left(), 20);
}

class Balloons : public ::testing::Test {
 protected:
  void SetUp() override { anchor.setGeometry(100, 100, 300, 200), anchor.show(), pump(); }
  Host anchor;
};

TEST_F(Balloons, HeaderTextAndCloseOptions) {
  CBalloonHelp balloon;
  ASSERT_TRUE(balloon.Create(QString(), QStringLiteral("Nur ein Text"), QPoint(20, 20), CBalloonHelp::kDisableFadeIn, &anchor));
  pump();
  EXPECT_TRUE(balloon.isVisible());
  // No title, image or close button: the text starts at the margin of the client area.
  const QRect client = balloon.GetClientRect();
  EXPECT_EQ(client.left(), balloon.m_margin);
  const QImage shot = zuitest::grabWidget(&balloon);
  zuitest::saveArtefact(shot, QStringLiteral("balloon"));
  EXPECT_EQ(zuitest::pixel(shot, client.left() + 2, client.bottom() - 2), zui::toQColor(balloon.m_bkColor).rgb() & 0xFFFFFF);
  // Its tip points at the anchor.
  EXPECT_EQ(balloon.geometry().topLeft() + balloon.Shape().p1, anchor.mapToGlobal(QPoint(20, 20)));

  // Moving the anchor window takes the balloon along.
  const QPoint before = balloon.pos();
  anchor.move(anchor.pos() + QPoint(40, 10));
  pump();
  EXPECT_EQ(balloon.pos(), before + QPoint(40, 10));
  balloon.HideBalloon();
  EXPECT_FALSE(balloon.isVisible());
}

TEST_F(Balloons, MouseMovesBeyondTheToleranceAndKeysClose) {
  QCursor::setPos(anchor.mapToGlobal(QPoint(50, 50)));
  CBalloonHelp balloon;
  balloon.SetMoveTolerance(3);
  ASSERT_TRUE(balloon.Create(QStringLiteral("Titel"), QStringLiteral("Text"), QPoint(50, 50),
                             CBalloonHelp::kCloseOnMouseMove | CBalloonHelp::kCloseOnKeyDown | CBalloonHelp::kDisableFadeIn,
                             &anchor));
  pump();
  const QPoint start = QCursor::pos();
  auto moveBy = [&](int dx) {
    QMouseEvent move(QEvent::MouseMove, QPointF(50 + dx, 50), QPointF(start + QPoint(dx, 0)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&anchor, &move);
    pump();
  };
  moveBy(3);
  EXPECT_TRUE(balloon.isVisible());
  moveBy(4);
  EXPECT_FALSE(balloon.isVisible());

  CBalloonHelp keyed;
  ASSERT_TRUE(keyed.Create(QString(), QStringLiteral("Text"), QPoint(10, 10), CBalloonHelp::kCloseOnKeyDown, &anchor));
  pump();
  zuitest::pressKey(&anchor, Qt::Key_A, {}, QStringLiteral("a"));
  pump();
  EXPECT_FALSE(keyed.isVisible());

  // A key held down since before the balloon opened is still being pressed.
  CBalloonHelp held;
  ASSERT_TRUE(held.Create(QString(), QStringLiteral("Text"), QPoint(10, 10), CBalloonHelp::kCloseOnKeyDown, &anchor));
  pump();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QApplication::sendEvent(&anchor, &repeat);
  pump();
  EXPECT_FALSE(held.isVisible());
}

TEST_F(Balloons, FadesOutUnlessTheOptionOrTheSystemSaysNo) {
  const Qt::UIEffect effects[] = {Qt::UI_General, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip};
  std::map<Qt::UIEffect, bool> before;
  for (const Qt::UIEffect e : effects) before[e] = QApplication::isEffectEnabled(e), QApplication::setEffectEnabled(e, true);
  {
    CBalloonHelp fading;
    ASSERT_TRUE(fading.Create(QString(), QStringLiteral("Geht langsam"), QPoint(10, 10), CBalloonHelp::kDisableFadeIn, &anchor));
    pump();
    fading.HideBalloon();
    EXPECT_TRUE(fading.isVisible()); // still fading out
    EXPECT_TRUE(WaitFor([&] { return !fading.isVisible(); }));
    // Shown again while it fades out: it stays, and closes again later.
    ASSERT_TRUE(fading.Create(QString(), QStringLiteral("Noch da"), QPoint(10, 10), CBalloonHelp::kDisableFadeIn, &anchor));
    fading.HideBalloon();
    fading.ShowNoActivate();
    pump(300);
    EXPECT_TRUE(fading.isVisible());
    fading.HideBalloon();
    EXPECT_TRUE(WaitFor([&] { return !fading.isVisible(); }));
    // Shown again while nothing fades: fully there.
    ASSERT_TRUE(fading.Create(QString(), QStringLiteral("Wieder da"), QPoint(10, 10), CBalloonHelp::kDisableFadeIn, &anchor));
    pump();
    EXPECT_TRUE(fading.isVisible());
    EXPECT_EQ(fading.windowOpacity(), 1.0);

    CBalloonHelp abrupt;
    ASSERT_TRUE(abrupt.Create(QString(), QStringLiteral("Weg"), QPoint(10, 10),
                              CBalloonHelp::kDisableFadeIn | CBalloonHelp::kDisableFadeOut, &anchor));
    pump();
    abrupt.HideBalloon();
    EXPECT_FALSE(abrupt.isVisible());

    // A self-deleting balloon goes once it has faded.
    QPointer<CBalloonHelp> popped = CBalloonHelp::PopUp(QString(), QStringLiteral("Tsch\u00FCss"), QPoint(10, 10), QIcon(),
                                                        CBalloonHelp::kDisableFadeIn, &anchor);
    pump();
    popped->HideBalloon();
    EXPECT_TRUE(WaitFor([&] { return popped.isNull(); }));
  }
  // Fading switched off in the system: closes at once.
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
  CBalloonHelp plain;
  ASSERT_TRUE(plain.Create(QString(), QStringLiteral("Sofort"), QPoint(10, 10), 0, &anchor));
  pump();
  plain.HideBalloon();
  EXPECT_FALSE(plain.isVisible());
  for (const Qt::UIEffect e : effects) QApplication::setEffectEnabled(e, before[e]);
}

TEST_F(Balloons, KeepOpenDisarmsOnTheFirstClickAndSelfDeletingBalloonsGo) {
  CBalloonHelp balloon;
  ASSERT_TRUE(balloon.Create(QString(), QStringLiteral("Bleibt"), QPoint(10, 10),
                             CBalloonHelp::kKeepOpen | CBalloonHelp::kCloseOnLButtonDown | CBalloonHelp::kCloseOnKeyDown |
                                 CBalloonHelp::kShowCloseButton,
                             &anchor));
  pump();
  zuitest::click(&anchor, QPoint(5, 5));
  pump();
  EXPECT_TRUE(balloon.isVisible()); // only disarmed
  EXPECT_FALSE(balloon.GetOptions() & CBalloonHelp::kKeepOpen);
  zuitest::click(&anchor, QPoint(6, 6));
  pump();
  EXPECT_TRUE(balloon.isVisible()); // the mouse options went with the first request
  // The close button closes it.
  const QPoint button = balloon.GetCloseButtonRect().center();
  zuitest::mousePress(&balloon, button);
  zuitest::mouseRelease(&balloon, button);
  pump();
  EXPECT_FALSE(balloon.isVisible());

  QPointer<CBalloonHelp> popped = CBalloonHelp::PopUp(QStringLiteral("Hinweis"), QStringLiteral("Weg damit"), QPoint(10, 10),
                                                      QIcon(), CBalloonHelp::kCloseOnKeyDown, &anchor, QString(), 0);
  pump();
  ASSERT_FALSE(popped.isNull());
  zuitest::pressKey(&anchor, Qt::Key_Escape);
  pump();
  pump();
  EXPECT_TRUE(popped.isNull());
}

} // namespace
