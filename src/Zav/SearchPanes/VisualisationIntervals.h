#pragma once
// The intervals of the visualisation dialog's time distributions, apart from
// any window: which intervals the "Time period" menu offers for a period and
// a view width, how many slices a view has room for, and the interval the
// clusters' distributions are fetched in. Intervals are compared in their
// low 16 bits, as they are stored.
#include "middleware/interfaces/ValueListTypes.h"
#include "uikit/WinDefs.h"

#include <map>

class CHighTime;

namespace zvisint {

// Whether a is a finer interval than b.
bool FinerThan(int a, int b);
// The string id of an interval's name; 0 for a value that is no interval.
UINT NameIdOf(int interval);
// The slices a view of this width has room for: width / divisor + 1, none for width 0.
int SliceCapacity(int width, int divisor);
// The intervals offered in increasing order, keyed by choice index: the
// current one, and any that cuts the period into 1..capacity slices, none
// finer than finest.
std::map<int, int> OfferedIntervals(const std::map<TimeInterval, int>& sliceCounts, int current, int capacity,
                                    int finest);
// The interval whose slice count over begin..end comes nearest to capacity,
// no finer than finest (year for a capacity of 0).
int NearestInterval(int capacity, const CHighTime& begin, const CHighTime& end, int finest);
// The clusters' interval: a set one stays; else the time view's while it has
// no selection; else the nearest for the view's width.
int ClusterInterval(int clusterInterval, int timeInterval, bool slicesSelected, int viewWidth, const CHighTime& begin,
                    const CHighTime& end, int finest);

} // namespace zvisint
