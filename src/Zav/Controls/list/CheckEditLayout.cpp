#include "Controls/list/CheckEditLayout.h"

#include "Controls/list/CheckEditDlg.h"

#include <algorithm>

QSize CheckEditNaturalSize(const CheckEditRects& placed, DWORD options) {
  const QRect& lowest = (options & CCheckEditDlg::kNoMail) ? placed.edit : placed.format;
  const QRect& rightmost = (options & CCheckEditDlg::kRightCheck) ? placed.rightCheck : placed.edit;
  // Qt's right and bottom are the last pixel inside: one more is the edge, one more the pixel beyond.
  return {rightmost.right() + 2, lowest.bottom() + 2};
}

CheckEditRects CheckEditFit(const CheckEditRects& placed, DWORD options, int width) {
  CheckEditRects fitted = placed;
  const int last = width - 2; // the last pixel of a control one pixel left of the right edge
  if (options & CCheckEditDlg::kRightCheck) {
    fitted.rightCheck.moveRight(last);
    fitted.edit.setRight(std::max(fitted.edit.left(), fitted.rightCheck.left() - 3));
  } else {
    fitted.edit.setRight(std::max(fitted.edit.left(), last));
  }
  fitted.emptyMail.setRight(std::max(fitted.emptyMail.left(), last));
  fitted.format.setRight(std::max(fitted.format.left(), last));
  return fitted;
}
