#include "SearchControls/PopupTracking.h"

#include <utility>

namespace {
SearchPopupTracker g_tracker; // the tests' stand-in for the modal popup; empty in the program
} // namespace

UINT TrackSearchPopup(QMenu& menu, QPoint screenPoint) {
  if (g_tracker) return g_tracker(menu, screenPoint);
  QAction* chosen = menu.exec(screenPoint);
  return chosen ? chosen->data().toUInt() : 0;
}

SearchPopupTracker SetSearchPopupTracker(SearchPopupTracker tracker) {
  return std::exchange(g_tracker, std::move(tracker));
}
