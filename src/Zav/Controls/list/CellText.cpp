/*
 * Measures and draws the text of a list cell, wrapped over the lines that fit and ending in an
 * ellipsis when some is left over. IsCut tells without painting whether text is cut, by tests that
 * match those in Draw, so the two must change together. The Draw with a cache prepares a single
 * fitting line once and leaves the other cases to the plain Draw.
 */
#include "Controls/list/CellText.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace celltext {
namespace {

struct Wrapped {
  std::vector<std::pair<int, int>> lines; // start, length of the lines that fit whole
  bool leftOver = false;                  // text follows the last line that fits
  int widest = 0;
};

Wrapped Wrap(const QFont& font, const QPaintDevice* device, const QString& text, int width, int height, int lineHeight) {
  Wrapped out;
  QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  int y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The first line is kept however low the rectangle is. At line height 16 and height 40, the
    // lines at 0 and 16 fit; a third would end at 48 and sets leftOver.
    if (!out.lines.empty() && y + lineHeight > height) {
      out.leftOver = true;
      break;
    }
    out.lines.emplace_back(line.textStart(), line.textLength());
    out.widest = std::max(out.widest, static_cast<int>(line.naturalTextWidth() + 0.5));
    y += lineHeight;
  }
  layout.endLayout();
  return out;
}

} // namespace

int Width(const QFont& font, const QPaintDevice* device, const QString& text) {
  return QFontMetrics(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(text);
}

bool IsCut(const QFont& font, const QPaintDevice* device, const QString& text, const zui::Rect& rect) {
  if (text.isEmpty()) return false;
  const QFontMetrics fm(font, const_cast<QPaintDevice*>(device));
  const int lineHeight = fm.height();
  if (fm.horizontalAdvance(text) <= rect.Width() && !text.contains(u'\n')) return lineHeight > rect.Height();
  if (2 * lineHeight > rect.Height()) return true; // wraps, and a second line has no room
  // 1 << 30 lifts the height limit so that all lines are counted.
  const Wrapped w = Wrap(font, device, text, rect.Width(), 1 << 30, lineHeight);
  return static_cast<int>(w.lines.size()) * lineHeight > rect.Height() || w.widest > rect.Width();
}

bool Draw(QPainter& painter, const QString& text, const zui::Rect& rect) {
  if (text.isEmpty()) return false;
  const QFontMetrics fm(painter.font(), painter.device());
  const int lineHeight = fm.height();
  const int width = rect.Width();
  const int natural = fm.horizontalAdvance(text);
  const bool oneLine = natural <= width && !text.contains(u'\n');
  // Nothing is drawn in an empty rectangle, yet the text counts as cut.
  if (rect.IsRectEmpty()) return true;
  painter.save();
  painter.setClipRect(rect.toQRect(), Qt::IntersectClip);
  bool cut;
  // With room for only one line, "a\nb" is drawn as "a b" and still reported as cut, which agrees
  // with IsCut.
  if (oneLine || 2 * lineHeight > rect.Height()) {
    // One line: the common case of a list, elided at the end when it does not fit.
    cut = !oneLine || lineHeight > rect.Height();
    QString line = text;
    line.replace(u'\n', u' ');
    painter.drawText(QPoint(rect.left, rect.top + fm.ascent()), oneLine ? line : fm.elidedText(line, Qt::ElideRight, width));
  } else {
    const Wrapped w = Wrap(painter.font(), painter.device(), text, width, rect.Height(), lineHeight);
    cut = w.leftOver || w.widest > width;
    int y = rect.top;
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
      const bool last = i + 1 == w.lines.size();
      // When text is left over, the last line takes all the rest, not just its own part; its own
      // part alone could fit the width and would then get no ellipsis.
      QString line = last && w.leftOver ? text.mid(w.lines[i].first) : text.mid(w.lines[i].first, w.lines[i].second);
      line.replace(u'\n', u' ');
      if (last && w.leftOver) line = fm.elidedText(line, Qt::ElideRight, width);
      painter.drawText(QPoint(rect.left, y + fm.ascent()), line);
      y += lineHeight;
    }
  }
  painter.restore();
  return cut;
}

bool Draw(QPainter& painter, const QString& text, const zui::Rect& rect, Cache& cache) {
  if (text.isEmpty() || rect.IsRectEmpty()) return Draw(painter, text, rect);
  // The text is not compared, so a caller must pass a fresh cache when it changes. The position is
  // not either, so a moved cell reuses its prepared line.
  if (cache.width != rect.Width() || cache.height != rect.Height() || !(cache.font == painter.font())) {
    const QFontMetrics fm(painter.font(), painter.device());
    const int lineHeight = fm.height();
    const int natural = fm.horizontalAdvance(text);
    const bool oneLine = natural <= rect.Width() && !text.contains(u'\n');
    cache.font = painter.font();
    cache.width = rect.Width();
    cache.height = rect.Height();
    // A line taller than the rectangle needs the clip that only the plain Draw sets.
    cache.single = (oneLine || 2 * lineHeight > rect.Height()) && lineHeight <= rect.Height();
    if (cache.single) {
      cache.cut = !oneLine;
      // Static text is placed by its top, not its baseline. Adding this whole ascent and taking
      // off the exact one puts the baseline where the plain Draw has it: top 10 with ascents 12
      // and 11.6 gives 10.4, baseline 22.
      cache.ascent = fm.ascent();
      QString line = text;
      line.replace(u'\n', u' ');
      cache.text.setText(oneLine ? line : fm.elidedText(line, Qt::ElideRight, rect.Width()));
      // Without this Qt could take a text containing tags for rich text.
      cache.text.setTextFormat(Qt::PlainText);
      cache.text.prepare(QTransform(), painter.font());
    }
  }
  if (!cache.single) return Draw(painter, text, rect);
  // The line fits the rectangle's height and the elided text its width: no clipping needed.
  painter.drawStaticText(QPointF(rect.left, rect.top + cache.ascent - QFontMetricsF(cache.font).ascent()), cache.text);
  return cache.cut;
}

} // namespace celltext
