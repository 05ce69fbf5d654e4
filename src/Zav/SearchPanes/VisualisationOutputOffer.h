#pragma once
// The picture sizes a saved visualisation offers: the cluster list at its
// own size, every other view at three widths keeping its aspect.
#include <QSize>

#include <utility>
#include <vector>

std::vector<std::pair<int, int>> PictureSizesFor(int tabKind, QSize viewSize);
