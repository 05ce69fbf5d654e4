/*
 * Turns a text into lines with one class each and writes them back with markers around each run of
 * table lines. Split fills m_Lines and m_Classes and notes in m_NoMarkers whether the text marks
 * tables itself; only if it does not may Detect look for columns. Detect starts GrowBlock at gaps
 * of two equal frame characters, and MarkHeadAndTail then corrects the classes. BuildOutput asks
 * Joins which breaks to drop. m_Lines and m_Classes must stay equally long throughout.
 */
#include "middleware/common/TableParser.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr std::u16string_view kFrameCharacters = u" *+,-./:;=\\_|";

bool IsFrame(char16_t c) { return kFrameCharacters.find(c) != std::u16string_view::npos; }

// True for an empty line too: Detect rules that out itself, while Joins relies on it to keep the
// break after an empty line.
bool AllFrame(const CString& line) {
  return std::all_of(line.str().begin(), line.str().end(), IsFrame);
}

bool StartsWith(const CString& text, const CString& prefix) {
  return !prefix.IsEmpty() && text.str().starts_with(prefix.str());
}

bool EndsWith(const CString& text, const CString& suffix) {
  return !suffix.IsEmpty() && text.str().ends_with(suffix.str());
}

// Frame characters at and left of column, then right of it; at most 4.
int FrameAround(const CString& line, int column) {
  // For "ab   cd" at column 2 the left scan counts 1 and the right one 2, so 3; a result of 4
  // means four or more.
  int count = 0;
  for (int i = column; i >= 0 && count < 4 && IsFrame(line[i]); --i) ++count;
  for (int i = column + 1; i < line.GetLength() && count < 4 && IsFrame(line[i]); ++i) ++count;
  return count;
}

// A closing line of a block that only looks like part of the table: an indent
// of 2 to 6 frame characters and no run of three frame characters after it.
bool IsIndentedText(const CString& line) {
  int indent = 0;
  while (indent < line.GetLength() && IsFrame(line[indent])) ++indent;
  if (indent < 2 || indent > 6 || indent == line.GetLength()) return false;
  int run = 0;
  for (int i = indent; i < line.GetLength(); ++i) {
    run = IsFrame(line[i]) ? run + 1 : 0;
    if (run >= 3) return false;
  }
  return true;
}

} // namespace

CTableParser::CTableParser(CString& text) {
  if (!text.IsEmpty()) Parse(text, true);
}

CTableParser::CTableParser(const CString& text, CString& out, const CString& tableStart, const CString& tableEnd) {
  // Split looks for the line break and the markers, so all must be set before it runs.
  m_LineBreak = u"\n";
  m_TableStart = tableStart;
  m_TableEnd = tableEnd;
  m_Join = false;
  Split(text);
  if (m_NoMarkers && m_Lines.size() > 5) Detect();
  BuildOutput(out, m_TableStart, m_TableEnd, m_LineBreak);
}

CTableParser::CTableParser(const std::string& inputPath, const std::string& outputPath) {
  CString text;
  if (std::FILE* in = std::fopen(inputPath.c_str(), "rb")) {
    // Read as the system's 8-bit text, a line (or 99 characters of it) at a time.
    char buffer[100];
    while (std::fgets(buffer, sizeof buffer, in)) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (!text.IsEmpty()) text += u'\n';
      text += CString(zav::Cp1252ToUtf16(line));
    }
    std::fclose(in);
  }
  Split(text);
  if (m_NoMarkers && m_Lines.size() >= 6) Detect();
  std::FILE* out = std::fopen(OutputPath(inputPath, outputPath).c_str(), "wb");
  if (!out) return;
  // An input that could not be opened leaves one empty line here, so the output is still written.
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    const std::string line = (m_Classes[i] == kTable ? std::string(" [*TABLE*] ") : std::string()) +
                             zav::Utf16ToCp1252(m_Lines[i].str()) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fclose(out);
}

std::string CTableParser::OutputPath(const std::string& input, const std::string& output) {
  return !output.empty() && output != input ? output : input + ".output";
}

void CTableParser::Parse(CString& text, bool detect) {
  if (text.IsEmpty()) return;
  Split(text);
  if (m_NoMarkers && detect && m_Lines.size() >= 6) Detect();
  CString out;
  BuildOutput(out, m_TableStart, m_TableEnd, m_LineBreak);
  text = out;
}

int CTableParser::SetHeadCount(int count) { return std::exchange(m_HeadCount, count < 0 ? 3 : count); }
int CTableParser::SetTailCount(int count) { return std::exchange(m_TailCount, count < 0 ? 3 : count); }
CString CTableParser::SetTableStartMarker(const CString& marker) { return std::exchange(m_TableStart, marker); }
CString CTableParser::SetTableEndMarker(const CString& marker) { return std::exchange(m_TableEnd, marker); }

// --- splitting ---------------------------------------------------------------------------

