/*
 * Drives a tab strip with simulated mouse and edit input and then checks item data, tooltips,
 * owner messages, painted regions and pixels. The tests build a Strip, add tabs by group and
 * number, and address them later by key, which is ten times the group plus the number: group 5,
 * number 1 is key 51. Button positions come from CMyAppearanceSet and are applied to the item
 * rectangles the control reports, so a test reads those rectangles after the layout it wants to
 * examine. The theme and the message box handler are shared by the whole process, so the tests
 * that change them put them back.
 */
#include "StripFixture.h"

#include "FrameManager/FMTheme.h"
#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>

#include <functional>

namespace striptest {
namespace {

using zuitest::pixel;

// The button is a 14 pixel square whose top margin, half the spare height rounded down, is also
// its distance from the right edge. An item 21 high leaves 7 spare pixels, so the margin is 3 and
// the button spans 183 to 197 in an item ending at 200. At height 14 the margin is 0.
TEST(TabLook, CloseAndDeleteButtonsSitAtTheItemsRightEdge) {
  struct Case {
    zui::Rect item;
    zui::Rect close;
  } cases[] = {{{100, 0, 200, 21}, {183, 3, 197, 17}}, {{0, 5, 80, 27}, {62, 9, 76, 23}}, {{10, 0, 60, 14}, {46, 0, 60, 14}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CMyAppearanceSet::CloseButtonRect(c.item), c.close);
    zui::Rect expectedDelete = c.close;
    // 14 pixels of button and a gap of 5 make the shift of 19.
    expectedDelete.OffsetRect(-19, 0);
    EXPECT_EQ(CMyAppearanceSet::DeleteButtonRect(c.item), expectedDelete);
  }
}

TEST(TabLook, ButtonsHaveTheirOwnTooltipsAndHotFrames) {
  Strip s(true, 600, 40);
  s.Add(5, 0, QStringLiteral("Presse"), true);
  s.strip->SetDeletable(50, true);
  s.strip->Recalc();
  CMyXTPTabControl* control = s.control();
  const zui::Rect item = control->GetItem(0).rect;
  const QPoint onClose = CMyAppearanceSet::CloseButtonRect(item).toQRect().center();
  const QPoint onDelete = CMyAppearanceSet::DeleteButtonRect(item).toQRect().center();
  EXPECT_EQ(control->TooltipAt(onClose), zui::FormatText(zui::loadString(424), QStringLiteral("Presse")));
  EXPECT_EQ(control->TooltipAt(onDelete), zui::FormatText(zui::loadString(739), QStringLiteral("Presse")));
  // This point is near the item's left end, outside both buttons, so the tooltip is the bare
  // caption.
  EXPECT_EQ(control->TooltipAt(item.toQRect().topLeft() + QPoint(3, 10)), QStringLiteral("Presse"));
  zuitest::mouseMove(control, onClose);
  // The item's data also holds bits that do not depend on the mouse, such as kClosable, so the hot
  // bit is masked out before it is compared.
  EXPECT_EQ(control->GetItem(0).data & CMyXTPTabControl::kHotClose, CMyXTPTabControl::kHotClose);
  const QImage hot = zuitest::grabWidget(control);
  const zui::Rect close = CMyAppearanceSet::CloseButtonRect(item);
  // Five pixels below the top of a 14 pixel button lies on its left side, clear of the corners.
  EXPECT_EQ(pixel(hot, close.left, close.top + 5), Rgb(CMyAppearanceSet::kHotFrame));
  zuitest::mouseMove(control, onDelete);
  // Both bits are masked, because moving to the delete button has to clear the close button's bit
  // as well as set its own.
  EXPECT_EQ(control->GetItem(0).data & (CMyXTPTabControl::kHotClose | CMyXTPTabControl::kHotDelete),
            CMyXTPTabControl::kHotDelete);
}

TEST(TabLook, DeleteButtonOnlyWhenTheOptionShowsIt) {
  Strip s(true, 600, 40);
  s.services.settings.PutBool(kOptionAblageShowTabDelete, false);
  s.Add(5, 0, QStringLiteral("Presse"), true);
  s.strip->SetDeletable(50, true);
  s.strip->Recalc();
  // The whole data word is compared: with the option off, the tab marked deletable carries the
  // closable bit and nothing else.
  EXPECT_EQ(s.control()->GetItem(0).data, CMyXTPTabControl::kClosable);
}

TEST(TabLook, RenamingInPlaceRefusesAnEmptyNameAndKeepsTheEditOpen) {
  Strip s(true, 600, 40);
  s.Add(0, 0, QStringLiteral("Agenturen"));
  s.strip->SetSel(0);
  zuitest::pump(20);
  CMyXTPTabControl* control = s.control();
  zuitest::doubleClick(control, s.Centre(0));
  // QPointer turns null when the edit is destroyed, which is how the test later tells an open edit
  // from a closed one.
  QPointer<CMyXTEdit> edit = control->RenameEdit();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("Agenturen"));
  // The message box takes the focus from the edit, as a modal box does.
  std::vector<QString> shown;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    shown.push_back(request.text);
    // Losing the focus could itself end the rename while the box is still up. Sending the event
    // from inside the handler tests that case: the refusal must be shown once, not a second time
    // from the nested call.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit.data(), &out);
    return IDOK;
  });
  edit->setText(QString());
  control->FinishRename();
  zuitest::pump(20);
  // The handler captures locals by reference, so it is removed before the ASSERT below, which may
  // leave the test early.
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(shown, std::vector<QString>{zui::loadString(281)});
  ASSERT_TRUE(edit) << "the edit stays open for another name";
  // The refused empty text has been replaced by the old name, so finishing again without typing is
  // an unchanged rename.
  EXPECT_EQ(edit->text(), QStringLiteral("Agenturen"));
  EXPECT_EQ(s.strip->GetTabText(0), QStringLiteral("Agenturen"));
  // Leaving it unchanged renames nothing; a new name is taken.
  control->FinishRename();
  zuitest::pump(20);
  EXPECT_FALSE(edit);
  EXPECT_EQ(s.strip->GetTabText(0), QStringLiteral("Agenturen"));
  control->StartRename(0);
  ASSERT_TRUE(control->RenameEdit());
  control->RenameEdit()->setText(QStringLiteral("Morgenlage"));
  control->FinishRename();
  zuitest::pump(20);
  EXPECT_EQ(s.strip->GetTabText(0), QStringLiteral("Morgenlage"));
}

