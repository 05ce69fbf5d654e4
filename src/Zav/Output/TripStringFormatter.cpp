/*
 * Lays out parsed message text line by line, to draw it or only to measure it, and works out
 * column widths for tables. DrawText keeps two pairs of text state and mark cursor: DrawLine first
 * measures a line with one pair, then draws it with the other unless the caller only wants the
 * measure. DrawLine cuts the text into runs at marks and word breaks, and SelectStyle changes the
 * font between them. Both passes share the current font and the line height, which DrawText sets
 * to zero before measuring each line.
 */
#include "Output/TripStringFormatter.h"

#include "uikit/Color.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The style bits that change a font: bold, italic and the fixed pitch.
constexpr int kFontStyleBits = TRIP_BOLD | TRIP_ITALIC | TRIP_FIXED;

// Fonts for a program that has not installed its resource cache (tests,
// tools): the DejaVu faces at the settings' default sizes.
class CDefaultTripFonts : public ITripFontSource {
 public:
  const QFont* GetFont(const QPaintDevice*, int fontId, int style, bool) override {
    std::lock_guard lock(m_mutex);
    // The switch to the fixed font comes before the lookup, so a proportional request with
    // TRIP_FIXED shares the entry of a plain request for the fixed font.
    if (fontId == kTripFontProportional && (style & TRIP_FIXED)) fontId = kTripFontFixed;
    auto& font = m_fonts[{fontId, style & (TRIP_BOLD | TRIP_ITALIC)}];
    if (!font) {
      const bool fixed = fontId == kTripFontFixed;
      font = std::make_unique<QFont>(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
      font->setPointSizeF(fontId == kTripFontTitle ? 12.0 : fontId == kTripFontListInfo ? 8.0 : 10.0);
      font->setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
      font->setBold(style & TRIP_BOLD);
      font->setItalic(style & TRIP_ITALIC);
      // Print and preview lay out with the metrics they draw with.
      font->setHintingPreference(QFont::PreferNoHinting);
    }
    // The pointer stays good while the source lives: fonts are held by pointer, and no entry is
    // removed or replaced.
    return font.get();
  }

 private:
  std::mutex m_mutex;
  std::map<std::pair<int, int>, std::unique_ptr<QFont>> m_fonts;
};

// The sources are not owned here. An empty slot means the built-in fonts, and any index but 1 uses
// slot 0.
ITripFontSource* g_fontSources[2] = {nullptr, nullptr};

CDefaultTripFonts& DefaultFonts() {
  static CDefaultTripFonts fonts;
  return fonts;
}

COLORREF SystemColor(int index, COLORREF fallback) {
  // Tools and tests may run without a GUI application; the fallback colours then stand in for the
  // system's.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? zui::GetSysColor(index) : fallback;
}

bool IsBreakChar(QChar c) { return c == u' ' || c == u'\t' || c == u'-' || c == u'/' || c == u'\\'; }

// The longest prefix of text (at least one character) no wider than space.
qsizetype FittingLength(const QFontMetrics& fm, const QString& text, int space) {
  // Binary search, which relies on a longer prefix being no narrower. Rounding mid up makes low =
  // mid advance even when only two lengths are left. Starting at 1 lets a line take one character
  // even where none fits, so the layout moves on.
  qsizetype low = 1, high = text.size();
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (fm.horizontalAdvance(text.left(mid)) <= space) low = mid;
    else high = mid - 1;
  }
  return low;
}

} // namespace

// Marks with a read position: the layout consumes them from the front.
struct CTripStringFormatter::MarkCursor {
  // A copy of its own, so the layout can add bold to marks without touching the parsed text, and
  // can go back by assigning a saved cursor.
  TripMarks marks;
  std::size_t next = 0;
  bool AtEnd() const { return next >= marks.size(); }
  TripMark& Front() { return marks[next]; }
};

ITripFontSource& TripFontSource(int index) {
  ITripFontSource* source = g_fontSources[index == 1 ? 1 : 0];
  return source ? *source : DefaultFonts();
}

void SetTripFontSource(int index, ITripFontSource* source) { g_fontSources[index == 1 ? 1 : 0] = source; }

