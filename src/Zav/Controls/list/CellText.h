#pragma once
// Text of a list cell: word-wrapped into its rectangle, lines that do not
// fit whole are left out, and the last line shown ends in an ellipsis when
// text is left over. Measuring tells whether the text was cut.
#include "uikit/Dc.h"

#include <QStaticText>

namespace celltext {

// The layout of a one-line text kept between paints while font and size stay.
struct Cache {
  QFont font;
  int width = -1;
  int height = -1;
  bool single = false; // the one-line path applies
  bool cut = false;
  int ascent = 0;
  QStaticText text;
};

// Draw with the cache: repaints of an unchanged cell reuse its layout.
bool Draw(QPainter& painter, const QString& text, const zui::Rect& rect, Cache& cache);

// Whether the text needs more room than the rectangle (wider or taller).
bool IsCut(const QFont& font, const QPaintDevice* device, const QString& text, const zui::Rect& rect);
// Draws the text from the rectangle's top-left in the painter's pen and
// font; returns whether it was cut (as IsCut).
bool Draw(QPainter& painter, const QString& text, const zui::Rect& rect);
// The width of the text on one line.
int Width(const QFont& font, const QPaintDevice* device, const QString& text);

} // namespace celltext
