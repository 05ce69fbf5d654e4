// The picture dialog of the asset-management export: the warning's bounds,
// the fields as they start, follow the ratio and take a drawn selection,
// and Cancel's whole picture.
#include "Controls/pictures/PicEditCtrl.h"
#include "Export/DamPicEditDlg.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

namespace {

TEST(DamSizeWarning, BoundsAreAQuarterToFourTimes) {
  struct Case {
    int refW, refH, w, h;
    bool warn;
  };
  const Case cases[] = {
      {800, 600, 800, 600, false}, {800, 600, 3200, 2400, false}, {800, 600, 3201, 2400, true},
      {800, 600, 200, 150, false}, {800, 600, 199, 150, true},    {801, 600, 200, 150, false}, // quarters truncated
      {800, 600, 800, 2401, true}, {800, 600, 4000, 3000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DamSizeWarning(c.refW, c.refH, c.w, c.h), c.warn) << c.refW << "x" << c.refH << " " << c.w << "x" << c.h;
}

class DamPicEditDlgTest : public ::testing::Test {
 protected:
  // The picture arrives by SetPicture; the worker is not asked.
  static CDAMPicEditDlg::Runner NoWorker() {
    return [](std::function<void()>) { return true; };
  }
  static QImage Picture() {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
  }
  const float whole[4] = {0, 0, 100, 100};
};

TEST_F(DamPicEditDlgTest, FirstEditTypingAndTheWarning) {
  CDAMPicEditDlg dialog(nullptr, whole, -1, -1, nullptr, NoWorker());
  dialog.show();
  dialog.SetPicture(Picture());
  zuitest::pump();
  EXPECT_EQ(dialog.WidthBox()->value(), 800);
  EXPECT_EQ(dialog.HeightBox()->value(), 600);
  EXPECT_FALSE(dialog.SizeTyped()) << "the dialog's own writes are no typing";
  EXPECT_TRUE(dialog.Warning()->isHidden());
  // The picture fills its frame, its ratio kept.
  const QRect placed = dialog.Picture()->geometry();
  EXPECT_NEAR(static_cast<double>(placed.width()) / placed.height(), 800.0 / 600.0, 0.02);

  dialog.WidthBox()->setValue(4000);
  EXPECT_TRUE(dialog.SizeTyped());
  EXPECT_EQ(dialog.HeightBox()->value(), 3000) << "the ratio is kept";
  EXPECT_FALSE(dialog.Warning()->isHidden());
  dialog.WidthBox()->setValue(800);
  EXPECT_EQ(dialog.HeightBox()->value(), 600);
  EXPECT_TRUE(dialog.Warning()->isHidden());
  dialog.accept();
  EXPECT_EQ(dialog.GetResult().width, 800);
  EXPECT_EQ(dialog.GetResult().crop[2], 100.0f);
}

TEST_F(DamPicEditDlgTest, ADrawnSelectionSetsTheSizeAndCancelGivesTheWholePicture) {
  CDAMPicEditDlg dialog(nullptr, whole, -1, -1, nullptr, NoWorker());
  dialog.show();
  dialog.SetPicture(Picture());
  zuitest::pump();
  CPicEditCtrl* control = dialog.Picture();
  const int w = control->width(), h = control->height();
  // A line (no height) changes nothing.
  zuitest::drag(control, QPoint(w / 4, h / 4), QPoint(w / 2, h / 4));
  zuitest::pump();
  EXPECT_FALSE(dialog.Crop()->isChecked());
  EXPECT_EQ(dialog.WidthBox()->value(), 800);

  zuitest::drag(control, QPoint(w / 8, h / 2), QPoint(w / 8 + w / 4, h / 2 + h / 4));
  zuitest::pump();
  EXPECT_TRUE(dialog.Crop()->isChecked());
  EXPECT_NEAR(dialog.WidthBox()->value(), 200, 4) << "the selection's size in picture pixels";
  EXPECT_NEAR(dialog.HeightBox()->value(), 150, 4);
  EXPECT_FALSE(dialog.SizeTyped()) << "later selections still set the size";
  EXPECT_TRUE(dialog.Warning()->isHidden());
  dialog.WidthBox()->setValue(1000); // five times the selection
  EXPECT_FALSE(dialog.Warning()->isHidden());
  zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"dam-picture-crop-warning"_qs);
  dialog.reject();
  const CDAMPicEditDlg::Result result = dialog.GetResult();
  EXPECT_EQ(std::vector<float>(result.crop, result.crop + 4), (std::vector<float>{0, 0, 100, 100}));
}

} // namespace

namespace {

// A picture that cannot be fetched is said so: when no worker starts, and
// when the worker brings none (a hit without a picture here).
TEST_F(DamPicEditDlgTest, APictureThatCannotBeFetchedIsSaidSo) {
  CDAMPicEditDlg refused(nullptr, whole, -1, -1, nullptr, [](std::function<void()>) { return false; });
  EXPECT_FALSE(refused.Failure()->isHidden());
  CDAMPicEditDlg none(nullptr, whole, -1, -1, nullptr, [](std::function<void()> work) {
    work(); // posts its answer, which arrives with the events
    return true;
  });
  EXPECT_TRUE(none.Failure()->isHidden());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !none.Failure()->isHidden(); }));
  EXPECT_TRUE(none.Warning()->isHidden());
}

} // namespace
