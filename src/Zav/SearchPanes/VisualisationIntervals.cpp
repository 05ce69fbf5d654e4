/*
 * Decides in which interval a time distribution counts. SliceCapacity turns a view width into a
 * number of slices, which OfferedIntervals takes as an upper limit and NearestInterval as a
 * target. In both, finest bounds the result.
 */
#include "SearchPanes/VisualisationIntervals.h"

#include "Visualisation/TimeIntervals.h"
#include "utility/HighTime.h"

#include <cstdint>

namespace zvisint {

// A greater value is the finer interval. The casts drop the upper bits, so 0x10005 compares as 5.
bool FinerThan(int a, int b) { return static_cast<std::int16_t>(a) > static_cast<std::int16_t>(b); }

UINT NameIdOf(int interval) {
  switch (interval) {
    case Jahr: return 313;
    case Halbjahr: return 314;
    case Quartal: return 315;
    case Monat: return 435;
    case Woche: return 436;
    case Tag: return 437;
    case Stunde: return 438;
    case Viertelstunde: return 442;
    default: return 0;
  }
}

int SliceCapacity(int width, int divisor) { return width <= 0 || divisor <= 0 ? 0 : width / divisor + 1; }

std::map<int, int> OfferedIntervals(const std::map<TimeInterval, int>& sliceCounts, int current, int capacity,
                                    int finest) {
  std::map<int, int> choices;
  for (int c = Jahr; c <= Viertelstunde; ++c) {
    const auto it = sliceCounts.find(static_cast<TimeInterval>(c));
    const int count = it == sliceCounts.end() ? 0 : it->second;
    const bool fits = c == current || (count > 0 && count <= capacity);
    // The index is the map's size before the insertion, so choices run 0, 1, 2 without gaps even
    // where intervals are left out. The current interval needs no slice count, but must still pass
    // the finest limit.
    if (fits && !FinerThan(c, finest) && NameIdOf(c) != 0) choices.emplace(static_cast<int>(choices.size()), c);
  }
  return choices;
}

int NearestInterval(int capacity, const CHighTime& begin, const CHighTime& end, int finest) {
  const int nearest = ChooseTimeInterval(capacity, begin, end);
  return FinerThan(nearest, finest) ? finest : nearest;
}

int ClusterInterval(int clusterInterval, int timeInterval, bool slicesSelected, int viewWidth, const CHighTime& begin,
                    const CHighTime& end, int finest) {
  if (clusterInterval != -1) return clusterInterval;
  if (timeInterval != -1 && !slicesSelected) return timeInterval;
  // At 20 units a slice, a width of 400 has room for 21.
  return NearestInterval(SliceCapacity(viewWidth, 20), begin, end, finest);
}

} // namespace zvisint
