/*
 * Formats a GUID as braced uppercase hexadecimal text, narrow or UTF-16.
 */
#include "platform/com/ComTypes.h"

#include <cstdio>

namespace zav::com {

std::string GuidToUtf8(const GUID& g) {
  // The text takes 38 characters plus the terminator, 39 in all.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return text;
}

std::u16string GuidToString(const GUID& guid) {
  std::string narrow = GuidToUtf8(guid);
  // Widening each char is enough because the text is pure ASCII.
  return std::u16string(narrow.begin(), narrow.end());
}

} // namespace zav::com
