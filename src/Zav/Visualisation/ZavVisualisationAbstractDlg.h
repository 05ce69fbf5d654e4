#pragma once
// What every dialog that hosts visualisation views offers them: the views
// report selections, activations, layouts and menu requests here and never
// to their pane. The host decides what each means where it sits.
#include "middleware/interfaces/ValueListTypes.h"

#include <QString>

#include <vector>

class QMenu;
struct CEntityListState;

class CZavVisualisationAbstractDlg {
 public:
  virtual ~CZavVisualisationAbstractDlg() = default;

  // A selection of clusters (or rows); with notify the host reports it
  // after its delay (1000 ms when delayed, else 5 ms). scrollCode: the
  // reporting list's scroll position, -1 from the graphical views.
  virtual void OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify, bool delayed,
                                         int scrollCode) = 0;
  virtual void OnTimeSliceSelectionChanged(std::vector<int> slices, int focusItem, bool notify, bool delayed,
                                           bool force) = 0;
  // Act on the chosen clusters now; an empty list means refresh or go back.
  virtual void DoClusterSelection(std::vector<int> clusters) = 0;
  // Bring the clusters' time distributions to the current interval.
  virtual void UpdateClusterTimeSlices() = 0;
  // Restrict the hit list to the slices from..to; (-1, -1) asks the host to
  // fetch the distribution of its search.
  virtual void DoTimeSelection(int fromSlice, int toSlice, bool forceInterval) = 0;
  virtual void OnListLayoutChanged(QString layout) = 0;
  virtual void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) = 0;
  // The interval in which the host wants time distributions.
  virtual TimeInterval GetCurrentInterval() = 0;
  // The menu of a right click in a view; the host owns it and keeps only the
  // last one. Null: no menu.
  virtual QMenu* CreateContextMenu() = 0;
};
