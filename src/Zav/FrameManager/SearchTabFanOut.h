#pragma once
// The one owner of a search tab's fan-out. The tab's hit list tells it what
// happened to the list's search (a new one taken, hits arrived, clusters
// computed, pictures known) and it tells each of the tab's other panes
// through that pane's own interface: the search center, the statistics, the
// visualisation, the extra features, the external search and the picture
// properties. A pane the tab's layout does not hold, or that went, is
// skipped: every pane is looked up afresh in the tab's frame set, so no pane
// keeps another and no pane calls another for this. The steps the tab's
// history undoes, and a new tab's start, go through it as well: a fan-out
// over the panes a history step holds hands the charts their search again.
#include "FrameManager/ZavFrameSetInfo.h"

#include <array>

struct IUnknown;
class IChartPane;
class IExtraFeaturesPane;
class IVisualisationPane;

class CSearchTabFanOut {
 public:
  // The frame set of the tab; it outlives the fan-out (both belong to the list pane).
  explicit CSearchTabFanOut(CZavFrameSetInfo& frameSet) : m_frameSet(&frameSet) {}
  // Over the panes a step of the tab's history holds (they outlive the
  // fan-out): it serves the charts' steps below, the list's news need the frame set.
  explicit CSearchTabFanOut(const CTabPaneSet& panes) : m_panes(&panes) {}

  // The list took a search (IZavSuche; null: none), made from parent under the
  // history kind origin; rangeFirst and rangeLast are the selected hit range
  // of a chart step, -1 otherwise.
  void SearchTaken(IUnknown* search, IUnknown* parent, int origin, int rangeFirst, int rangeLast);
  // The search center describes the list's search again (its tab shows again).
  void RetellSearchCenter(IUnknown* search, int origin);
  // Whether the list's search has sources that deliver pictures.
  void PicturesKnown(bool available);
  // count new hits arrived in the list's search; activeTab: the list is the shown tab's.
  void TrefferArrived(IUnknown* search, int count, bool activeTab);
  // The server clustered the list's search anew.
  void ClusteringChanged();

  // Back to a time distribution's step: the charts take the list's search
  // with the distribution it was made from and the step's display values.
  void TimeDistributionRestored(IUnknown* search, IUnknown* parent, const std::array<int, 4>& values);
  // Back to a cluster's step: the charts take the list's search with its parent cluster.
  void ClusterRestored(IUnknown* search, IUnknown* parent);
  // A new tab: its visualisation starts without a search, whatever the list
  // was handed while the tab was prepared.
  void VisualisationCleared();
  // A chart listed the hits of its selected time slices (the list's step of
  // kind 4): the tab's other charts show the list's search in that step too.
  void TimeSlicesListed(IUnknown* search, const IChartPane* listedBy);
  // Back at the tab's first step: the statistics show no search.
  void StatisticsCleared();

 private:
  // The tab's charts, from the frame set or the history step's panes.
  IVisualisationPane* Visualisation() const;
  IExtraFeaturesPane* ExtraFeatures() const;

  CZavFrameSetInfo* m_frameSet = nullptr;
  const CTabPaneSet* m_panes = nullptr;
};
