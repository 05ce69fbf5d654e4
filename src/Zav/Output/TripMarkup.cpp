// The markup parser on its own, without the layouts: what outside texts go through first.
#include "Output/TripString.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

// A code is this mark, a letter and one more character, three characters in all; the parser steps
// over exactly that many.
constexpr char16_t kCodeMark = u'\u00BF';
constexpr std::u16string_view kMetaOpen = u"<zavmeta";
constexpr std::u16string_view kMetaClose = u"</zavmeta>";

bool IsBreak(const TripMark& m) { return m.nBreaks != 0; }
bool IsEmpty(const TripMark& m) { return m.nSet == 0 && m.nClear == 0 && m.nBreaks == 0; }

// The style bit of a code letter; 0 for letters that have none (or are off).
int StyleBit(char16_t letter, bool semantic) {
  // Letters are matched in upper case only. A letter that yields 0 gets no style mark, but
  // ParseInlineCodes still takes its code out of the text.
  switch (letter) {
    case u'F': return TRIP_BOLD;
    case u'K': return TRIP_ITALIC;
    case u'U': return TRIP_UNDERLINE;
    case u'I': return TRIP_INVERSE;
    case u'V': return TRIP_LARGE;
    case u'H': return TRIP_HIGHLIGHT;
    case u'T': return TRIP_FIXED;
    case u'S': return semantic ? TRIP_SEMANTIC : 0;
    case u'C': return semantic ? TRIP_DOTTED : 0;
    default: return 0;
  }
}

// A region of one style bit: the indices of its opening and closing marks
// (closing == marks.size() when nothing closes it).
struct Region {
  std::size_t open, close;
};

// Each mark that sets the bit opens a region, which runs to the first later mark that clears it.
// The search starts at i + 1, so a clear in the opening mark itself does not count, and two
// openings before one closing give two regions with the same end.
std::vector<Region> Regions(const TripMarks& marks, int bit) {
  std::vector<Region> regions;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (!(marks[i].nSet & bit)) continue;
    std::size_t j = i + 1;
    while (j < marks.size() && !(marks[j].nClear & bit)) ++j;
    regions.push_back({i, j});
  }
  return regions;
}

// Compares indices into the marks, not text positions. Dotted {0,1} and semantic {1,2} do not
// overlap, because closing at the mark where the term opens is excluded by the strict comparison;
// semantic {0,1} and dotted {1,2} do, because opensWithin includes the closing mark.
bool Overlaps(const Region& semantic, const Region& dotted) {
  auto openAt = [&](std::size_t at) { return dotted.open <= at && dotted.close >= at; };
  const bool inside = openAt(semantic.open) && openAt(semantic.close);
  const bool opensWithin = dotted.open >= semantic.open && dotted.open <= semantic.close;
  const bool closesWithin = dotted.close > semantic.open && dotted.close <= semantic.close;
  return inside || opensWithin || closesWithin;
}

// Semantic terms never overlap a dotted underline: such terms lose their style.
void NormaliseRegions(TripMarks& marks) {
  const std::vector<Region> dotted = Regions(marks, TRIP_DOTTED);
  // Both region lists hold indices into marks, so this loop may only change bits. Erasing a mark
  // here would shift the indices of the regions still to be checked.
  for (const Region& term : Regions(marks, TRIP_SEMANTIC)) {
    bool overlaps = false;
    for (const Region& d : dotted) overlaps = overlaps || Overlaps(term, d);
    if (!overlaps) continue;
    marks[term.open].nSet &= ~TRIP_SEMANTIC;
    if (term.close < marks.size()) marks[term.close].nClear &= ~TRIP_SEMANTIC;
  }
  // Marks left without any effect go last and from the back, so an erase never moves an element
  // that is still to be visited.
  for (std::size_t i = marks.size(); i-- > 0;)
    if (IsEmpty(marks[i])) marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(i));
}

