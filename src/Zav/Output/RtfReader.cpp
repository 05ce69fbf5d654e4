/*
 * Turns RTF bytes into blocks in one forward pass, with formatting and destination held on a stack
 * of groups. Run reads byte by byte: braces push and pop a group, a backslash leads through
 * ControlWord to Apply or ControlSymbol, and other bytes go to Text, which puts the character
 * where the top group's destination says. AppendText gathers runs in m_paragraph, and
 * FlushParagraph moves that into the document or the open cell. State outside the stack, such as
 * m_inTable or m_pageBreak, carries on across braces.
 */
#include "Output/RtfReader.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

enum class Destination { Text, Skip, FontTable, ColourTable, FieldInstruction, BookmarkStart };

struct CharState {
  bool bold = false, italic = false, underline = false, dotted = false;
  int halfPoints = 24, font = 0, colour = 0, highlight = 0;
};

struct Group {
  CharState chars;
  Destination destination = Destination::Text;
  int unicodeSkip = 1;
  std::u16string link;
  bool field = false; // the group that opened a field
};

// The target of a field instruction: HYPERLINK "x" (outside) or HYPERLINK \l "x" (a bookmark).
std::u16string LinkTarget(const std::u16string& instruction) {
  // Example: HYPERLINK \l "kap1" gives #kap1, without \l just kap1. No keyword or no opening quote
  // gives an empty target, which leaves the field's result unlinked; a missing closing quote takes
  // the rest.
  const std::size_t keyword = instruction.find(u"HYPERLINK");
  if (keyword == std::u16string::npos) return {};
  const bool local = instruction.find(u"\\l", keyword) != std::u16string::npos;
  const std::size_t open = instruction.find(u'"', keyword);
  if (open == std::u16string::npos) return {};
  const std::size_t close = instruction.find(u'"', open + 1);
  const std::u16string target = instruction.substr(open + 1, close == std::u16string::npos ? std::u16string::npos
                                                                                             : close - open - 1);
  return local ? u"#" + target : target;
}

class RtfParser {
 public:
  explicit RtfParser(std::string_view input) : m_in(input) {}

  RtfDocument Run() {
    // A base group below the outermost brace: Top() is valid even for input without braces, and a
    // stack of one means the outer group has closed.
    m_groups.push_back({});
    while (m_pos < m_in.size()) {
      const char c = m_in[m_pos++];
      if (c == '{') {
        Group inner = m_groups.back();
        // Only the group that opened a field may pop m_fields: with the flag inherited, the end of
        // the fldinst group would drop the instruction before fldrslt reads it.
        inner.field = false;
        m_groups.push_back(inner);
      } else if (c == '}') {
        CloseGroup();
        // The first outermost group to close ends the reading; bytes after it are ignored. A stray
        // '}' before that closes nothing and leaves m_opened false.
        if (m_groups.size() == 1 && m_opened) {
          m_doc.complete = true;
          break;
        }
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        // line ends of the file carry nothing
      } else {
        Text(static_cast<unsigned char>(c));
      }
    }
    FlushParagraph(false);
    return std::move(m_doc);
  }

 private:
  Group& Top() { return m_groups.back(); }

  void CloseGroup() {
    if (m_groups.size() <= 1) return;
    const Group closing = m_groups.back();
    m_groups.pop_back();
    // Text gathers the name character by character, so it is complete only here; it goes to the
    // paragraph being built.
    if (closing.destination == Destination::BookmarkStart && !m_bookmark.empty()) {
      m_paragraph.bookmarks.push_back(m_bookmark);
      m_bookmark.clear();
    }
    if (closing.field && !m_fields.empty()) m_fields.pop_back();
    m_opened = true;
  }

  void Text(char16_t c) {
    if (m_skip > 0) {
      --m_skip;
      return;
    }
    switch (Top().destination) {
      case Destination::Text: AppendText(std::u16string(1, c)); break;
      case Destination::FontTable:
        if (c == u';') {
          m_doc.fonts.push_back(m_fontName);
          m_fontName.clear();
        } else {
          m_fontName += c;
        }
        break;
      case Destination::ColourTable:
        // A ';' ends an entry even without components: \colortbl;\red255\green0\blue0; gives the
        // automatic colour as index 0 and red as index 1.
        if (c == u';') {
          m_doc.colours.push_back(m_colour);
          m_colour = {};
        }
        break;
      case Destination::FieldInstruction:
        if (!m_fields.empty()) m_fields.back() += c;
        break;
      case Destination::BookmarkStart: m_bookmark += c; break;
      case Destination::Skip: break;
    }
  }

