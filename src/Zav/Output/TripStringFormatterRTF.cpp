/*
 * Writes message texts and table rows as RTF. GetRtfHeader comes first: it writes the font and
 * colour tables and stores the point sizes and styles that GetRtfBody and GetRtfPlainFont then
 * read from m_arrFonts. GetRtfBody turns the text between marks into runs that each state their
 * whole format, and GetRtfTableRow feeds its results cell by cell to GetRtfRow. Column widths come
 * from the base class, measured on a tiny image that counts in twips.
 */
#include "Output/TripStringFormatterRTF.h"

#include "Output/OutputText.h"
#include "Output/FileNameRules.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// The numbers are positions in the colour table of GetRtfHeader: 1 background, 2 text, 3
// highlight, 4 highlighted text, 5 the blue of links. Changing the order there changes the meaning
// here.
constexpr std::u16string_view kParEnd = u"\\par\\pard\\plain\\highlight1\\cf2";
constexpr std::u16string_view kParEndLink = u"\\par\\pard\\plain\\highlight1\\cf5";

// A device that counts in twips (1/1440 inch), for measuring RTF columns.
QImage TwipsDevice() {
  // One pixel is enough, since the image serves for its resolution and nothing is drawn to be
  // kept. The rounding gives 56693 dots per metre, so a 10 point font measures about 200 units.
  QImage image(1, 1, QImage::Format_ARGB32);
  const int perMetre = static_cast<int>(1440 / 0.0254 + 0.5);
  image.setDotsPerMeterX(perMetre);
  image.setDotsPerMeterY(perMetre);
  return image;
}

int PointSizeOf(const QFont& font) {
  // Qt reports a point size of -1 for a font set in pixels; such a size is converted at 96 dpi
  // with rounding, so 13 pixels give 984 / 96 = 10.
  if (font.pointSizeF() > 0) return static_cast<int>(font.pointSizeF() + 0.5);
  return font.pixelSize() > 0 ? (font.pixelSize() * 72 + 48) / 96 : 10;
}

// A face name as a font table entry may hold it.
std::u16string FaceName(const QString& family) {
  // Backslash and braces would be read as RTF syntax, and a semicolon would end the table entry
  // early.
  std::u16string face;
  for (QChar c : family)
    if (c.unicode() >= 0x20 && c != u'\\' && c != u'{' && c != u'}' && c != u';') face += c.unicode();
  return face.empty() ? u"Arial" : face;
}

} // namespace

CTripStringFormatterRTF::CTripStringFormatterRTF() {
  // Font id n lands at index n - 1, which is also its number in the font table. Sizes and styles
  // hold real values only after GetRtfHeader has run.
  for (int id = 1; id <= 8; ++id) m_arrFonts.push_back({id, -1, 0});
}

bool CTripStringFormatterRTF::CalcTableColumnsTwips(const TripRowGroups& rows, std::vector<TripColumn>& columns) {
  // The painter is declared after the image, so it is destroyed first; a QPainter must not outlive
  // its device.
  QImage device = TwipsDevice();
  QPainter painter(&device);
  zui::Dc dc(painter);
  return CalcTableColumns(rows, columns, 10000, &dc);
}

void CTripStringFormatterRTF::GetTextExtentTwips(zui::Size& size, const QString& text) {
  QImage device = TwipsDevice();
  QPainter painter(&device);
  zui::Dc dc(painter);
  GetTextExtent(size, text, &dc);
}

void CTripStringFormatterRTF::AppendRtfText(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += u'\\';
      out += c;
    } else if (c < 0x20) {
      // control characters carry nothing in a document; line ends come from marks
    } else if (c < 0x80) {
      out += c;
    } else {
      // RTF reads N as a signed 16-bit number.
      out += u"\\u" + NumberText(c > 0x7FFF ? static_cast<int>(c) - 0x10000 : static_cast<int>(c)) + u"?";
    }
  }
}

void CTripStringFormatterRTF::ColorToRtf(std::u16string& out, COLORREF color) {
  out = u"\\red" + NumberText(GetRValue(color)) + u"\\green" + NumberText(GetGValue(color)) + u"\\blue" + NumberText(GetBValue(color)) +
        u";";
}

