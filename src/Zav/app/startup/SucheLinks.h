#pragma once
// The searches a search was made from, and the search of a stretch of its
// time slices: what the history asks when a step is taken or undone.
#include "FrameManager/AppServices.h"

namespace zavapp {

// The search of slices first to last of the search's current time interval;
// empty when the search cannot give one.
SearchRef SelectRangeOf(IUnknown* search, int first, int last);
// The search whose clusters the search was selected from; empty when none.
SearchRef ParentClusterOf(IUnknown* search);
// The search whose time slices the search was selected from; empty when none.
SearchRef ParentTimeDistributionOf(IUnknown* search);

} // namespace zavapp
