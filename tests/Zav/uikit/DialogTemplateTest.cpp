/*
 * Builds dialogs from constant templates and checks the widgets that come out: their place and
 * size, tab order, default button, label buddies and custom controls. Templates count in dialog
 * units, which MapDialogRect turns into pixels with the base units of the template's font, so the
 * expected geometry is computed from that font and not written down in pixels. The rounding has a
 * table test of its own with fixed base units.
 */
#include "uikit/DialogTemplate.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The third value is a string id, 0 for no text; after it come x, y, width and height.
// "UnknownClass" is left unregistered on purpose of the placeholder check.
constexpr zui::DialogItem kItems[] = {
    {zui::ControlKind::Static, 1000, 321, 7, 7, 60, 8, WS_VISIBLE},
    {zui::ControlKind::Edit, 1001, 0, 7, 18, 100, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::Edit, 1002, 0, 7, 36, 100, 14, WS_VISIBLE | WS_TABSTOP | ES_PASSWORD},
    {zui::ControlKind::Custom, 1003, 0, 120, 18, 40, 40, WS_VISIBLE | WS_TABSTOP, "ZavBanner"},
    {zui::ControlKind::Custom, 1004, 0, 120, 60, 40, 10, WS_VISIBLE, "UnknownClass"},
    {zui::ControlKind::DefPushButton, 1, 0, 120, 80, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr zui::DialogTemplate kDialog{137, 0, "MS Shell Dlg", 8, 187, 100, kItems};

TEST(DialogTemplate, LaysOutInDialogUnitsWithTabOrderAndCustomControls) {
  int customMade = 0;
  // Has to come before buildDialog, which looks for the maker by class name. The object name set
  // here tells this widget from a placeholder.
  zui::registerCustomControl(QStringLiteral("ZavBanner"), [&](const zui::DialogItem&, QWidget* parent) {
    ++customMade;
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("banner"));
    return w;
  });
  QWidget dialog;
  auto controls = zui::buildDialog(kDialog, &dialog);
  const zui::Size bu = zui::DialogBaseUnits(zui::TemplateFont(kDialog));
  EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("DejaVu Sans"));
  EXPECT_GT(bu.cx, 3);
  EXPECT_EQ(dialog.size(), zui::MapDialogRect(zui::Rect(0, 0, 187, 100), bu).toQRect().size());
  QWidget* edit = zui::GetDlgItem(&dialog, 1001);
  ASSERT_NE(edit, nullptr);
  // The template gives width and height, Rect takes right and bottom: 7 + 100 = 107 and 18 + 14 =
  // 32.
  EXPECT_EQ(edit->geometry(), zui::MapDialogRect(zui::Rect(7, 18, 107, 32), bu).toQRect());
  EXPECT_EQ(static_cast<QLineEdit*>(zui::GetDlgItem(&dialog, 1002))->echoMode(), QLineEdit::Password);
  EXPECT_EQ(customMade, 1);
  EXPECT_EQ(controls.at(1003)->objectName(), QStringLiteral("banner"));
  EXPECT_EQ(controls.at(1004)->objectName(), QStringLiteral("UnknownClass")); // a placeholder keeps its place
  EXPECT_TRUE(static_cast<QPushButton*>(controls.at(1))->isDefault());
  // The focus order follows the order of the items in the template.
  EXPECT_EQ(edit->nextInFocusChain(), controls.at(1002));
  EXPECT_EQ(controls.at(1002)->nextInFocusChain(), controls.at(1003));
  EXPECT_EQ(controls.at(1000)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(zui::GetDlgItem(&dialog, 4711), nullptr);
}

TEST(DialogTemplate, ALabelsMnemonicFocusesTheNextControlAndAloneShowsNoMarker) {
  // 157 is "&Schließen": before an edit it leads to the edit; with nothing after it, it is plain text.
  static constexpr zui::DialogItem items[] = {
      {zui::ControlKind::Static, 10, 157, 7, 7, 60, 8, WS_VISIBLE},
      {zui::ControlKind::Static, 11, 0, 7, 7, 60, 8, WS_VISIBLE},
      {zui::ControlKind::Edit, 12, 0, 7, 18, 100, 14, WS_VISIBLE | WS_TABSTOP},
      {zui::ControlKind::Static, 13, 157, 7, 40, 60, 8, WS_VISIBLE},
  };
  static constexpr zui::DialogTemplate dlg{1, 0, "MS Shell Dlg", 8, 187, 60, items};
  QWidget dialog;
  auto controls = zui::buildDialog(dlg, &dialog);
  auto* leading = static_cast<QLabel*>(controls.at(10));
  // The label in between, id 11, is passed over: the buddy is the next control that can take the
  // focus.
  EXPECT_EQ(leading->buddy(), controls.at(12));
  EXPECT_EQ(leading->text(), zui::loadString(157));
  auto* trailing = static_cast<QLabel*>(controls.at(13));
  EXPECT_EQ(trailing->buddy(), nullptr);
  // A QLabel without a buddy would show the '&' as a character, so it is removed.
  EXPECT_EQ(trailing->text(), QString(zui::loadString(157)).remove(u'&'));
}

TEST(DialogTemplate, DialogUnitsRoundToTheNearestPixel) {
  struct Case { zui::Rect units; zui::Size base; zui::Rect pixels; };
  // x scales by base width / 4 and y by base height / 8. Each edge is rounded by itself: in the
  // first row the width of 1 unit is 1.75 pixels, yet the edges 4 and 5 leave it 1 wide.
  const Case cases[] = {
      {{2, 1, 3, 3}, {7, 13}, {4, 2, 5, 5}},     // 3.5 -> 4, 1.625 -> 2, 5.25 -> 5, 4.875 -> 5
      {{0, 0, 187, 100}, {6, 13}, {0, 0, 281, 163}}, // 280.5 -> 281, 162.5 -> 163
      {{-2, -1, 0, 0}, {7, 13}, {-4, -2, 0, 0}},  // halves go away from zero
  };
  for (const Case& c : cases) EXPECT_EQ(zui::MapDialogRect(c.units, c.base), c.pixels) << c.units.left;
}

} // namespace
