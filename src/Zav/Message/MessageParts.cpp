#include "Message/MessageParts.h"

#include <algorithm>

namespace {

constexpr QChar kCodeMark(0x00BF);
constexpr QStringView kMetaOpen = u"<zavmeta";
constexpr QStringView kMetaClose = u"</zavmeta>";
// A meta block longer than this is no block a message holds: its tag is text.
constexpr int kLongestMetaBlock = 2000;

// Where the unit that begins at `at` ends: a code is its mark and two
// letters, a meta block runs to its closing tag, a surrogate pair is one.
int UnitEnd(QStringView text, int at) {
  const int size = static_cast<int>(text.size());
  const QChar c = text[at];
  if (c == kCodeMark && at + 2 < size) return at + 3;
  if (c == u'<' && text.mid(at).startsWith(kMetaOpen)) {
    const qsizetype close = text.mid(at, std::min(size - at, kLongestMetaBlock)).indexOf(kMetaClose);
    if (close >= 0) return at + static_cast<int>(close + kMetaClose.size());
  }
  if (c.isHighSurrogate() && at + 1 < size && text[at + 1].isLowSurrogate()) return at + 2;
  return at + 1;
}

// A line ends after a line feed or a carriage return and after a break code.
bool EndsLine(QStringView text, int at, int end) {
  const QChar c = text[at];
  return c == u'\n' || c == u'\r' || (c == kCodeMark && end == at + 3 && text[at + 1] == u'B');
}

} // namespace

MessagePart MessagePartFrom(QStringView text, int start, int units) {
  MessagePart part;
  part.total = static_cast<int>(text.size());
  part.start = std::clamp(start, 0, part.total);
  const int limit = part.start + std::max(1, units);
  if (limit >= part.total) {
    part.end = part.total;
    return part;
  }
  const int lineEndFrom = part.start + std::max(1, units) * 9 / 10;
  int at = part.start, lastLineEnd = -1;
  while (at < part.total) {
    const int end = UnitEnd(text, at);
    if (end > limit) break;
    if (EndsLine(text, at, end) && end >= lineEndFrom) lastLineEnd = end;
    at = end;
  }
  part.end = lastLineEnd > 0 ? lastLineEnd : at;
  if (part.end == part.start) part.end = UnitEnd(text, part.start); // a unit larger than a part still moves on
  return part;
}

QString WithBoundedLines(QStringView markup, int units) {
  units = std::max(8, units);
  if (markup.size() <= units) return markup.toString();
  QString out;
  out.reserve(markup.size() + markup.size() / units + 1);
  const int size = static_cast<int>(markup.size());
  int run = 0;                       // units of the current line
  qsizetype blank = -1;              // the line's last blank in out
  int runAtBlank = 0;
  for (int at = 0; at < size;) {
    const int end = UnitEnd(markup, at);
    const int length = end - at;
    if (EndsLine(markup, at, end)) {
      out += markup.mid(at, length);
      run = 0;
      blank = -1;
      at = end;
      continue;
    }
    if (run > 0 && run + length > units) {
      if (blank >= 0 && run - runAtBlank <= units / 8) {
        out[blank] = u'\n';
        run -= runAtBlank;
      } else {
        out += u'\n';
        run = 0;
      }
      blank = -1;
    }
    out += markup.mid(at, length);
    run += length;
    if (length == 1 && markup[at] == u' ') {
      blank = out.size() - 1;
      runAtBlank = run;
    }
    at = end;
  }
  return out;
}

QString WithBreakableWords(QStringView text, bool html) {
  QString out;
  out.reserve(text.size() + text.size() / kLongestWord + 1);
  int word = 0;
  const qsizetype size = text.size();
  for (qsizetype at = 0; at < size;) {
    const QChar c = text[at];
    qsizetype end = at + 1;
    if (html && (c == u'<' || c == u'&')) {
      // A tag or a reference goes whole (an unclosed one is text), and so do
      // a style sheet and a script with their tags.
      const qsizetype close = text.indexOf(c == u'<' ? u'>' : u';', at + 1);
      if (close >= 0 && (c == u'<' || close - at <= 32)) end = close + 1;
      for (const QStringView element : {QStringView(u"style"), QStringView(u"script")}) {
        if (c != u'<' || end == at + 1 || !text.mid(at + 1).startsWith(element, Qt::CaseInsensitive)) continue;
        const qsizetype closing = text.indexOf(QStringLiteral("</") + element.toString(), end, Qt::CaseInsensitive);
        const qsizetype tagEnd = closing >= 0 ? text.indexOf(u'>', closing) : -1;
        if (tagEnd >= 0) end = tagEnd + 1;
      }
      if (c == u'<' && end > at + 1) word = 0;
    } else if (c.isHighSurrogate() && at + 1 < size && text[at + 1].isLowSurrogate()) {
      end = at + 2;
    }
    if (c.isSpace() || c.unicode() == 0x200B) {
      word = 0;
    } else if (!(html && c == u'<' && end > at + 1) && ++word > kLongestWord) {
      out += QChar(0x200B);
      word = 1;
    }
    out += text.mid(at, end - at);
    at = end;
  }
  return out;
}

QString BoundedPage(QStringView html) {
  if (html.size() <= kMaxPageUnits) return WithBreakableWords(html, true);
  qsizetype cut = html.left(kMaxPageUnits).lastIndexOf(u'<');
  if (cut <= 0) cut = kMaxPageUnits;
  return WithBreakableWords(html.left(cut), true) + QChar(0x2026);
}
