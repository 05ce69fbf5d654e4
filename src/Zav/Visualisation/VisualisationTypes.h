#pragma once
// What the views and their hosts trade besides the selection colours: the
// data-state codes every view answers and the hint-text keys.
#include "uikit/SelectionColors.h"
#include "uikit/WinDefs.h"

namespace zvis {

// What a view's GetDataState answers.
enum DataState : int {
  kNoSearch = 0,
  kNotComputed = 1, // the search has hits, but what this view needs was not asked for
  kInProgress = 2,
  kNothingToShow = 3,
  kReady = 4,
  kFailed = 5,
};

// The keys of a view's hint texts (filled by the hosts).
enum HintKey : int {
  kHintUnavailable = 0,
  kHintNoSearch = 2,
  kHintNotComputed = 3,
  kHintInProgress = 4,
  kHintNothingToShow = 5,
  kHintFailed = 6,
};

// Per 8-bit channel 14/17 of back plus 3/17 of selBack, truncated: the
// background of a hovered column.
COLORREF MixBackColor(COLORREF back, COLORREF selBack);

} // namespace zvis
