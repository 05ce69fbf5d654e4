/*
 * Draws the parts of a printed page that surround the message text, and the rows of a contents
 * page, straight onto the printer's device context. The header methods let DrawBanner push
 * area.top down first, draw below it and return the height used; the footer reports through
 * band.top, and the contents rows through remaining and area.bottom. The KIV edition gets a
 * reduced page without banner strips. The drawing methods share four fonts, made on first use and
 * kept until Reset, and put back the font and background mode they found.
 */
#include "Output/TripStringFormatterPrint.h"

#include "Output/OutputServices.h"
#include "Output/PrintBitmaps.h"
#include "uikit/Strings.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr UINT IDS_CONFIDENTIAL = 56;
constexpr UINT IDS_ATTACHED_FILES = 957;
constexpr UINT IDS_CONTENTS_SOURCE = 708;
constexpr UINT IDS_CONTENTS_DATE_TITLE = 709;
constexpr UINT IDS_CONTENTS_PAGE = 706;
constexpr UINT IDS_SEARCH_FOR = 711;

// Pairs of a bit in kindBits and the bitmap shown for it. The header places icons from the right
// edge leftwards in this order, so the first row that applies ends up rightmost.
constexpr UINT kKindIcons[9][2] = {{0x001, IDB_KIND_AUDIO}, {0x002, 689}, {0x004, 690},
                                   {0x008, IDB_KIND_PICTURE}, {0x010, IDB_KIND_PDF}, {0x020, 693},
                                   {0x040, 694}, {0x080, IDB_KIND_SHEET}, {0x100, IDB_KIND_TEXT}};

QString Q(const CString& text) { return QString::fromStdU16String(text.str()); }

// The sans-serif hint steers the substitute where Arial is not installed. Without a preference for
// hinting, glyph widths follow the design more closely at printer resolution.
std::unique_ptr<QFont> ArialFont(double points, bool bold) {
  auto font = std::make_unique<QFont>(QStringLiteral("Arial"));
  font->setStyleHint(QFont::SansSerif);
  font->setPointSizeF(points);
  font->setBold(bold);
  font->setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// One pixel of a bitmap per 1/234 inch.
double BitmapScale(int dpi) { return dpi / 234.0; }

bool IsKiv() { return OutputServices().IsKivEdition(); }

// A two-hundredth of an inch, so rules look equally thick on different printers: 600 dpi gives 3
// units. Below 200 dpi the division gives 0, and the minimum of 1 applies.
int PenWidth(zui::Dc& dc) { return std::max(1, dc.device() ? dc.device()->logicalDpiY() / 200 : 1); }

void Rule(zui::Dc& dc, int left, int right, int y, COLORREF colour = RGB(0, 0, 0)) {
  dc.SelectPen(PS_SOLID, PenWidth(dc), colour);
  dc.MoveTo(left, y);
  dc.LineTo(right, y);
}

} // namespace

// Puts the base layout into printer mode, where line counts are exchanged as characters still to
// draw.
CTripStringFormatterPrint::CTripStringFormatterPrint() { m_bPrint = 1; }

// Returns a reference to a font this object owns; it is valid until Reset, after which the next
// call makes a new font.
const QFont& CTripStringFormatterPrint::SmallFont() {
  if (!m_pSmallFont) m_pSmallFont = ArialFont(7, false);
  return *m_pSmallFont;
}
const QFont& CTripStringFormatterPrint::HeaderFont() {
  if (!m_pHeaderFont) m_pHeaderFont = ArialFont(13, true);
  return *m_pHeaderFont;
}
const QFont& CTripStringFormatterPrint::TextFont() {
  if (!m_pTextFont) m_pTextFont = ArialFont(10.4, false);
  return *m_pTextFont;
}
const QFont& CTripStringFormatterPrint::TextBoldFont() {
  if (!m_pTextBoldFont) m_pTextBoldFont = ArialFont(10.4, true);
  return *m_pTextBoldFont;
}

void CTripStringFormatterPrint::Reset() {
  m_pSmallFont.reset();
  m_pHeaderFont.reset();
  m_pTextFont.reset();
  m_pTextBoldFont.reset();
}

