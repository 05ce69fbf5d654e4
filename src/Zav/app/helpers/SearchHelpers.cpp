/*
 * Turns counts and type codes into display texts, mostly from the string table, and tests or
 * splits address, number and word texts. The functions keep no state between calls. Some build on
 * others: the mail check uses the character check, and the column texts share one note title.
 */
#include "app/helpers/SearchHelpers.h"

#include "app/helpers/RechercheTypes.h"
#include "uikit/Strings.h"

#include <QChar>

#include <vector>

namespace {
CString Text(UINT id) { return zui::loadCString(id); }
} // namespace

CString GetRechercheTypeTitle(int type, bool newWindow, bool noCount, std::optional<LONG> inboxCount) {
  CString title;
  switch (type) {
    case kRechercheNews: title = Text(541); break;
    case kRechercheArchiv: title = Text(542); break;
    case kRechercheTermin: title = Text(543); break;
    case kRechercheFieldGroups: title = Text(592); break;
    case kRechercheAlarm: title = Text(544); break;
    case kRechercheAblage: title = Text(282); break;
    case kRechercheZavNevo:
      // A count of 0 is still shown, since only a missing optional counts as unknown. An empty
      // result here falls through to plain string 792.
      if (!noCount && inboxCount) title = CString::Formatted(Text(850).str(), static_cast<int>(*inboxCount));
      if (title.IsEmpty()) title = Text(792);
      break;
    default: break;
  }
  // An unknown type arrives here with an empty title and is still wrapped.
  if (newWindow) title = CString::Formatted(Text(725).str(), title.c_str());
  return title;
}

CString FormatTrefferCount(LONG count, LONG marked, LONG pinned) {
  CString text = CString::Formatted(u"%d %s", static_cast<int>(count), Text(count == 1 ? 301 : 300).c_str());
  // A single marked hit is not mentioned, a single pinned one is. With 5 hits, 2 marked and 1
  // pinned, both parts stand in the brackets with a slash between them.
  if (marked > 1 || pinned > 0) {
    text += u" (";
    if (marked > 1) text += CString::Formatted(Text(210).str(), static_cast<int>(marked));
    if (pinned > 0) {
      if (marked > 1) text += u"/";
      text += CString::Formatted(Text(211).str(), static_cast<int>(pinned));
    }
    text += u")";
  }
  return text;
}

// The at sign and the dot pass, which the mail check relies on; empty text passes too.
bool HasOnlyMailAddressChars(const CString& text) {
  for (char16_t c : text.str())
    if (c > 127 || std::u16string_view(u"; :%/\\[]&{}()|<>?!\"'`#").find(c) != std::u16string_view::npos) return false;
  return true;
}

bool IsValidEmailAddress(const CString& text) {
  const std::u16string& s = text.str();
  const std::size_t at = s.find(u'@');
  if (at == std::u16string::npos || at == 0) return false;
  if (s.find(u'@', at + 1) != std::u16string::npos) return false;
  if (s.find(u'.', at + 1) == std::u16string::npos) return false;
  if (!HasOnlyMailAddressChars(text)) return false;
  // Starting from the at sign makes a dot directly after it count as an empty part, so "a@.de"
  // fails just as "a@b..de" and "a@b." do.
  std::size_t previous = at;
  for (std::size_t dot = s.find(u'.', at + 1); dot != std::u16string::npos; dot = s.find(u'.', dot + 1)) {
    if (dot == previous + 1 || dot + 1 == s.size()) return false;
    previous = dot;
  }
  return true;
}

bool IsExchangeAddress(const CString& text) {
  std::u16string s = text.str();
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  // The length test must come before s[3] is read. Lower-casing above lets "/O=" match as well.
  if (s.rfind(u"/o=", 0) != 0 || s.size() <= 3 || s[3] == u'/') return false;
  const std::size_t cn = s.find(u"/cn=");
  // Something must follow the first "/cn=": in "/o=org/cn=" it starts at 6, and 6 + 4 reaches the
  // size of 10, so the text is refused.
  if (cn == std::u16string::npos || cn + 4 >= s.size()) return false;
  for (char16_t c : s)
    if (c < 0x20 || c == u';') return false;
  return true;
}

