/*
 * Folds case and searches, cuts and edits UTF-16 text held in one std::u16string per object.
 * Positions come in as int, are checked or clamped, and only then become size_t for the standard
 * string calls, whose npos goes back out as -1. The shorter overloads of Mid, Trim and Insert feed
 * one general overload each, so edge cases are settled there. Case work in the class runs through
 * the free functions at the top, which share one lazily created locale.
 */
#include "platform/CString.h"

#include "platform/Utf.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace zav {
namespace {

// A Unicode-aware C locale for the case tables, independent of the process locale.
locale_t CaseLocale() {
  // Created once, on first use, and kept for the life of the process. If C.UTF-8 is not installed
  // the plain C locale stands in, and then letters outside ASCII may keep their case.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return loc;
}

bool IsSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

} // namespace

// ASCII is mapped by arithmetic and never touches the locale. Half of a surrogate pair is no
// character by itself, so it passes through, and a result above 0xFFFF is dropped for the original
// because it would not fit one unit. One unit in, one unit out: the text never changes length.
char16_t ToUpper(char16_t ch) {
  if (ch < 0x80) return ch >= 'a' && ch <= 'z' ? static_cast<char16_t>(ch - 32) : ch;
  if (IsSurrogate(ch)) return ch;
  const wint_t up = towupper_l(ch, CaseLocale());
  return up <= 0xFFFF ? static_cast<char16_t>(up) : ch;
}

char16_t ToLower(char16_t ch) {
  if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? static_cast<char16_t>(ch + 32) : ch;
  if (IsSurrogate(ch)) return ch;
  const wint_t low = towlower_l(ch, CaseLocale());
  return low <= 0xFFFF ? static_cast<char16_t>(low) : ch;
}

void FoldNoCaseInto(std::u16string_view text, std::u16string& into) {
  into.assign(text);
  for (char16_t& ch : into) {
    if (ch < 0x80) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char16_t>(ch + 32);
    } else {
      ch = ToLower(ch);
    }
  }
}

std::u16string FoldedNoCase(std::u16string_view text) {
  std::u16string folded;
  FoldNoCaseInto(text, folded);
  return folded;
}

