/*
 * Lays out a parsed message text with QTextLayout and measures or paints it. BuildText turns the
 * capped text and its marks into one string with line separators and style runs, Layout breaks
 * that into lines, and ElidedLine lays the last permitted line out again with an ellipsis.
 * DrawFormatted and LineTexts share these steps, so both break lines alike. DrawFormatted can keep
 * its result in a CMarkupLayoutCache, which is reused while the painter's serial and the other
 * values of its key are unchanged; SetFont and SetHighlight raise that serial.
 */
#include "Output/MarkupPainter.h"

#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/DisplayText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr QChar kEllipsis(0x2026);
// The most of a text that is laid out: more than a cell or a tip can show,
// while a line is laid out whole, so that a title of a megabyte costs no more.
constexpr qsizetype kMaxLaidOutUnits = 2048;

// The part of the text that is laid out (a whole character at its end).
QString LaidOutPlain(const CTripString& source) {
  const std::u16string& all = source.GetText().str();
  qsizetype units = std::min<qsizetype>(static_cast<qsizetype>(all.size()), kMaxLaidOutUnits);
  // A cut between the two halves of a surrogate pair would leave a broken character: if unit 2047
  // is a high surrogate, 2047 units are kept instead of 2048.
  if (units < static_cast<qsizetype>(all.size()) && units > 0 && QChar::isHighSurrogate(all[units - 1])) --units;
  return QString::fromUtf16(all.data(), units);
}

// The layout's text (line marks as line separators) and its style runs.
struct MarkupText {
  QString text;
  QList<QTextLayout::FormatRange> formats;
  bool cut = false; // more text follows what is laid out
};

// The highlight colours are copied into the format here, which is why a layout made earlier is
// stale once they change. Normal runs get no colour and take the pen of the drawing.
QTextCharFormat StyleFormat(int style, const QFont& base, const CMarkupPainter& painter) {
  QTextCharFormat format;
  QFont font = base;
  if (style & TRIP_BOLD) font.setBold(true);
  if (style & TRIP_ITALIC) font.setItalic(true);
  if (style & (TRIP_UNDERLINE | TRIP_DOTTED)) font.setUnderline(true);
  if (style & TRIP_FIXED) {
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
  }
  if (style & TRIP_LARGE) {
    // A font sized in points reports no positive pixel size, so whichever unit the base font uses
    // is the one scaled: 16 pixels become 20, 10 points become 12.5.
    if (font.pixelSize() > 0) font.setPixelSize(font.pixelSize() * 5 / 4);
    else font.setPointSizeF(font.pointSizeF() * 1.25);
  }
  format.setFont(font);
  if (style & (TRIP_HIGHLIGHT | TRIP_INVERSE)) {
    format.setForeground(zui::toQColor(painter.HighlightText()));
    format.setBackground(zui::toQColor(painter.HighlightBack()));
  }
  return format;
}

// consumed counts in the plain text, runStart in the output, and the two drift apart with each
// separator put in. "abcd" with a mark at 2 that breaks once and sets bold gives "ab", a
// separator, "cd" and one bold run at 3 of length 2.
MarkupText BuildText(const CTripString& source, const QFont& base, const CMarkupPainter& painter) {
  QString plain = LaidOutPlain(source);
  // Taken before the text is made displayable, so the flag speaks of the length cap alone.
  const bool cut = plain.size() < static_cast<qsizetype>(source.GetText().str().size());
  zui::MakeDisplaySafe(plain);
  MarkupText out;
  out.text.reserve(plain.size() + 8);
  int style = 0, runStart = 0, consumed = 0;
  auto closeRun = [&](int end) {
    // Unstyled or empty stretches leave no run; the layout's base font covers them.
    if (style != 0 && end > runStart) out.formats.push_back({runStart, end - runStart, StyleFormat(style, base, painter)});
  };
  for (const TripMark& mark : source.GetMarks()) {
    // A mark exactly at the end still counts, as it may hold a closing line break; those behind
    // the laid-out part have nothing to act on.
    if (mark.nPos > plain.size()) break;
    // A position before what is already copied is raised to it, so no text is taken twice and the
    // length below is never negative.
    const int pos = std::clamp(mark.nPos, consumed, static_cast<int>(plain.size()));
    out.text += plain.mid(consumed, pos - consumed);
    consumed = pos;
    if (mark.nBreaks > 0) {
      // The run ends before the separators and starts again behind them, so a style does not cover
      // the break itself.
      closeRun(static_cast<int>(out.text.size()));
      out.text += QString(mark.nBreaks, QChar::LineSeparator);
      runStart = static_cast<int>(out.text.size());
    }
    // A style both set and cleared by one mark ends up cleared.
    const int next = (style | mark.nSet) & ~mark.nClear;
    if (next != style) {
      closeRun(static_cast<int>(out.text.size()));
      style = next;
      runStart = static_cast<int>(out.text.size());
    }
  }
  out.text += plain.mid(consumed);
  // Added before the last run is closed, so the ellipsis takes the style in force at the cut.
  if (cut) out.text += kEllipsis;
  out.cut = cut;
  closeRun(static_cast<int>(out.text.size()));
  return out;
}

