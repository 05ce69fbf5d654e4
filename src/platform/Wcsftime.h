#pragma once
// wcsftime with the meaning Windows gives every code in the "C" locale (which
// differs from glibc: %c, %x, %#c, %#x, %#d, %z, %Z, ...).
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace zav {

struct StrftimeZone {
  std::u16string name;                  // %Z; empty when unknown
  std::optional<int> utcOffsetMinutes;  // %z as +hhmm; nothing when unknown
};

// The whole result, however long. Unknown codes are copied as they stand.
std::u16string WindowsStrftime(std::u16string_view format, const std::tm& t, const StrftimeZone& zone);

// Into a buffer of `size` characters, terminator included. Returns the
// characters written; 0 with an empty buffer when the result does not fit.
size_t WindowsStrftime(char16_t* buffer, size_t size, std::u16string_view format, const std::tm& t,
                       const StrftimeZone& zone);

} // namespace zav