TEST(TabLook, DeletingAskTheOwnerFirst) {
  Strip s(true, 600, 40);
  s.Add(5, 0, QStringLiteral("Presse"), true);
  s.Add(5, 1, QStringLiteral("Sport"), true);
  for (int key : {50, 51}) s.strip->SetDeletable(key, true);
  s.strip->Recalc();
  const QPoint onDelete = CMyAppearanceSet::DeleteButtonRect(s.control()->GetItem(0).rect).toQRect().center();
  // An owner's answer of 0 keeps the tab and 1 lets it go. The same click is made under both
  // answers, so the answer alone decides the outcome.
  s.owner.deleteAnswer = 0;
  zuitest::mouseMove(s.control(), onDelete);
  zuitest::click(s.control(), onDelete);
  EXPECT_EQ(s.strip->GetAllKeys(), (std::vector<int>{50, 51}));
  s.owner.deleteAnswer = 1;
  zuitest::mouseMove(s.control(), onDelete);
  zuitest::click(s.control(), onDelete);
  zuitest::pump();
  EXPECT_EQ(s.strip->GetAllKeys(), std::vector<int>{51});
  // One message after two clicks shows that the refused deletion did not report a closed tab.
  ASSERT_EQ(s.owner.Of(TAB_MSG_CLOSED).size(), 1u);
  EXPECT_EQ(s.owner.Of(TAB_MSG_CLOSED)[0].wParam, 1u);
}