  void AppendText(const std::u16string& text) {
    const CharState& s = Top().chars;
    RtfRun run{{}, s.bold, s.italic, s.underline, s.dotted, s.halfPoints, s.font, s.colour, s.highlight, Top().link};
    if (!m_paragraph.runs.empty()) {
      RtfRun& last = m_paragraph.runs.back();
      // With the last run's text put in, the comparison sees only formatting and link. Text
      // arrives one character at a time, so without merging each would become its own run.
      RtfRun probe = run;
      probe.text = last.text;
      if (probe == last) {
        last.text += text;
        return;
      }
    }
    run.text = text;
    m_paragraph.runs.push_back(std::move(run));
  }

  // With always, an empty paragraph is kept, as \par needs for a blank line. Otherwise it is
  // dropped, and a pending page break waits for the next one; a bookmark alone is enough to keep
  // it.
  void FlushParagraph(bool always) {
    if (!always && m_paragraph.runs.empty() && m_paragraph.bookmarks.empty()) return;
    m_paragraph.pageBreakBefore = m_pageBreak;
    m_pageBreak = false;
    if (m_inTable) {
      m_cell.push_back(std::move(m_paragraph));
    } else {
      RtfBlock block;
      block.paragraph = std::move(m_paragraph);
      m_doc.blocks.push_back(std::move(block));
    }
    m_paragraph = {};
  }

