/*
 * Checks the program's string tables and the parser, checker and lookup behind them.
 * parseStringTable reads tab-separated lines into a set and keeps the faults it meets there;
 * checkStrings reports those together with faults in the texts themselves. Several tables can go
 * into one set, and their ids must not clash. Small tables written in the tests show each rule,
 * while the embedded tables are checked as a whole.
 */
#include "uikit/Strings.h"

#include "platform/StringResource.h"

#include <gtest/gtest.h>

namespace {

// The rules hold for every table compiled into the program.
TEST(StringTables, EveryTextOfTheProgramKeepsTheRules) {
  const auto& set = zui::embeddedStrings();
  std::vector<QString> faults = zui::checkStrings(set);
  for (const QString& fault : faults) ADD_FAILURE() << fault.toStdString();
}

TEST(StringTables, TheCheckFindsEachKindOfFault) {
  zui::StringTableSet set;
  // A line holds the id, up to four texts beginning with German and English, and a note. Columns
  // at the end may be missing or empty.
  zui::parseStringTable(
      "# comment\n"
      "1\tDatei\tFile\tFichier\tFile\tnote\n"
      "2\t\tOnly English\n"
      "3\t%d Treffer\t%s hits\n"
      "4\t&Datei &öffnen\t&Open\n"
      "5\tA && B\t&A and B\t\t\n"
      "x\tbad\tline\n"
      "1\tdoppelt\tdouble\n",
      QStringLiteral("fixture"), set);
  std::vector<QString> faults = zui::checkStrings(set);
  auto has = [&](const char* part) {
    return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.contains(QLatin1String(part)); });
  };
  EXPECT_TRUE(has("id 2: no German text"));
  EXPECT_TRUE(has("id 3: English placeholders differ"));
  EXPECT_TRUE(has("id 4: German text has more than one '&'"));
  // The comment line counts too, which makes the line with the id "x" the seventh.
  EXPECT_TRUE(has("fixture:7"));
  EXPECT_TRUE(has("id 1 already defined"));
  // "&&" is a plain ampersand, so the German text has no mnemonic and the English has one; that
  // difference is no fault.
  EXPECT_FALSE(has("id 5"));
  // With the colon this would be a fault in the text of id 1; only its second definition is
  // reported.
  EXPECT_FALSE(has("id 1:"));
  EXPECT_EQ(faults.size(), 5u);
  EXPECT_EQ(set.entries.at(1).texts[2], QStringLiteral("Fichier"));
  EXPECT_EQ(set.entries.at(1).note, QStringLiteral("note"));
}

// Ids are one space over all tables: the second table's id is reported with the first's name.
TEST(StringTables, AnIdOfTwoTablesIsAFault) {
  zui::StringTableSet set;
  zui::parseStringTable("21\tSuche\tSearch\n", QStringLiteral("search"), set);
  zui::parseStringTable("22\tAndere\tOther\n21\tDoppelt\tTwice\n", QStringLiteral("other"), set);
  const std::vector<QString> faults = zui::checkStrings(set);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(faults[0].contains(QLatin1String("other:2: id 21 already defined in search"))) << faults[0].toStdString();
  EXPECT_EQ(zui::lookupString(set, 21, zui::Language::German), QStringLiteral("Suche")); // the first stays
}

TEST(StringTables, PlaceholdersAndMnemonics) {
  // "%%" is an escaped percent sign and no placeholder; flags, width and precision stay part of
  // theirs.
  EXPECT_EQ(zui::placeholders(QStringLiteral("%d von %-5.2f, 100%% %s %ld")),
            (std::vector<QString>{"%d", "%-5.2f", "%s", "%ld"}));
  EXPECT_EQ(zui::mnemonicCount(QStringLiteral("&Speichern && Schließen")), 1);
  // A lone '&' at the end counts although no letter follows.
  EXPECT_EQ(zui::mnemonicCount(QStringLiteral("Ende&")), 1);
}

TEST(StringTables, APlainCaptionGetsItsFirstLetterAsMnemonic) {
  // Signs before the first letter are skipped, "&&" doesn't count as a mnemonic, and a text
  // without a letter stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"Neu anmelden", "&Neu anmelden"},          {"&Neu anmelden", "&Neu anmelden"},
      {"Neu a&nmelden", "Neu a&nmelden"},         {"...Zav-Benutzer", "...&Zav-Benutzer"},
      {"Speichern && Schließen", "&Speichern && Schließen"}, {"", ""}, {"--", "--"},
  };
  for (const auto& [text, caption] : cases)
    EXPECT_EQ(zui::withMnemonic(QString::fromUtf8(text)), QString::fromUtf8(caption)) << text;
}

TEST(StringTables, LookupFallsBackToEnglishThenGerman) {
  const auto& entries = zui::embeddedStrings().entries;
  ASSERT_FALSE(entries.empty());
  const UINT id = entries.begin()->first;
  const zui::StringEntry& entry = entries.begin()->second;
  zui::setLanguage(zui::Language::English);
  EXPECT_EQ(zui::loadString(id), entry.texts[1]);
  // The language is shared by the whole program. LoadStringResource below depends on it, and the
  // test leaves German set.
  zui::setLanguage(zui::Language::German);
  EXPECT_EQ(zui::loadString(id), entry.texts[0]);
  EXPECT_EQ(zav::LoadStringResource(id)->str(), entry.texts[0].toStdU16String());
  // An unknown id gives no value here, but an empty string from loadString.
  EXPECT_FALSE(zav::LoadStringResource(0xFFFFFF).has_value());
  EXPECT_TRUE(zui::loadString(0xFFFFFF).isEmpty());

  zui::StringTableSet set;
  zui::parseStringTable("7\tNur Deutsch\t\tFrançais\n8\tDeutsch\tEnglish\n", QStringLiteral("t"), set);
  EXPECT_EQ(zui::lookupString(set, 7, zui::Language::French), QStringLiteral("Français"));
  // Id 7 has neither Italian nor English, so German is the last resort; id 8 already stops at
  // English.
  EXPECT_EQ(zui::lookupString(set, 7, zui::Language::Italian), QStringLiteral("Nur Deutsch"));
  EXPECT_EQ(zui::lookupString(set, 8, zui::Language::Italian), QStringLiteral("English"));
  EXPECT_EQ(zui::lookupString(set, 8, zui::Language::German), QStringLiteral("Deutsch"));
}

} // namespace
