/*
 * Turns parsed message text and its marks into an HTML fragment and sets such a fragment into a
 * page. GetHtmlBody escapes the text between marks, writes tags and breaks at the marks, and then
 * runs the link passes over the result. The passes rely on that order: once the text is escaped, a
 * bare < or > comes from a tag, which is how FindUrl tells tags and links from text. Nothing is
 * kept between calls.
 */
#include "Output/TripStringFormatterHTML.h"

#include "Controls/edits/EmailAddressCheck.h"

#include <QString>

#include <algorithm>

namespace {

constexpr std::u16string_view kLinkStart = u"<a href=\"";
constexpr std::u16string_view kLinkMiddle = u"\" target=\"_blank\">";
constexpr std::u16string_view kLinkEnd = u"</a>";
constexpr std::u16string_view kMailStart = u"<a href=\"mailto:";
constexpr std::u16string_view kMailMiddle = u"\">";

struct TagRule {
  int bit;
  std::u16string_view open, close;
  int condition; // 0 always, 1 highlight bold, 2 search spans
};

// Tags open in table order and close in reverse, so the order of the rows decides the nesting: b
// is opened before i and closed after it. TRIP_HIGHLIGHT has two rows because its two forms are
// switched separately and may both apply.
constexpr TagRule kTags[] = {
    {TRIP_HIGHLIGHT, u"<b>", u"</b>", 1},
    {TRIP_HIGHLIGHT, u"<span class=\"searchHighlight\">", u"</span>", 2},
    {TRIP_BOLD, u"<b>", u"</b>", 0},
    {TRIP_ITALIC, u"<i>", u"</i>", 0},
    {TRIP_INVERSE, u"<span>", u"</span>", 0},
    {TRIP_UNDERLINE, u"<u>", u"</u>", 0},
    {TRIP_SEMANTIC, u"<span class=\"semantic\" onclick=\"semanticSearch(this);\">", u"</span>", 0},
    {TRIP_LARGE, u"<h3>", u"</h3>", 0},
    {TRIP_FIXED, u"<pre>", u"</pre>", 0},
};

bool IsAddressEnd(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'<' || c == u'>'; }
bool IsAsciiAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

// rfind looks backwards with at included, so at lies in a tag when the nearest < comes later than
// the nearest >, or when there is no > before it.
bool InsideTag(std::u16string_view text, std::size_t at) {
  const std::size_t lt = text.rfind(u'<', at), gt = text.rfind(u'>', at);
  return lt != std::u16string_view::npos && (gt == std::u16string_view::npos || lt > gt);
}

// Folds A to Z only, unit for unit, so a position found in the result is valid in the original
// text too.
std::u16string Lower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return lower;
}

} // namespace

void CTripStringFormatterHTML::AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&#39;"; break;
      default: out += c;
    }
  }
}

void CTripStringFormatterHTML::GetHtmlBody(std::u16string& out, const CTripString& text, bool searchSpans,
                                           bool highlightBold) {
  out.clear();
  const std::u16string_view chars = text.GetText().str();
  if (chars.empty()) return;
  std::size_t at = 0;
  for (const TripMark& mark : text.GetMarks()) {
    // Keeps text from being skipped or written twice: with 10 characters and at 4, a mark position
    // of 2 becomes 4 and one of 15 becomes 10.
    const std::size_t pos = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0, mark.nPos)), at, chars.size());
    AppendEscaped(out, chars.substr(at, pos - at));
    at = pos;
    // The same test guards opening and closing, so a form that is switched off leaves no lone
    // closing tag.
    auto applies = [&](const TagRule& tag) {
      return !((tag.condition == 1 && !highlightBold) || (tag.condition == 2 && !searchSpans));
    };
    // Closing tags first, innermost first, so the fragment stays well nested.
    for (auto tag = std::rbegin(kTags); tag != std::rend(kTags); ++tag)
      if (applies(*tag) && (mark.nClear & tag->bit)) out += tag->close;
    for (const TagRule& tag : kTags)
      if (applies(tag) && (mark.nSet & tag.bit)) out += tag.open;
    for (int i = 0; i < mark.nBreaks; ++i) out += u"<br/>";
  }
  AppendEscaped(out, chars.substr(at));
  // Web addresses come before mail, so that an @ inside a web link is passed over by LinkifyMail.
  LinkifyUrls(out);
  LinkifyMail(out);
}