// Measured against the dc's device, so the height is in that device's units and can be added to
// page coordinates directly.
int CTripStringFormatterPrint::FontHeight(zui::Dc& dc, const QFont& font) {
  return QFontMetrics(font, dc.device()).height();
}

void CTripStringFormatterPrint::DrawBitmap(zui::Dc& dc, const QImage& bitmap, const zui::Rect& destination,
                                           const zui::Rect& source) {
  if (bitmap.isNull() || destination.Width() <= 0 || destination.Height() <= 0) return;
  // Works on a converted copy, so the caller's bitmap keeps its magenta. RGB32 guarantees four
  // bytes per pixel, which the cast to QRgb needs.
  QImage keyed = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    // The mask leaves the unused top byte out of the comparison. Only exact magenta is replaced,
    // so pixels blended with it at an edge would stay tinted.
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFF00FF) line[x] = 0xFFFFFFFF;
  }
  const QRect from = source.Width() > 0 && source.Height() > 0 ? source.toQRect() : keyed.rect();
  dc.painter().drawImage(destination.toQRect(), keyed, from);
}

void CTripStringFormatterPrint::DrawBanner(zui::Dc& dc, zui::Rect& area, int dpi, bool atTop) {
  const int horzRes = dc.device() ? dc.device()->width() : 0, vertRes = dc.device() ? dc.device()->height() : 0;
  const QImage tile = PrintBitmap(IDB_PRINT_BANNER);
  // Without a tile area.top stays as it is, and the text starts where the caller put it.
  if (tile.isNull()) return;
  const double scale = BitmapScale(dpi);
  const int h = static_cast<int>(tile.height() * scale);
  const int tileWidth = std::max(1, static_cast<int>(tile.width() * scale));
  const int y = atTop ? 0 : vertRes - h;
  // An eighth of an inch, 75 units at 600 dpi. The strip starts this far left of the device area
  // and runs this far past its right edge.
  const int eighth = dpi * 9 / 72;
  const int end = horzRes + eighth;
  for (int x = -eighth; x < end; x += tileWidth) {
    const int width = std::min(tileWidth, end - x);
    // Skips a last partial tile of which at most 10 units would lie on the page; the rest is
    // overhang. At 600 dpi that is a remainder of 85 or less.
    if (width <= eighth + 10 && width < tileWidth) continue;
    // A cut tile takes only the matching part of the source, so the pattern keeps its scale
    // instead of being squeezed. The added 1 makes up for the truncation, and min keeps the result
    // within the bitmap.
    const int sourceWidth = width == tileWidth ? tile.width() : std::min(tile.width(), static_cast<int>(width / scale) + 1);
    DrawBitmap(dc, tile, zui::Rect(x, y, x + width, y + h), zui::Rect(0, 0, sourceWidth, tile.height()));
  }
  // Leaves 15 points below the strip, 125 units at 600 dpi; max keeps an area that already starts
  // lower from moving up.
  if (atTop) area.top = std::max(area.top, h + dpi * 15 / 72);
}