// The runs of [from, from + length), moved to start at 0.
QList<QTextLayout::FormatRange> Slice(const QList<QTextLayout::FormatRange>& formats, int from, int length) {
  QList<QTextLayout::FormatRange> out;
  for (const QTextLayout::FormatRange& f : formats) {
    // A run at 3 of length 5, sliced from 4, covers 4 to 8 and comes out at 0 with length 4.
    const int start = std::max(f.start, from), end = std::min(f.start + f.length, from + length);
    if (end > start) out.push_back({start - from, end - start, f.format});
  }
  return out;
}

struct LaidOut {
  std::unique_ptr<QTextLayout> layout;
  int lines = 0;
  int height = 0;
  int width = 0;
};

// A maxLines of -1 never equals the line count, so the loop then ends when the text does.
LaidOut Layout(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
               const QPaintDevice* device, qreal width, bool wrap, int maxLines) {
  LaidOut out;
  // The font takes the device's resolution, so that the layout, which may be
  // kept, holds no pointer to the device.
  out.layout = std::make_unique<QTextLayout>(text, device ? QFont(font, device) : font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  out.layout->setTextOption(option);
  out.layout->setFormats(formats);
  out.layout->setCacheEnabled(true);
  out.layout->beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = out.layout->createLine();
    if (!line.isValid()) break;
    // Without wrapping a line gets a width no real text fills, so that naturalTextWidth tells the
    // full width and the caller can compare it with its own.
    line.setLineWidth(wrap ? width : 1e7);
    line.setPosition(QPointF(0, y));
    y += line.height();
    out.width = std::max(out.width, static_cast<int>(std::ceil(line.naturalTextWidth())));
    if (++out.lines == maxLines) break;
  }
  out.layout->endLayout();
  out.height = static_cast<int>(std::ceil(y));
  return out;
}

// The text of one line as it ends in an ellipsis within width.
std::unique_ptr<QTextLayout> ElidedLine(const MarkupText& source, int from, const QFont& font,
                                        const QPaintDevice* device, qreal width) {
  // The line is taken up to its separator, not to where wrapping ended it, so the words that
  // wrapped away can fill the space up to the ellipsis.
  int end = static_cast<int>(source.text.indexOf(QChar::LineSeparator, from));
  if (end < 0) end = static_cast<int>(source.text.size());
  const QString line = source.text.mid(from, end - from);
  LaidOut single = Layout(line, Slice(source.formats, from, end - from), font, device, width, false, 1);
  const qreal ellipsisWidth = QFontMetricsF(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(kEllipsis);
  int keep = static_cast<int>(line.size());
  if (single.lines > 0) {
    const QTextLine first = single.layout->lineAt(0);
    // Room for the ellipsis is set aside first: with a width of 100 and an ellipsis of 12, the
    // text is cut at 88. The loop below steps back while the cursor found still lies beyond that.
    keep = first.xToCursor(std::max<qreal>(0, width - ellipsisWidth), QTextLine::CursorBetweenCharacters);
    while (keep > 0 && first.cursorToX(keep) > width - ellipsisWidth) --keep;
  }
  // Spaces at the cut go too, so "Neue Nachricht" cut behind the space reads "Neue" with the
  // ellipsis right after it.
  QString text = line.left(keep);
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  QList<QTextLayout::FormatRange> formats = Slice(source.formats, from, static_cast<int>(text.size()));
  for (const QTextLayout::FormatRange& f : formats)
    if (f.start + f.length == text.size()) formats.push_back({static_cast<int>(text.size()), 1, f.format});
  text += kEllipsis;
  return Layout(text, formats, font, device, width, false, 1).layout;
}

} // namespace

