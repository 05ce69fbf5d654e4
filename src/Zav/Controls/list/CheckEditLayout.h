#pragma once
// Where the controls of the check-edit cell stand: the check box and the
// text on the first line, the empty-mails check box on the second and the
// format label and list on the third, the list and the check box stretched
// to the cell's right edge so that a narrow column still holds them all.
// Pure geometry, without widgets.
#include "uikit/WinDefs.h"

#include <QRect>
#include <QSize>

struct CheckEditRects {
  QRect check, edit, rightCheck, emptyMail, label, format;
};

// The dialog's own size for its options: down to the format list (or the
// text without the e-mail part) and across to the right check box (or the
// text without it), each plus one pixel.
QSize CheckEditNaturalSize(const CheckEditRects& placed, DWORD options);

// The controls in a dialog of the width: the right check box keeps its size
// and ends one pixel left of the right edge, the text two pixels left of it
// (or one pixel left of the edge without it); the empty-mails check box and
// the format list end one pixel left of the edge, never left of where they
// start; the label keeps its place.
CheckEditRects CheckEditFit(const CheckEditRects& placed, DWORD options, int width);
