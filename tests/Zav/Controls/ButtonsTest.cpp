// Push buttons: the default-button protocol, toggle presses, Enter commands,
// arrow clicks, image placement and the state-image buttons.
#include "Controls/buttons/Buttons.h"
#include "Controls/buttons/StateButtons.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using controlstest::Host;

TEST(Buttons, DefaultPushButtonProtocol) {
  Host host;
  COddButton button(&host);
  button.PreSubclassWindow(BS_DEFPUSHBUTTON | BS_CENTER);
  EXPECT_TRUE(button.IsDefault());
  EXPECT_EQ(button.GetButtonType(), BS_PUSHBUTTON);
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(button.GetDlgCode() & DLGC_DEFPUSHBUTTON);
  button.SetButtonStyle(BS_PUSHBUTTON);
  EXPECT_FALSE(button.IsDefault());
  EXPECT_TRUE(button.GetDlgCode() & DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW); // stays owner-drawn
  COddButton group(&host);
  group.PreSubclassWindow(BS_GROUPBOX);
  EXPECT_EQ(group.GetDlgCode(), DLGC_STATIC);
}

TEST(Buttons, ToggleReleasedOutsideKeepsItsState) {
  Host host;
  CXButtonXP toggle(&host);
  toggle.m_toggle = true;
  toggle.setGeometry(10, 10, 80, 24);
  toggle.show();
  zuitest::mousePress(&toggle, QPoint(5, 5));
  EXPECT_TRUE(toggle.IsChecked());
  zuitest::mouseMove(&toggle, QPoint(200, 5), Qt::LeftButton);
  EXPECT_FALSE(toggle.IsShownPushed()); // drawn in the previous state while outside
  zuitest::mouseRelease(&toggle, QPoint(200, 5));
  EXPECT_FALSE(toggle.IsChecked());
  zuitest::click(&toggle, QPoint(5, 5));
  EXPECT_TRUE(toggle.IsChecked());
}

TEST(Buttons, EnterCommandGoesToTheMainWindowNotToClicked) {
  Host host;
  zui::CommandRouter router(&host);
  zuitest::RecordingCommandTarget target({4711});
  router.setChain([&] { return std::vector<zui::CommandTarget*>{&target}; });
  CZavButton button(&host);
  button.show();
  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  button.SetEnterCommand(4711);
  EXPECT_TRUE(button.GetDlgCode() & DLGC_WANTALLKEYS);
  zuitest::pressKey(&button, Qt::Key_Return);
  EXPECT_EQ(target.executed, std::vector<UINT>{4711});
  EXPECT_EQ(clicked.count(), 0);
  // With the arrow-click flag Down clicks the button.
  button.SetArrowClick(true);
  zuitest::pressKey(&button, Qt::Key_Down);
  EXPECT_EQ(clicked.count(), 1);
  // An empty tooltip text switches the tooltip off.
  button.SetToolTipText(QStringLiteral("Suchen"));
  EXPECT_EQ(button.toolTip(), QStringLiteral("Suchen"));
  button.SetToolTipText(QString());
  EXPECT_TRUE(button.toolTip().isEmpty());
}

TEST(Buttons, ImageLargerThanTheButtonIsCentred) {
  CXThemeHelper::SetAppThemed(false);
  Host host;
  CXButtonXP button(&host);
  button.setGeometry(0, 0, 20, 20);
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(qRgb(0, 200, 0));
  image.setPixel(0, 0, qRgb(255, 0, 0)); // the corner that overhangs
  button.SetImage(image);
  button.show();
  const QImage shot = zuitest::grabWidget(&button);
  EXPECT_EQ(zuitest::pixel(shot, 10, 10), 0x00C800u);
  EXPECT_EQ(zuitest::pixel(shot, 0, 0), 0x00C800u); // overhangs equally: the red corner is outside
  CXThemeHelper::SetAppThemed(true);
}

TEST(StateButtons, StretchKeepsEdgeRowsAndTheMiddle) {
  // A one-image strip of 8 rows, each row its own grey.
  QImage strip(4, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) strip.setPixel(x, y, qRgb(10 + y * 20, 10 + y * 20, 10 + y * 20));
  CZavStretchBmpButton button;
  button.SetStateBitmap(strip, 1);
  button.BuildStretchedImages(zui::Rect(0, 0, 4, 8));
  EXPECT_EQ(button.StretchedImages().GetImage(0).pixel(0, 3), strip.pixel(0, 3)); // unchanged at its own height
  button.BuildStretchedImages(zui::Rect(0, 0, 4, 18));
  const QImage tall = button.StretchedImages().GetImage(0);
  ASSERT_EQ(tall.height(), 18);
  auto grey = [&](int y) { return qRed(tall.pixel(0, y)); };
  EXPECT_EQ(grey(0), 10);                   // first row unchanged
  EXPECT_EQ(grey(17), 10 + 7 * 20);         // last row unchanged
  EXPECT_EQ(grey(6), 10 + 1 * 20);          // the unstretched middle starts at row 6 with source row 1
  EXPECT_EQ(grey(3), 10 + 1 * 20);          // band above: source row 1 stretched
  EXPECT_EQ(grey(15), 10 + 6 * 20);         // band below: source row (height - 2)
}

TEST(StateButtons, StateImageIndexFollowsTheScheme) {
  Host host;
  CStateButton button(&host);
  button.setGeometry(100, 100, 20, 20);
  button.show();
  zuitest::mouseMove(&button, QPoint(50, 5));
  QImage strip(8 * 10, 10, QImage::Format_RGB32);
  strip.fill(Qt::white);
  button.SetStateBitmap(strip, 8);
  EXPECT_EQ(button.GetStateImageIndex(), 0);
  zuitest::mouseMove(&button, QPoint(5, 5));
  EXPECT_EQ(button.GetStateImageIndex(), 1);
  zuitest::mousePress(&button, QPoint(5, 5));
  EXPECT_EQ(button.GetStateImageIndex(), 2);
  zuitest::mouseMove(&button, QPoint(50, 5), Qt::LeftButton);
  EXPECT_EQ(button.GetStateImageIndex(), 1); // held with the cursor outside
  zuitest::mouseRelease(&button, QPoint(50, 5));
  button.SetChecked(true);
  button.setEnabled(false);
  EXPECT_EQ(button.GetStateImageIndex(), 7);
}

} // namespace
