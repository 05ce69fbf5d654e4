#pragma once
// The one owner of a search tab's fan-out. The tab's hit list tells it what
// happened to the list's search (a new one taken, hits arrived, clusters
// computed, pictures known) and it tells each of the tab's other panes
// through that pane's own interface: the search center, the statistics, the
// visualisation, the extra features, the external search and the picture
// properties. A pane the tab's layout does not hold, or that went, is
// skipped: every pane is looked up afresh in the tab's frame set, so no pane
// keeps another and no pane calls another for this.
#include "FrameManager/ZavFrameSetInfo.h"

struct IUnknown;

class CSearchTabFanOut {
 public:
  // The frame set of the tab; it outlives the fan-out (both belong to the list pane).
  explicit CSearchTabFanOut(CZavFrameSetInfo& frameSet) : m_frameSet(frameSet) {}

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

 private:
  CZavFrameSetInfo& m_frameSet;
};
