/*
 * Checks selections and derives tab states and the counting interval from the arguments alone,
 * with no window and no shared state.
 */
#include "SearchPanes/VisualisationRules.h"

#include <algorithm>

namespace {
constexpr int kRechercheAppointments = 2;
constexpr int kRechercheAlarms = 4;
} // namespace

bool ClusterIndicesValid(const std::vector<long>& indices, long clusterCount) {
  // For an empty list smallest is the count and largest is 0, so the count alone decides: 3
  // clusters pass, 0 fail.
  const long smallest = indices.empty() ? clusterCount : *std::min_element(indices.begin(), indices.end());
  const long largest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
  return smallest >= 0 && largest < clusterCount;
}

bool TimeSliceRangeValid(const std::vector<long>& indices, unsigned long sliceCount, long lowest) {
  if (indices.size() != 2) return false;
  return std::all_of(indices.begin(), indices.end(), [&](long index) {
    // A negative index passes if lowest allows it. It is tested before the cast, as -1 would
    // become a huge unsigned number and fail.
    return index >= lowest && (index < 0 || static_cast<unsigned long>(index) < sliceCount);
  });
}

std::vector<long> SelectedTimeSlices(int from, int to) {
  std::vector<long> slices;
  if (from < 0) return slices;
  // From 2 to 4 gives 2, 3, 4; a to below from gives none.
  for (int i = from; i <= to; ++i) slices.push_back(i);
  return slices;
}

std::vector<VisTabState> TabStatesFor(int rechercheType) {
  if (rechercheType == kRechercheAlarms) return {};
  // Events have dates but no topics: the cluster views are off, the map and the time distribution stay.
  const bool events = rechercheType == kRechercheAppointments;
  // The map is not listed, so it gets no state here.
  return {{VisTab::Landscape, !events, events}, {VisTab::ClusterList, !events, events}, {VisTab::ThreeD, !events, events},
          {VisTab::Web, !events, events}, {VisTab::TimeDistribution, true, false}};
}

bool IsClusterView(int tabKind) { return tabKind != static_cast<int>(VisTab::TimeDistribution) && tabKind >= 1 && tabKind <= 7; }

TimeInterval DesiredTimeInterval(bool hasSearchCenter, bool bandShowsTimes) {
  // Days result only from a search center whose band shows no times.
  return !hasSearchCenter || bandShowsTimes ? Viertelstunde : Tag;
}
