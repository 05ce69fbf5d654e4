/*
 * Turns field texts into numbers, code-page bytes and shortened or filled-in strings. The
 * functions keep no state between calls and report no error: input that does not fit yields a
 * default, a limit or the text as it stood. CTreffer uses the first three while it fills a hit's
 * typed values.
 */
#include "middleware/hits/TypedValues.h"

#include <cstdint>
#include <limits>

LONG DecimalNumber(std::u16string_view text) {
  std::size_t at = 0;
  auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (at < text.size() && space(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  // One above the LONG maximum, so that -2147483648 still parses exactly. Once value passes it,
  // further digits are skipped over but not added, which keeps the 64-bit value from overflowing
  // on a long run of digits.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<LONG>::max()) + 1;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    if (value <= kLimit) value = value * 10 + (text[at] - u'0');
  if (negative) value = -value;
  if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}

char ChainKindByte(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t c = text.front();
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(c));
  if (c == 0x20AC) return static_cast<char>(0x80);
  return '?';
}

CString RemoveSectionCodes(const CString& value, const CString& filter) {
  if (filter.IsEmpty()) return value;
  // The padding lets the first and last code match whole: filter "PL" turns " PL WI " into " WI ",
  // while "PLX" stays.
  std::u16string padded = u" " + value.str() + u" ";
  const std::u16string& codes = filter.str();
  std::size_t at = 0;
  while (at < codes.size()) {
    while (at < codes.size() && codes[at] == u' ') ++at;
    const std::size_t end = codes.find(u' ', at);
    const std::size_t stop = end == std::u16string::npos ? codes.size() : end;
    if (stop > at) {
      const std::u16string whole = u" " + codes.substr(at, stop - at) + u" ";
      for (std::size_t found = padded.find(whole); found != std::u16string::npos; found = padded.find(whole, found + 1))
        padded.replace(found, whole.size(), u" ");
    }
    at = stop;
  }
  // When only one space is left, size() - 2 wraps to a huge count, and substr from the very end
  // gives an empty text.
  return CString(padded.substr(1, padded.size() - 2));
}

CString FormatOneText(const CString& format, const CString& argument) {
  const std::u16string& f = format.str();
  std::u16string out;
  out.reserve(f.size() + argument.GetLength());
  bool used = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == u'%' && i + 1 < f.size()) {
      if (f[i + 1] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (f[i + 1] == u's' && !used) {
        out += argument.str();
        used = true;
        ++i;
        continue;
      }
    }
    // A second "%s" and a lone percent sign at the end are also copied here.
    out += f[i];
  }
  return CString(std::move(out));
}
