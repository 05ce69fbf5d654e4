#include "platform/Environment.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

TEST(Environment, ExpandsKnownVariablesAndWindowsFolders) {
  zavtest::TempHome home;
  home.SetRaw("ZAVV", std::string("val"));
  home.SetRaw("APPDATA", std::nullopt);
  // Set in this order, the one in small letters stands first in the environment.
  home.SetRaw("zavcase", std::string("small"));
  home.SetRaw("ZAVCASE", std::string("capital"));
  struct Case {
    const char16_t* source;
    std::u16string expected;
  } cases[] = {
      {u"%ZAVV%\\x", u"val\\x"},
      {u"%APPDATA%", (home.Home() / ".config").u16string()},
      {u"%NOT_SET_ZAV%-%ZAVV%", u"%NOT_SET_ZAV%-val"},
      {u"100% sure", u"100% sure"},
      {u"%%ZAVV%", u"%val"},
      {u"%zavV%", u"val"}, // names match without regard to case, as on Windows
      {u"%AppData%", (home.Home() / ".config").u16string()},
      {u"%ZAVCASE%", u"capital"}, // the exact name wins over an earlier one in other case
      {u"%zavcase%", u"small"},
      {u"%ZavCase%", u"small"}, // else the first that differs only in case
  };
  for (const auto& c : cases) {
    char16_t buffer[512];
    DWORD needed = ExpandEnvironmentStringsW(c.source, buffer, 512);
    EXPECT_EQ(std::u16string(buffer), c.expected);
    EXPECT_EQ(needed, c.expected.size() + 1);
  }
  char16_t small[3];
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%ZAVV%/long", small, 3), 9u);
}
