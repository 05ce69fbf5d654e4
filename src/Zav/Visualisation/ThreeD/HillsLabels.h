#pragma once
// The labels on the peaks: each box sits just above its projected peak and,
// when the peak shows in the view, is moved back inside any edge it would
// run past; later boxes move up a pixel at a time (at most 1000 steps, never
// above the top of the view) until they are clear of the ones placed
// before; the hit test and the drawing order (farthest first) work on the
// placed boxes.
#include "uikit/Geometry.h"

#include <QSize>
#include <QVector3D>

#include <vector>

struct C3DLabelBox {
  zui::Rect box;
  zui::Rect text;
  zui::Point anchor;
  float depth = 0;
};

namespace hills3d {

inline constexpr int kMaxLabelShift = 1000;

// screen: each peak's projected x, y and depth; sizes: each label's text
// size; view: the size of the view the labels are drawn in.
std::vector<C3DLabelBox> PlaceLabels(const std::vector<QVector3D>& screen, const std::vector<QSize>& sizes, QSize view);
// The first label whose box holds the point; -1 none. A box still all zero
// ends the search (nothing placed yet); a box with left -1 is skipped.
int HitTestLabel(const std::vector<C3DLabelBox>& labels, zui::Point point);
// The indices of the labels, farthest first.
std::vector<int> DrawOrder(const std::vector<C3DLabelBox>& labels);

} // namespace hills3d
