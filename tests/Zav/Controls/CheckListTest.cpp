// Check images, the check box and the check list: fixed items, the summary
// check, press and release on different items, keys, notifications, drag
// reordering, the selection guard.
#include "Controls/buttons/CheckImages.h"
#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/common/ControlMessages.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

namespace {

using controlstest::Host;

class CheckList : public ::testing::Test {
 protected:
  void SetUp() override {
    list = new CCheckListCtrl(&host); // owned by the host
    list->setGeometry(0, 0, 200, 200);
    list->setProperty("controlId", 1200);
    list->show();
    for (int i = 0; i < 4; ++i) {
      data.push_back(std::make_unique<CItemData>(QStringLiteral("Quelle %1").arg(i), CItemData::kFlagEnabled));
      list->InsertItem(i, data.back()->GetText(), data.back().get());
    }
    zuitest::pump();
  }
  QPoint Centre(int i) { return list->visualItemRect(list->item(i)).center(); }
  QWidget* vp() { return list->viewport(); }

  Host host;
  CCheckListCtrl* list = nullptr;
  std::vector<std::unique_ptr<CItemData>> data;
};

TEST_F(CheckList, ClickTogglesAndNotifiesWithIdAndCheck) {
  zuitest::click(vp(), Centre(1));
  EXPECT_TRUE(list->GetCheck(1));
  EXPECT_EQ(list->GetStateImage(1), 6); // checked and hot
  auto changed = host.Messages(WM_CHECKLIST_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].wParam, MakeWParam(1200, 1));
  EXPECT_EQ(changed[0].lParam, 1);
  // Press on one item, release on another: nothing toggles, no message, plain looks.
  zuitest::mousePress(vp(), Centre(2));
  EXPECT_EQ(list->GetStateImage(2), 3); // pushed
  zuitest::mouseRelease(vp(), Centre(3));
  EXPECT_FALSE(list->GetCheck(2));
  EXPECT_FALSE(list->GetCheck(3));
  EXPECT_EQ(list->GetStateImage(2), 1);
  EXPECT_EQ(host.Messages(WM_CHECKLIST_CHANGED).size(), 1u);
  // With a notification wParam it is sent as given.
  list->m_notificationWParam = 77;
  zuitest::click(vp(), Centre(0));
  EXPECT_EQ(host.Messages(WM_CHECKLIST_CHANGED).back().wParam, 77u);
}

TEST_F(CheckList, FixedItemsNeverChange) {
  list->SetCheck(0, true);
  list->SetCheckable(0, false);
  EXPECT_EQ(list->GetStateImage(0), 8);
  list->SetCheck(-1, false);
  EXPECT_TRUE(list->GetCheck(0));
  zuitest::click(vp(), Centre(0));
  zuitest::doubleClick(vp(), Centre(0));
  EXPECT_TRUE(list->GetCheck(0));
  list->setCurrentRow(0);
  zuitest::pressKey(list, Qt::Key_Space);
  EXPECT_TRUE(list->GetCheck(0));
  EXPECT_TRUE(host.Messages(WM_CHECKLIST_CHANGED).empty());
  // Item 0 is always the reference of the summary: (fixed checked, unchecked, unchecked) → 2.
  EXPECT_EQ(list->GetCheckStateAll(true), 2);
  CCheckListCtrl empty;
  EXPECT_EQ(empty.GetCheckStateAll(false), 0);
}

TEST_F(CheckList, KeysSkipFixedItemsAndSpaceToggles) {
  list->SetCheckable(2, false);
  list->setFocus();
  zuitest::pump();
  EXPECT_EQ(list->GetSelectedItem(), 0); // focus selects the first item
  zuitest::pressKey(list, Qt::Key_Down);
  zuitest::pressKey(list, Qt::Key_Down);
  EXPECT_EQ(list->GetSelectedItem(), 3); // 2 is fixed
  zuitest::pressKey(list, Qt::Key_Down);
  EXPECT_EQ(list->GetSelectedItem(), 3); // the last changeable item keeps the selection
  zuitest::pressKey(list, Qt::Key_Space);
  EXPECT_TRUE(list->GetCheck(3));
  ASSERT_EQ(host.Messages(WM_CHECKLIST_CHANGED).size(), 1u);
  EXPECT_EQ(host.Messages(WM_CHECKLIST_CHANGED)[0].lParam, 3);
}

