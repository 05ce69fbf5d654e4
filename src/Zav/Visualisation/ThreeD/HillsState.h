#pragma once
// What the hills view keeps of a result apart from its window: one hill per
// cluster with its height, radius and label, placed on a 10 x 10 ground
// square by the force-directed placement of the base, and the camera. It
// is archived, so a loaded view shows the same hills from the same camera.
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/DiagPlacement.h"
#include "uikit/Archive.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <cstdint>
#include <vector>

struct C3DHillInfo {
  double x = 0, z = 0;
  double height = 0;
  double radius = 0;
  QString label;
  friend bool operator==(const C3DHillInfo&, const C3DHillInfo&) = default;
};

// The height of a hill: the cluster's hits against the first cluster's, which stands 4 high.
double HillHeight(long hits, long referenceHits);
// The label: the first three keywords for the first cluster, two for the
// second and third, one for the others.
QString HillLabel(const QString& description, int clusterIndex);

class CCluster3DState : public CDiagPlacement {
 public:
  static constexpr double kGround = 10.0;
  static constexpr double kHillRadius = 0.8;
  static constexpr float kStartPitch = -0.61086524f;
  static constexpr float kStartYaw = -2.0943952f;
  static constexpr float kStartDistance = 23.0f;

  CCluster3DState() : CDiagPlacement(kGround, kGround) {}

  // Clears the clusters and hills and the graph; the camera stays.
  void ResetData();
  // One hill per cluster with time slices, then the layout.
  void Build(const ClusterWebSource& source);
  // false for a negative height or a radius that is not positive.
  bool AddHill(double height, double radius, const QString& label);
  void FinishLayout();
  double RepulsiveForce(int i, int j, double d) override;
  double AttractiveForce(int i, int j, double d) override;

  // The tip of cluster i; empty when there is none.
  QString TipText(int cluster) const;
  // Loading takes the whole state or, from a short archive, nothing.
  void Serialize(CArchive& ar);

  std::vector<QString> m_descriptions;
  std::vector<QString> m_periods; // "\ndd.mm.yyyy, hh:mm - dd.mm.yyyy, hh:mm"
  std::vector<std::int32_t> m_hitCounts;
  std::vector<std::uint16_t> m_cohesions;
  std::vector<C3DHillInfo> m_hills;
  float m_pitch = kStartPitch;
  float m_yaw = kStartYaw;
  float m_distance = kStartDistance;
  COLORREF m_crBase = 0x91360F;
  COLORREF m_crPeak = 0xFFFFFF;
  double m_idealDistance = 0;
  double m_maxHeight = 0;
  double m_minHeight = 0;
};