// Both sides are lowered before they are ordered, which matters for characters between the two
// ASCII cases: '_' (0x5F) sorts before "A" here, as 'A' counts as 0x61, but after it in Compare.
// When one text is a prefix of the other, the shorter comes first.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i];
    char16_t y = b[i];
    // Names are mostly ASCII: those fold here, without the locale's table.
    if (x < 0x80 && y < 0x80) {
      if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
    } else {
      x = ToLower(x);
      y = ToLower(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace zav

namespace {

constexpr std::u16string_view kWhitespace = u" \t\r\n\v\f";

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

} // namespace

// The length is taken on trust: text must have that many readable units, and a NUL among them is
// kept. Null or a length of zero or less gives an empty text.
CString::CString(const char16_t* text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString CString::FromUtf8(std::string_view utf8) { return CString(zav::Utf8ToUtf16(utf8)); }

// The single byte 0xE9 is not valid UTF-8, so it is read as Windows-1252 and becomes U+00E9; the
// bytes 0xC3 0xA9 are valid and give the same character.
CString CString::FromBytes(std::string_view bytes) {
  return CString(zav::IsValidUtf8(bytes) ? zav::Utf8ToUtf16(bytes) : zav::Cp1252ToUtf16(bytes));
}

std::string CString::ToUtf8() const { return zav::Utf16ToUtf8(m_str); }

char16_t CString::GetAt(int index) const {
  return index >= 0 && index < GetLength() ? m_str[static_cast<size_t>(index)] : u'\0';
}

void CString::SetAt(int index, char16_t ch) {
  if (index >= 0 && index < GetLength()) m_str[static_cast<size_t>(index)] = ch;
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const auto pos = m_str.find(ch, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// Unlike the single-unit search, start may equal the length, so an empty sub is found there: on
// "abc", Find(u"", 3) gives 3.
int CString::Find(std::u16string_view sub, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const auto pos = m_str.find(sub, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
  const auto pos = m_str.rfind(ch);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(std::u16string_view set) const {
  const auto pos = m_str.find_first_of(set);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// count is limited after first, against what is left, so first + count cannot overflow. On
// "abcde", Mid(3, 10) gives "de"; Mid(-2, 3) gives "abc", as a negative first does not shorten
// count.
CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  count = Clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(std::u16string_view set) const {
  const auto pos = m_str.find_first_not_of(set);
  return pos == std::u16string::npos ? *this : Left(static_cast<int>(pos));
}

CString CString::SpanExcluding(std::u16string_view set) const {
  const auto pos = m_str.find_first_of(set);
  return pos == std::u16string::npos ? *this : Left(static_cast<int>(pos));
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(std::u16string_view set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimLeft(char16_t ch) { return TrimLeft(std::u16string_view(&ch, 1)); }
CString& CString::TrimLeft(std::u16string_view set) {
  const auto pos = m_str.find_first_not_of(set);
  // No unit outside the set means the whole text goes.
  m_str.erase(0, pos == std::u16string::npos ? m_str.size() : pos);
  return *this;
}
CString& CString::TrimRight() { return TrimRight(kWhitespace); }
CString& CString::TrimRight(char16_t ch) { return TrimRight(std::u16string_view(&ch, 1)); }
CString& CString::TrimRight(std::u16string_view set) {
  const auto pos = m_str.find_last_not_of(set);
  m_str.erase(pos == std::u16string::npos ? 0 : pos + 1);
  return *this;
}

CString& CString::MakeUpper() {
  for (auto& ch : m_str) ch = zav::ToUpper(ch);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& ch : m_str) ch = zav::ToLower(ch);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

int CString::Replace(char16_t from, char16_t to) {
  int count = 0;
  for (auto& ch : m_str) {
    if (ch == from) {
      ch = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(std::u16string_view from, std::u16string_view to) {
  // An empty from would match at pos without moving it on, and the loop would never end.
  if (from.empty()) return 0;
  int count = 0;
  std::u16string result;
  size_t pos = 0;
  for (;;) {
    const size_t hit = m_str.find(from, pos);
    if (hit == std::u16string::npos) break;
    result.append(m_str, pos, hit - pos);
    result.append(to);
    // Searching goes on behind the match in the old text, so inserted text is not searched again:
    // "a" to "aa" turns "aba" into "aabaa" and returns 2.
    pos = hit + from.size();
    ++count;
  }
  if (count) {
    result.append(m_str, pos);
    m_str = std::move(result);
  }
  return count;
}

int CString::Remove(char16_t ch) {
  const auto before = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t ch) { return Insert(index, std::u16string_view(&ch, 1)); }

int CString::Insert(int index, std::u16string_view text) {
  index = Clamp(index, 0, GetLength());
  m_str.insert(static_cast<size_t>(index), text);
  return GetLength();
}

// An index outside the text changes nothing, whereas Insert clamps it. A count past the end
// removes up to the end: Delete(1, 100) on "abc" leaves "a".
int CString::Delete(int index, int count) {
  if (index >= 0 && index < GetLength() && count > 0) {
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

// On "a,,b" with "," and pos 0 the calls give "a" (pos 2), "b" (pos 5), then an empty text with
// pos -1. Runs of delimiters yield no empty tokens, so an empty result always means the end.
// Without delimiters the rest of the text is one token.
CString CString::Tokenize(std::u16string_view delimiters, int& pos) const {
  if (pos < 0 || pos >= GetLength()) {
    pos = -1;
    return CString();
  }
  const auto begin = delimiters.empty() ? static_cast<size_t>(pos) : m_str.find_first_not_of(delimiters, static_cast<size_t>(pos));
  if (begin == std::u16string::npos) {
    pos = -1;
    return CString();
  }
  auto end = delimiters.empty() ? std::u16string::npos : m_str.find_first_of(delimiters, begin);
  if (end == std::u16string::npos) end = m_str.size();
  // Steps over the delimiter too; after the last token this lies past the length, which the next
  // call's range check turns into -1.
  pos = static_cast<int>(end + 1);
  return CString(m_str.substr(begin, end - begin));
}

int CString::Compare(std::u16string_view other) const {
  const int r = std::u16string_view(m_str).compare(other);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(std::u16string_view other) const { return zav::CompareNoCase(m_str, other); }
