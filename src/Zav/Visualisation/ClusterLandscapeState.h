#pragma once
// What the cluster landscape shows, apart from its window: one hill per
// cluster side by side, its summit's height by the cluster's hits on the
// hit ruler at the left, the valleys lower than the smaller neighbour, and
// each hill's label of its first keywords placed where it overlaps no label
// before it. Building, the animations' in-between states, the hit tests and
// the drawing are here, so they run without a window (printing builds and
// draws a copy).
#include "Output/TripStringFormatter.h"
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/Ruler.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"

#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IGenericVisualisationWnd;

// The sizes a build measures with; a window's come from its formatter.
struct LandscapeMetrics {
  int lineHeight = 0;                              // one text line and a pixel
  std::function<zui::Size(const QString&)> measure; // a single-line text's extent
  int rulerTextWidth = 0, rulerTextHeight = 0;     // the largest number of the ruler
};

class CClusterLandscapeState {
 public:
  struct Hill {
    // Bottom left, top of the left edge, summit, top of the right edge, bottom right.
    std::array<zui::Point, 5> points{};
    zui::Rect labelRect; // empty when the label found no place
    zui::Rect hoverRect;
    QString label;       // emptied when it found no place
    QString hoverText;   // " " + label + " ", kept when the label is not drawn
  };
  enum PointIndex { kBottomLeft, kLeftTop, kSummit, kRightTop, kBottomRight };

  // Reads the search and builds for an area of cx × cy, measuring with the
  // formatter on dc; failures throw _com_error, and what was built stays.
  void BuildFromSearch(IZavSuche* search, int cx, int cy, CTripStringFormatter* formatter, zui::Dc* dc);
  void Build(const ClusterWebSource& source, int cx, int cy, const LandscapeMetrics& metrics);
  // True when source would build this state's hills again: the same hits
  // and keywords for the same size and font. A new interval of the clusters'
  // distributions changes no more than the tips' periods.
  bool BuildsSameHills(const ClusterWebSource& source, int cx, int cy, const QFont* font) const;
  // The tips' periods and cohesions of source, for the same clusters.
  void TakeTipTexts(const ClusterWebSource& source);
  void Clear();
  // This state between from and to at step of steps; nothing unless both have this state's hills and ticks.
  void Interpolate(const CClusterLandscapeState& from, const CClusterLandscapeState& to, int step, int steps);
  // The start of the growth animation: every top and summit on the ground line bottom.
  CClusterLandscapeState Flattened(int bottom) const;
  // The end of the drill-down: hill spread over left..right, the others collapsed onto the edges.
  CClusterLandscapeState Spread(int hill, int left, int right) const;

  zui::Rect GetColumnRect(int item, const zui::Rect& client) const;
  zui::Rect GetItemsRect(int first, int last, const zui::Rect& client) const;
  int HitTestHill(zui::Point point, const zui::Rect& client) const;
  // The cluster's tip: description, hits and period; empty for an index the texts do not hold.
  QString TipText(int cluster) const;
  // The largest hit count, the top of the ruler; 0 leaves the landscape without hills.
  std::int32_t MaxHits() const { return m_maxHits; }

  void Draw(const IGenericVisualisationWnd* colours, zui::Dc* dc, CTripStringFormatter* formatter,
            const zui::Rect& area, const std::vector<int>& selection, int hotItem, int focusItem, bool hasFocus) const;

  bool m_valid = false;
  bool m_layoutPending = false;
  std::vector<QString> m_descriptions;
  std::vector<QString> m_periods; // each begins with a line break; empty for a cluster without slices
  std::vector<std::int32_t> m_hitCounts;
  std::vector<std::uint16_t> m_cohesions;
  std::vector<Hill> m_regions;
  CRuler m_ruler;
  std::optional<QFont> m_font; // the formatter's font the state was built with
  zui::Size m_builtFor{-1, -1}; // the area of the last build

 private:
  std::int32_t m_maxHits = 0;
};

// Where a label of size w × h stands above anchor inside plot (2 pixels in
// from either side, at most the plot's width less 10); empty for an empty plot.
zui::Rect LandscapeLabelBox(const zui::Rect& plot, zui::Size text, zui::Point anchor);