bool IsValidSmsNumber(const CString& text) {
  const std::u16string& s = text.str();
  // The length test keeps s[4] in range. "00491701234" passes, while "00490170123" fails on the
  // zero in fifth place.
  if (s.size() < 8 || s.compare(0, 2, u"00") != 0 || s[4] == u'0') return false;
  for (char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Takes its own copy, because the text is lower-cased before it is split at "/" and "=".
// "CN=Ann/OU=Sales/O=Firm" gives cn, ann, ou, sales, o, firm, and all three keys are found.
bool IsNotesHierarchicalName(CString text) {
  text.MakeLower();
  std::vector<std::u16string> tokens;
  std::u16string current;
  for (char16_t c : text.str()) {
    if (c == u'/' || c == u'=') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) tokens.push_back(current);
  bool o = false, ou = false, cn = false;
  // Keys after the eighth piece are not seen.
  for (std::size_t i = 0; i < tokens.size() && i < 8; ++i) {
    o = o || tokens[i] == u"o";
    ou = ou || tokens[i] == u"ou";
    cn = cn || tokens[i] == u"cn";
  }
  return o && ou && cn;
}

// Letters and digits of every script, whatever locale the process runs in.
bool IsSimpleText(const CString& text) {
  for (char16_t c : text.str())
    if (!QChar(c).isLetterOrNumber() && std::u16string_view(u" +-./_").find(c) == std::u16string_view::npos)
      return false;
  return true;
}

CString JoinWords(const CString& text, const CString& separator) {
  std::u16string joined;
  std::u16string word;
  auto flush = [&] {
    // Runs of blanks add no empty words.
    if (word.empty()) return;
    joined += word;
    joined += separator.str();
    word.clear();
  };
  for (char16_t c : text.str()) {
    if (c == u' ') flush();
    else word += c;
  }
  flush();
  CString result(joined);
  // Each word brought a separator with it, so "a  b" with "+" is "a+b+" until the last one is
  // trimmed.
  result.Trim(separator.str());
  return result;
}

// Cuts the text at its first colon and returns the digits right after it: "abc:12x" leaves "abc"
// and gives 12. A result of 0 can mean no colon, no digits or a real zero.
int SplitColonNumber(CString& text) {
  const int colon = text.Find(u':');
  if (colon < 0) return 0;
  const std::u16string rest = text.Mid(colon + 1).str();
  text = text.Left(colon);
  long value = 0;
  for (char16_t c : rest) {
    if (c < u'0' || c > u'9') break;
    // Capping after each digit holds long numbers at 2147483647, which still fits the int
    // returned.
    value = std::min(value * 10 + (c - u'0'), 0x7FFFFFFFL);
  }
  return static_cast<int>(value);
}

CString GetPriceText(int kind) {
  if (kind == KTEuro) return u"\u20AC";
  if (kind == KTFree) return Text(1719);
  return CString();
}

UINT GetBundeslandStringId(int regionCode) {
  if (regionCode < 1029 || regionCode > 1038 || regionCode == 1034) return 0;
  // The string ids run on without a gap although code 1034 has none: 1033 gives 889, 1035 gives
  // 890 and 1038 gives 893.
  return static_cast<UINT>(regionCode < 1034 ? 885 + (regionCode - 1029) : 890 + (regionCode - 1035));
}

namespace {
CString NoteTitle(bool kiv) { return Text(kiv ? 55 : 32); }
} // namespace

// The template's places must match these strings in number and order, here five. The variants
// below pass two, four and one, always with the note title first.
CString FormatNevoColumnSpec(const CString& templ, bool kiv) {
  return CString::Formatted(templ.str(), NoteTitle(kiv).c_str(), Text(29).c_str(), Text(31).c_str(),
                            Text(33).c_str(), Text(30).c_str());
}
CString FormatNevoColumnSpecShort(const CString& templ, bool kiv) {
  return CString::Formatted(templ.str(), NoteTitle(kiv).c_str(), Text(29).c_str());
}
CString FormatNevoColumnSpecNoRessort(const CString& templ, bool kiv) {
  return CString::Formatted(templ.str(), NoteTitle(kiv).c_str(), Text(31).c_str(), Text(33).c_str(), Text(30).c_str());
}
CString FormatNevoColumnSpecNote(const CString& templ, bool kiv) {
  return CString::Formatted(templ.str(), NoteTitle(kiv).c_str());
}