int CTripStringFormatterPrint::PrintHeader(zui::Dc& dc, zui::Rect& area, const zui::Rect& page, const CString& left,
                                           const CString& centre, const CString& right, int dpi, int kindBits,
                                           bool withKinds) {
  (void)centre; // the centre text of the header is not printed
  const int pageTop = page.top;
  const QFont previous = dc.GetFont();
  if (!IsKiv()) DrawBanner(dc, area, dpi, true);
  // Read after DrawBanner, which may have moved area.top below the strip.
  int y = area.top;
  const int twoMm = static_cast<int>(dpi * 2 / 25.4);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  const UINT single = DT_SINGLELINE | DT_NOPREFIX;
  if (withKinds && kindBits) {
    const double scale = BitmapScale(dpi);
    int x = page.right, bottom = y;
    // Icons share a top edge and may differ in height, so bottom keeps the tallest and the text
    // line starts below it. A kind whose bitmap is missing takes no room.
    for (const auto& [bit, id] : kKindIcons) {
      if (!(kindBits & static_cast<int>(bit))) continue;
      const QImage icon = PrintBitmap(id);
      if (icon.isNull()) continue;
      const int w = static_cast<int>(icon.width() * scale), h = static_cast<int>(icon.height() * scale);
      DrawBitmap(dc, icon, zui::Rect(x - w, y, x, y + h), zui::Rect());
      bottom = std::max(bottom, y + h);
      x -= w + 50;
    }
    y = bottom + twoMm;
    dc.SelectFont(SmallFont());
    dc.DrawText(zui::loadString(IDS_ATTACHED_FILES), zui::Rect(page.left, y, page.right, y + FontHeight(dc, SmallFont())),
                single | DT_RIGHT);
    dc.SelectFont(HeaderFont());
    dc.DrawText(Q(left), zui::Rect(page.left, y, page.right, y + FontHeight(dc, HeaderFont())),
                single | DT_LEFT | DT_END_ELLIPSIS);
  } else {
    dc.SelectFont(HeaderFont());
    const zui::Rect line(page.left, y, page.right, y + FontHeight(dc, HeaderFont()));
    dc.DrawText(Q(left), line, single | DT_LEFT | DT_END_ELLIPSIS);
    // The right text is left out whenever kinds were asked for, even if kindBits is 0 and no icon
    // was drawn.
    if (!withKinds) dc.DrawText(Q(right), line, single | DT_RIGHT);
  }
  y += FontHeight(dc, HeaderFont()) + twoMm;
  Rule(dc, page.left, page.right, y);
  dc.SetBkMode(oldMode);
  dc.SelectFont(previous);
  // Measured from page.top rather than from area.top, so the banner's height is included, with 20
  // units of space below the rule.
  return y - pageTop + 20;
}

int CTripStringFormatterPrint::PrintFooter(zui::Dc& dc, const zui::Rect& area, zui::Rect& band, const CString& left,
                                           const CString& centre, const CString& right, int dpi,
                                           const QStringList* legend, UINT legendStrip) {
  const bool kiv = IsKiv();
  const QFont previous = dc.GetFont();
  dc.SelectFont(SmallFont());
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  const int small = FontHeight(dc, SmallFont());
  const UINT single = DT_SINGLELINE | DT_NOPREFIX;
  int y = band.top;
  if (!kiv) {
    y += 10;
    Rule(dc, band.left, band.right, y);
    y += 10;
    dc.DrawText(Q(left), zui::Rect(band.left, y, band.right, y + small), single | DT_LEFT | DT_END_ELLIPSIS);
    dc.DrawText(Q(centre), zui::Rect(band.left, y, band.right, y + small), single | DT_CENTER);
  } else {
    // Equals the two steps of 10 around the rule in the other branch, so the right text sits at
    // the same height in both editions.
    y += 20;
  }
  dc.DrawText(Q(right), zui::Rect(band.left, y, band.right, y + small), single | DT_RIGHT);
  const int lineHeight = GetLineHeight(&dc);
  int boxTop = y + lineHeight + 10;
  // Selected again so that the legend does not depend on the font that GetLineHeight leaves in the
  // dc.
  dc.SelectFont(SmallFont());
  if (legend && !legend->isEmpty()) {
    const QImage strip = PrintBitmap(legendStrip);
    int x = band.left;
    for (const QString& entry : *legend) {
      // The part before the mark is the icon's index in the strip: "2¿text" with a strip 16 pixels
      // high takes source columns 32 to 48. Without a mark, or without a strip, the entry is
      // printed whole.
      const qsizetype mark = entry.indexOf(QChar(0x00BF));
      QString text = entry;
      if (mark >= 0 && !strip.isNull()) {
        const int index = entry.left(mark).toInt();
        const int eighth = strip.height(); // the icons are square
        const int w = (lineHeight / std::max(1, strip.height())) * eighth;
        DrawBitmap(dc, strip, zui::Rect(x, boxTop, x + std::max(w, lineHeight), boxTop + lineHeight),
                   zui::Rect(index * eighth, 0, (index + 1) * eighth, strip.height()));
        x += std::max(w, lineHeight);
        text = entry.mid(mark + 1);
      }
      // The KIV edition shows the icons without their texts, so x moves on by the icon and the gap
      // alone.
      if (!kiv) {
        const zui::Rect box(x, boxTop, band.right, boxTop + lineHeight);
        dc.DrawText(text, box, single | DT_END_ELLIPSIS | DT_VCENTER);
        x += dc.GetTextExtent(text).cx;
      }
      x += dpi * 5 / 72;
    }
    boxTop += lineHeight + 10;
  }
  if (!kiv)
    dc.DrawText(zui::loadString(IDS_CONFIDENTIAL), zui::Rect(band.left, boxTop, band.right, boxTop + lineHeight),
                single | DT_END_ELLIPSIS);
  // Moves past the notice line even where the notice is not printed, so both editions report the
  // band the same way.
  band.top = boxTop + lineHeight;
  dc.SetBkMode(oldMode);
  dc.SelectFont(previous);
  if (!kiv) {
    // DrawBanner wants a rectangle it may change, while area is const here; for a bottom strip the
    // copy comes back unaltered.
    zui::Rect whole = area;
    DrawBanner(dc, whole, dpi, false);
  }
  return 0;
}

