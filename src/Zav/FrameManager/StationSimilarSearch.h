#pragma once
// The monitoring station's lists have no search center: the main window runs
// the similar-documents search of one of their hits in a search tab of its
// own and shows the result there. The main window installs the runner while
// the station is open; without it the lists do not offer the search.
#include "platform/com/Com.h"

#include <functional>

class QWidget;

// The station's hit (IZavTreffer) and the window the notes belong to.
using StationSimilarRunner = std::function<void(IUnknown* hit, QWidget* owner)>;

void SetStationSimilarSearch(StationSimilarRunner runner);
bool HasStationSimilarSearch();
// Runs it for the hit; false when no main window offers it.
bool RunStationSimilarSearch(IUnknown* hit, QWidget* owner);
