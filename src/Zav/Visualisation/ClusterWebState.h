#pragma once
// What the cluster web shows, apart from its window: the search as a
// circle in the middle and up to 15 clusters around it, each circle's area
// growing with its hits. Building, the layout with its overlap passes, the
// neighbour a key leads to, the hit test and the drawing are here, so they
// run without a window (printing lays out and draws a copy). The circles'
// centres are the vertices of the placement base.
#include "Output/TripStringFormatter.h"
#include "Visualisation/DiagPlacement.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"

#include <QString>

#include <cstdint>
#include <vector>

class IGenericVisualisationWnd;

// One cluster as the web reads it from the search.
struct ClusterWebCluster {
  LONG hits = 0;
  QString description;
  USHORT cohesion = 0;
  bool hasSlices = true; // a cluster without time slices gets no circle
  QString period;        // "dd.mm.yyyy, hh:mm - dd.mm.yyyy, hh:mm"
};
// The search as the web reads it: itself, and its clusters in their order.
struct ClusterWebSource {
  bool isCluster = false; // the search is itself a cluster of another
  QString description;
  LONG hits = 0;
  std::vector<ClusterWebCluster> clusters;
};

// Reads the search and its first maxClusters clusters (failures throw _com_error);
// without periods the clusters' time slices are not read (each period stays empty).
ClusterWebSource ReadClusterSource(IZavSuche* search, std::size_t maxClusters, bool withPeriods = true);

class CClusterWebState : public CDiagPlacement {
 public:
  static constexpr int kMaxClusters = 15;
  static constexpr int kMaxOverlapPasses = 25;

  struct CClusterCircle {
    double x = 0, y = 0;
    double dx = 0, dy = 0;
    double radius = 0;
    std::int32_t hitCount = 0;
    std::uint32_t cohesion = 0;
    QString label;
    QString description;
    QString period;
    zui::Rect labelRect;
    zui::Rect spareRect;
    zui::Rect boundsRect;
    void Serialize(CArchive& ar);
  };

  CClusterWebState() = default;

  // Reads the search (failures throw _com_error) and builds from it.
  void BuildFromSearch(IZavSuche* search, int cx, int cy);
  void Build(const ClusterWebSource& source, int cx, int cy);
  void Layout(int cx, int cy);
  // The first circle (middle first) whose centre is nearer than its radius; -1 none.
  int HitTestCircle(double x, double y) const;
  // The circle an arrow key (Qt::Key_Left … Key_Down) leads to from circle; -1 none.
  int FindNeighbour(int circle, int key) const;
  // The tip: description, hits (when not 0), period (when set).
  QString TipText(int circle) const;
  // Draws into area; the label and bounds rectangles are computed here.
  void Draw(const IGenericVisualisationWnd* colours, zui::Dc* dc, CTripStringFormatter* formatter,
            const zui::Rect& area, const std::vector<int>& selection, int hotItem, int focusItem, bool hasFocus);
  // Loading takes the whole state or, from a short or odd archive, nothing.
  void Serialize(CArchive& ar);

  bool m_layoutPending = false;
  std::vector<CClusterCircle> m_circles;
  std::int32_t m_cx = 0, m_cy = 0;
  double m_scaleX = 1.0, m_scaleY = 1.0;
  double m_minRadius = 0, m_maxRadius = 0;
  double m_idealDistance = 0;
  std::int32_t m_maxHits = 0, m_minHits = 0;

 private:
  void RemoveOverlaps(int cx, int cy);
};

// The web's arrow and space keys on a selection: the new selection and focus.
struct WebKeyResult {
  bool used = false;
  bool changed = false; // SetSelection and report
  std::vector<int> selection;
  int focus = -1;
};
WebKeyResult ApplyWebKey(const CClusterWebState& state, const std::vector<int>& selection, int focusItem, int key,
                         bool ctrl, bool shift);

// The time span text of a cluster from its slices' begin and end.
QString FormatClusterPeriod(int beginDay, int beginMonth, int beginYear, int beginHour, int beginMinute, int endDay,
                            int endMonth, int endYear, int endHour, int endMinute);
