#pragma once
// The message-text markup and its parsed form. Texts from the server (and a
// few the program composes) carry inline codes, "¿" and two characters, and
// meta blocks "<zavmeta …>value</zavmeta>". CTripString keeps the text with
// every code removed and the marks where styles and line breaks apply; every
// output (screen, print, RTF, HTML, plain text) works from that form.
#include "platform/CString.h"

#include <vector>

enum TripStyle : int {
  TRIP_BOLD = 0x001,
  TRIP_ITALIC = 0x002,
  TRIP_UNDERLINE = 0x004,
  TRIP_INVERSE = 0x008,
  TRIP_LARGE = 0x010,
  TRIP_HIGHLIGHT = 0x020,
  TRIP_FIXED = 0x040,
  TRIP_SEMANTIC = 0x080,
  TRIP_DOTTED = 0x100,
  TRIP_META = 0x200,
};

// Takes effect before the character at nPos (nPos == length: at the end).
struct TripMark {
  int nPos = 0;
  int nSet = 0;
  int nClear = 0;
  int nBreaks = 0;
  bool operator==(const TripMark&) const = default;
};
using TripMarks = std::vector<TripMark>;

// One meta block: its value (which stays in the text) and its attributes.
struct TripMeta {
  CString strText;
  int nStart = 0; // in the text, plus one per line break before the block
  int nEnd = 0;
  CString strTyp, strField, strValue, strSeperator, strVonzeit, strBiszeit, strSrc;
  int nKettentyp = 0;
  int nTag = -1;
};

// Appends the mark, or merges it into the last one when both sit at one
// position, are of one kind (break or style) and do not contradict each other.
void AddTripMark(TripMarks& marks, const TripMark& mark);
// Removes the mark at index; an index outside the array does nothing.
void RemoveTripMark(TripMarks& marks, int index);

// The parser's owner and the layouts (Output/TripStringFormatter.h).
class CTripStringFormatter;

// The parser itself: rewrites text without codes and meta tags, fills marks
// and the meta records; semantic: the codes "S" and "C" count. 1 when the
// text held at least one inline code.
int ParseTripMarkup(CString& text, TripMarks& marks, bool semantic, std::vector<TripMeta>& metas);

// Flags of CTripString::ToPlainText.
enum TripPlainTextFlags : int {
  TRIP_PLAIN_ALL_BREAKS = 0x01, // every line break kept
  TRIP_PLAIN_SEPARATOR = 0x02,  // a separator line after the text
  TRIP_PLAIN_LF = 0x20,         // line ends as LF alone
};

class CTripString {
 public:
  // Loads the text (tabs as blanks, trimmed) and parses it; a null formatter
  // parses with a plain one.
  void Parse(const CString& text, CTripStringFormatter* formatter);
  const CString& GetText() const { return m_Text; }
  const TripMarks& GetMarks() const { return m_Marks; }
  // Without flag 1 a single line mark becomes a blank and a run of them one line end.
  CString ToPlainText(int flags) const;

 private:
  CString m_Text;
  TripMarks m_Marks;
};
