// The check-edit cell's geometry: every part inside a column as narrow as
// the administration's digest column, the e-mail part below the text, and
// the dialog's own size by its options.
#include "Controls/list/CheckEditDlg.h"
#include "Controls/list/CheckEditLayout.h"

#include <gtest/gtest.h>

namespace {

// The template's places in pixels: text line, empty-mails line, format line.
CheckEditRects Placed() {
  CheckEditRects r;
  r.check = QRect(0, 2, 15, 16);
  r.edit = QRect(18, 0, 300, 20);
  r.rightCheck = QRect(321, 2, 15, 16);
  r.emptyMail = QRect(18, 24, 300, 16);
  r.label = QRect(18, 47, 40, 13);
  r.format = QRect(60, 44, 87, 20);
  return r;
}

bool Inside(const QRect& r, int width) { return r.left() >= 0 && r.right() <= width - 2 && r.width() >= 0; }

TEST(CheckEditLayout, EveryPartEndsInsideTheCellAndNoneCoversAnother) {
  const struct {
    DWORD options;
    int width;
  } cases[] = {{0, 150}, {0, 220}, {CCheckEditDlg::kRightCheck, 150}, {CCheckEditDlg::kNoMail, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "options " << c.options << ", width " << c.width);
    const CheckEditRects fitted = CheckEditFit(Placed(), c.options, c.width);
    EXPECT_EQ(fitted.format.right(), c.width - 2) << "the list ends one pixel left of the edge";
    EXPECT_EQ(fitted.emptyMail.right(), c.width - 2);
    for (const QRect& r : {fitted.edit, fitted.emptyMail, fitted.label, fitted.format}) EXPECT_TRUE(Inside(r, c.width));
    EXPECT_LT(fitted.label.right(), fitted.format.left()) << "the label stands before its list";
    EXPECT_FALSE(fitted.emptyMail.intersects(fitted.format));
    EXPECT_FALSE(fitted.edit.intersects(fitted.emptyMail));
    if (c.options & CCheckEditDlg::kRightCheck) {
      EXPECT_EQ(fitted.rightCheck.right(), c.width - 2);
      EXPECT_EQ(fitted.rightCheck.size(), Placed().rightCheck.size());
      EXPECT_EQ(fitted.edit.right(), fitted.rightCheck.left() - 3) << "the text ends two pixels left of it";
    } else {
      EXPECT_EQ(fitted.edit.right(), c.width - 2);
    }
  }
}

// Narrower than where the list starts, it keeps no width rather than a negative one.
TEST(CheckEditLayout, ACellNarrowerThanTheListsStartLeavesItEmpty) {
  const CheckEditRects fitted = CheckEditFit(Placed(), 0, 40);
  EXPECT_EQ(fitted.format.left(), Placed().format.left());
  EXPECT_EQ(fitted.format.width(), 1);
  EXPECT_GE(fitted.edit.width(), 1);
}

TEST(CheckEditLayout, TheDialogsOwnSizeFollowsItsOptions) {
  const CheckEditRects r = Placed();
  EXPECT_EQ(CheckEditNaturalSize(r, 0), QSize(r.edit.right() + 2, r.format.bottom() + 2));
  EXPECT_EQ(CheckEditNaturalSize(r, CCheckEditDlg::kNoMail), QSize(r.edit.right() + 2, r.edit.bottom() + 2));
  EXPECT_EQ(CheckEditNaturalSize(r, CCheckEditDlg::kRightCheck), QSize(r.rightCheck.right() + 2, r.format.bottom() + 2));
}

} // namespace