void CTripStringFormatterRTF::GetRtfHeader(std::u16string& out) {
  // The outermost brace stays open for the bodies that follow, so the caller has to close the
  // document.
  out = u"{\\rtf1\\ansi\\uc1{\\fonttbl";
  for (std::size_t k = 0; k < m_arrFonts.size(); ++k) {
    RtfFont& entry = m_arrFonts[k];
    const QFont* font = m_pResourceCache->GetFont(nullptr, entry.nFontId, 0, false);
    out += u"{\\f" + NumberText(static_cast<int>(k)) + u"\\fnil\\fcharset0\\fprq1 " + FaceName(QFontInfo(*font).family()) +
           u";}";
    entry.nPointSize = PointSizeOf(*font);
    entry.nStyle = font->weight() > QFont::Normal ? 1 : 0;
  }
  // The lone semicolon is entry 0, the reader's automatic colour, so the colours below count from
  // 1.
  out += u"}{\\colortbl;";
  for (COLORREF color : {m_clrBack, m_clrText, m_clrHighlight, m_clrHighlightText, RGB(0, 0, 255)}) {
    std::u16string entry;
    ColorToRtf(entry, color);
    out += entry;
  }
  out += u"}";
}

int CTripStringFormatterRTF::FindRtfFont(int fontId) const {
  for (std::size_t k = 0; k < m_arrFonts.size(); ++k)
    if (m_arrFonts[k].nFontId == fontId) return static_cast<int>(k);
  // An id outside the table falls back to index 0, the proportional font, so the result can be
  // used as an index unchecked.
  return 0;
}

void CTripStringFormatterRTF::GetRtfPlainFont(std::u16string& out, int* fontIndex, int* fontSize) const {
  const int index = FindRtfFont(m_nMessageFormat == 5 ? kTripFontProportional : kTripFontFixed);
  // RTF counts font sizes in half points: 10 points are written as \fs20.
  const int size = m_arrFonts[static_cast<std::size_t>(index)].nPointSize * 2;
  out = u"\\plain\\f" + NumberText(index) + u"\\fs" + NumberText(size);
  if (fontIndex) *fontIndex = index;
  if (fontSize) *fontSize = size;
}

void CTripStringFormatterRTF::GetRtfBody(std::u16string& out, const CTripString& text,
                                         const std::vector<CString>* attachments, int flags, int fontId,
                                         const CString& bookmark) {
  out.clear();
  const std::u16string& chars = text.GetText().str();
  // Empty text ends here, so neither attachments nor a page break or separator are written for it.
  if (chars.empty()) return;
  const TripMarks& marks = text.GetMarks();
  const int length = static_cast<int>(chars.size());
  int style = 0, font = fontId;
  bool written = false;
  std::u16string prefix;
  // One run more than there are marks: run 0 is the text before the first mark, and run n starts
  // at mark n - 1. Marks at 3 and 7 in 10 characters give the runs 0 to 3, 3 to 7 and 7 to 10.
  for (std::size_t run = 0; run <= marks.size(); ++run) {
    const TripMark* mark = run > 0 ? &marks[run - 1] : nullptr;
    const int from = mark ? std::clamp(mark->nPos, 0, length) : 0;
    const int to = run < marks.size() ? std::clamp(marks[run].nPos, from, length) : length;
    // Clearing comes last, so a bit both set and cleared by one mark ends up off.
    if (mark) style = (style | mark->nSet) & ~mark->nClear;
    // Only the two text fonts follow the message format and TRIP_FIXED; list fonts keep the id
    // they were asked for.
    if (fontId == kTripFontProportional || fontId == kTripFontFixed)
      font = m_nMessageFormat == 5 && !(style & TRIP_FIXED) ? kTripFontProportional : kTripFontFixed;
    const RtfFont& entry = m_arrFonts[static_cast<std::size_t>(FindRtfFont(font))];
    // \plain drops the format of the run before, so every style still in force has to be written
    // again below. Large text gets twice the size: 10 points become \fs40.
    prefix = u"\\plain\\f" + NumberText(FindRtfFont(font)) + u"\\fs" + NumberText(entry.nPointSize * ((style & TRIP_LARGE) ? 4 : 2));
    std::u16string runText;
    AppendRtfText(runText, std::u16string_view(chars).substr(static_cast<std::size_t>(from),
                                                             static_cast<std::size_t>(to - from)));
    // The bookmark of a contents entry: on the run at the first mark, or on
    // the whole text when it has no marks (its entry must find it too).
    if (run == (marks.empty() ? 0u : 1u) && !bookmark.IsEmpty()) {
      std::u16string name;
      AppendRtfText(name, bookmark.str());
      runText = u"{\\*\\bkmkstart " + name + u"}" + runText + u"{\\*\\bkmkend " + name + u"}";
    }
    if (mark && mark->nBreaks > 0) {
      if (flags & RTF_PARAGRAPHS) {
        // Breaks before the first written character are dropped, so the text does not begin with
        // empty paragraphs.
        if (written)
          for (int i = 0; i < mark->nBreaks; ++i) out += prefix + std::u16string(kParEnd);
      } else if (mark->nBreaks == 1) {
        out += u" ";
      } else {
        out += prefix + std::u16string(kParEnd);
      }
    }
    out += prefix;
    const bool highlight = (style & TRIP_HIGHLIGHT) != 0;
    if ((style & TRIP_BOLD) || (entry.nStyle & 0x01) || (highlight && (flags & RTF_BOLD_HIGHLIGHT))) out += u"\\b";
    if ((style & TRIP_ITALIC) || (entry.nStyle & 0x02)) out += u"\\i";
    if ((style & TRIP_UNDERLINE) || (entry.nStyle & 0x04)) out += u"\\ul";
    if ((style & TRIP_SEMANTIC) && m_bSemantic) out += u"\\uld";
    if (style & TRIP_DOTTED) out += u"\\uld";
    if (style & TRIP_META) out += u"\\ul";
    // Highlighting wins over inverse where a run has both, as just one pair of colours can apply.
    if (highlight && !(flags & RTF_NO_HIGHLIGHT)) out += u"\\highlight3\\cf4";
    else if (style & TRIP_INVERSE) out += u"\\highlight2\\cf1";
    else out += u"\\cf2";
    // The space ends the last control word and is not shown; without it, letters of the text would
    // be read as part of that word.
    out += u" " + runText;
    written = written || to > from;
  }
  if (attachments && !attachments->empty()) {
    // prefix still holds the font of the last run, so the list of attachments continues in it.
    out += prefix + std::u16string(kParEnd) + prefix + u" ";
    AppendRtfText(out, attachments->size() == 1 ? u"Gespeicherter Anhang:" : u"Gespeicherte Anh\u00E4nge:");
    out += prefix + std::u16string(kParEnd);
    for (std::size_t i = 0; i < attachments->size(); ++i) {
      if (i > 0) out += prefix + std::u16string(kParEndLink);
      const CString& path = (*attachments)[i];
      std::u16string name;
      AppendRtfText(name, TransformFileName(path.Mid(path.ReverseFind(u'/') + 1)).str());
      // The target is the bare file name without a folder, so the link is resolved relative to
      // where the document lies.
      out += prefix + u" {\\field{\\*\\fldinst {\\cs1\\ul\\cf5 HYPERLINK \"" + name +
             u"\"}}{\\fldrslt {\\cs1\\ul\\cf5 " + name + u"}}}";
    }
  }
  if (flags & RTF_PAGE_BREAK) {
    out += u"\\page";
  } else if (flags & RTF_SEPARATOR) {
    std::u16string separator;
    GetRtfSeparator(separator);
    out += separator;
  }
  if (flags & RTF_FINAL_PAR) out += prefix + std::u16string(kParEnd);
}

