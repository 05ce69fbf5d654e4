/*
 * Draws text, lines, frames and images through a borrowed QPainter, while the selected font, pen,
 * text colours and background mode are kept here and put on the painter when a call needs them.
 * Text goes from DrawText to layoutLines, which wraps and elides it, and then line by line to
 * drawLine. All three measure with lineWidth, so layout, alignment and background fill agree on
 * tabs. The brush and the clip live in the painter itself. Rectangles exclude their right and
 * bottom edges, which explains the many widths and heights less one.
 */
#include "uikit/Dc.h"

#include "uikit/Color.h"
#include "uikit/DisplayText.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QRegularExpression>

#include <algorithm>

namespace zui {
namespace {

// Removes the '&' markers: "&&" is a literal '&', "&x" underlines x.
QString StripPrefix(const QString& text, int& underline) {
  // The index given back counts in the returned text, not in the input, and belongs to the first
  // marked character. "A&&B &C" returns "A&B C" with underline 4; without a marker it is -1.
  QString out;
  out.reserve(text.size());
  underline = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') { out += text[i]; continue; }
    // A lone '&' at the very end marks nothing and is dropped.
    if (i + 1 == text.size()) break;
    if (text[i + 1] == u'&') { out += u'&'; ++i; continue; }
    if (underline < 0) underline = static_cast<int>(out.size());
  }
  return out;
}

} // namespace

Dc::Dc(QPainter& painter) : m_painter(painter), m_font(painter.font()) {
  m_pen = QPen(Qt::black, 1);
}

QFont Dc::SelectFont(const QFont& font) {
  QFont previous = m_font;
  m_font = font;
  // Put on the painter at once, so code that draws through painter() gets the selected font too.
  applyFont();
  return previous;
}

void Dc::applyFont() { m_painter.setFont(m_font); }

COLORREF Dc::SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }
COLORREF Dc::SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }
int Dc::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

void Dc::SelectPen(int style, int width, COLORREF color) {
  Qt::PenStyle qtStyle = style == PS_DASH ? Qt::DashLine : style == PS_DOT ? Qt::DotLine
                         : style == PS_NULL ? Qt::NoPen : Qt::SolidLine;
  // A width of 0 or less becomes 1, and a style other than the three tested above draws solid.
  m_pen = QPen(toQColor(color), std::max(1, width), qtStyle, Qt::FlatCap, Qt::MiterJoin);
}

void Dc::SelectNullBrush() { m_painter.setBrush(Qt::NoBrush); }
void Dc::SelectBrush(COLORREF color) { m_painter.setBrush(toQColor(color)); }

Size Dc::GetTextExtent(const QString& text) const {
  // Metrics are taken for the painter's device, so a printer is measured at its own resolution.
  // The text counts as one run here: tabs are not expanded and '&' is not stripped.
  QFontMetrics fm(m_font, device());
  return {fm.horizontalAdvance(text), fm.height()};
}

TEXTMETRIC Dc::GetTextMetrics() const {
  QFontMetrics fm(m_font, device());
  TEXTMETRIC tm;
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = fm.height();
  tm.tmExternalLeading = std::max(0, fm.leading());
  // What the cell height leaves after capitals and descent, never below zero: height 20, capitals
  // 11 and descent 4 give 5.
  tm.tmInternalLeading = std::max(0, fm.height() - QFontMetrics(m_font, device()).capHeight() - fm.descent());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  return tm;
}

int Dc::lineWidth(const QString& line, UINT format) const {
  QFontMetrics fm(m_font, device());
  if (!(format & DT_EXPANDTABS) || !line.contains(u'\t')) return fm.horizontalAdvance(line);
  const int tab = std::max(1, 8 * fm.averageCharWidth());
  int x = 0;
  const auto parts = line.split(u'\t');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    x += fm.horizontalAdvance(parts[i]);
    // A tab moves to the next stop strictly to the right: with stops every 48 pixels, 40 goes to
    // 48 and 48 goes to 96. drawLine repeats this arithmetic, so a change must be made in both or
    // text and measured width part.
    if (i + 1 < parts.size()) x = (x / tab + 1) * tab;
  }
  return x;
}

