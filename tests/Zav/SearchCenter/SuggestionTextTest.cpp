// The texts of the search box: one line from pasted text, the typed part and
// the completion of a suggestion, and the front shortening of a narrow list.
#include "SearchCenter/SuggestionText.h"

#include <gtest/gtest.h>

namespace {

TEST(SuggestionText, PastedTextBecomesOneLine) {
  EXPECT_EQ(NormalizeSearchText(QStringLiteral("  Wahl\r\nBerlin\tParis\rRom\n ")), QStringLiteral("Wahl Berlin Paris Rom"));
  EXPECT_EQ(NormalizeSearchText(QStringLiteral("A  B")), QStringLiteral("A  B")); // inner runs stay
  EXPECT_EQ(NormalizeSearchText(QStringLiteral("\r\n\t")), QString());
}

TEST(SuggestionText, TheCompletionIsWhatFollowsTheTypedStart) {
  struct Case {
    const char* shown;
    const char* full;
    const char* typed;
    int completion;
  } cases[] = {{"Wirtschaft", "Wirtschaft", "wirt", 6},         {"Wirtschaftskrise", "Wirtschaftskrise", "wirt", 12},
               {"Eisenbahn", "Eisenbahn", "Bahn", 9},           {"Bahn", "Bahn", "Bahn", 0},
               {"...tskrise", "Wirtschaftskrise", "wirt", 10},  {"<<<", "Wirtschaft", "wirt", 3}};
  for (const Case& c : cases)
    EXPECT_EQ(CompletionLength(QString::fromUtf8(c.shown), QString::fromUtf8(c.full), QString::fromUtf8(c.typed)),
              c.completion)
        << c.shown;
}

TEST(SuggestionText, TooWideEntriesLoseTheSameStartBehindDots) {
  // One unit of width per character.
  auto measure = [](std::size_t, const QString& shown) { return static_cast<int>(shown.size()); };
  const std::vector<QString> texts{QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaftskrise"), QStringLiteral("Wir")};
  EXPECT_EQ(ShortenDisplayTexts(texts, 17, measure), texts); // the widest fits
  // The widest must end up narrower than 12: "..." and 8 of its 16 characters, so every entry loses 8.
  EXPECT_EQ(ShortenDisplayTexts(texts, 12, measure),
            (std::vector<QString>{QStringLiteral("...ft"), QStringLiteral("...ftskrise"), QStringLiteral("<<<")}));
  // Nothing narrow enough: left as they are.
  EXPECT_EQ(ShortenDisplayTexts(texts, 3, measure), texts);
}

} // namespace
