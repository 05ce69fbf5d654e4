// The profile dialog: its pictures follow the combos at once, OK writes the
// five choices, Cancel none, and a value no entry holds is kept.
#include "Dialogs/DlgProfileSettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace {

// Compares pixels, not pixmap handles: two separate drawings of the same id are equal as QImage,
// so the label need not share the pixmap that DrawPicture returns here.
bool SamePicture(const QLabel* label, UINT id) {
  return label->pixmap().toImage() == CDlgProfileSettings::DrawPicture(id).toImage();
}

TEST(DlgProfileSettings, PicturesFollowTheirCombosAndOnlyOkWrites) {
  CLayoutProfileSettings profile{0, 1, 0, 1, 0};
  const CLayoutProfileSettings before = profile;
  {
    CDlgProfileSettings dialog(profile);
    // Each row's pictures by value: captions, layout, shared buttons, list toolbar, status bar.
    const std::vector<std::vector<UINT>> pictures = {
        {866, 867}, {875, 872, 874, 873}, {869, 868}, {870, 871}, {864, 865}};
    // The entry each row starts on, equal to the record above because each value here is also its
    // entry's index. Row 1 starts on entry 1, picture 872, and row 3 on entry 1, picture 871.
    const int shown[] = {0, 1, 0, 1, 0};
    for (int row = 0; row < CDlgProfileSettings::kRows; ++row) {
      EXPECT_EQ(dialog.PictureShown(row), pictures[row][shown[row]]) << row;
      EXPECT_TRUE(SamePicture(dialog.Picture(row), pictures[row][shown[row]])) << row;
      for (std::size_t value = 0; value < pictures[row].size(); ++value) {
        dialog.Combo(row)->setCurrentIndex(static_cast<int>(value));
        EXPECT_TRUE(SamePicture(dialog.Picture(row), pictures[row][value])) << row << ' ' << value;
      }
    }
    // The loop has left each combo on its last entry, so row 1 stands on 3 while the record says
    // 1. A write on Cancel would show in the comparison below.
    dialog.reject();
  }
  EXPECT_EQ(profile, before) << "Cancel keeps the record";
  CDlgProfileSettings dialog(profile);
  dialog.Combo(1)->setCurrentIndex(3);
  dialog.Combo(4)->setCurrentIndex(1);
  dialog.accept();
  EXPECT_EQ(profile, (CLayoutProfileSettings{0, 3, 0, 1, 1}));
}

TEST(DlgProfileSettings, AValueNoEntryHoldsSelectsNothingAndIsKept) {
  CLayoutProfileSettings profile{0, 7, 0, 1, 0};
  CDlgProfileSettings dialog(profile);
  EXPECT_EQ(dialog.Combo(1)->currentIndex(), -1);
  // With no entry selected the picture id is 0, which none of the rows uses.
  EXPECT_EQ(dialog.PictureShown(1), 0u);
  // OK with index -1 must leave the field alone. Writing the index back would replace the 7.
  dialog.accept();
  EXPECT_EQ(profile.listTextMode, 7u);
}

TEST(DlgProfileSettings, ThePicturesDiffer) {
  std::vector<QImage> images;
  // Both ends are included, so twelve pictures are drawn and 66 pairs compared. Position a in the
  // list stands for id 864 + a, as the failure message reckons it.
  for (UINT id = 864; id <= 875; ++id) images.push_back(CDlgProfileSettings::DrawPicture(id).toImage());
  for (std::size_t a = 0; a < images.size(); ++a)
    for (std::size_t b = a + 1; b < images.size(); ++b) EXPECT_NE(images[a], images[b]) << 864 + a << ' ' << 864 + b;
}

} // namespace
