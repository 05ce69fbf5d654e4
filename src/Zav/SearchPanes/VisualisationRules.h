#pragma once
// What the visualisation pane checks and derives before it acts on a
// selection in its views: cluster indices within the search's clusters, a
// range of two time slices within its slices, and the slices a range selects.
#include "middleware/interfaces/ValueListTypes.h"

#include <vector>

// Every index at least 0 and below the cluster count. An empty list passes
// only when there are clusters (nothing to select otherwise).
bool ClusterIndicesValid(const std::vector<long>& indices, long clusterCount);
// Exactly two indices (from, to), each at least lowest and below the slice count.
bool TimeSliceRangeValid(const std::vector<long>& indices, unsigned long sliceCount, long lowest);
// The slices from..to the time distribution shows selected; none for a negative from.
std::vector<long> SelectedTimeSlices(int from, int to);

// The view kinds of the visualisation's tabs (the kind is what the dialog
// reports on a change of tab; the tab index is what is stored).
enum class VisTab { Landscape = 1, ClusterList = 2, TimeDistribution = 3, ThreeD = 4, Web = 5, Map = 7 };
// Whether a tab kind is one of the cluster views (every kind but the time distribution).
bool IsClusterView(int tabKind);
struct VisTabState {
  VisTab tab;
  bool enabled;
  bool withNotice; // shows the notice that events cannot be clustered
};
// The tab states a recherche type gets, empty when it keeps its tabs (alarms).
std::vector<VisTabState> TabStatesFor(int rechercheType);

// The interval the charts count in: quarter hours when the search center's
// time band shows times of day or there is no search center, else days.
TimeInterval DesiredTimeInterval(bool hasSearchCenter, bool bandShowsTimes);