// The fields down to plain are the key, the rest is the result. The key compares characters, not
// marks, so an owner whose text changes in its marks alone must call Clear.
struct CMarkupLayoutCache::Entry {
  const CMarkupPainter* painter = nullptr;
  unsigned serial = 0;
  int dpiX = 0, dpiY = 0, width = 0, limit = 0;
  bool wrap = true;
  QString plain; // the text it was made of, as a check
  LaidOut laid;
  std::unique_ptr<QTextLayout> elided;
  bool leftOver = false;
  int shown = 0, height = 0;
};

// These are defaulted here because Entry is incomplete in the header, where unique_ptr could not
// delete it.
CMarkupLayoutCache::CMarkupLayoutCache() = default;
CMarkupLayoutCache::~CMarkupLayoutCache() = default;
CMarkupLayoutCache::CMarkupLayoutCache(CMarkupLayoutCache&&) noexcept = default;
CMarkupLayoutCache& CMarkupLayoutCache::operator=(CMarkupLayoutCache&&) noexcept = default;
void CMarkupLayoutCache::Clear() { m_entry.reset(); }

CMarkupPainter::CMarkupPainter()
    : m_text(RGB(0, 0, 0)), m_back(RGB(255, 255, 255)), m_highlightText(RGB(255, 255, 255)),
      m_highlightBack(RGB(0, 0, 128)), m_buttonText(RGB(0, 0, 0)), m_buttonFace(RGB(240, 240, 240)) {}

// Setting the same font again keeps cached layouts usable, so it may be called before each
// drawing.
void CMarkupPainter::SetFont(const QFont& base) {
  if (base == m_font) return;
  m_font = base;
  ++m_serial;
}

// The serial stays as it is: the text colour is applied as the pen when drawing and is no part of
// a layout.
void CMarkupPainter::SetColors(COLORREF text, COLORREF back) {
  m_text = text;
  m_back = back;
}

void CMarkupPainter::SetHighlight(COLORREF highlightText, COLORREF highlightBack, COLORREF buttonText,
                                  COLORREF buttonFace) {
  if (highlightText == m_highlightText && highlightBack == m_highlightBack && buttonText == m_buttonText &&
      buttonFace == m_buttonFace)
    return;
  m_highlightText = highlightText;
  m_highlightBack = highlightBack;
  m_buttonText = buttonText;
  m_buttonFace = buttonFace;
  ++m_serial;
}

int CMarkupPainter::LineHeight(const QPaintDevice* device) const {
  if (!device) return 10;
  return QFontMetrics(m_font, const_cast<QPaintDevice*>(device)).height();
}

