// Texts of hit counts, titles, addresses, numbers and column templates.
#include "app/helpers/SearchHelpers.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The interface language is shared by the whole process, so the fixture sets German on both sides
// of each test. HitCounts ends in English and would otherwise hand that on to the next test.
class SearchHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override { zui::setLanguage(zui::Language::German); }
  void TearDown() override { zui::setLanguage(zui::Language::German); }
};

TEST_F(SearchHelpersTest, HitCounts) {
  // The arguments are hits, marked hits and pinned hits. A single marked hit adds nothing to the
  // text (25, 1, 0), while two or more do, as the last case shows.
  EXPECT_EQ(FormatTrefferCount(1, 0, 0), u"1 Treffer");
  EXPECT_EQ(FormatTrefferCount(25, 1, 0), u"25 Treffer");
  EXPECT_EQ(FormatTrefferCount(25, 3, 2), u"25 Treffer (3 markiert/2 gepinnt)");
  EXPECT_EQ(FormatTrefferCount(25, 0, 2), u"25 Treffer (2 gepinnt)");
  zui::setLanguage(zui::Language::English);
  EXPECT_EQ(FormatTrefferCount(1, 0, 0), u"1 Article");
  EXPECT_EQ(FormatTrefferCount(2, 2, 0), u"2 Articles (2 selected)");
}

TEST_F(SearchHelpersTest, Titles) {
  // The third argument suppresses the count: the same 12 shows as "[12]" only when it is false.
  EXPECT_EQ(GetRechercheTypeTitle(6, false, true, 12), u"Eingang");
  EXPECT_EQ(GetRechercheTypeTitle(6, false, false, 12), u"Eingang [12]");
  EXPECT_EQ(GetRechercheTypeTitle(6, false, false), u"Eingang");
  EXPECT_EQ(GetRechercheTypeTitle(0, true, false), u"Agenturen (Neues Fenster)");
  EXPECT_EQ(GetRechercheTypeTitle(8, false, false), u"");
}

TEST_F(SearchHelpersTest, EmailAddresses) {
  // The part before the @ is judged loosely and the domain strictly: two dots in a row pass in
  // "an..na" but fail in "example..org".
  struct Case {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"anna@example.org", true},   {u"@example.org", false},     {u"anna@example", false},
      {u"anna@b@example.org", false}, {u"anna@.example.org", false}, {u"anna@example..org", false},
      {u"anna@example.org.", false}, {u"an na@example.org", false}, {u"an..na@example.org", true},
      {u"anna@exämple.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailAddress(c.text), c.valid) << CString(c.text).ToUtf8();
}

TEST_F(SearchHelpersTest, SmsNumbersNotesNamesAndSimpleTexts) {
  EXPECT_TRUE(IsValidSmsNumber(u"004366412345678"));
  EXPECT_FALSE(IsValidSmsNumber(u"00430123456"));
  EXPECT_FALSE(IsValidSmsNumber(u"0664123456789"));
  EXPECT_FALSE(IsValidSmsNumber(u"0043 664 1234"));
  EXPECT_FALSE(IsValidSmsNumber(u"0043664"));
  EXPECT_TRUE(IsNotesHierarchicalName(u"CN=Max Muster/OU=Sales/O=Firm"));
  EXPECT_FALSE(IsNotesHierarchicalName(u"CN=Max Muster/O=Firm"));
  EXPECT_FALSE(IsNotesHierarchicalName(u""));
  EXPECT_TRUE(IsSimpleText(u""));
  EXPECT_TRUE(IsSimpleText(u"Wien 2024-01/a_b+c.d"));
  EXPECT_FALSE(IsSimpleText(u"a;b"));
  // Umlauts are letters also where the process's locale is plain "C".
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  // The name returned by setlocale may be overwritten by the next call, so it was copied into a
  // string first. The result is kept in a bool so that the locale is back before anything is
  // checked.
  std::setlocale(LC_CTYPE, "C");
  const bool umlauts = IsSimpleText(u"Müller Straße 5");
  std::setlocale(LC_CTYPE, locale.c_str());
  EXPECT_TRUE(umlauts);
  EXPECT_FALSE(IsSimpleText(u"Müller€"));
}

TEST_F(SearchHelpersTest, WordsNumbersPricesRegionsAndColumns) {
  EXPECT_EQ(JoinWords(u"  Bahn   Streik ", u" ODER "), u"Bahn ODER Streik");
  CString font = u"Arial:12";
  // The text is cut in place: the number is returned and the name stays. A colon without a number
  // is removed too and gives 0.
  EXPECT_EQ(SplitColonNumber(font), 12);
  EXPECT_EQ(font, u"Arial");
  font = u"Arial:";
  EXPECT_EQ(SplitColonNumber(font), 0);
  EXPECT_EQ(font, u"Arial");
  font = u"Arial";
  EXPECT_EQ(SplitColonNumber(font), 0);
  EXPECT_EQ(font, u"Arial");

  EXPECT_EQ(GetPriceText(KTEuro), u"\u20AC");
  EXPECT_EQ(GetPriceText(KTFree), u"Kostenfrei");
  EXPECT_EQ(GetPriceText(7), u"");
  // The string ids run 144 below the region numbers up to 1033 (1033 gives 889). 1034 has no text
  // and takes no id, so from 1035 on the distance is 145 (1038 gives 893).
  EXPECT_EQ(GetBundeslandStringId(1029), 885u);
  EXPECT_EQ(GetBundeslandStringId(1033), 889u);
  EXPECT_EQ(GetBundeslandStringId(1034), 0u);
  EXPECT_EQ(GetBundeslandStringId(1035), 890u);
  EXPECT_EQ(GetBundeslandStringId(1038), 893u);
  EXPECT_EQ(zui::loadCString(GetBundeslandStringId(1038)), u"Wien");

  EXPECT_EQ(FormatNevoColumnSpec(u"%s|%s|%s|%s|%s", false), u"Notiz|Zweitressort|Letzte Änderung|Kategorie|Wortanzahl");
  // The flag changes the word for the note column from "Notiz" to "Memo".
  EXPECT_EQ(FormatNevoColumnSpecNote(u"[%s]", true), u"[Memo]");
}

} // namespace