// The strip of three tabs (the second selected, a closable one and a
// deletable folder) in both looks and under every frame-manager theme.
// A relabelled tab draws its own place again, not the strip: an unchanged
// caption or place draws nothing, a moved tab its old and new place.
TEST(TabLook, ARelabelDrawsOnlyItsTab) {
  Strip s(true, 600, 40);
  for (int number = 0; number < 3; ++number) s.Add(5, number, QStringLiteral("Ordner %1").arg(number));
  s.strip->Recalc();
  zuitest::pump();
  CMyXTPTabControl* control = s.control();
  ASSERT_EQ(control->GetItemCount(), 3);
  // Adds up the regions of the paint events the control receives. Returning false passes each
  // event on, so the control still paints normally.
  struct PaintAreas : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } areas;
  control->installEventFilter(&areas);
  // The rectangle is looked up at each call, so after a move this gives the new centre.
  const auto centre = [&](int item) { return control->GetItem(item).rect.toQRect().center(); };
  const auto drawnAfter = [&](const std::function<void()>& change) {
    areas.painted = QRegion();
    change();
    zuitest::pump();
    return areas.painted;
  };
  // The first show's paints are over first.
  for (int turn = 0; turn < 5 && !drawnAfter([] {}).isEmpty(); ++turn) {
  }
  // Up to five idle rounds let outstanding paints run out. If the control were still painting
  // here, the regions measured below could not be put down to the change under test.
  ASSERT_TRUE(drawnAfter([] {}).isEmpty());
  EXPECT_TRUE(drawnAfter([&] { control->SetItemCaption(1, control->GetItem(1).caption); }).isEmpty());
  EXPECT_TRUE(drawnAfter([&] { control->SetItemRect(1, control->GetItem(1).rect); }).isEmpty());

  const QRegion relabelled = drawnAfter([&] { control->SetItemCaption(1, QStringLiteral("Ordner (7)")); });
  EXPECT_TRUE(relabelled.contains(centre(1)));
  EXPECT_FALSE(relabelled.contains(centre(0)));
  EXPECT_FALSE(relabelled.contains(centre(2)));

  // Copied before the move, since the control reports the new rectangle afterwards and the old
  // place must be checked too: it has to be repainted to remove the tab from it.
  const zui::Rect before = control->GetItem(2).rect;
  zui::Rect after = before;
  after.OffsetRect(30, 0);
  const QRegion moved = drawnAfter([&] { control->SetItemRect(2, after); });
  EXPECT_TRUE(moved.contains(before.toQRect().center()));
  EXPECT_TRUE(moved.contains(after.toQRect().center()));
  EXPECT_FALSE(moved.contains(centre(0)));
  control->removeEventFilter(&areas);
}

TEST(TabLook, StripRendersItsGroupColoursInBothLooksAndEveryTheme) {
  for (int look : {0, 1}) {
    for (int theme = 0; theme < 4; ++theme) {
      FMSelectTheme(theme);
      Strip s(true, 420, 40, look);
      s.strip->SetBkColor(0xFFFFFF);
      s.Add(0, 0, QStringLiteral("Agentur"), true);
      s.Add(1, 0, QStringLiteral("Archiv"), true);
      s.Add(5, 0, QStringLiteral("Ablage"), true);
      s.strip->SetDeletable(50, true);
      // Key 10 is "Archiv", the second item, so the pixel checks below meet an unselected item 0
      // and a selected item 1.
      s.strip->SetSel(10);
      zuitest::pump();
      const QImage image = zuitest::grabWidget(s.strip);
      zuitest::saveArtefact(image, QStringLiteral("TabStrip_look%1_theme%2").arg(look).arg(theme));
      const zui::Rect first = s.control()->GetItem(0).rect;
      // Items are 21 high at the bottom of a strip 40 high, so they start at 19, and y is 21, two
      // pixels inside. The background is probed at 5, well above them.
      const int y = 40 - 21 + 2;
      // Above the items the strip's background shows.
      EXPECT_EQ(pixel(image, first.left + 10, 5), 0xFFFFFFu);
      if (look == 1) {
        // Flat: the item is its group colour, selected or not.
        EXPECT_EQ(pixel(image, first.left + 3, y + 10), Rgb(kGroupColour[0]));
        EXPECT_EQ(pixel(image, s.control()->GetItem(1).rect.left + 3, y + 10), Rgb(kGroupColour[1]));
      } else {
        // Gradient: lighter at the top than at the middle of the item.
        const QColor top = QColor::fromRgb(pixel(image, first.left + 3, y));
        const QColor middle = QColor::fromRgb(pixel(image, first.left + 3, y + 12));
        EXPECT_GT(top.lightness(), middle.lightness());
      }
      // The other themes are held to the pixel checks above and saved as artefacts, while the
      // golden images cover theme 0 in both looks.
      if (theme == 0) {
        EXPECT_TRUE(zuitest::matchesGolden(image, QStringLiteral("TabStrip_look%1").arg(look)));
      }
    }
  }
  // The theme outlives the strip, so later tests would otherwise run under theme 3.
  FMSelectTheme(0);
}

} // namespace
} // namespace striptest
