#include "utility/PasswordObscuring.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string EveryByte() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

} // namespace

TEST(PasswordObscuring, RoundTripOverEveryByteValue) {
  SettingsSandbox settings;
  std::string password = EveryByte();
  std::string obscured = CryptPwd(password);
  EXPECT_EQ(password, EveryByte()); // the argument is left alone
  ASSERT_EQ(obscured.size(), 2 * password.size());
  EXPECT_EQ(obscured.find('\0'), std::string::npos);
  EXPECT_EQ(DecodePassword(obscured), password);

  for (int key : {0x00, 0x5A, 0xFF}) {
    const auto k = static_cast<std::uint8_t>(key);
    EXPECT_EQ(zav::RevealPassword(zav::ObscurePassword(password, k), k), password) << key;
  }
}

TEST(PasswordObscuring, EachByteBecomesTwoLettersOfTheAlphabet) {
  SettingsSandbox settings;
  // 'A' (0x41) ^ 0xA5 = 0xE4 -> letters 14 and 4 of "ABCDEFGHIJKLMNOP".
  EXPECT_EQ(zav::ObscurePassword("A", 0xA5), "OE");
  EXPECT_EQ(zav::ObscurePassword("A", 0x00), "EB");
  std::string empty;
  EXPECT_EQ(CryptPwd(empty), "");
  EXPECT_EQ(DecodePassword(empty), "");
}

TEST(PasswordObscuring, MalformedTextGivesAnEmptyPassword) {
  SettingsSandbox settings;
  for (std::string bad : {std::string("OEO"), std::string("OE1E"), std::string("oe"), std::string("OE\xFF\x80")}) {
    EXPECT_EQ(DecodePassword(bad), "") << bad;
    EXPECT_FALSE(zav::RevealPassword(bad, 0xA5).has_value()) << bad;
  }
  // Decoding stops at the first zero byte.
  std::string withZero("OE\0GARBAGE", 10);
  EXPECT_EQ(DecodePassword(withZero), "A");
}

TEST(PasswordObscuring, KeyByteComesFromTheSettings) {
  SettingsSandbox settings;
  std::string password = "A";
  struct Case {
    const char* ini;
    const char* obscured;
  } cases[] = {
      {"", "OE"},                             // default key 0xA5
      {"[ZAV]\nPASSWORDKEY=0\n", "EB"},
      {"[ZAV]\nPASSWORDKEY=300\n", "OE"},   // out of range: the default
      {"[ZAV]\nPASSWORDKEY=-1\n", "OE"},
  };
  for (const auto& c : cases) {
    settings.WriteIni(c.ini);
    std::string obscured = CryptPwd(password);
    EXPECT_EQ(obscured, c.obscured) << c.ini;
    EXPECT_EQ(DecodePassword(obscured), "A") << c.ini;
  }
}