std::vector<Dc::Line> Dc::layoutLines(const QString& original, UINT format, int width) const {
  // No window shows more of a text than this, and lines are measured whole.
  constexpr qsizetype kMaxDrawnUnits = 4096;
  const QString source = DisplayBounded(original, kMaxDrawnUnits);
  int underline = -1;
  QString text = (format & DT_NOPREFIX) ? source : StripPrefix(source, underline);
  // Replaced one for one, so the mnemonic's index still points at its character.
  if (!(format & DT_EXPANDTABS)) text.replace(u'\t', u' ');
  if (format & DT_SINGLELINE) {
    text.remove(u'\r');
    text.replace(u'\n', u' ');
  }

  // start is the line's offset in the stripped text; it later tells which line holds the mnemonic.
  struct Raw { QString text; int start; };
  std::vector<Raw> raw;
  const QStringList paragraphs = (format & DT_SINGLELINE) ? QStringList{text} : text.split(u'\n');
  int offset = 0;
  for (QString paragraph : paragraphs) {
    const int paragraphStart = offset;
    // The extra 1 stands for the line feed that split took out. The size is added before a
    // trailing carriage return is cut, so the next paragraph's offset stays right.
    offset += static_cast<int>(paragraph.size()) + 1;
    if (paragraph.endsWith(u'\r')) paragraph.chop(1);
    // Lines that need no wrapping pass through whole, and an empty paragraph keeps its own blank
    // line.
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || lineWidth(paragraph, format) <= width) {
      raw.push_back({paragraph, paragraphStart});
      continue;
    }
    // Greedy word wrap; a word wider than the rectangle keeps a line of its own.
    QString current;
    int currentStart = paragraphStart;
    qsizetype i = 0;
    while (i < paragraph.size()) {
      qsizetype end = i;
      while (end < paragraph.size() && paragraph[end] != u' ') ++end;
      while (end < paragraph.size() && paragraph[end] == u' ') ++end;
      // A word carries the spaces after it, so the pieces cover the paragraph without gaps and i
      // is always the exact start of the next word.
      QString word = paragraph.mid(i, end - i);
      QString candidate = current + word;
      // Trailing spaces do not count against the width. If five equal characters fit, "aa bb cc"
      // gives "aa bb" starting at 0 and "cc" starting at 6. An empty current line takes any word,
      // which also ensures progress when the width is tiny.
      if (current.isEmpty() || lineWidth(QString(candidate).remove(QRegularExpression(" +$")), format) <= width) {
        current = candidate;
      } else {
        raw.push_back({current.remove(QRegularExpression(" +$")), currentStart});
        current = word;
        currentStart = paragraphStart + static_cast<int>(i);
      }
      i = end;
    }
    // The last line is still pending when the loop ends.
    raw.push_back({current, currentStart});
  }

  std::vector<Line> lines;
  QFontMetrics fm(m_font, device());
  for (const Raw& r : raw) {
    Line line{r.text, -1};
    // Turns the index in the whole text into one in this line: with start 6, underline 7 becomes
    // 1. A mnemonic in another line leaves -1.
    if (underline >= r.start && underline < r.start + r.text.size()) line.underline = underline - r.start;
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && lineWidth(line.text, format) > width) {
      Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
      QString elided = fm.elidedText(line.text, mode, width);
      // The last character of a text elided on the right is the ellipsis, so a mnemonic there or
      // beyond is gone. Eliding in the middle shifts the characters behind the cut, so the index
      // is given up altogether.
      if (line.underline >= elided.size() - 1 || mode == Qt::ElideMiddle) line.underline = -1;
      line.text = elided;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void Dc::drawLine(const Line& line, int x, int y, UINT format) {
  QFontMetrics fm(m_font, device());
  m_painter.setPen(toQColor(m_textColor));
  // The fill covers the line's own measured width and cell height, not the whole rectangle given
  // to DrawText.
  if (m_bkMode == OPAQUE)
    m_painter.fillRect(QRect(x, y, lineWidth(line.text, format), fm.height()), toQColor(m_bkColor));
  // QPainter places text by its baseline, whereas y is the top of the cell.
  const int baseline = y + fm.ascent();
  if ((format & DT_EXPANDTABS) && line.text.contains(u'\t')) {
    const int tab = std::max(1, 8 * fm.averageCharWidth());
    int dx = 0;
    const auto parts = line.text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      m_painter.drawText(QPoint(x + dx, baseline), parts[i]);
      dx += fm.horizontalAdvance(parts[i]);
      if (i + 1 < parts.size()) dx = (dx / tab + 1) * tab;
    }
  } else {
    m_painter.drawText(QPoint(x, baseline), line.text);
  }
  // The marker was stripped before drawing, so the underline is painted by hand. Its start is
  // measured with lineWidth over the text before it, which keeps it in place after tabs.
  if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
    int from = x + lineWidth(line.text.left(line.underline), format);
    int to = from + fm.horizontalAdvance(line.text.at(line.underline));
    int underlineY = baseline + std::max(1, fm.underlinePos());
    m_painter.fillRect(QRect(from, underlineY, std::max(1, to - from), std::max(1, fm.lineWidth())), toQColor(m_textColor));
  }
}

