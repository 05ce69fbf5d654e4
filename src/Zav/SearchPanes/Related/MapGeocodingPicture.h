#pragma once
// The map's drawing, shared by its window and its copied picture: a plain
// canvas around the markers with a graticule of whole degrees. The picture
// holds the markers and the hint by value, so a copy costs no paint and
// pastes the map as it was at the copy.
#include "Visualisation/VisualisationPicture.h"
#include "uikit/WinDefs.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// Markers: longitude (x) and latitude (y).
void DrawMarkerMap(QPainter& painter, const QRect& area, const std::vector<QPointF>& markers);

// ready: the markers are drawn; else the hint in font on the back colour.
// Null for an empty size.
std::unique_ptr<IVisualisationPicture> MapPicture(std::vector<QPointF> markers, bool ready, QString hint, QFont font,
                                                  COLORREF back, QSize size);
