/*
 * Finds the clickable parts of a message and places them in its text control. The parsed text
 * keeps its line breaks in the marks, so a parsed position becomes a control position by adding
 * the breaks of the marks up to it. The address detectors and the word search work on the plain
 * text they are given and return positions or text from it. No function here keeps state between
 * calls.
 */
#include "Message/MessageTextRanges.h"

#include <algorithm>
#include <array>

namespace {

bool IsMailDelimiter(QChar c) {
  // "@" is a delimiter too, so the scans in DetectEmailLinks stop at a neighbouring "@".
  static constexpr std::u16string_view kDelimiters = u" \n\r()<>@,;:\\\"[]";
  return kDelimiters.find(c.unicode()) != std::u16string_view::npos || c.unicode() == 0x2029 || c == u'\t';
}

bool IsUrlEnd(QChar c) { return c.isSpace() || c == u'<' || c == u'>' || c == u'"' || c.unicode() == 0x2029; }

constexpr std::array<std::u16string_view, 14> kSchemes{u"http:", u"https:", u"ftp:", u"mailto:", u"file:",
                                                       u"news:", u"nntp:", u"telnet:", u"gopher:", u"wais:",
                                                       u"prospero:", u"notes:", u"callto:", u"tel:"};

// Only the text is lowered, so prefix must be given in lower case.
bool StartsWithAt(const QString& text, int at, std::u16string_view prefix) {
  if (at + static_cast<int>(prefix.size()) > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (text[at + static_cast<int>(i)].toLower().unicode() != prefix[i]) return false;
  return true;
}

QString FromCString(const CString& text) { return QString::fromStdU16String(text.str()); }

} // namespace

TextLink TextLinkFromMeta(const TripMeta& meta) {
  TextLink link;
  link.text = FromCString(meta.strText);
  link.start = meta.nStart;
  link.end = meta.nEnd;
  link.kind = FromCString(meta.strTyp);
  link.fieldName = FromCString(meta.strField);
  link.value = FromCString(meta.strValue);
  link.separator = FromCString(meta.strSeperator);
  link.fromText = FromCString(meta.strVonzeit);
  link.toText = FromCString(meta.strBiszeit);
  link.sources = FromCString(meta.strSrc);
  link.chainType = meta.nKettentyp;
  link.hoverEnd = link.end;
  return link;
}

int LinkHoverEndAt(const TextLink& link, int position) {
  if (link.separator.isEmpty()) return link.end;
  // For the text "a;b" starting at 10 with separator ";", position 10 gives 11, while position 12
  // finds no separator and gives the link's end.
  const int found = static_cast<int>(link.text.indexOf(link.separator, std::max(0, position - link.start)));
  return found < 0 ? link.end : link.start + found;
}

int ControlPosition(const TripMarks& marks, int textPosition) {
  int breaks = 0;
  for (const TripMark& mark : marks) {
    // Stopping here relies on marks sorted by position. A mark at textPosition itself still
    // counts: a single break at 5 moves position 5 to 6.
    if (mark.nPos > textPosition) break;
    breaks += mark.nBreaks;
  }
  return textPosition + breaks;
}

// Text "abcd" with the bit set at 1, a break at 3 and the bit cleared at 4 gives "bc d" from 1 to
// 5. A range that no mark closes is not returned.
CRangeList CollectMarkedRanges(const CTripString& parsed, int bit) {
  CRangeList ranges;
  const QString text = QString::fromStdU16String(parsed.GetText().str());
  int breaks = 0;
  bool open = false;
  int openControl = 0;
  QString rangeText;
  int copied = 0; // text copied into rangeText up to here
  for (const TripMark& mark : parsed.GetMarks()) {
    const int pos = std::clamp(mark.nPos, 0, static_cast<int>(text.size()));
    if (open && mark.nBreaks > 0) {
      rangeText += text.mid(copied, pos - copied) + QString(mark.nBreaks, u' ');
      copied = pos;
    }
    // Added before the bits are looked at, so a range opened by a mark with a break starts after
    // that break.
    breaks += mark.nBreaks;
    // Closing comes before opening, so one mark can end a range and begin the next.
    if (open && (mark.nClear & bit)) {
      rangeText += text.mid(copied, pos - copied);
      ranges.push_back({rangeText, openControl, pos + breaks});
      open = false;
    }
    if (!open && (mark.nSet & bit)) {
      open = true;
      openControl = pos + breaks;
      copied = pos;
      rangeText.clear();
    }
  }
  return ranges;
}

std::vector<CDetectedLink> DetectEmailLinks(const QString& text) {
  std::vector<CDetectedLink> links;
  const int length = static_cast<int>(text.size());
  for (int at = text.indexOf(u'@', 1); at >= 0; at = text.indexOf(u'@', at + 1)) {
    // The length test also guarantees that the character after "@" exists.
    if (at >= length - 3 || text[at + 1] == u'.') continue;
    int begin = at;
    while (begin > 0 && !IsMailDelimiter(text[begin - 1])) --begin;
    int end = at + 1;
    while (end < length && !IsMailDelimiter(text[end])) ++end;
    if (begin == at) continue;
    // A dot that only ends the word does not count.
    int dots = 0;
    for (int i = at + 1; i < end; ++i)
      if (text[i] == u'.') ++dots;
    if (end > at + 1 && text[end - 1] == u'.') --dots;
    if (dots < 1) continue;
    if (!links.empty() && links.back().end > begin) continue; // inside the previous address
    links.push_back({begin, end, true});
  }
  return links;
}

std::vector<CDetectedLink> DetectUrlLinks(const QString& text) {
  std::vector<CDetectedLink> links;
  const int length = static_cast<int>(text.size());
  for (int at = 0; at < length; ++at) {
    if (at > 0 && !IsUrlEnd(text[at - 1]) && text[at - 1] != u'(') continue; // only at a word's start
    if (!text[at].isLetter()) continue; // every scheme and "www." begins with a letter
    // Most words begin no scheme: their first letter rules out nearly all of them.
    const char16_t first = text[at].toLower().unicode();
    std::size_t prefix = 0;
    // Each scheme includes its colon, so "http:" and "https:" cannot both match at one place.
    for (std::u16string_view scheme : kSchemes)
      if (scheme.front() == first && StartsWithAt(text, at, scheme)) prefix = scheme.size();
    if (prefix == 0 && first == u'w' && StartsWithAt(text, at, u"www.")) prefix = 4;
    if (prefix == 0) continue;
    int end = at + static_cast<int>(prefix);
    while (end < length && !IsUrlEnd(text[end])) ++end;
    while (end > at + static_cast<int>(prefix) && QStringView(u".,;:!?)'").contains(text[end - 1])) --end;
    if (end <= at + static_cast<int>(prefix)) continue; // a scheme alone is no address
    links.push_back({at, end, StartsWithAt(text, at, u"mailto:")});
    // The loop's own increment then steps over the character at end. That is a delimiter or
    // trimmed punctuation, not a letter, so no link start is missed.
    at = end;
  }
  return links;
}

bool LooksLikeEmailAddress(const QString& text) {
  const int at = text.indexOf(u'@');
  if (at < 1) return false;
  const int dot = text.indexOf(u'.', at + 1);
  return dot > at && dot < text.size() - 1;
}

QString WordAt(const QString& text, int position) {
  const int length = static_cast<int>(text.size());
  // A position equal to the length is allowed: a caret behind the last word still finds it.
  if (position < 0 || position > length) return {};
  int begin = position, end = position;
  while (begin > 0 && text[begin - 1].isLetterOrNumber()) --begin;
  while (end < length && text[end].isLetterOrNumber()) ++end;
  return text.mid(begin, end - begin);
}

QString TooltipDisplayText(const QString& prefixed) {
  QString shown;
  for (int i = 0; i < prefixed.size(); ++i) {
    if (prefixed[i] != u'&') {
      shown += prefixed[i];
    } else if (i + 1 < prefixed.size() && prefixed[i + 1] == u'&') {
      shown += u'&';
      ++i;
    }
  }
  return shown;
}

QString EntityTooltipSource(const QString& text) {
  QString source = text;
  // TooltipDisplayText turns "A&&&B" back into "A&B": the first two make one "&" and the single
  // third is dropped.
  source.replace(u'&', QStringLiteral("&&&"));
  return source;
}
