#pragma once
// Turns a remembered password into a text of plain letters and back, so that
// it is not stored as typed. This only obscures; it is not encryption.
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// Each byte becomes two letters of a fixed 16-letter alphabet after an
// exclusive-or with the key byte (setting ZAV PASSWORDKEY).
ZAV_EXPORT std::string CryptPwd(std::string& password);
// Reverses CryptPwd up to the first zero byte; a malformed text (odd length or
// a letter outside the alphabet) gives an empty password.
ZAV_EXPORT std::string DecodePassword(std::string& obscured);

namespace zav {
// The key byte used when the setting is missing or out of range.
inline constexpr std::uint8_t kDefaultPasswordKey = 0xA5;
// The same with an explicit key byte; nullopt for a malformed text.
ZAV_EXPORT std::string ObscurePassword(const std::string& password, std::uint8_t key);
ZAV_EXPORT std::optional<std::string> RevealPassword(const std::string& obscured, std::uint8_t key);
} // namespace zav