std::pair<int, int> CTripStringFormatterHTML::FindUrl(std::u16string_view text, std::u16string_view prefix, int start,
                                                       bool extendBack) {
  if (start < 0 || start >= static_cast<int>(text.size()) || prefix.empty()) return {-1, -1};
  for (std::size_t from = static_cast<std::size_t>(start);;) {
    const std::size_t found = text.find(prefix, from);
    if (found == std::u16string_view::npos) return {-1, -1};
    if (InsideTag(text, found)) {
      from = found + 1;
      continue;
    }
    // The address runs to white space or a tag, then gives back trailing characters other than
    // ASCII letters and digits, such as a closing bracket or full stop. At least one character
    // stays, so end is past found and callers that go on from end make progress.
    std::size_t end = found;
    while (end < text.size() && !IsAddressEnd(text[end])) ++end;
    while (end > found + 1 && !IsAsciiAlnum(text[end - 1])) --end;
    std::size_t begin = found;
    if (extendBack)
      while (begin > 0 && !IsAddressEnd(text[begin - 1])) --begin;
    // Already the text of a link: look further.
    const std::size_t gt = text.rfind(u'>', begin == 0 ? 0 : begin - 1);
    if (begin > 0 && gt != std::u16string_view::npos) {
      const std::size_t lt = text.rfind(u'<', gt);
      if (lt != std::u16string_view::npos && text.substr(lt, gt - lt).find(u"href") != std::u16string_view::npos) {
        from = end;
        continue;
      }
    }
    return {static_cast<int>(begin), static_cast<int>(end)};
  }
}

void CTripStringFormatterHTML::LinkifyPrefix(std::u16string& text, std::u16string_view prefix) {
  // The lowered copy lets capitals match, while the output is cut from text in its own case.
  // Positions refer to the unchanged text, since links gather in out and text is replaced at the
  // end.
  const std::u16string lower = Lower(text);
  std::u16string out;
  std::size_t copied = 0;
  for (int from = 0;;) {
    const auto [begin, end] = FindUrl(lower, prefix, from, false);
    if (begin < 0) break;
    const std::u16string_view address = std::u16string_view(text).substr(begin, end - begin);
    const std::u16string lowerAddress = Lower(address);
    out.append(text, copied, begin - copied);
    out += kLinkStart;
    // Without a scheme a browser would take the target for a relative path.
    if (!lowerAddress.starts_with(u"http://") && !lowerAddress.starts_with(u"https://")) out += u"http://";
    out += address;
    out += kLinkMiddle;
    out += address;
    out += kLinkEnd;
    copied = static_cast<std::size_t>(end);
    from = end;
  }
  if (copied == 0) return;
  out.append(text, copied, std::u16string::npos);
  text = std::move(out);
}

void CTripStringFormatterHTML::LinkifyUrls(std::u16string& text) {
  for (std::u16string_view prefix : {u"https://", u"http://", u"www."}) LinkifyPrefix(text, prefix);
}

void CTripStringFormatterHTML::LinkifyMail(std::u16string& text) {
  std::u16string out;
  std::size_t copied = 0;
  for (int from = 0;;) {
    const auto [begin, end] = FindUrl(text, u"@", from, true);
    if (begin < 0) break;
    from = end > from ? end : from + 1;
    const std::u16string address = text.substr(begin, end - begin);
    // A rejected candidate leaves copied where it is, so its characters go out unchanged with the
    // next piece appended.
    if (!CheckEmailAddressSyntax(QString::fromStdU16String(address))) continue;
    out.append(text, copied, begin - copied);
    out += kMailStart;
    out += address;
    out += kMailMiddle;
    out += address;
    out += kLinkEnd;
    copied = static_cast<std::size_t>(end);
  }
  if (copied == 0) return;
  out.append(text, copied, std::u16string::npos);
  text = std::move(out);
}

std::u16string FillHtmlTemplate(std::u16string_view page, std::u16string_view marker, std::u16string_view fragment) {
  // An empty marker would be found at position 0 and put the fragment in front of the page; here
  // it counts as not found, and the page comes back unchanged.
  const std::size_t at = marker.empty() ? std::u16string_view::npos : page.find(marker);
  if (at == std::u16string_view::npos) return std::u16string(page);
  std::u16string filled;
  filled.reserve(page.size() + fragment.size());
  filled.append(page.substr(0, at)).append(fragment).append(page.substr(at + marker.size()));
  return filled;
}
