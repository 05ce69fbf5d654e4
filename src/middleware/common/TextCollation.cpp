/*
 * Orders UTF-16 texts by widening them, surrogate pairs joined into one code point, and handing
 * both to wcscoll.
 */
#include "middleware/common/TextCollation.h"

#include <cwchar>
#include <string>

namespace zavnet {

namespace {

std::wstring Wide(std::u16string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // D83D DE00 becomes 1F600; a surrogate without its partner goes through unchanged.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    wide.push_back(static_cast<wchar_t>(c));
  }
  return wide;
}

} // namespace

int Collate(std::u16string_view a, std::u16string_view b) { return std::wcscoll(Wide(a).c_str(), Wide(b).c_str()); }

} // namespace zavnet
