#pragma once
// The pictures of the search center and its controls, drawn here: the Go
// button, the clear and earlier-searches buttons of the search-term entry,
// and the template box's pictures by number (what a template alerts by, a
// general template, a group).
#include <QImage>

#include <memory>

QImage GoButtonBitmap();
QImage ClearEntryIcon();
QImage EarlierSearchesIcon();

// The template box's picture number n (0 to 21); null for any other number.
std::shared_ptr<const QImage> TemplatePicture(int number);
