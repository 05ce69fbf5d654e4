#pragma once
// What every cluster view offers its host and the cluster tip.
#include "uikit/Geometry.h"

#include <QString>

class IGenericClusterWnd {
 public:
  virtual ~IGenericClusterWnd() = default;
  // Re-reads the clusters of the search and rebuilds when they changed;
  // rebuild asks a lazily built view to build now.
  virtual void UpdateClusters(bool rebuild) = 0;
  // The cluster under a client point; -1 for none, while unavailable or incomplete.
  virtual int HitTestCluster(zui::Point point) = 0;
  virtual QString GetClusterTipText(int cluster) = 0;
  // The drill-down animation; only the landscape moves.
  virtual void BeginZoom(int /*hill*/) {}
  virtual bool ZoomStep(int /*step*/, int /*steps*/) { return false; }
  virtual void EndZoom() {}
};