  std::optional<int> Number() {
    const std::size_t start = m_pos;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') ++m_pos;
    while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') ++m_pos;
    // A '-' without digits is no number: m_pos goes back, so the hyphen in \emdash-x stays text.
    if (m_pos == start || (m_pos == start + 1 && m_in[start] == '-')) {
      m_pos = start;
      return std::nullopt;
    }
    // RTF numbers are 16 or 32 bits; longer digit runs are clamped, not overflowed.
    const long long value = std::strtoll(std::string(m_in.substr(start, std::min<std::size_t>(m_pos - start, 12))).c_str(),
                                         nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, -2147483647LL, 2147483647LL));
  }

  void ControlWord() {
    if (m_pos >= m_in.size()) return;
    const char first = m_in[m_pos];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
      ++m_pos;
      ControlSymbol(first);
      return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_in.size() && ((m_in[m_pos] >= 'a' && m_in[m_pos] <= 'z') || (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z')))
      ++m_pos;
    const std::string_view word = m_in.substr(start, m_pos - start);
    const std::optional<int> number = Number();
    // One space ends the control word and belongs to it; a second one is text.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
    const bool star = m_star;
    m_star = false;
    Apply(word, number, star);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\': case '{': case '}': Text(static_cast<char16_t>(c)); break;
      case '~': Text(u'\u00A0'); break;
      case '_': Text(u'\u2011'); break;
      case '*': m_star = true; break;
      case '\'': {
        if (m_pos + 2 > m_in.size()) return;
        const int value = std::strtol(std::string(m_in.substr(m_pos, 2)).c_str(), nullptr, 16);
        m_pos += 2;
        Text(static_cast<char16_t>(value)); // Latin-1: the program writes nothing else this way
        break;
      }
      // A backslash before a line end acts as \par. Of \r\n the '\r' ends the paragraph and Run
      // drops the '\n', so only one results.
      case '\r': case '\n': Paragraph(); break;
      default: break; // "\-" optional hyphens and the rest carry no text
    }
  }

  void Paragraph() { FlushParagraph(true); }

  void Apply(std::string_view word, std::optional<int> number, bool star) {
    Group& g = Top();
    CharState& s = g.chars;
    const bool on = !number || *number != 0;
    if (star) {
      if (word == "bkmkstart") g.destination = Destination::BookmarkStart;
      else if (word == "fldinst") g.destination = Destination::FieldInstruction;
      else g.destination = Destination::Skip;
      return;
    }
    if (word == "fonttbl") g.destination = Destination::FontTable;
    else if (word == "colortbl") g.destination = Destination::ColourTable;
    else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" || word == "footer")
      g.destination = Destination::Skip;
    else if (word == "fldinst") g.destination = Destination::FieldInstruction;
    else if (word == "field") {
      g.field = true;
      m_fields.emplace_back();
    } else if (word == "fldrslt") {
      g.destination = Destination::Text;
      // Relies on fldinst standing before fldrslt in the field, so that the instruction is
      // complete; groups inside the result inherit the link.
      if (!m_fields.empty()) g.link = LinkTarget(m_fields.back());
    } else if (word == "red") m_colour = {number.value_or(0), m_colour.green, m_colour.blue, false};
    else if (word == "green") m_colour.green = number.value_or(0), m_colour.automatic = false;
    else if (word == "blue") m_colour.blue = number.value_or(0), m_colour.automatic = false;
    else if (word == "b") s.bold = on;
    else if (word == "i") s.italic = on;
    else if (word == "ul") s.underline = on;
    else if (word == "uld") s.underline = s.dotted = on;
    else if (word == "ulnone") s.underline = s.dotted = false;
    else if (word == "plain") s = CharState{};
    else if (word == "fs") s.halfPoints = number.value_or(24);
    else if (word == "f") s.font = number.value_or(0);
    else if (word == "cf") s.colour = number.value_or(0);
    else if (word == "highlight" || word == "cb") s.highlight = number.value_or(0);
    else if (word == "uc") g.unicodeSkip = number.value_or(1);
    else if (word == "u") {
      int value = number.value_or(0);
      if (value < 0) value += 0x10000;
      Text(static_cast<char16_t>(value));
      m_skip = std::clamp(g.unicodeSkip, 0, 8);
    } else if (word == "par") Paragraph();
    else if (word == "line") Text(u'\n');
    else if (word == "tab") Text(u'\t');
    else if (word == "pard") m_inTable = false;
    else if (word == "intbl") m_inTable = true;
    else if (word == "page") {
      // What stands before the break goes out first, or the flag would put the break in front of
      // it.
      FlushParagraph(false);
      m_pageBreak = true;
    } else if (word == "trowd") m_edges.clear();
    else if (word == "cellx") m_edges.push_back(number.value_or(0));
    else if (word == "cell") {
      m_inTable = true;
      // Each cell gets a paragraph, if need be an empty one; after a\par\cell the a is already in
      // m_cell and no empty one follows it.
      FlushParagraph(m_cell.empty());
      m_row.push_back(std::move(m_cell));
      m_cell.clear();
    } else if (word == "row") {
      RtfBlock block;
      block.cells = std::move(m_row);
      // Copied, not moved: a following row without its own \trowd keeps these edges.
      block.cellEdges = m_edges;
      m_doc.blocks.push_back(std::move(block));
      m_row.clear();
      m_inTable = false;
    } else if (word == "emdash") Text(u'\u2014');
    else if (word == "endash") Text(u'\u2013');
    else if (word == "bullet") Text(u'\u2022');
    else if (word == "lquote") Text(u'\u2018');
    else if (word == "rquote") Text(u'\u2019');
    else if (word == "ldblquote") Text(u'\u201C');
    else if (word == "rdblquote") Text(u'\u201D');
  }

  std::string_view m_in;
  std::size_t m_pos = 0;
  std::vector<Group> m_groups;
  std::vector<std::u16string> m_fields; // instructions of the open fields
  RtfDocument m_doc;
  RtfParagraph m_paragraph;
  std::vector<RtfParagraph> m_cell;
  std::vector<std::vector<RtfParagraph>> m_row;
  std::vector<int> m_edges;
  std::u16string m_fontName, m_bookmark;
  RtfColour m_colour;
  int m_skip = 0;
  bool m_star = false, m_inTable = false, m_pageBreak = false, m_opened = false;
};

} // namespace

std::u16string RtfParagraph::Text() const {
  std::u16string text;
  for (const RtfRun& run : runs) text += run.text;
  return text;
}

// A row with two cells of one paragraph each gives two entries; nothing marks where a cell or row
// ends.
std::vector<std::u16string> RtfDocument::ParagraphTexts() const {
  std::vector<std::u16string> texts;
  for (const RtfBlock& block : blocks) {
    if (block.cells.empty()) {
      texts.push_back(block.paragraph.Text());
      continue;
    }
    for (const auto& cell : block.cells)
      for (const RtfParagraph& p : cell) texts.push_back(p.Text());
  }
  return texts;
}

RtfDocument ReadRtf(std::string_view rtf) { return RtfParser(rtf).Run(); }
