#include "utility/PasswordObscuring.h"

#include "utility/SettingsAccess.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOP";
static_assert(sizeof kAlphabet == 17);

int NibbleOf(char letter) {
  return letter >= 'A' && letter <= 'P' ? letter - 'A' : -1;
}

// The key byte is a setting so that an installation can choose its own; the
// default keeps values stored by earlier versions readable.
std::uint8_t CurrentKey() {
  const LONG value = zav::settings::ReadLong(u"ZAV", u"PASSWORDKEY", zav::kDefaultPasswordKey);
  return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : zav::kDefaultPasswordKey;
}

} // namespace

namespace zav {

std::string ObscurePassword(const std::string& password, std::uint8_t key) {
  std::string result;
  result.reserve(password.size() * 2);
  for (const char ch : password) {
    const auto mixed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ key);
    result.push_back(kAlphabet[mixed >> 4]);
    result.push_back(kAlphabet[mixed & 0x0F]);
  }
  return result;
}

std::optional<std::string> RevealPassword(const std::string& obscured, std::uint8_t key) {
  const size_t length = std::strlen(obscured.c_str()); // up to the first zero byte
  if (length % 2 != 0) return std::nullopt;
  std::string result;
  result.reserve(length / 2);
  for (size_t i = 0; i < length; i += 2) {
    const int high = NibbleOf(obscured[i]);
    const int low = NibbleOf(obscured[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    result.push_back(static_cast<char>(static_cast<std::uint8_t>((high << 4) | low) ^ key));
  }
  return result;
}

} // namespace zav

std::string CryptPwd(std::string& password) { return zav::ObscurePassword(password, CurrentKey()); }

std::string DecodePassword(std::string& obscured) {
  return zav::RevealPassword(obscured, CurrentKey()).value_or(std::string());
}