// The attributes of a meta tag: the pieces between double quotes alternate
// between names and values; "kettentyp=" is tested before "typ=".
void ReadAttributes(std::u16string_view tag, TripMeta& meta) {
  // For <zavmeta typ="a" field="b"> the pieces are [<zavmeta typ=], [a], [ field=], [b] and [>].
  // Names are searched for within a piece, so the tag's opening and the blanks around a name do no
  // harm.
  std::vector<std::u16string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t quote = tag.find(u'"', start);
    pieces.push_back(tag.substr(start, quote == std::u16string_view::npos ? std::u16string_view::npos : quote - start));
    if (quote == std::u16string_view::npos) break;
    start = quote + 1;
  }
  const std::array<std::pair<std::u16string_view, CString*>, 7> names{{{u"typ=", &meta.strTyp},
                                                                        {u"field=", &meta.strField},
                                                                        {u"value=", &meta.strValue},
                                                                        {u"seperator=", &meta.strSeperator},
                                                                        {u"vonzeit=", &meta.strVonzeit},
                                                                        {u"biszeit=", &meta.strBiszeit},
                                                                        {u"src=", &meta.strSrc}}};
  for (std::size_t i = 0; i + 1 < pieces.size();) {
    const std::u16string_view name = pieces[i];
    CString value(pieces[i + 1]);
    value.Trim(u'"');
    if (name.find(u"kettentyp=") != std::u16string_view::npos) {
      meta.nKettentyp = 0;
      for (char16_t c : value.str()) {
        // The limit is tested before multiplying: 100000000 may still take one more digit and
        // reach at most 1000000009, which fits an int, and the next digit then stops the loop.
        // Reading also stops at the first character that is not a digit, keeping the number so
        // far.
        if (c < u'0' || c > u'9' || meta.nKettentyp > 100000000) break;
        meta.nKettentyp = meta.nKettentyp * 10 + (c - u'0');
      }
      i += 2;
      continue;
    }
    bool known = false;
    for (const auto& [key, field] : names)
      if (!known && name.find(key) != std::u16string_view::npos) {
        *field = value;
        known = true;
      }
    // After an unknown name only one piece is skipped, so its value is tried as a name next.
    i += known ? 2 : 1;
  }
}

} // namespace

void AddTripMark(TripMarks& marks, const TripMark& mark) {
  if (!marks.empty()) {
    TripMark& last = marks.back();
    // Only the last mark is compared, so callers have to add marks in rising position. Setting
    // bold and clearing italic at one place become one mark; setting and then clearing bold there
    // stay two, since a merged mark would lose their order.
    if (last.nPos == mark.nPos && IsBreak(last) == IsBreak(mark) && (last.nClear & mark.nSet) == 0 &&
        (last.nSet & mark.nClear) == 0) {
      last.nSet |= mark.nSet;
      last.nClear |= mark.nClear;
      last.nBreaks += mark.nBreaks;
      return;
    }
  }
  marks.push_back(mark);
}

void RemoveTripMark(TripMarks& marks, int index) {
  if (index < 0 || index >= static_cast<int>(marks.size())) return;
  marks.erase(marks.begin() + index);
}

