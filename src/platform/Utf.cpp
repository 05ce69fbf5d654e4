/*
 * Converts text between UTF-8, UTF-16 and cp1252. DecodeUtf8 holds the rules for what counts as
 * well-formed, and both the UTF-8 check and the UTF-8 to UTF-16 conversion go through it, so they
 * cannot disagree. DecodeTextFile runs that check over the whole text first and then picks one
 * decoder for all of it. The functions share no state beyond constant tables.
 */
#include "platform/Utf.h"

#include <array>
#include <cstdint>

namespace zav {
namespace {

// U+FFFD can also occur as a real character in the input, so DecodeUtf8 reports failure through ok
// and not by this value.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at bytes[i]; advances i. Returns kReplacement for
// malformed input and then advances by one byte.
char32_t DecodeUtf8(std::string_view bytes, size_t& i, bool& ok) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  ok = true;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this sequence length. C0 AF would decode to 0x2F, which is
  // below 0x80, and is refused as overlong.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else { ok = false; ++i; return kReplacement; }
  // The last continuation byte sits at i + extra, so this must be checked before the loop reads
  // it.
  if (i + extra >= bytes.size()) {
    ok = false; ++i; return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    // Only the lead byte is skipped, so the byte that broke the sequence is read again: C3 41
    // gives U+FFFD and then "A".
    if ((b & 0xC0) != 0x80) { ok = false; ++i; return kReplacement; }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ok = false; ++i; return kReplacement;
  }
  i += extra + 1;
  return cp;
}

constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// One unit per byte is enough room: four bytes give at most two units, and a malformed byte gives
// one.
std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out) {
  char16_t* const start = out;
  size_t i = 0;
  bool ok = true;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {  // most texts are mostly ASCII
      *out++ = b;
      ++i;
      continue;
    }
    const char32_t cp = DecodeUtf8(utf8, i, ok);
    if (cp >= 0x10000) {
      // For U+1F600, v is 0xF600, which splits into D83D and DE00.
      const char32_t v = cp - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (v >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  // Every code point takes at least as many bytes as UTF-16 units.
  std::u16string out(utf8.size(), u'\0');
  out.resize(Utf8ToUtf16(utf8, out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  // Paths, names and settings are mostly ASCII: those units are copied as
  // they stand, and only from the first other unit on is the text encoded.
  std::string out(utf16.size(), '\0');
  size_t ascii = 0;
  while (ascii < utf16.size() && utf16[ascii] < 0x80) {
    out[ascii] = static_cast<char>(utf16[ascii]);
    ++ascii;
  }
  if (ascii == utf16.size()) return out;
  // Cuts off the zero filler after the ASCII prefix, so that push_back continues right behind it.
  out.resize(ascii);
  for (size_t i = ascii; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form.
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Stops at the first malformed sequence; empty input counts as valid.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  bool ok = true;
  while (i < bytes.size()) {
    DecodeUtf8(bytes, i, ok);
    if (!ok) return false;
  }
  return true;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char16_t>(b));
  }
  return out;
}

void AppendAsCp1252(std::string& out, std::u16string_view text) {
  // One byte a unit: the room is made once, not unit by unit.
  const size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (const char16_t ch : text) {
    // These ranges have the same number in both encodings. The rest is looked up in the table, and
    // a surrogate pair becomes two "?" because each unit is mapped alone.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
      *to++ = static_cast<char>(ch);
      continue;
    }
    char mapped = '?';
    for (size_t k = 0; k < kCp1252High.size(); ++k) {
      if (kCp1252High[k] == ch) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    *to++ = mapped;
  }
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  AppendAsCp1252(out, text);
  return out;
}

std::u16string DecodeTextFile(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A single malformed sequence switches the whole text to cp1252: "caf" followed by E9 fails as
  // UTF-8 and is read as "café".
  return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : Cp1252ToUtf16(bytes);
}

} // namespace zav