int CTripStringFormatterPrint::PrintContentsHeader(zui::Dc& dc, zui::Rect& area, const zui::Rect& page,
                                                   const CString& title, const CString& right,
                                                   const CString& searchText, int dpi) {
  const int pageTop = page.top;
  const QFont previous = dc.GetFont();
  if (!IsKiv()) DrawBanner(dc, area, dpi, true);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  const UINT single = DT_SINGLELINE | DT_NOPREFIX;
  int y = area.top;
  const int header = FontHeight(dc, HeaderFont());
  dc.SelectFont(HeaderFont());
  dc.DrawText(Q(title), zui::Rect(page.left, y, page.right, y + header), single | DT_LEFT | DT_END_ELLIPSIS);
  dc.DrawText(Q(right), zui::Rect(page.left, y, page.right, y + header), single | DT_RIGHT);
  // Multiplying before dividing keeps the fraction in whole numbers: a header height of 50 gives a
  // step of 60 here and 75 before the rule.
  y += header * 6 / 5;
  dc.SelectFont(TextFont());
  const QString label = zui::loadString(IDS_SEARCH_FOR);
  const int text = FontHeight(dc, TextFont());
  const int labelWidth = dc.GetTextExtent(label).cx;
  dc.DrawText(label, zui::Rect(page.left, y, page.right, y + text), single | DT_BOTTOM);
  dc.SelectFont(TextBoldFont());
  // The search text starts 2 mm after the measured label, which takes 47 units at 600 dpi, so it
  // follows the label's width in whatever language is loaded.
  const int x = page.left + labelWidth + static_cast<int>(dpi * 2 / 25.4);
  dc.DrawText(Q(searchText), zui::Rect(x, y, page.right, y + text), single | DT_BOTTOM | DT_END_ELLIPSIS);
  y += header * 3 / 2;
  Rule(dc, page.left, page.right, y);
  dc.SetBkMode(oldMode);
  dc.SelectFont(previous);
  return y - pageTop + 20;
}

