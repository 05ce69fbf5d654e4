#pragma once
// The pictures of the search center and its controls, drawn here: the Go
// button, the clear and earlier-searches buttons of the search-term entry;
// the template box's pictures are in SearchControls/TemplatePictures.h.
#include "SearchControls/TemplatePictures.h"

#include <QImage>

QImage GoButtonBitmap();
QImage ClearEntryIcon();
QImage EarlierSearchesIcon();
