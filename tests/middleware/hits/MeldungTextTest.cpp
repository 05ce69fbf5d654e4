// How a list composes a message text from the server's answer, and the
// debug file that stands in for every fetched text.
#include "middleware/hits/MeldungText.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

TEST(MeldungTextTest, LineBreaksAndTheMetaTextInTheMarkup) {
  struct Case {
    const char16_t *text, *meta;
    MeldungsFormat format;
    const char16_t* expected;
  } cases[] = {
      {u"a\nb", nullptr, VollFormat, u"a\u00BFBRb"},
      {u"a\nb", u"m\nn", VollFormatHTML, u"a\nb\u00BFBR---------------------------\u00BFBRm\u00BFBRn"},
      {u"a", u"", VollFormat, u"a"},
      {u"", u"m", StructVoll, u"\u00BFBR---------------------------\u00BFBRm"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertToBRText(c.text, c.meta, c.format), CString(c.expected));
  EXPECT_FALSE(ConvertToBRText(nullptr, u"m", VollFormat));
}

TEST(MeldungTextTest, TheDebugFileIsReadAsItsOwnTextAndNothingButARegularFile) {
  zavtest::TempHome home;
  const auto file = home.Root() / "meldung.txt";
  std::ofstream(file, std::ios::binary) << "abc\r\n\x80x";
  EXPECT_EQ(ReadMeldungsFile(CString::FromUtf8(file.string())), CString(u"bc\n\u20ACx"));
  EXPECT_FALSE(ReadMeldungsFile(CString::FromUtf8(home.Root().string()))) << "a folder";
  EXPECT_FALSE(ReadMeldungsFile(CString::FromUtf8((home.Root() / "fehlt").string())));
  const auto pipe = home.Root() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(ReadMeldungsFile(CString::FromUtf8(pipe.string()))) << "a pipe would hold the call";
}

TEST(MeldungTextTest, TheTaskDebugFileIsReadAsUtf16WithoutItsByteOrderMark) {
  zavtest::TempHome home;
  const auto file = home.Root() / "aufgabe.txt";
  // BOM, "Ä\r\nz€", and an odd last byte that is no character.
  const char bytes[] = {'\xFF', '\xFE', '\xC4', 0, '\r', 0, '\n', 0, 'z', 0, '\xAC', ' ', 'q'};
  std::ofstream(file, std::ios::binary).write(bytes, sizeof bytes);
  const CString path = CString::FromUtf8(file.string());
  EXPECT_EQ(ReadMeldungsFile(path, MeldungsFileCoding::Utf16), CString(u"\u00C4\nz\u20AC"));
}

} // namespace
