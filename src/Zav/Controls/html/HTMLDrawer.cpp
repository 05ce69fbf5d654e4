/*
 * Parses markup into unplaced runs, breaks those into positioned pieces, and paints and hit-tests
 * the pieces. ParseHtml lets each tag change a running state and stamps that state on the text
 * that follows; forced breaks travel as "\r\n" runs. RunPlacer wraps the runs from the left edge,
 * and Layout then shifts whole lines for alignment. Draw, HitTestLink and SetHoverLink work on the
 * result of the last Layout. The link list points into the run list, so a new Layout invalidates
 * atom pointers that callers still hold.
 */
#include "Controls/html/HTMLDrawer.h"

#include "Controls/html/HTMLColors.h"
#include "uikit/Color.h"

#include <QFontMetrics>

#include <algorithm>
#include <limits>
#include <optional>

namespace html {
namespace {

bool Is(const QString& tag, const char* name) { return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
bool StartsWith(const QString& tag, const char* prefix) { return tag.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }

// A decimal number with blanks or tabs around it; 0 for any other text.
int ParseSizeNumber(QStringView text) {
  while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t')) text = text.mid(1);
  while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

// The formatting in force at the current point of the text. Bold, italic and underline are plain
// flags, so one closing tag ends them however often they were opened. The stack holds whole fonts,
// so closing a font tag also brings back the flags as they were when it opened.
struct ParseState {
  CHTMLFont font;
  std::vector<CHTMLFont> stack;
  int alignment = 0;
  int defaultAlignment = 0;
  bool atLineStart = true;
  QString link;
  QString title;
};

bool AddTextRun(std::vector<std::unique_ptr<CHTMLAtom>>& out, const QString& text, const ParseState& s) {
  if (text.isEmpty()) return false;
  auto run = std::make_unique<CHTMLAtom>();
  // Entities are replaced only after the tags were split off, so "&lt;b&gt;" shows as text and is
  // not taken for a tag.
  run->text = ReplaceEntities(text);
  run->font = s.font;
  run->alignment = s.alignment;
  run->link = s.link;
  run->title = s.title;
  out.push_back(std::move(run));
  return true;
}

void ApplyFontAttributes(ParseState& s, const QString& attributes) {
  for (const auto& [name, value] : ParseTagAttributes(attributes)) {
    if (value.isEmpty()) continue;
    if (Is(name, "face")) {
      s.font.face = value;
    } else if (Is(name, "size")) {
      const int old = s.font.sizeStep;
      // Relative steps saturate: hostile markup must not wrap the step round.
      long long wide;
      // A sign makes the value relative to the step in force: from step 3, "+2" gives 5 and "-1"
      // gives 2, while a bare "2" gives 2.
      if (value.startsWith(u'+')) wide = static_cast<long long>(old) + ParseSizeNumber(QStringView(value).mid(1));
      else if (value.startsWith(u'-')) wide = static_cast<long long>(old) - ParseSizeNumber(QStringView(value).mid(1));
      else wide = ParseSizeNumber(value);
      const int step = static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      // The old step's factor is divided out before the new one is applied; otherwise nested font
      // tags would multiply their factors.
      s.font.pointSize = s.font.pointSize / HtmlSizeFactor(old) * HtmlSizeFactor(step);
      s.font.sizeStep = step;
    } else if (Is(name, "color")) {
      s.font.color = ParseColor(value, s.font.color);
    }
  }
}

// Applies one tag; true when it asks for a line break.
bool ApplyTag(ParseState& s, QString tag) {
  tag = tag.trimmed();
  if (Is(tag, "b") || Is(tag, "strong")) { s.font.bold = true; return false; }
  if (Is(tag, "/b") || Is(tag, "/strong")) { s.font.bold = false; return false; }
  if (Is(tag, "i") || Is(tag, "em")) { s.font.italic = true; return false; }
  if (Is(tag, "/i") || Is(tag, "/em")) { s.font.italic = false; return false; }
  if (Is(tag, "u")) { s.font.underline = true; return false; }
  if (Is(tag, "/u")) { s.font.underline = false; return false; }
  if (Is(tag, "br")) return true;
  if (StartsWith(tag, "p")) {
    // A paragraph breaks the line only if text stands on it, so "</p><p>" gives one break, not
    // two. A br asks for a break regardless, which is how empty lines are made.
    const bool brk = !s.atLineStart;
    // mid(2) skips the tag letter and the blank after it. An unknown align value keeps the current
    // alignment.
    if (tag.size() > 1)
      for (const auto& [name, value] : ParseTagAttributes(tag.mid(2)))
        if (Is(name, "align")) {
          if (Is(value, "left")) s.alignment = 0;
          else if (Is(value, "center")) s.alignment = 1;
          else if (Is(value, "right")) s.alignment = 2;
        }
    return brk;
  }
  if (Is(tag, "/p") || Is(tag, "/center")) {
    s.alignment = s.defaultAlignment;
    return !s.atLineStart;
  }
  if (Is(tag, "center")) {
    s.alignment = 1;
    return !s.atLineStart;
  }
  if (StartsWith(tag, "a") && tag.size() > 1) {
    for (const auto& [name, value] : ParseTagAttributes(tag.mid(2))) {
      if (Is(name, "href")) s.link = value;
      // A title is text like the label's own: its quotes and brackets come as entities.
      else if (Is(name, "title")) s.title = ReplaceEntities(value);
    }
    return false;
  }
  if (StartsWith(tag, "/a")) {
    s.link.clear();
    s.title.clear();
    return false;
  }
  if (StartsWith(tag, "font")) {
    // Beyond the bound the tag still applies, it is just not undone.
    if (s.stack.size() < kHtmlMaxFontDepth) s.stack.push_back(s.font);
    ApplyFontAttributes(s, tag.mid(4));
    return false;
  }
  if (StartsWith(tag, "/font")) {
    // A closing font tag without a saved font changes nothing.
    if (!s.stack.empty()) {
      s.font = s.stack.back();
      s.stack.pop_back();
    }
  }
  return false;
}

} // namespace

QString ReplaceEntities(QString text) {
  // In place: the output never outgrows what was read. An entity that yields
  // "&" is read again, so "&amp;lt;" shows as "<".
  qsizetype read = 0, write = 0;
  const qsizetype size = text.size();
  // data() detaches the string, so the writes below stay in this copy. The searches run on the
  // same buffer, which works because write never passes read and the unread part stays intact.
  QChar* data = text.data();
  while (read < size) {
    const qsizetype amp = text.indexOf(u'&', read);
    const qsizetype semi = amp < 0 ? -1 : text.indexOf(u';', amp + 1);
    // Without a further complete entity, the rest is copied unchanged below.
    if (semi < 0) break;
    // A name holds no "&": an "&" before the next one is the character itself
    // (so "A&amp;B&quot;" shows A&B" and loses nothing).
    if (const qsizetype next = text.indexOf(u'&', amp + 1); next >= 0 && next < semi) {
      while (read < next) data[write++] = data[read++];
      continue;
    }
    while (read < amp) data[write++] = data[read++];
    const QStringView name = QStringView(text).mid(amp + 1, semi - amp - 1);
    if (name.compare(u"amp", Qt::CaseInsensitive) == 0) {
      // The "&" overwrites the semicolon and reading resumes on it. In "&amp;lt;" it lands at
      // index 4, where "&lt;" is then found as an entity.
      data[semi] = u'&';
      read = semi;
      continue;
    }
    if (name.compare(u"quot", Qt::CaseInsensitive) == 0) data[write++] = u'"';
    else if (name.compare(u"lt", Qt::CaseInsensitive) == 0) data[write++] = u'<';
    else if (name.compare(u"gt", Qt::CaseInsensitive) == 0) data[write++] = u'>';
    read = semi + 1;
  }
  while (read < size) data[write++] = data[read++];
  text.truncate(write);
  return text;
}

// Pairs keep their order and duplicates stay, so in callers that assign one by one the last wins.
// For face="Arial" size=+1 the first pass yields face and Arial and leaves the text after the
// closing quote; the second yields size and +1 and leaves nothing. Text after the last pair that
// has no "=" is dropped.
std::vector<std::pair<QString, QString>> ParseTagAttributes(QString text) {
  std::vector<std::pair<QString, QString>> out;
  qsizetype eq;
  while ((eq = text.indexOf(u'=')) >= 0) {
    QString name = text.left(eq).trimmed();
    QString rest = text.mid(eq + 1);
    qsizetype lead = 0;
    while (lead < rest.size() && rest[lead] == u' ') ++lead;
    rest = rest.mid(lead);
    QString value;
    if (rest.startsWith(u'"')) {
      const qsizetype close = rest.indexOf(u'"', 1);
      if (close < 0) {
        // An unclosed quote ends the attributes (the text would never shrink).
        out.emplace_back(std::move(name), QString());
        break;
      }
      value = rest.mid(1, close - 1);
      text = rest.mid(close + 1);
    } else {
      const qsizetype blank = rest.indexOf(u' ');
      value = blank < 0 ? rest : rest.left(blank);
      text = blank < 0 ? QString() : rest.mid(blank + 1);
    }
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

// A known name is first turned into its "#" form. Short values are filled with zeros on the left,
// so "#ff" becomes "0000ff", which is pure blue; digits past the sixth are ignored and a character
// that is no hex digit counts as 0.
COLORREF ParseColor(const QString& given, COLORREF current) {
  QString value = given;
  if (const QString named = HtmlColorValue(value); !named.isEmpty()) value = named;
  if (!value.startsWith(u'#')) return current;
  QString digits = value.mid(1);
  if (digits.size() < 6) digits = QString(6 - digits.size(), u'0') + digits;
  auto hex = [](QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return 0;
  };
  auto byte = [&](int i) { return hex(digits[i]) * 16 + hex(digits[i + 1]); };
  return RGB(byte(0), byte(2), byte(4));
}

std::vector<std::unique_ptr<CHTMLAtom>> ParseHtml(const QString& source, const CHTMLFont& baseFont, int defaultAlignment) {
  std::vector<std::unique_ptr<CHTMLAtom>> out;
  ParseState s;
  s.font = baseFont;
  s.alignment = s.defaultAlignment = defaultAlignment;
  const QString text = source.left(kHtmlMaxTextLength);
  qsizetype pos = 0;
  for (;;) {
    const qsizetype open = text.indexOf(u'<', pos);
    if (open < 0) break;
    const qsizetype close = text.indexOf(u'>', open + 1);
    // A "<" that is never closed ends the scan, and the rest, including the "<", is shown as text.
    if (close < 0) break;
    // The text before the tag must be stored first: it belongs to the old state, and the tag's own
    // break decision depends on whether the line already holds text.
    if (AddTextRun(out, text.mid(pos, open - pos), s)) s.atLineStart = false;
    const bool lineBreak = ApplyTag(s, text.mid(open + 1, close - open - 1));
    pos = close + 1;
    if (lineBreak) {
      AddTextRun(out, QStringLiteral("\r\n"), s);
      s.atLineStart = true;
    }
  }
  AddTextRun(out, text.mid(pos), s);
  return out;
}

} // namespace html

namespace {

// Places runs line by line as the label's layout rules say.
class RunPlacer {
 public:
  RunPlacer(zui::Dc& dc, const zui::Rect& rect, std::vector<std::unique_ptr<CHTMLAtom>>& out, std::vector<CHTMLAtom*>& links)
      : m_dc(dc), m_rect(rect), m_out(out), m_links(links), m_x(rect.left), m_y(rect.top) {}

  // Splits the run at "\r\n", whether from a tag or from the source text itself. For a pure break
  // run the text before it is empty, so just EndLine acts and the loop stops at the end of the
  // text.
  void Place(const CHTMLAtom& run) {
    m_font = run.font.CreateFont(m_dc.device());
    m_metrics.emplace(m_font, m_dc.device());
    const QString& text = run.text;
    qsizetype from = 0;
    for (;;) {
      const qsizetype crlf = text.indexOf(QLatin1String("\r\n"), from);
      if (crlf < 0) {
        PlaceText(run, text.mid(from));
        break;
      }
      PlaceText(run, text.mid(from, crlf - from));
      EndLine();
      from = crlf + 2;
      if (from >= text.size()) break;
    }
  }

  // Must follow the last Place: the final line gets no EndLine, so its runs would otherwise miss
  // their vertical alignment.
  void Finish() { AlignLine(); }

 private:
  int Width(const QString& text, qsizetype length) const {
    return m_metrics->horizontalAdvance(QStringView(text).left(length).toString());
  }

  // The lengths the line-full rule tries, longest first: trailing letters
  // and digits go as one word, any other character alone. Letters beyond
  // ASCII count too, or a German word would break at its umlaut.
  static std::vector<qsizetype> Candidates(const QString& text) {
    // For "ab, cd" the lengths are 6, 4, 3, 2 and 0: before "cd", before the blank, before the
    // comma, then nothing.
    std::vector<qsizetype> lengths;
    qsizetype n = text.size();
    while (n > 0) {
      lengths.push_back(n);
      if (IsLetter(text[n - 1])) {
        while (n > 0 && IsLetter(text[n - 1])) --n;
      } else {
        --n;
      }
    }
    lengths.push_back(0);
    return lengths;
  }
  static bool IsLetter(QChar c) { return c.isLetterOrNumber(); }

  void PlaceText(const CHTMLAtom& run, QString remaining) {
    while (!remaining.isEmpty()) {
      qsizetype length = remaining.size();
      bool full = false;
      // Text that would just touch the right edge already counts as too wide here, while the
      // fallback for an empty line lets it touch.
      if (m_x + Width(remaining, length) >= m_rect.right) {
        full = true;
        // Widths grow with the length, so the first candidate that fits is
        // found by bisection over the candidates.
        const std::vector<qsizetype> lengths = Candidates(remaining);
        // Entry 0 is the whole text, which was just found too wide, so the search starts at 1.
        std::size_t lo = 1, hi = lengths.size() - 1; // lengths.back() == 0 always fits
        while (lo < hi) {
          const std::size_t mid = (lo + hi) / 2;
          if (m_x + Width(remaining, lengths[mid]) < m_rect.right) hi = mid;
          else lo = mid + 1;
        }
        length = lengths[lo];
      }
      if (length == 0 && m_lineRuns == 0) {
        // Nothing fits on an empty line: the longest prefix that does, at least one character.
        qsizetype lo = 1, hi = remaining.size();
        while (lo < hi) {
          const qsizetype mid = (lo + hi + 1) / 2;
          if (m_x + Width(remaining, mid) <= m_rect.right) lo = mid;
          else hi = mid - 1;
        }
        length = lo;
      }
      // Length 0 means the line already holds runs and no further word fits. Nothing is placed,
      // the line is ended below, and the same text is tried again on the new one. There at least
      // one character is taken, so the loop ends even in a very narrow rectangle.
      if (length > 0) {
        const QString piece = remaining.left(length);
        const int cx = m_metrics->horizontalAdvance(piece);
        const int cy = m_metrics->height();
        auto placed = std::make_unique<CHTMLAtom>();
        placed->text = piece;
        placed->rect = zui::Rect(m_x, m_y, m_x + cx, m_y + cy);
        placed->height = m_metrics->ascent() + m_metrics->descent();
        placed->line = m_line;
        placed->font = run.font;
        placed->alignment = run.alignment;
        placed->link = run.link;
        placed->title = run.title;
        // The raw pointer survives the move into m_out, since only ownership moves and the atom
        // stays where it is.
        if (!placed->link.isEmpty() || !placed->title.isEmpty()) m_links.push_back(placed.get());
        m_out.push_back(std::move(placed));
        ++m_lineRuns;
        m_x += cx;
        remaining.remove(0, length);
        if (m_metrics->ascent() > m_lineHeight) m_lineHeight = cy;
      }
      if (full) {
        EndLine();
        // Blanks at the wrap point are dropped so that the next line does not start indented.
        qsizetype lead = 0;
        while (lead < remaining.size() && remaining[lead].isSpace()) ++lead;
        remaining.remove(0, lead);
      }
    }
  }

  void AlignLine() {
    for (std::size_t i = m_lineStart; i < m_out.size(); ++i) {
      CHTMLAtom& a = *m_out[i];
      if (a.height != m_lineHeight) a.rect.OffsetRect(0, m_lineHeight - a.height);
    }
  }

  void EndLine() {
    // Comes first because it moves rectangles, and the next line's top is taken from their
    // bottoms.
    AlignLine();
    m_lineHeight = 0;
    if (m_lineRuns == 0) {
      // An empty line only takes the room of a blank; it draws nothing. It
      // keeps its own line number so it never joins the line before it.
      auto blank = std::make_unique<CHTMLAtom>();
      blank->text = QStringLiteral(" ");
      const int h = m_metrics ? m_metrics->height() : 0;
      blank->rect = zui::Rect(0, m_y, m_metrics ? m_metrics->horizontalAdvance(u' ') : 0, m_y + h);
      blank->height = h;
      blank->line = m_line;
      m_y = blank->rect.bottom + 1;
      m_out.push_back(std::move(blank));
    } else {
      int bottom = m_y;
      for (std::size_t i = m_lineStart; i < m_out.size(); ++i) bottom = std::max(bottom, m_out[i]->rect.bottom);
      // One pixel separates the lines: a line whose lowest run ends at 16 puts the next one at 17.
      m_y = bottom + 1;
    }
    m_x = m_rect.left;
    m_lineStart = m_out.size();
    m_lineRuns = 0;
    ++m_line;
  }

  zui::Dc& m_dc;
  zui::Rect m_rect;
  std::vector<std::unique_ptr<CHTMLAtom>>& m_out;
  std::vector<CHTMLAtom*>& m_links;
  int m_x, m_y;
  int m_line = 0;
  int m_lineHeight = 0;
  // Index in m_out of the current line's first run; AlignLine and EndLine work from here to the
  // end.
  std::size_t m_lineStart = 0;
  // Pieces placed on the current line. Zero makes EndLine add a blank and lets PlaceText split
  // inside a word.
  int m_lineRuns = 0;
  QFont m_font;
  std::optional<QFontMetrics> m_metrics;
};

} // namespace

int CHTMLDrawer::Layout(zui::Dc& dc, const QString& text, const CHTMLFont& baseFont, const zui::Rect& rect,
                        int horizontalAlignment, int verticalAlignment) {
  // Both lists are emptied together, as m_links does not own what it points to.
  m_runs.clear();
  m_links.clear();
  std::vector<std::unique_ptr<CHTMLAtom>> input = html::ParseHtml(text, baseFont, horizontalAlignment);
  if (input.empty()) return 0;
  RunPlacer placer(dc, rect, m_runs, m_links);
  for (const auto& run : input) placer.Place(*run);
  placer.Finish();

  int bottom = 0;
  for (const auto& run : m_runs) bottom = std::max(bottom, run->rect.bottom);
  const int h = rect.bottom - rect.top;
  int dy = 0;
  // In a rectangle from 0 to 100, text ending at 40 moves down 30 when centred and 60 at the
  // bottom. Text ending at 120 stays at the top when centred, but bottom alignment moves it up by
  // 20 so that its end stays in view.
  if (verticalAlignment == 0) dy = bottom < h ? (h - bottom) / 2 : 0;
  else if (verticalAlignment == 8) dy = h - bottom;

  for (std::size_t i = 0; i < m_runs.size();) {
    std::size_t end = i;
    while (end < m_runs.size() && m_runs[end]->line == m_runs[i]->line) ++end;
    const int r = m_runs[end - 1]->rect.right;
    // The first run decides for the whole line, and the last run's right edge gives the line's
    // extent. With rect from 0 to 200 and a line ending at 120, centring shifts it by 40 and right
    // alignment by 79, leaving one pixel free.
    const int alignment = m_runs[i]->alignment;
    const int dx = alignment == 0 ? 0 : alignment == 1 ? (rect.right - r) / 2 : rect.right - r - 1;
    for (std::size_t k = i; k < end; ++k) m_runs[k]->rect.OffsetRect(dx, dy);
    i = end;
  }
  return dy + bottom;
}

void CHTMLDrawer::Draw(zui::Dc& dc, COLORREF hoverColour, COLORREF linkColour, bool linkUnderline, bool hoverUnderline,
                       int focusIndex, zui::Rect* firstRunRect) const {
  // An index outside the link list, such as -1, means no focus rectangle.
  const CHTMLAtom* focused =
      focusIndex >= 0 && focusIndex < static_cast<int>(m_links.size()) ? m_links[focusIndex] : nullptr;
  QPainter& painter = dc.painter();
  const QFont savedFont = dc.GetFont();
  const COLORREF savedColour = dc.GetTextColor();
  const int savedMode = dc.SetBkMode(TRANSPARENT);
  zui::Rect focusRect;
  bool first = true;
  for (const auto& run : m_runs) {
    CHTMLFont font = run->font;
    // Hover wins over the link colours. An atom with just a title can be hovered too, but
    // otherwise keeps its own font and colour.
    if (run->hovered) {
      font.color = hoverColour;
      font.underline = hoverUnderline;
    } else if (!run->link.isEmpty()) {
      font.color = linkColour;
      font.underline = linkUnderline;
    }
    const QFont qfont = font.CreateFont(dc.device());
    // Noted before blank runs are skipped, so a focused run of blanks still gets its rectangle.
    // firstRunRect stays untouched if there are no runs.
    if (run.get() == focused) focusRect = run->rect;
    if (first && firstRunRect) *firstRunRect = run->rect;
    first = false;
    // Leading and trailing blanks are not drawn (no underline under them),
    // but the leading ones keep their room so words do not run together.
    qsizetype lead = 0, end = run->text.size();
    while (lead < end && run->text[lead].isSpace()) ++lead;
    while (end > lead && run->text[end - 1].isSpace()) --end;
    if (lead == end) continue;
    const QFontMetrics metrics(qfont, dc.device());
    const int x = run->rect.left + (lead ? metrics.horizontalAdvance(run->text.left(lead)) : 0);
    painter.setFont(qfont);
    painter.setPen(zui::toQColor(font.color));
    // drawText wants the baseline, hence the ascent added to the top.
    painter.drawText(QPoint(x, run->rect.top + metrics.ascent()), run->text.mid(lead, end - lead));
  }
  dc.SelectFont(savedFont);
  dc.SetTextColor(savedColour);
  dc.SetBkMode(savedMode);
  // Drawn after the loop so that no later run paints over it.
  if (focused && !focusRect.IsRectEmpty()) {
    focusRect.left -= 1;
    focusRect.right += 1;
    dc.DrawFocusRect(focusRect);
  }
}

// A link wrapped over several lines is several atoms, and the hit is just the piece under the
// point. On a miss run becomes null, which SetHoverLink takes as no hover.
bool CHTMLDrawer::HitTestLink(zui::Point point, CHTMLAtom*& run) const {
  for (CHTMLAtom* link : m_links)
    if (link->rect.PtInRect(point)) {
      run = link;
      return true;
    }
  run = nullptr;
  return false;
}

bool CHTMLDrawer::SetHoverLink(const CHTMLAtom* run, zui::Rect& rect) {
  bool changed = false;
  for (CHTMLAtom* link : m_links) {
    const bool hovered = link == run;
    if (link->hovered == hovered) continue;
    link->hovered = hovered;
    // rect is added to, not reset, so the caller decides what it starts with. Moving from one link
    // to another adds both rectangles; repeating the same link adds nothing and returns false.
    rect.UnionRect(rect, link->rect);
    changed = true;
  }
  return changed;
}

bool CHTMLDrawer::IsLink(const CHTMLAtom* run) const {
  // Compares addresses without reading the atom, so null gives false.
  return std::find(m_links.begin(), m_links.end(), run) != m_links.end();
}
