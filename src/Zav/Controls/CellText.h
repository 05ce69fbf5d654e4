#pragma once
// Text of a list cell: word-wrapped into its rectangle, lines that do not
// fit whole are left out, and the last line shown ends in an ellipsis when
// text is left over. Measuring tells whether the text was cut.
#include "uikit/Dc.h"

namespace celltext {

// Whether the text needs more room than the rectangle (wider or taller).
bool IsCut(const QFont& font, const QPaintDevice* device, const QString& text, const zui::Rect& rect);
// Draws the text from the rectangle's top-left in the painter's pen and font.
void Draw(QPainter& painter, const QString& text, const zui::Rect& rect);
// The width of the text on one line.
int Width(const QFont& font, const QPaintDevice* device, const QString& text);

} // namespace celltext
