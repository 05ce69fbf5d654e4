#pragma once
// What the cluster list shows, apart from any widget: one row per cluster
// of the search (its keywords, hits, cohesion and time slices), a small bar
// chart per row on one time axis shared by all rows (slice i is equally
// wide in every row: the longest duration any cluster has there), the
// columns, the selection as last reported and the focus row. The rows,
// charts and selection are archived; the columns travel as the layout text.
#include "Visualisation/ClusterListColumns.h"
#include "Visualisation/TimeSliceBarChart.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Archive.h"
#include "uikit/Geometry.h"

#include <QString>

#include <vector>

// The clusters of a search as the list reads them once.
struct ClusterListSource {
  struct Cluster {
    QString description;
    int hits = 0;
    USHORT cohesion = 0;
    TimeSliceList slices;
  };
  std::vector<Cluster> clusters;
};

// Reads every cluster of search; a missing cluster or slice throws
// _com_error(E_POINTER), a failed read its own error. No clusters unless
// the search is clustered.
ClusterListSource ReadClusterListSource(IZavSuche* search);

class CClusterListState {
 public:
  // Rows, axis and charts from the source; the selection and columns stay.
  void Fill(const ClusterListSource& source);
  // Empties the rows and charts; the selection and columns stay.
  void ClearData();
  // Builds every row's chart rowHeight high in the width the time column
  // leaves (less 6), on the shared axis. Nothing for rowHeight ≤ 0 or
  // without slices read (a loaded archive keeps its charts).
  void BuildRowCharts(int rowHeight, CTripStringFormatter* formatter);
  // The rows' texts, counts and cohesions agree in number.
  bool RowsConsistent() const;
  int RowCount() const { return RowsConsistent() ? static_cast<int>(descriptions.size()) : 0; }
  int MaxCount() const;
  // The interval of the first chart; -1 without charts.
  int ChartInterval() const;

  // Column readiness, list rectangle, focus, selection, rows, charts, axis.
  // Loading reads into a copy: a short or odd archive leaves the state as
  // it was and throws CArchiveException.
  void Serialize(CArchive& ar);

  bool columnsReady = false;
  std::vector<int> selection;
  int focusRow = -1;
  zui::Rect listRect;
  std::vector<QString> descriptions;
  std::vector<int> counts;
  std::vector<USHORT> cohesions;
  std::vector<CTimeSliceBarChart> charts;
  std::vector<int> sliceWeights;
  CClusterListColumns columns;
  // The slices the charts are built from; not archived.
  std::vector<TimeSliceList> rowSlices;
};