int Dc::DrawText(const QString& text, Rect& rect, UINT format) {
  // The painter's font may have been changed through painter() since the last selection.
  applyFont();
  QFontMetrics fm(m_font, device());
  const int lineHeight = fm.height();
  std::vector<Line> lines = layoutLines(text, format, rect.Width());
  // layoutLines returns one blank line even for an empty text; without this the height would be
  // one line instead of 0.
  if (text.isEmpty()) lines.clear();
  const int height = static_cast<int>(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, lineWidth(line.text, format));
    // Left and top stay fixed. Wrapping has used the width that came in, so with DT_WORDBREAK the
    // caller must set it first; the result may be narrower, or wider when a single word does not
    // fit.
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }

  int y = rect.top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to a single line only; several lines start at the top. In a
    // height of 30, a line of 16 starts 7 below the top.
    if (format & DT_VCENTER) y = rect.top + (rect.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect.bottom - lineHeight;
  }
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    m_painter.save();
    // Intersecting keeps a clip set earlier in force, and the matching restore brings it back.
    m_painter.setClipRect(rect.toQRect(), Qt::IntersectClip);
  }
  for (const Line& line : lines) {
    const int width = lineWidth(line.text, format);
    int x = rect.left;
    if (format & DT_CENTER) x = rect.left + (rect.Width() - width) / 2;
    else if (format & DT_RIGHT) x = rect.right - width;
    drawLine(line, x, y, format);
    y += lineHeight;
  }
  if (clip) m_painter.restore();
  // y has already moved past the line, so this is the distance from the rectangle's top to the
  // text's bottom: 7 + 16 = 23 in a height of 30.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect.top;
  return height;
}

void Dc::TextOut(int x, int y, const QString& text) {
  applyFont();
  // With format 0 there is no wrapping, tab expansion or prefix handling, so an '&' is drawn as it
  // is.
  drawLine(Line{DisplayBounded(text, 4096), -1}, x, y, 0);
}

void Dc::FillSolidRect(const Rect& rect, COLORREF color) {
  if (!rect.IsRectEmpty()) m_painter.fillRect(rect.toQRect(), toQColor(color));
}

void Dc::FillRect(const Rect& rect, const QBrush& brush) {
  if (!rect.IsRectEmpty()) m_painter.fillRect(rect.toQRect(), brush);
}

void Dc::GradientFill(const Rect& rect, COLORREF from, COLORREF to, bool vertical) {
  if (rect.IsRectEmpty()) return;
  // The gradient line runs along one axis only, so the colour is constant across the other.
  QLinearGradient gradient(rect.left, rect.top, vertical ? rect.left : rect.right, vertical ? rect.bottom : rect.top);
  gradient.setColorAt(0, toQColor(from));
  gradient.setColorAt(1, toQColor(to));
  m_painter.fillRect(rect.toQRect(), gradient);
}

void Dc::FrameRect(const Rect& rect, COLORREF color) { Draw3dRect(rect, color, color); }

void Dc::Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) {
  if (r.IsRectEmpty()) return;
  const QColor tl = toQColor(topLeft), br = toQColor(bottomRight);
  // The top and left strips stop one pixel short, so the top-right and bottom-left corners belong
  // to the bottomRight colour. In a 10 by 10 rectangle the top strip covers columns 0 to 8.
  m_painter.fillRect(QRect(r.left, r.top, r.Width() - 1, 1), tl);
  m_painter.fillRect(QRect(r.left, r.top, 1, r.Height() - 1), tl);
  m_painter.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), br);
  m_painter.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), br);
}

void Dc::DrawFocusRect(const Rect& r) {
  if (r.IsRectEmpty()) return;
  m_painter.save();
  QPen pen(toQColor(m_textColor), 1, Qt::DotLine);
  m_painter.setPen(pen);
  m_painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one column and one row more than the QRect it is given, so the size
  // is reduced to stay inside r.
  m_painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  m_painter.restore();
}