// The font source is looked up once, here. Installing another one later does not change the
// pointer this formatter already holds, so the source has to outlive it.
CTripStringFormatter::CTripStringFormatter()
    : m_clrText(SystemColor(zui::COLOR_WINDOWTEXT, RGB(0, 0, 0))),
      m_clrBack(SystemColor(zui::COLOR_WINDOW, RGB(255, 255, 255))),
      m_clrHighlightText(SystemColor(zui::COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255))),
      m_clrHighlight(SystemColor(zui::COLOR_HIGHLIGHT, RGB(0, 120, 215))),
      m_clrButtonText(SystemColor(zui::COLOR_BTNTEXT, RGB(0, 0, 0))),
      m_clrButtonFace(SystemColor(zui::COLOR_BTNFACE, RGB(240, 240, 240))), m_pResourceCache(&TripFontSource(0)) {}

int CTripStringFormatter::ParseMarkup(CString& text, TripMarks& marks) {
  return ParseTripMarkup(text, marks, m_bSemantic, m_Metas);
}

void CTripStringFormatter::SetFontSize(int fontId) {
  if (fontId != kTripFontNone && fontId != m_nFontId) m_nFontId = fontId;
}

const QFont* CTripStringFormatter::FontFor(zui::Dc* dc, int fontId, int style) {
  return m_pResourceCache->GetFont(dc ? dc->device() : nullptr, fontId, style & kFontStyleBits, m_bPrint != 0);
}

const QFont* CTripStringFormatter::GetFont() { return FontFor(nullptr, m_nFontId, 0); }

const QFont* CTripStringFormatter::SelectStyle(zui::Dc* dc, TripLineState& state, int style) {
  // The state keeps the style as given, before TRIP_FIXED is forced in for the font, so later
  // marks are combined with the text's own style bits only.
  state.nStyle = style;
  if (m_nMessageFormat != 5) style |= TRIP_FIXED;
  state.bHighlight = (style & TRIP_HIGHLIGHT) != 0;
  m_pFont = FontFor(dc, m_nFontId, style);
  if (dc) dc->SelectFont(*m_pFont);
  return m_pFont;
}

int CTripStringFormatter::GetLineHeight(zui::Dc* dc) {
  if (!dc) return 10;
  return QFontMetrics(*FontFor(dc, m_nFontId, 0), dc->device()).height();
}

zui::Size CTripStringFormatter::MeasureText(zui::Dc* dc, const QString& text) {
  if (!dc) return {0, 0};
  const QFontMetrics fm(*FontFor(dc, m_nFontId, 0), dc->device());
  return {fm.horizontalAdvance(text), fm.height()};
}

void CTripStringFormatter::GetTextExtent(zui::Size& size, const QString& text, zui::Dc* dc) {
  if (!dc) {
    size = {0, 0};
    return;
  }
  dc->SelectFont(*FontFor(dc, m_nFontId, 0));
  size = dc->GetTextExtent(text);
}

bool CTripStringFormatter::DrawPlainText(zui::Dc* dc, const zui::Rect& rect, const QString& text, UINT format,
                                         int style) {
  if (!dc) return false;
  const QFont previous = dc->SelectFont(*FontFor(dc, m_nFontId, style));
  dc->DrawText(text, rect, format | DT_NOPREFIX);
  dc->SelectFont(previous);
  return true;
}

int CTripStringFormatter::DrawSeparator(zui::Dc* dc, zui::Rect& rect) {
  // Adding 36, half of 72, rounds to the nearest pixel: 228 / 72 gives 3.
  const int height = (2 * 96 + 36) / 72; // 2 points at the screen's 96 dots per inch
  rect.bottom = rect.top + height;
  if (dc) dc->FillSolidRect(rect, m_clrText);
  return height;
}

namespace {
// Highlighted text is bold; a highlight that ends inside text that is bold
// of its own does not end the bold.
void AddBoldToHighlight(TripMarks& marks) {
  bool explicitBold = false;
  for (TripMark& m : marks) {
    // With bold set at 0 and cleared at 9, a highlight from 3 to 6 is left alone. Without that
    // bold, the mark at 3 also sets bold and the one at 6 also clears it. Bold added here does not
    // count as explicit, because a mark is tested before it is changed.
    bool rule = !explicitBold;
    if (m.nClear & TRIP_BOLD) {
      explicitBold = false;
      rule = true;
    } else if (m.nSet & TRIP_BOLD) {
      explicitBold = true;
      rule = false;
    }
    if (!rule) continue;
    if (m.nSet & TRIP_HIGHLIGHT) m.nSet |= TRIP_BOLD;
    if (m.nClear & TRIP_HIGHLIGHT) m.nClear |= TRIP_BOLD;
  }
}
} // namespace

