#pragma once
// The small pictures of the options pane's output areas, drawn rather than
// loaded: a page of text, a list of titles, a stack of articles, a chart, a
// person with a place mark, and an empty frame when no area is chosen.
#include "uikit/WinDefs.h"

#include <QPixmap>
#include <QSize>

// alternative: the second set, in the colours of the other look.
QPixmap AreaPicture(DWORD area, bool alternative, QSize size);