zui::Size CMarkupPainter::MeasureText(const QPaintDevice* device, const QString& text) const {
  const QFontMetrics metrics(m_font, const_cast<QPaintDevice*>(device));
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// lines is the limit on entry and the number of lines shown on return, so a caller that loops must
// set it again each time.
bool CMarkupPainter::DrawFormatted(QPainter* painter, const QPaintDevice* device, zui::Rect& rect, int& lines,
                                   const CTripString& text, UINT flags, CMarkupLayoutCache* cache) const {
  if (!device && painter) device = painter->device();
  const bool measure = (flags & kMarkupMeasureOnly) || !painter;
  const int limit = lines;
  if (text.GetText().IsEmpty()) {
    lines = 0;
    if (measure) rect.bottom = rect.top;
    return false;
  }
  const bool wrap = !(flags & kMarkupNoWrap);
  // An empty or inverted rectangle is laid out one pixel wide rather than with no width.
  const int width = std::max(1, rect.Width());
  const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
  const QString plain = LaidOutPlain(text);
  CMarkupLayoutCache::Entry* entry = cache ? cache->m_entry.get() : nullptr;
  const bool reuse = entry && entry->painter == this && entry->serial == m_serial && entry->dpiX == dpiX &&
                     entry->dpiY == dpiY && entry->width == width && entry->wrap == wrap && entry->limit == limit &&
                     entry->plain == plain;
  CMarkupLayoutCache::Entry fresh;
  if (!reuse) {
    fresh.painter = this;
    fresh.serial = m_serial;
    fresh.dpiX = dpiX;
    fresh.dpiY = dpiY;
    fresh.width = width;
    fresh.wrap = wrap;
    fresh.limit = limit;
    fresh.plain = plain;
    const MarkupText source = BuildText(text, m_font, *this);
    // One line more than allowed tells whether text is left over.
    fresh.laid = Layout(source.text, source.formats, m_font, device, width, wrap, limit > 0 ? limit + 1 : -1);
    // With a limit of 3, four lines are asked for; if the fourth comes, text is left over and 3
    // are shown.
    fresh.shown = fresh.laid.lines;
    if (limit > 0 && fresh.laid.lines > limit) {
      fresh.leftOver = true;
      fresh.shown = limit;
    }
    // Unwrapped text gets no ellipsis, so being wider than the rectangle is what marks it as left
    // over. Text cut by the length cap counts as left over even if all its lines fit.
    if ((!wrap && fresh.laid.width > width) || source.cut) fresh.leftOver = true;
    // Line heights are rounded up one by one, as the drawing below advances: two lines of 15.2
    // need 32, not 31.
    for (int i = 0; i < fresh.shown; ++i) fresh.height += static_cast<int>(std::ceil(fresh.laid.layout->lineAt(i).height()));
    if (fresh.leftOver && wrap && fresh.shown > 0) {
      // A last line that ends at a line mark still gets the ellipsis.
      fresh.elided = ElidedLine(source, fresh.laid.layout->lineAt(fresh.shown - 1).textStart(), m_font, device, width);
    }
    if (cache) {
      // The move empties fresh, so entry has to point to the cached copy from here on. Without a
      // cache it points to fresh, which is declared outside this block to live until the drawing
      // is done.
      cache->m_entry = std::make_unique<CMarkupLayoutCache::Entry>(std::move(fresh));
      entry = cache->m_entry.get();
    } else {
      entry = &fresh;
    }
  }
  const int shown = entry->shown, height = entry->height;
  lines = shown;
  if (measure) {
    rect.bottom = rect.top + height;
    // The width shrinks to the widest line but never grows: in a rectangle of 100, text of 60
    // gives 60 and text of 140 gives 100.
    rect.right = rect.left + std::min(rect.Width(), entry->laid.width);
    return entry->leftOver;
  }
  qreal y = rect.top;
  if ((flags & kMarkupCenterSingleLine) && shown == 1) y += (rect.Height() - height) / 2;
  painter->save();
  // Intersecting keeps a clip the caller has already set.
  painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
  painter->setPen(zui::toQColor(m_text));
  // The elided line stands in for the last one shown, so the full layout is drawn one line short.
  const int plainLines = entry->elided ? shown - 1 : shown;
  for (int i = 0; i < plainLines; ++i) {
    const QTextLine line = entry->laid.layout->lineAt(i);
    // A line draws at its own position within the layout plus the point given; taking off line.y()
    // leaves y in charge.
    line.draw(painter, QPointF(rect.left, y - line.y()));
    y += std::ceil(line.height());
  }
  if (entry->elided) entry->elided->draw(painter, QPointF(rect.left, y));
  painter->restore();
  return entry->leftOver;
}

QStringList CMarkupPainter::LineTexts(const QPaintDevice* device, int width, int lines, const CTripString& text,
                                      UINT flags) const {
  QStringList out;
  if (text.GetText().IsEmpty()) return out;
  const MarkupText source = BuildText(text, m_font, *this);
  const bool wrap = !(flags & kMarkupNoWrap);
  LaidOut laid = Layout(source.text, source.formats, m_font, device, std::max(1, width), wrap, lines > 0 ? lines + 1 : -1);
  const int shown = lines > 0 ? std::min(lines, laid.lines) : laid.lines;
  for (int i = 0; i < shown; ++i) {
    const QTextLine line = laid.layout->lineAt(i);
    // A line's range can include the separator that ended it, which is no part of the text shown.
    out << source.text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
  }
  if (wrap && lines > 0 && laid.lines > lines && shown > 0)
    out.back() = ElidedLine(source, laid.layout->lineAt(shown - 1).textStart(), m_font, device, std::max(1, width))->text();
  return out;
}

// The text goes to the Dc as it is, without marks, length cap or cache; being drawn transparently,
// it leaves the background to the caller.
void CMarkupPainter::DrawPlainText(QPainter& painter, const zui::Rect& rect, const QString& text, UINT format) const {
  zui::Dc dc(painter);
  dc.SelectFont(m_font);
  dc.SetTextColor(m_text);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, rect, format);
}