// Takes one line from state and cursor and advances both, so the next call continues there. Needs
// a dc even for measuring. The result is the room left at the right edge, negative when the text
// is wider than the line, except that a measuring call with TDT_CALCWIDTH first moves the right
// edge to the text's end and so gets 0.
int CTripStringFormatter::DrawLine(zui::Dc* dc, TripLineState& state, MarkCursor& cursor, zui::Rect& lineRect,
                                   UINT flags) {
  SelectStyle(dc, state, state.nStyle);
  const bool measureOnly = (flags & DT_CALCRECT) != 0;
  int x = lineRect.left, extent = lineRect.left;
  int emptyRuns = 0, lineChars = 0, extraLines = 0;
  bool lineEnded = false, locate = false;
  const int plainHeight = QFontMetrics(*FontFor(dc, m_nFontId, 0), dc->device()).height();
  while (!lineEnded && !state.Rest().isEmpty() && x < lineRect.right) {
    while (!cursor.AtEnd() && !cursor.Front().nSet && !cursor.Front().nClear && !cursor.Front().nBreaks) ++cursor.next;
    // No line holds more than this: a text without a break is measured a line's worth at a time.
    constexpr qsizetype kLongestRun = 2048;
    qsizetype length = state.Rest().size();
    bool markBounded = false;
    if (!cursor.AtEnd()) {
      // A mark already passed gives 0 and so an empty run, after which it is applied at once. A
      // mark exactly at the end of the text is still taken, together with the last run.
      const qsizetype toMark = std::max<qsizetype>(0, cursor.Front().nPos - state.nConsumed);
      if (toMark <= length) {
        length = toMark;
        markBounded = true;
      }
    }
    QString run = state.Rest().left(std::min(length, kLongestRun)).toString();
    // The run was cut at the limit before reaching the mark: with a mark 3000 characters ahead,
    // 2048 are taken now and the mark waits for a later run.
    if (run.size() < length) markBounded = false;
    const QFontMetrics fm(dc->GetFont(), dc->device());
    const int space = lineRect.right - x;
    if (!(flags & DT_END_ELLIPSIS) && run.size() > 1 && space >= 0 && fm.horizontalAdvance(run) > space) {
      const qsizetype fits = FittingLength(fm, run, space);
      lineEnded = true;
      markBounded = false;
      qsizetype breakAt = -1;
      // The search starts at the first character that does not fit, so a blank there may hang over
      // the edge: in "ab cd" with room for two characters the run becomes "ab ".
      for (qsizetype i = std::min(fits, run.size() - 1); i >= 0; --i)
        if (IsBreakChar(run[i])) {
          breakAt = i;
          break;
        }
      // A break character stays at the end of its line. Without one, a word that follows other
      // text on the line moves down whole, and only a word that starts the line is cut where the
      // room ends.
      if (breakAt > 0) run = run.left(breakAt + 1);
      else if (lineChars > 0) run = breakAt == 0 ? run.left(1) : QString();
      else run = run.left(fits);
    }
    // Tested before the run is consumed, so the sought text must start at a run, not in its
    // middle. With no text to locate, each line counts, and m_rcLocated ends up as the last one
    // laid out.
    if (m_strLocate.isEmpty() || state.Rest().trimmed().startsWith(m_strLocate)) locate = true;
    state.nRestStart += run.size();
    // nConsumed counts from the start of the whole text, as mark positions do, while nRestStart
    // belongs to strText, which begins later when printing resumes.
    state.nConsumed += static_cast<int>(run.size());
    int runWidth = 0;
    if (run.isEmpty()) {
      if (++emptyRuns >= 6) return 0; // the line is abandoned
    } else {
      emptyRuns = 0;
      runWidth = fm.horizontalAdvance(run);
      extent += runWidth;
      // The height comes from the unstyled font, so bold or fixed runs do not change the line
      // spacing.
      m_nLineHeight = std::max(m_nLineHeight, plainHeight);
      lineRect.bottom = lineRect.top + m_nLineHeight;
      if (!measureOnly) {
        zui::Rect rest(x, lineRect.top, lineRect.right, lineRect.bottom);
        UINT drawFlags = (flags | DT_NOPREFIX | DT_SINGLELINE) & ~(DT_CALCRECT | DT_CENTER | DT_VCENTER);
        if ((flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && runWidth > space) lineEnded = true;
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        if (state.bHighlight && !(flags & TDT_NOHIGHLIGHT)) {
          dc->FillSolidRect(zui::Rect(x, lineRect.top, x + std::min(runWidth, std::max(0, space)), lineRect.bottom),
                            m_clrHighlight);
          dc->SetTextColor(m_clrHighlightText);
          dc->DrawText(run, rest, drawFlags);
          dc->SetTextColor(m_clrText);
        } else {
          dc->SetTextColor(m_clrText);
          dc->DrawText(run, rest, drawFlags);
        }
        dc->SetBkMode(oldMode);
      }
      lineChars += static_cast<int>(run.size());
    }
    if (markBounded) {
      const TripMark mark = cursor.Front();
      ++cursor.next;
      if (mark.nBreaks > 0) {
        m_nLineHeight = std::max(m_nLineHeight, plainHeight);
        // Without TDT_MULTIBREAK one break is only a blank's width, and more than one ends the
        // line. With it, three breaks end the line and leave two empty ones: the rectangle becomes
        // three lines high, and nLines grows by 2 so that the caller's limit counts them.
        if (!(flags & TDT_MULTIBREAK)) {
          if (mark.nBreaks == 1) runWidth += fm.horizontalAdvance(QLatin1Char(' '));
          else lineEnded = true;
        } else {
          lineEnded = true;
          extraLines += mark.nBreaks - 1;
          state.nLines += mark.nBreaks - 1;
        }
      }
      x += runWidth;
      if (mark.nBreaks == 1 && !(flags & TDT_MULTIBREAK)) extent = x;
      SelectStyle(dc, state, (state.nStyle | mark.nSet) & ~mark.nClear);
    } else {
      x += runWidth;
    }
  }
  lineRect.bottom = lineRect.top + m_nLineHeight * (1 + extraLines);
  if (locate) m_rcLocated = lineRect;
  if (measureOnly && (flags & TDT_CALCWIDTH)) lineRect.right = extent;
  return lineRect.right - extent;
}

// lineCount changes meaning with m_bPrint. On screen it brings in the lines allowed and returns
// the lines used; in print it brings in the characters still to print and returns those left over.
// True means that the last line was too wide or text remains.
bool CTripStringFormatter::DrawText(zui::Dc* dc, zui::Rect& rect, int& lineCount, const CTripString& text,
                                    UINT flags) {
  if (!dc) {
    lineCount = 0;
    return false;
  }
  const QString full = QString::fromStdU16String(text.GetText().str());
  MarkCursor marks{text.GetMarks(), 0};
  if (flags & TDT_BOLDHIGHLIGHT) AddBoldToHighlight(marks.marks);
  TripLineState drawState;
  if (m_bPrint) {
    // A text of 500 characters with 200 left resumes at 300. A count larger than the text starts
    // at the beginning.
    const int skip = std::max<int>(0, static_cast<int>(full.size()) - lineCount);
    int style = 0;
    while (!marks.AtEnd() && marks.Front().nPos <= skip) {
      // Styles opened in the part already printed carry on, while line breaks up to the resume
      // point are dropped.
      style = (style | marks.Front().nSet) & ~marks.Front().nClear;
      ++marks.next;
    }
    drawState.nStyle = style;
    drawState.nConsumed = skip;
    drawState.strText = full.mid(skip);
  } else {
    drawState.strText = full;
  }
  const QFont previous = dc->GetFont();
  SelectStyle(dc, drawState, drawState.nStyle);
  TripLineState measureState = drawState;
  MarkCursor drawMarks = marks;
  const bool callerMeasures = (flags & DT_CALCRECT) != 0;
  const int allowed = m_bPrint ? INT_MAX : lineCount;
  int y = rect.top, lines = 0, lastFree = 0, lastExtent = rect.right;
  while (lines + measureState.nLines < allowed && !measureState.Rest().isEmpty()) {
    m_nLineHeight = 0;
    const bool lastLine = !m_bPrint && lines + measureState.nLines == allowed - 1;
    zui::Rect measureRect(rect.left, y, rect.right, y);
    UINT measureFlags = (flags | DT_CALCRECT) & ~DT_CENTER;
    // The last line allowed is measured without wrapping, so a rest that is too long shows as
    // negative room and the drawing below adds the ellipsis.
    if (lastLine && !(flags & TDT_CALCWIDTH)) measureFlags |= DT_END_ELLIPSIS;
    lastFree = DrawLine(dc, measureState, marks, measureRect, measureFlags);
    lastExtent = measureRect.right - lastFree;
    ++lines;
    if (!callerMeasures) {
      if (measureRect.bottom > rect.bottom) {
        // The measured line does not fit the height, so measuring goes back to the last line
        // drawn. Otherwise the result could miss the text that is left.
        measureState = drawState;
        marks = drawMarks;
        y = rect.bottom;
        --lines;
        break;
      }
      UINT drawFlags = flags | DT_BOTTOM;
      zui::Rect lineRect(rect.left, y, rect.right, measureRect.bottom);
      if (!m_bPrint && lastLine && lastFree < 0) {
        if (!(flags & TDT_CALCWIDTH)) drawFlags |= DT_END_ELLIPSIS;
      } else if (flags & DT_CENTER) {
        lineRect.left += std::abs(lastFree) / 2;
      }
      // lineCount still holds the caller's value here; it is rewritten only after the loop.
      if ((flags & DT_VCENTER) && lineCount == 1) {
        const int down = (rect.Height() - m_nLineHeight) / 2;
        if (down > 0) lineRect.OffsetRect(0, down);
      }
      const int measuredHeight = m_nLineHeight;
      DrawLine(dc, drawState, drawMarks, lineRect, drawFlags & ~(DT_CENTER | DT_VCENTER));
      m_nLineHeight = measuredHeight;
    }
    y = measureRect.bottom;
  }
  rect.bottom = y;
  if ((flags & TDT_CALCWIDTH) && callerMeasures) rect.right = lastExtent;
  const TripLineState& done = callerMeasures ? measureState : drawState;
  // In print, 420 of 500 characters consumed returns 80, and passing 80 to the next call resumes
  // at 420.
  lineCount = m_bPrint ? static_cast<int>(full.size()) - done.nConsumed : lines + measureState.nLines;
  dc->SelectFont(previous);
  return lastFree < 0 || !measureState.Rest().isEmpty();
}

// nWidth goes in as a width, with 0 or less marking an automatic column, and comes out as a right
// edge counted from 0. Columns that have been through here must get their widths back before
// another call.
bool CTripStringFormatter::CalcTableColumns(const TripRowGroups& rows, std::vector<TripColumn>& columns,
                                            int totalWidth, zui::Dc* dc) {
  if (columns.empty()) return false;
  const std::size_t n = columns.size();
  std::vector<int> maxima(n, 0), sums(n, 0);
  const int dpiX = dc && dc->device() ? dc->device()->logicalDpiX() : 96;
  for (const TripRows& group : rows)
    for (const TripCells& row : group)
      for (std::size_t i = 0; i < row.size() && i < n; ++i) {
        int width = 0;
        if (columns[i].strName == u"Bild") {
          // The picture column's width is given for 96 dots per inch: 50 becomes 100 on a device
          // with 192.
          width = columns[i].nWidth * dpiX / 96;
        } else {
          const bool title = columns[i].strName == u"Titel" || columns[i].strName == u"Termin-Text";
          m_nFontId = title ? kTripFontListInfoTitle : kTripFontListInfo;
          const QString plain = QString::fromStdU16String(row[i].ToPlainText(0).str());
          width = dc ? QFontMetrics(*FontFor(dc, m_nFontId, 0), dc->device()).horizontalAdvance(plain) : 0;
        }
        maxima[i] = std::max(maxima[i], width);
        sums[i] += width;
      }
  const int average = dc ? QFontMetrics(*FontFor(dc, m_nFontId, 0), dc->device()).averageCharWidth() : 0;
  int fixed = 0, autoColumns = 0;
  for (std::size_t k = n; k-- > 0;) {
    // A column whose cells all measure 0 gets no padding and does not count as automatic.
    if (sums[k] == 0) continue;
    maxima[k] += average;
    if (columns[k].nWidth <= 0) ++autoColumns;
    else fixed += maxima[k];
  }
  // Wide fixed columns give way, the widest first, until they leave a fifth.
  while (fixed > (4 * totalWidth) / 5) {
    std::size_t widest = n;
    for (std::size_t k = 0; k < n; ++k)
      if (columns[k].nWidth > 0 && maxima[k] > 1 && (widest == n || maxima[k] > maxima[widest])) widest = k;
    // No fixed column wider than 1 is left to shrink, so the loop has to end even though the limit
    // is still exceeded.
    if (widest == n) break;
    // With a total of 1000 the limit is 800: fixed columns of 600 and 400 become 300 and 400,
    // which makes 700 and ends the loop.
    const int taken = maxima[widest] / 2;
    maxima[widest] -= taken;
    fixed -= taken;
  }
  // Without an auto column that counts, the share goes to nobody.
  const int share = autoColumns > 0 ? (totalWidth - fixed) / autoColumns : 0;
  int edge = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // The old nWidth is read before the edge overwrites it. Widths of 100, 150 and 50 give the
    // edges 100, 250 and 300.
    edge += columns[k].nWidth < 0 ? share : maxima[k];
    columns[k].nWidth = edge;
  }
  return true;
}
