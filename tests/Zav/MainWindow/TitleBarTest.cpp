// The full-screen title bar offscreen, its timers driven step by step: the
// 19-pixel slide in and out, automatic hiding after ten checks outside, the
// pin, closing that only hides it, its look, and the frame rectangle rule.
#include "MainWindowFixture.h"

#include "MainFrame/TitleBar.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRect kWork(100, 40, 1200, 800);

struct Bar {
  QWidget owner;
  CTitleBar bar{&owner};
  Bar() { bar.SetWorkAreaSource([] { return kWork; }); }
  int Slide() {
    int steps = 0;
    while (bar.SlideStep()) ++steps;
    return steps;
  }
};

TEST(TitleBar, SlidesInAndOutInNineteenStepsCentredOnTheWorkArea) {
  Bar b;
  b.bar.Show(1, 1);
  EXPECT_TRUE(b.bar.isVisible());
  EXPECT_EQ(b.bar.geometry(), QRect(100 + 600 - 250, 40 - 19, 500, 20)) << "one row in view";
  EXPECT_TRUE(b.bar.Sliding());
  EXPECT_EQ(b.Slide(), 19);
  EXPECT_EQ(b.bar.y(), 40);
  EXPECT_FALSE(b.bar.Sliding()) << "the slide ends itself";

  b.bar.Show(0, 1);
  EXPECT_EQ(b.Slide(), 19);
  EXPECT_FALSE(b.bar.isVisible()) << "a direct hide hides at the end";
  EXPECT_FALSE(b.bar.HideWhenOut());

  // A work area that moved below the bar ends the slide at once instead of never.
  b.bar.Show(1, 1);
  b.bar.move(b.bar.x(), 500);
  EXPECT_EQ(b.Slide(), 0);
}

TEST(TitleBar, WithThePinItHidesAfterTenChecksOutsideAndComesBackOnTheMouse) {
  Bar b;
  b.bar.Show(1, 1);
  b.Slide();
  b.bar.OnPin();
  EXPECT_TRUE(b.bar.AutoHide());
  EXPECT_TRUE(b.bar.Watching());
  for (int i = 0; i < 9; ++i) b.bar.MouseCheck(false);
  b.bar.MouseCheck(true);
  EXPECT_EQ(b.bar.OutsideCount(), 0) << "the mouse came back";
  for (int i = 0; i < 9; ++i) b.bar.MouseCheck(false);
  b.Slide();
  EXPECT_EQ(b.bar.y(), 40) << "nine checks are not enough";
  b.bar.MouseCheck(false);
  EXPECT_FALSE(b.bar.SlidingIn());
  EXPECT_EQ(b.Slide(), 19);
  EXPECT_TRUE(b.bar.isVisible()) << "hiding by itself leaves the edge in view";

  QMouseEvent move(QEvent::MouseMove, QPointF(250, 19), QPointF(250, 19), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&b.bar, &move);
  EXPECT_EQ(b.Slide(), 19);
  EXPECT_EQ(b.bar.y(), 40);

  b.bar.PinButton()->click();
  EXPECT_FALSE(b.bar.AutoHide());
  EXPECT_FALSE(b.bar.Watching());
}

TEST(TitleBar, ClosingHidesTheBarKeepsTheProgramAndTheCloseButtonLeavesFullScreen) {
  mwtest::Services services;
  auto frame = mwtest::MakeFrame();
  frame->show();
  frame->ToggleFullScreen();
  CTitleBar* bar = frame->TitleBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->parentWidget(), frame.get()) << "the frame deletes it";
  EXPECT_FALSE(bar->Title().isEmpty());
  QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
  EXPECT_FALSE(bar->close());
  EXPECT_FALSE(bar->isVisible());
  zuitest::pump();
  EXPECT_EQ(quitting.count(), 0);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->IsFullScreen());

  frame->ToggleFullScreen();
  frame->ToggleFullScreen();
  EXPECT_EQ(frame->TitleBar(), bar) << "made once and kept";
  EXPECT_TRUE(bar->isVisible());
  bar->CloseButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !frame->IsFullScreen(); }));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return bar->isHidden(); })) << "it slides out and goes with full screen";
  EXPECT_TRUE(frame->isVisible());
}

TEST(TitleBar, ADoubleClickOnTheBarGivesTheFrameItsNormalWindowBack) {
  mwtest::Services services;
  auto frame = mwtest::MakeFrame();
  frame->show();
  frame->ToggleFullScreen();
  CTitleBar* bar = frame->TitleBar();
  ASSERT_TRUE(bar);
  while (bar->SlideStep()) {
  }
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(CTitleBar::kWidth / 2, CTitleBar::kHeight / 2));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !frame->IsFullScreen(); }));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->isFullScreen());
}

TEST(TitleBar, LooksAsItsGolden) {
  Bar b;
  b.bar.SetTitle(QStringLiteral("Uvo-Zavdesk"));
  const QImage image = b.bar.Render();
  zuitest::saveArtefact(image, QStringLiteral("titlebar"));
  // The gradient's ends, and the outside of the trapezoid left clear.
  EXPECT_EQ(zuitest::pixel(image, 40, 10) >> 8 & 0xFF, 117u);
  EXPECT_EQ(qAlpha(image.pixel(2, 18)), 0);
  EXPECT_TRUE(zuitest::matchesGolden(image, QStringLiteral("titlebar"), 24, 0.03));
}

TEST(TitleBar, TheFrameRectangleWidensTheTargetByTheFramesParts) {
  struct Case {
    QRect target, frame, reference, expected;
  };
  const Case cases[] = {
      // A frame with a 4-pixel border and a 30-pixel caption over its client area.
      {QRect(0, 0, 1920, 1080), QRect(100, 100, 808, 634), QRect(104, 130, 800, 600), QRect(-4, -30, 1928, 1114)},
      // A pane inside the client area covers a second screen.
      {QRect(1920, 0, 1280, 1024), QRect(0, 0, 1000, 800), QRect(200, 100, 600, 500), QRect(1720, -100, 1680, 1324)},
      // Frame and reference alike: the target itself.
      {QRect(0, 0, 800, 600), QRect(5, 5, 10, 10), QRect(5, 5, 10, 10), QRect(0, 0, 800, 600)},
  };
  for (const Case& c : cases) EXPECT_EQ(FullScreenFrameRect(c.target, c.frame, c.reference), c.expected);
}

} // namespace