void CTripStringFormatterPrint::DrawContentsRows(zui::Dc& dc, zui::Rect& area, int& remaining,
                                                 const std::vector<ContentsEntry>& entries) {
  const QFont previous = dc.GetFont();
  // Held as copies, so the many font changes below do not depend on the source's pointers. The
  // pointers are dereferenced at once, so FontFor must deliver a font.
  const QFont bold = *FontFor(&dc, m_nFontId, TRIP_BOLD);
  const QFont plain = *FontFor(&dc, m_nFontId, 0);
  const QFont italic = *FontFor(&dc, m_nFontId, TRIP_ITALIC);
  dc.SelectFont(bold);
  const zui::Size digit = dc.GetTextExtent(QStringLiteral("9"));
  const int d = digit.cx, g = static_cast<int>(0.4 * digit.cy);
  // With 40 entries and 15 remaining, drawing starts at index 25. A remaining above the number of
  // entries gives a negative value, which the loops raise to 0.
  const int first = static_cast<int>(entries.size()) - remaining;
  // The source column: a fifth of the width, wider for a long word of a source.
  int sourceRight = area.left + area.Width() / 5;
  // Wrapping breaks between words, so a word wider than the column would run into the next one.
  // With a width of 5000, d 25 and a longest word of 1200 the column ends at 1225 instead of 1000.
  // All entries still to come are measured, not just those that fit on this page.
  dc.SelectFont(plain);
  for (int i = std::max(0, first); i < static_cast<int>(entries.size()); ++i)
    for (const QString& word : QString::fromStdU16String(entries[static_cast<std::size_t>(i)].source.str()).split(QLatin1Char(' ')))
      sourceRight = std::max(sourceRight, area.left + d + dc.GetTextExtent(word).cx);
  const zui::Rect pageColumn(area.right - 8 * d, 0, area.right, 0);
  const int sourceLeft = area.left + d, middleLeft = sourceRight + d, middleRight = pageColumn.left - d;
  const UINT single = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  // The header row.
  int y = area.top;
  const int headerHeight = 4 * digit.cy;
  dc.SelectFont(bold);
  dc.DrawText(zui::loadString(IDS_CONTENTS_SOURCE), zui::Rect(sourceLeft, y, sourceRight, y + headerHeight), single);
  dc.DrawText(zui::loadString(IDS_CONTENTS_DATE_TITLE), zui::Rect(middleLeft, y, middleRight, y + headerHeight), single);
  dc.DrawText(zui::loadString(IDS_CONTENTS_PAGE), zui::Rect(pageColumn.left, y, pageColumn.right, y + headerHeight),
              single | DT_RIGHT);
  y += headerHeight;
  int rowOnPage = 0;
  for (int i = std::max(0, first); i < static_cast<int>(entries.size()); ++i) {
    const ContentsEntry& e = entries[static_cast<std::size_t>(i)];
    // Gives the wrapped height for a font and column. Flags and widths must match those of the
    // drawing calls below, or rows would be cut off or overlap.
    auto measure = [&](const QFont& font, const CString& text, int left, int right) {
      dc.SelectFont(font);
      zui::Rect r(left, 0, right, 0);
      dc.DrawText(QString::fromStdU16String(text.str()), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      return r.Height();
    };
    const int sourceHeight = measure(plain, e.source, sourceLeft, sourceRight);
    const int dateHeight = measure(italic, e.dateLine, middleLeft, middleRight);
    const int titleHeight = measure(bold, e.title, middleLeft, middleRight);
    // Date and title stand above each other beside the source. Heights of 100 for the source, 50
    // and 100 for the others and g 20 give max(100, 150) + 40 = 190.
    const int height = std::max(sourceHeight, dateHeight + titleHeight) + 2 * g;
    // Tested before remaining is lowered, so the row that does not fit is the first one of the
    // next call. A call that leaves remaining unchanged drew no row.
    if (y + height > area.bottom) break;
    --remaining;
    // Shades the first, third and further odd rows; the count restarts with each call, so each
    // page begins with a shaded row. The fill has to come before the texts, which it would cover.
    if (rowOnPage++ % 2 == 0) {
      dc.FillSolidRect(zui::Rect(area.left, y, area.right, y + height), RGB(0xF6, 0xF6, 0xF6));
      Rule(dc, area.left, area.right, y, RGB(0xD2, 0xD2, 0xD2));
      Rule(dc, area.left, area.right, y + height, RGB(0xD2, 0xD2, 0xD2));
    }
    dc.SelectFont(plain);
    dc.DrawText(QString::fromStdU16String(e.source.str()), zui::Rect(sourceLeft, y + g, sourceRight, y + height),
                DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectFont(italic);
    dc.DrawText(QString::fromStdU16String(e.dateLine.str()), zui::Rect(middleLeft, y + g, middleRight, y + height),
                DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectFont(bold);
    dc.DrawText(QString::fromStdU16String(e.title.str()),
                zui::Rect(middleLeft, y + g + dateHeight, middleRight, y + height), DT_WORDBREAK | DT_NOPREFIX);
    // Still in the bold font of the title, and aligned to the bottom so that the number stands
    // level with the end of the row's text.
    dc.DrawText(QString::fromStdU16String(e.pageNumber.str()),
                zui::Rect(pageColumn.left, y, pageColumn.right, y + height - g), DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_BOTTOM);
    y += height;
  }
  // Overwrites the limit the rows were tested against, so the caller must set area.bottom anew
  // before the next page.
  area.bottom = y;
  dc.SetBkMode(oldMode);
  dc.SelectFont(previous);
}
