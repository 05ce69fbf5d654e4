/*
 * Draws one centred line from a prepared QStaticText. Draw compares its arguments with what the
 * last Layout stored, so Layout must store each compared value or every paint would measure again.
 * The area's position and height are not stored, as they matter only while drawing.
 */
#include "HitList/Control/EmptyListCaption.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QTransform>

void CEmptyListCaption::Layout(const QPainter& painter, int width, const QString& text, const QFont& font) {
  m_text = text;
  m_font = font;
  m_width = width;
  m_dpi = painter.device()->logicalDpiY();
  // Measured on the device drawn on, as the list's other texts are.
  const QFontMetrics metrics(font, painter.device());
  QString line = text;
  // "a\r\nb" becomes "a b": the line feed gives the space and the carriage return vanishes.
  line.replace(u'\t', u' ').remove(u'\r').replace(u'\n', u' ');
  if (metrics.horizontalAdvance(line) > width) line = metrics.elidedText(line, Qt::ElideRight, width);
  m_line.setText(line);
  // Markup in the text is shown as typed instead of being interpreted.
  m_line.setTextFormat(Qt::PlainText);
  m_line.setTextWidth(-1);
  m_line.prepare(QTransform(), font);
  // Relative to the area's left edge: a line of 120 in a width of 200 starts at 40.
  m_left = (width - metrics.horizontalAdvance(line)) / 2;
}

void CEmptyListCaption::Draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font,
                             const QColor& color) {
  if (area.isEmpty() || text.isEmpty()) return;
  // A move to a screen of another resolution measures the line anew.
  if (area.width() != m_width || text != m_text || font != m_font || painter.device()->logicalDpiY() != m_dpi)
    Layout(painter, area.width(), text, font);
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  painter.setClipRect(area, Qt::IntersectClip);
  painter.drawStaticText(QPointF(area.left() + m_left, area.top()), m_line);
  painter.restore();
}
