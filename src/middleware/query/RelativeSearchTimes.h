#pragma once
// The predefined relative search times of r_GetRelZeit as the two lists a
// search session offers: usable as start, usable as end.
#include "middleware/query/Suchzeit.h"

#include <vector>

using SuchzeitRefs = std::vector<CComPtr<CComObject<CSuchzeit>>>;

// Appends one search time per flag set: an element usable for both gives
// two separate objects; one with neither flag is ignored, as is a keyword no
// search time understands. False only when an object cannot be created
// (the lists keep what was built).
bool BuildRelativeSearchTimes(const zav::wire::_CRelZeitLOV* reply, SuchzeitRefs& von, SuchzeitRefs& bis);
