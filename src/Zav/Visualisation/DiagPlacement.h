#pragma once
// A small graph on a plane with a force-directed placement: vertices
// repel each other, edges pull their ends together, and each round's moves
// shrink with a falling temperature. The cluster web keeps its circles'
// centres here; the hills view runs the iteration. It archives itself.
#include "uikit/Archive.h"

#include <cstdint>
#include <vector>

class CDiagPlacement {
 public:
  struct CVertex {
    double x = 0, y = 0;
    double dx = 0, dy = 0; // the displacement summed in one round
    void Serialize(CArchive& ar);
    friend bool operator==(const CVertex&, const CVertex&) = default;
  };
  struct CEdge {
    std::int32_t from = 0, to = 0;
    void Serialize(CArchive& ar);
    friend bool operator==(const CEdge&, const CEdge&) = default;
  };

  CDiagPlacement() = default;
  CDiagPlacement(double width, double height) : m_width(width), m_height(height) {}
  virtual ~CDiagPlacement() = default;
  CDiagPlacement(const CDiagPlacement&) = default;
  CDiagPlacement& operator=(const CDiagPlacement&) = default;

  void AddVertex(double x, double y);
  // Ignored unless both ends are vertices.
  void AddEdge(int from, int to);
  void Clear();
  void Iterate(int iterations);
  virtual double RepulsiveForce(int i, int j, double d);
  virtual double AttractiveForce(int i, int j, double d);
  // Loading replaces the graph only once the whole of it was read.
  void Serialize(CArchive& ar);

  double m_width = 0;
  double m_height = 0;
  std::vector<CVertex> m_vertices;
  std::vector<CEdge> m_edges;
  std::int32_t m_anchorVertex = -1; // kept at the origin by Iterate; -1 none
  double m_k = 0;                   // the ideal edge length of the default forces
};
