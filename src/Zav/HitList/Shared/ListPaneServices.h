#pragma once
// What the hit-list pane hands to areas beside it: saving and printing its
// search result and mailing hits. Each is set by the area that does the
// work; while one is not set, the pane's command for it stays disabled and
// its message does nothing.
#include "FrameManager/ProgramPanes.h"

#include <functional>
#include <vector>

class QWidget;

struct CListPaneServices {
  // The main view's save-as for the pane's list.
  std::function<void(QWidget* pane)> saveResult;
  // The main view's print of the pane's list.
  std::function<void(QWidget* pane)> printResult;
  // A new e-mail of the search's hits; the selected ones attached when there
  // are any. False when the mail could not be built (nothing is opened).
  std::function<bool(QWidget* pane, IUnknown* search, const std::vector<HitRef>& selected)> mailTreffer;
};

// The services the program installed; empty members where none is.
CListPaneServices& ListPaneServices();