void CTableParser::Split(const CString& text) {
  m_Lines.clear();
  m_Classes.clear();
  m_Grid.clear();
  m_NoMarkers = true;
  m_TildeMarked = false;
  const std::u16string& s = text.str();
  const std::u16string& mark = m_LineBreak.str();
  std::size_t start = 0;
  for (;;) {
    const std::size_t atMark = mark.empty() ? std::u16string::npos : s.find(mark, start);
    const std::size_t atFeed = s.find(u'\n', start);
    // npos is the largest value, so min gives the nearer break, or npos when none is left. "a\n"
    // thus yields "a" and an empty line.
    const std::size_t end = std::min(atMark, atFeed);
    m_Lines.push_back(CString(std::u16string_view(s).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start)));
    if (end == std::u16string::npos) break;
    start = end + (end == atMark ? mark.size() : 1);
  }
  bool inTable = false;
  for (const CString& line : m_Lines) {
    // A start line is itself kTable, an end line kOrdinary, and "~" is both in turn: "~", "a",
    // "~", "b" gives kTable, kTable, kOrdinary, kOrdinary. A table left open runs to the end.
    if (StartsWith(line, m_TableStart) || (!inTable && line == u"~")) {
      m_NoMarkers = false;
      m_TildeMarked = m_TildeMarked || line == u"~";
      inTable = true;
    } else if (StartsWith(line, m_TableEnd) || (inTable && line == u"~")) {
      m_NoMarkers = false;
      inTable = false;
      m_Classes.push_back(kOrdinary);
      continue;
    }
    m_Classes.push_back(inTable ? kTable : kOrdinary);
  }
}

// --- detection -----------------------------------------------------------------------------

void CTableParser::Detect() {
  if (!m_Lines.empty() && m_Lines.back().IsEmpty()) {
    m_Lines.pop_back();
    m_Classes.pop_back();
  }
  m_Grid.assign(m_Lines.size(), {});
  m_Tried.assign(m_Lines.size(), {});
  for (std::size_t i = 0; i < m_Lines.size(); ++i)
    if (!m_Lines[i].IsEmpty() && AllFrame(m_Lines[i])) m_Classes[i] = kRule;
  std::optional<std::size_t> previousEnd;
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    if (m_Classes[i] == kRule) continue;
    const CString& line = m_Lines[i];
    // A column starts where a non-frame character is followed by two equal frame characters and at
    // least one more character: "ab  cd" starts one at 2, "ab  " none. The kColumns limit keeps
    // the index inside the grid.
    for (int c = 1; c + 2 < line.GetLength() && c < kColumns; ++c) {
      if (IsFrame(line[c - 1]) || !IsFrame(line[c]) || line[c] != line[c + 1] || m_Grid[i][c] != 0 || m_Tried[i][c])
        continue;
      GrowBlock(i, c, previousEnd);
    }
  }
  MarkHeadAndTail();
}

void CTableParser::GrowBlock(std::size_t line, int column, std::optional<std::size_t>& previousEnd) {
  // The block is the run of lines around the start with this character in the column. Upwards an
  // empty line or a mismatch ends it; downwards empty lines and lines too short to reach the
  // column are tolerated.
  const char16_t ch = m_Lines[line][column];
  auto has = [&](std::size_t j) { return m_Lines[j].GetLength() > column && m_Lines[j][column] == ch; };
  std::size_t top = line;
  while (top > 1 && !m_Lines[top - 1].IsEmpty() && has(top - 1)) --top;
  std::size_t bottom = line;
  int empties = 0;
  bool previousMatched = true;
  int largest = 0;
  for (std::size_t j = top; j <= line; ++j) largest = std::max(largest, FrameAround(m_Lines[j], column));
  for (std::size_t j = line + 1; j < m_Lines.size(); ++j) {
    if (m_Classes[j] == kTable) break;
    const CString& next = m_Lines[j];
    if (next.IsEmpty()) {
      // After the third empty line nothing more is taken in, and empty lines at the end are given
      // back below, so a finished block holds at most two.
      if (empties >= 3 && !previousMatched) break;
      ++empties;
      previousMatched = false;
      bottom = j;
      continue;
    }
    if (empties >= 3) break;
    if (next.GetLength() <= column) {
      previousMatched = false;
      bottom = j;
      continue;
    }
    if (next[column] != ch) break;
    // A later start in this column would grow the same block again: long
    // texts must not cost the square of their length.
    m_Tried[j][column] = true;
    largest = std::max(largest, FrameAround(next, column));
    previousMatched = true;
    bottom = j;
  }
  while (bottom > line && m_Lines[bottom].IsEmpty()) {
    --bottom;
    --empties;
  }
  // Gives back a closing line that looks like the indented first line of a paragraph, recognised
  // by a next line that starts without a frame character.
  if (bottom > line && IsIndentedText(m_Lines[bottom]) && bottom + 1 < m_Lines.size() &&
      !m_Lines[bottom + 1].IsEmpty() && !IsFrame(m_Lines[bottom + 1][0]))
    --bottom;
  const int length = static_cast<int>(bottom - top + 1);
  // Needs at least four non-empty lines and a wide enough gap in some row: four rows with a gap of
  // four pass, while a widest gap of three needs a block of six lines and one of two never passes.
  if (length - empties <= 3 || !(largest == 4 || (largest == 3 && length > 5)) || 2 * empties - 1 >= length) return;
  for (std::size_t j = top; j <= bottom; ++j) {
    m_Grid[j][column] = static_cast<std::uint16_t>(length);
    m_Classes[j] = kTable;
  }
  // A gap of at most two lines between two tables belongs to them.
  if (previousEnd && top > *previousEnd && top - *previousEnd <= 3)
    for (std::size_t j = *previousEnd + 1; j < top; ++j) m_Classes[j] = kTable;
  previousEnd = bottom;
}

