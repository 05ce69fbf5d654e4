#pragma once
// Conversions between UTF-8, UTF-16 and cp1252. Invalid input never fails:
// broken sequences become U+FFFD.
#include <string>
#include <string_view>

namespace zav {

std::u16string Utf8ToUtf16(std::string_view utf8);
// The same into out, which has room for utf8.size() units (never more are
// needed); returns the units written, without a terminator.
std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out);
std::string Utf16ToUtf8(std::u16string_view utf16);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// Windows-1252 to UTF-16; the five undefined bytes map to their C1 code points.
std::u16string Cp1252ToUtf16(std::string_view bytes);
// UTF-16 to Windows-1252; characters without a code become '?'.
std::string Utf16ToCp1252(std::u16string_view text);
// The same, appended to out.
void AppendAsCp1252(std::string& out, std::u16string_view text);
// Reads text bytes of a file: UTF-8 (BOM skipped) when valid, else cp1252.
std::u16string DecodeTextFile(std::string_view bytes);

// The characters that embed, override or isolate a writing direction, or mark
// one: U+202A-U+202E, U+2066-U+2069, U+200E, U+200F and U+061C. Shown as they
// come, they make a text read as another ("txt.exe" for "exe.txt").
constexpr bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

} // namespace zav
