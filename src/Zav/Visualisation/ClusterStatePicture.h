#pragma once
// The landscape's and the web's pictures by value: the state as built (hills,
// ruler and labels; circles and lines), the view's colours and the formatter
// they are drawn with. Copying them costs microseconds where recording the
// drawing costs a paint.
#include "Output/TripStringFormatter.h"
#include "Visualisation/ClusterLandscapeState.h"
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/VisualisationPicture.h"
#include "uikit/Geometry.h"

#include <QSize>

#include <memory>

class IGenericVisualisationWnd;

// What the view's DrawToDC paints of state in area on a back of size, with
// the colours of view and formatter, as they are now. Null for an empty size.
std::unique_ptr<IVisualisationPicture> LandscapePicture(const CClusterLandscapeState& state,
                                                        const IGenericVisualisationWnd& view,
                                                        const CTripStringFormatter& formatter, const zui::Rect& area,
                                                        QSize size);
std::unique_ptr<IVisualisationPicture> WebPicture(const CClusterWebState& state, const IGenericVisualisationWnd& view,
                                                  const CTripStringFormatter& formatter, const zui::Rect& area,
                                                  QSize size);
