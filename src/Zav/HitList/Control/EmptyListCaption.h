#pragma once
// The line an empty hit list shows at its top, laid out once and drawn from
// that layout until its text, font, width or the screen's resolution
// change. An emptied list is drawn right after its rows leave (a send, a
// move), and shaping the same line again on every paint cost more than the
// whole rest of the list's paint.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;

class CEmptyListCaption {
 public:
  // Draws text as one line centred at the top of the area, cut with an
  // ellipsis where it is wider, nothing of it outside the area.
  void Draw(QPainter& painter, const QRect& area, const QString& text, const QFont& font, const QColor& color);

 private:
  void Layout(const QPainter& painter, int width, const QString& text, const QFont& font);

  QString m_text;
  QFont m_font;
  int m_width = -1;
  int m_dpi = 0;
  QStaticText m_line;
  double m_left = 0;
};