void CTripStringFormatterRTF::GetRtfSeparator(std::u16string& out) {
  out = u"\\par\\pard\\plain" + std::u16string(67, u'_') + u"\\par\\pard\\plain";
}

void CTripStringFormatterRTF::GetDashLine(std::u16string& out) const {
  out.clear();
  for (int i = 0, n = m_nMessageFormat == 5 ? 74 : 39; i < n; ++i) out += u"- ";
}

void CTripStringFormatterRTF::GetRtfRow(std::u16string& out, const std::vector<std::u16string>& cells,
                                        const std::vector<TripColumn>& columns) {
  out = u"\\trowd\\trgaph30\\trautofit1 ";
  // \cellx takes right edges, not widths, so the columns must have been through the column
  // calculation first.
  for (const TripColumn& column : columns) out += u"\\cellx" + NumberText(column.nWidth);
  for (const std::u16string& cell : cells) out += u"\\pard\\intbl " + cell + u" \\cell";
  // An optional hyphen after every slash, so long paths and dates can break.
  std::u16string broken;
  broken.reserve(out.size());
  // Runs over the finished row, so the cells' texts are covered too: 12/05 becomes 12/\-05. The
  // hyphen shows only where a line breaks there.
  for (char16_t c : out) {
    broken += c;
    if (c == u'/') broken += u"\\-";
  }
  out = broken + u"\\row";
}

void CTripStringFormatterRTF::GetRtfTableRow(std::u16string& out, const TripCells& cells,
                                             const std::vector<TripColumn>& columns, int flags, bool titleStyle) {
  std::vector<std::u16string> rtf;
  // Cells beyond the last column are dropped, as they would have no \cellx of their own.
  for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
    const bool title = columns[i].strName == u"Titel";
    const int fontId = titleStyle ? (title ? kTripFontListInfoTitle : kTripFontListInfo) : (title ? kTripFontListTitle : kTripFontListHeader);
    std::u16string cell;
    GetRtfBody(cell, cells[i], nullptr, flags, fontId, CString());
    rtf.push_back(std::move(cell));
  }
  GetRtfRow(out, rtf, columns);
}