void CTableParser::MarkHeadAndTail() {
  const std::size_t count = m_Lines.size();
  // With the default 3 and 3, a text of six lines is excluded whole; seven is the least in which a
  // table can survive.
  if (static_cast<std::size_t>(m_HeadCount + m_TailCount) >= count) {
    std::fill(m_Classes.begin(), m_Classes.end(), kExcluded);
    return;
  }
  std::size_t head = std::min<std::size_t>(m_HeadCount, count);
  while (head < count && m_Lines[head].IsEmpty()) ++head;
  std::fill(m_Classes.begin(), m_Classes.begin() + static_cast<std::ptrdiff_t>(head), kExcluded);
  // A single table line right after the head is no table. This runs before rule lines join their
  // neighbours, so a rule below does not save it.
  if (head + 1 < count && m_Classes[head] == kTable && m_Classes[head + 1] != kTable) m_Classes[head] = kOrdinary;
  // Going forward, a whole series of rule lines below a table joins it (1, 4, 4 becomes 1, 1, 1),
  // but above it only the nearest does (4, 4, 1 becomes 4, 1, 1).
  for (std::size_t i = 0; i < count; ++i)
    if (m_Classes[i] == kRule && ((i > 0 && m_Classes[i - 1] == kTable) || (i + 1 < count && m_Classes[i + 1] == kTable)))
      m_Classes[i] = kTable;
  // A closing block such as a signature.
  if (count >= 3 && !m_Lines[count - 3].IsEmpty() && m_Lines[count - 2].IsEmpty() && !m_Lines[count - 1].IsEmpty()) {
    std::size_t from = count - std::min<std::size_t>(m_TailCount, count);
    while (from > 0 && m_Lines[from - 1].IsEmpty()) --from;
    std::fill(m_Classes.begin() + static_cast<std::ptrdiff_t>(from), m_Classes.end(), kExcluded);
  }
}

// --- output ----------------------------------------------------------------------------------

bool CTableParser::Joins(std::size_t line) const {
  if (!m_Join || line < 3 || line + 1 >= m_Lines.size() || m_Classes[line] == kTable) return false;
  const CString& text = m_Lines[line];
  const CString& next = m_Lines[line + 1];
  if (AllFrame(text) || next.IsEmpty() || IsFrame(next[0]) || m_Classes[line + 1] == kTable) return false;
  if (StartsWith(next, m_KeepBreak)) return false;
  const int word = next.FindOneOf(kFrameCharacters);
  // Joins only where the next line's first word would have brought this line to 59 characters or
  // more, the sign of a wrapped line: 55 and "Berlin" make 61 and join, 50 and "Berlin" make 56
  // and do not.
  return text.GetLength() + (word < 0 ? next.GetLength() : word) >= 59;
}

void CTableParser::BuildOutput(CString& out, const CString& tableStart, const CString& tableEnd,
                               const CString& separator) const {
  out.Empty();
  // Lines marked by "~" already carry their marks, so none is added when the wanted markers
  // contain "~" as well.
  const bool quiet = m_TildeMarked && tableStart.Find(u'~') >= 0 && tableEnd.Find(u'~') >= 0;
  bool inRun = false;
  auto marker = [&](const CString& mark, const CString& line) {
    if (!quiet && !EndsWith(out, mark) && !StartsWith(line, mark)) out += mark;
  };
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    const bool table = m_Classes[i] == kTable;
    if (table && !inRun) marker(tableStart, m_Lines[i]);
    if (!table && inRun && i > 0) marker(tableEnd, m_Lines[i]);
    inRun = table;
    out += m_Lines[i];
    if (!Joins(i)) {
      out += separator;
    } else {
      const CString& line = m_Lines[i];
      const int n = line.GetLength();
      // A divided word is joined without a blank.
      if (!(n >= 2 && line[n - 1] == u'-' && line[n - 2] != u' ')) out += u' ';
    }
  }
  if (inRun) marker(tableEnd, CString());
  const int n = out.GetLength();
  if (!(separator.GetLength() == 1 && n >= 3 && out[n - 3] == separator[0])) out += separator;
}

void CTableParser::GridDump(CString& out) const {
  out.Empty();
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    for (int c = 0; c < kColumns; ++c) {
      // The grid is empty when Detect did not run, and the plain characters show. A cell of a
      // 12-line block shows as 2.
      const std::uint16_t cell = i < m_Grid.size() ? m_Grid[i][c] : 0;
      if (cell) out += static_cast<char16_t>(u'0' + cell % 10);
      else out += c < m_Lines[i].GetLength() ? m_Lines[i][c] : u' ';
    }
    out += u'\n';
  }
}