bool Dc::DrawEdge(Rect& rect, UINT edge, UINT flags) {
  if (!(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER | BDR_RAISEDINNER | BDR_SUNKENINNER))) return false;
  Rect r = rect;
  // Draws one ring on the sides named in flags, then shrinks r by just those sides, so the next
  // ring lies inside it. The outer ring must therefore come first. EDGE_SUNKEN with BF_RECT on 20
  // by 20 leaves 18 by 18 after the outer ring and 16 by 16 after the inner.
  auto band = [&](COLORREF topLeft, COLORREF bottomRight) {
    const QColor tl = toQColor(topLeft), br = toQColor(bottomRight);
    if (flags & BF_TOP) m_painter.fillRect(QRect(r.left, r.top, r.Width(), 1), tl);
    if (flags & BF_LEFT) m_painter.fillRect(QRect(r.left, r.top, 1, r.Height()), tl);
    if (flags & BF_BOTTOM) m_painter.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), br);
    if (flags & BF_RIGHT) m_painter.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), br);
    r.DeflateRect(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? 1 : 0, flags & BF_BOTTOM ? 1 : 0);
  };
  const bool flat = flags & BF_FLAT;
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    if (flat) band(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
    else if (edge & BDR_RAISEDOUTER) band(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else band(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    if (flat) band(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
    else if (edge & BDR_RAISEDINNER) band(GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    else band(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  }
  // By now r is what the rings left over, so the fill does not cover them; BF_ADJUST hands the
  // same area back to the caller.
  if (flags & BF_MIDDLE) FillSolidRect(r, GetSysColor(COLOR_3DFACE));
  if (flags & BF_ADJUST) rect = r;
  return true;
}

void Dc::MoveTo(int x, int y) { m_position = QPoint(x, y); }

// Like the Windows call, the end point itself is not drawn.
void Dc::LineTo(int x, int y) {
  QPoint to(x, y);
  if (m_pen.style() != Qt::NoPen && to != m_position) {
    m_painter.save();
    m_painter.setPen(m_pen);
    QPoint last = to;
    // A horizontal or vertical line is pulled back one pixel towards its start: from (0, 0) to (5,
    // 0) the painter gets (4, 0) as the end.
    if (x == m_position.x()) last.ry() += (y > m_position.y()) ? -1 : 1;
    else if (y == m_position.y()) last.rx() += (x > m_position.x()) ? -1 : 1;
    m_painter.drawLine(m_position, last);
    m_painter.restore();
  }
  // The position moves on even when nothing was drawn, so chained calls stay connected.
  m_position = to;
}

void Dc::Rectangle(const Rect& r) {
  if (r.IsRectEmpty()) return;
  m_painter.save();
  // The outline pen is set for this call only; the inside takes the brush already on the painter.
  m_painter.setPen(m_pen);
  m_painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  m_painter.restore();
}

void Dc::Ellipse(const Rect& r) {
  if (r.IsRectEmpty()) return;
  m_painter.save();
  m_painter.setPen(m_pen);
  m_painter.drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  m_painter.restore();
}

void Dc::DrawImage(int x, int y, const QImage& image) { m_painter.drawImage(QPoint(x, y), image); }

void Dc::DrawTransparentBitmap(const QImage& image, int x, int y, COLORREF transparent) {
  // Working on a converted copy leaves the caller's image unchanged, and this format gives each
  // pixel the 32-bit layout the loop reads.
  QImage masked = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked off here and in the loop, so pixels match by colour whatever their opacity; a
  // match becomes fully transparent.
  const QRgb key = toQColor(transparent).rgb() & 0xFFFFFF;
  for (int row = 0; row < masked.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
    for (int col = 0; col < masked.width(); ++col)
      if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
  }
  m_painter.drawImage(QPoint(x, y), masked);
}

void Dc::IntersectClipRect(const Rect& rect) { m_painter.setClipRect(rect.toQRect(), Qt::IntersectClip); }

int Dc::SaveDC() {
  m_painter.save();
  return ++m_saveDepth;
}

bool Dc::RestoreDC(int saved) {
  if (saved > m_saveDepth || saved <= 0) return false;
  // Undoes the given save and all later ones: after three saves, RestoreDC(2) restores twice and
  // leaves depth 1. Saves made directly on the painter are not counted, so they must be balanced
  // before this call.
  while (m_saveDepth >= saved) {
    m_painter.restore();
    --m_saveDepth;
  }
  return true;
}

} // namespace zui