namespace {

// Works from a copy and counts the characters removed to turn source positions into positions of
// the new text. In "a¿F1b¿F0" the marks stand at 1 and 5; the second becomes 5 - 3 = 2, and the
// text left is "ab" with bold set at 1 and cleared at 2.
int ParseInlineCodes(CString& text, TripMarks& marks, bool semantic) {
  const std::u16string source = text.str();
  std::u16string out;
  out.reserve(source.size());
  std::size_t removed = 0, copied = 0;
  int hadCode = 0;
  for (;;) {
    const std::size_t code = source.find(kCodeMark, copied);
    // A mark without two characters after it stays text.
    if (code == std::u16string::npos || code + 2 >= source.size()) break;
    hadCode = 1;
    const int pos = static_cast<int>(code - removed);
    const char16_t letter = source[code + 1];
    out.append(source, copied, code - copied);
    copied = code + 3;
    removed += 3;
    if (letter == u'B') {
      AddTripMark(marks, {pos, 0, 0, 1});
    } else if (const int bit = StyleBit(letter, semantic)) {
      // Any third character but "0" switches the style on. For "B" the third character is not
      // looked at.
      const bool off = source[code + 2] == u'0';
      AddTripMark(marks, {pos, off ? 0 : bit, off ? bit : 0, 0});
    }
  }
  out.append(source, copied, std::u16string::npos);
  text = CString(std::move(out));
  return hadCode;
}

void ParseMetaBlocks(CString& text, TripMarks& marks, std::vector<TripMeta>& metas) {
  metas.clear();
  // This refers to the string inside text, so text must not be assigned before the last read from
  // source.
  const std::u16string& source = text.str();
  std::u16string out;
  TripMarks rebuilt;
  // shift is the number of tag characters removed so far. In "x<zavmeta a>yz</zavmeta>" the block
  // opens at 1, the opening tag adds 11, the closing mark lands at 14 - 11 = 3, and the closing
  // tag brings shift to 21.
  int shift = 0, breaksBefore = 0;
  std::size_t next = 0;  // the first mark not yet copied or dropped
  std::size_t copied = 0; // source copied up to here
  auto shifted = [&](TripMark m) {
    m.nPos -= shift;
    return m;
  };
  for (;;) {
    const std::size_t tag = source.find(kMetaOpen, copied);
    if (tag == std::u16string::npos || tag + 2 >= source.size()) break;
    const std::size_t tagEnd = source.find(u'>', tag + kMetaOpen.size());
    if (tagEnd == std::u16string::npos) break;
    const std::size_t close = source.find(kMetaClose, tagEnd + 1);
    if (close == std::u16string::npos) break; // an incomplete block stays text, and so does the rest
    const int tagPos = static_cast<int>(tag), valuePos = static_cast<int>(tagEnd + 1);
    const int closePos = static_cast<int>(close);
    // Marks exactly at the tag belong before the block, so their breaks count towards its start.
    // The walk relies on marks being sorted by position.
    for (; next < marks.size() && marks[next].nPos <= tagPos; ++next) {
      AddTripMark(rebuilt, shifted(marks[next]));
      breaksBefore += marks[next].nBreaks;
    }
    out.append(source, copied, tag - copied);
    AddTripMark(rebuilt, {tagPos - shift, TRIP_META, 0, 0});
    while (next < marks.size() && marks[next].nPos < valuePos) ++next; // inside the tag
    TripMeta meta;
    // Has to be computed before shift grows by the opening tag. A block at text position 10 after
    // two line breaks starts at 12.
    meta.nStart = tagPos - shift + breaksBefore;
    shift += valuePos - tagPos;
    ReadAttributes(std::u16string_view(source).substr(tag, tagEnd + 1 - tag), meta);
    meta.strText = CString(std::u16string_view(source).substr(tagEnd + 1, close - tagEnd - 1));
    meta.nEnd = meta.nStart + meta.strText.GetLength();
    out += meta.strText.str();
    metas.push_back(std::move(meta));
    // A value never holds line breaks: its marks keep their styles only.
    for (; next < marks.size() && marks[next].nPos <= closePos; ++next) {
      TripMark m = shifted(marks[next]);
      m.nBreaks = 0;
      if (m.nSet || m.nClear) AddTripMark(rebuilt, m);
    }
    AddTripMark(rebuilt, {closePos - shift, 0, TRIP_META, 0});
    shift += static_cast<int>(kMetaClose.size());
    copied = close + kMetaClose.size();
    while (next < marks.size() && marks[next].nPos < static_cast<int>(copied)) ++next; // inside the closing tag
  }
  // Leaving early matters, because marks before a block are copied only once a complete block is
  // found.
  if (copied == 0 && metas.empty()) return; // no block: text and marks stay as they are
  out.append(source, copied, std::u16string::npos);
  for (; next < marks.size(); ++next) AddTripMark(rebuilt, shifted(marks[next]));
  text = CString(std::move(out));
  marks = std::move(rebuilt);
}

} // namespace

int ParseTripMarkup(CString& text, TripMarks& marks, bool semantic, std::vector<TripMeta>& metas) {
  // Inline codes go first, so that a code inside a meta tag cannot spoil the search for the tag,
  // and so that the marks exist when the removal of tags has to shift them.
  const int hadCode = ParseInlineCodes(text, marks, semantic);
  NormaliseRegions(marks);
  ParseMetaBlocks(text, marks, metas);
  return hadCode;
}
