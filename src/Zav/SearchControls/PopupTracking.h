#pragma once
// Shows a popup menu of the search controls and returns the command id
// (the chosen action's data) or 0. Tests replace it to choose without a
// modal popup, or to look at the open menu.
#include "uikit/WinDefs.h"

#include <QMenu>
#include <QPoint>

#include <functional>

using SearchPopupTracker = std::function<UINT(QMenu& menu, QPoint screenPoint)>;
UINT TrackSearchPopup(QMenu& menu, QPoint screenPoint);
SearchPopupTracker SetSearchPopupTracker(SearchPopupTracker tracker);