TEST_F(CheckList, MovesKeepTextDataAndCheckAndTheGuardRefusesDisabledItems) {
  list->SetCheck(3, true);
  EXPECT_EQ(list->MoveItemUp(3), 2);
  EXPECT_EQ(list->GetItemText(2), QStringLiteral("Quelle 3"));
  EXPECT_EQ(list->GetItemData(2), data[3].get());
  EXPECT_TRUE(list->GetCheck(2));
  EXPECT_EQ(list->MoveItemUp(0), 0);
  EXPECT_EQ(list->MoveItemDown(3), 3);
  // Dragging the first item over the third moves it there.
  list->m_wholeRowToggles = false;
  const QPoint label = Centre(0) + QPoint(40, 0);
  zuitest::drag(vp(), label, Centre(2) + QPoint(40, 0), 6);
  EXPECT_EQ(list->GetItemText(2), QStringLiteral("Quelle 0"));
  // The selection guard: an item whose record is disabled is not selected.
  data[1]->SetEnabled(false);
  const int row = list->FindItemByText(QStringLiteral("Quelle 1"));
  list->clearSelection();
  zuitest::click(vp(), list->visualItemRect(list->item(row)).center() + QPoint(40, 0));
  EXPECT_NE(list->GetSelectedItem(), row);
}

TEST(CheckImages, SetsAreSharedAndHaveTheirImages) {
  QWidget window;
  auto a = GetCheckImageList(&window, true, 1, 16);
  auto b = GetCheckImageList(&window, true, 1, 16);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(IsSharedImageList(a.get()));
  EXPECT_EQ(a->GetImageCount(), 13);
  EXPECT_GE(a->GetImageSize().cx, 16);
  auto own = CreateCheckImages(&window, false, 0, 0, true, false);
  EXPECT_FALSE(IsSharedImageList(own.get()));
  // Crossed sets: images 8-11 do not exist in an 8-image set; 4-7 carry the cross.
  EXPECT_EQ(own->GetImageCount(), 8);
  EXPECT_NE(own->GetImage(0), own->GetImage(4));
}

TEST(Checkbox, ThreeStatesAndVerticalAlignment) {
  Host host;
  CCheckbox box(&host, BS_AUTO3STATE | BS_VCENTER);
  box.setText(QStringLiteral("Volltext"));
  box.setGeometry(10, 10, 150, 40);
  box.show();
  box.repaint();
  EXPECT_EQ(box.GetImageRect().Height(), box.GetImageRect().Width());
  zuitest::click(&box, QPoint(5, 20));
  EXPECT_EQ(box.GetCheck(), 1);
  zuitest::click(&box, QPoint(5, 20));
  EXPECT_EQ(box.GetCheck(), 2);
  EXPECT_EQ(box.GetImageIndex() / 4, 2); // the mixed set
  const QImage centred = zuitest::grabWidget(&box);
  CCheckbox top(&host, BS_AUTOCHECKBOX);
  top.setText(QStringLiteral("Volltext"));
  top.setGeometry(10, 60, 150, 40);
  top.show();
  const QImage atTop = zuitest::grabWidget(&top);
  // The image sits centred in one and at the top of the other.
  auto firstInkRow = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 20; ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != (image.pixel(0, 0) & 0xFFFFFF)) return y;
    return -1;
  };
  EXPECT_GT(firstInkRow(centred), firstInkRow(atTop) + 5);
}

} // namespace
