// The station lists' columns in both editions, the user's layout over the
// default one, and what each folder's list does with its new hits.
#include "MonitoringStation/Lists/NevoListColumns.h"

#include "uikit/Strings.h"

#include <map>

#include <gtest/gtest.h>

namespace {

TEST(NevoListColumnsTest, EachEditionHasItsColumnsAndAStoredLayoutWins) {
  // The expected strings below hold German captions, so the language is set before either
  // edition's columns are built.
  zui::setLanguage(zui::Language::German);
  const NevoListColumns standard = NevoColumnsFor(false, {});
  EXPECT_EQ(standard.definitions,
            u"Typ;17;25;Notiz;20;20;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Meldung;20;70;Ressort;20;50;"
            u"Zweitressort;20;80;Datum;20;65;Zeit;20;40;Letzte Änderung;20;100;Priorität;20;20;Kategorie;20;20;"
            u"Wortanzahl;20;20;Verkettung;20;20;Titel;16;4048");
  EXPECT_EQ(standard.layout, u"Typ;25;Notiz;40;Meldung;70;Ressort;50;Zweitressort;50;Datum;65;Zeit;40;Titel;4048");
  // The Kiv edition names the note column Memo, has no Zweitressort in its definitions and adds
  // Autor after Verkettung.
  const NevoListColumns kiv = NevoColumnsFor(true, {});
  EXPECT_TRUE(kiv.definitions.startsWith(u"Typ;17;25;Memo;20;20;Status"));
  EXPECT_FALSE(kiv.definitions.contains(u"Zweitressort")) << kiv.definitions.toStdString();
  EXPECT_TRUE(kiv.definitions.contains(u"Zeit;20;40;Letzte Änderung;20;100;Priorität;20;20;Kategorie;20;20;Wortanzahl;20;20;"
                                       u"Verkettung;20;20;Autor;20;20"));
  EXPECT_TRUE(kiv.layout.startsWith(u"Typ;25;Memo;40;Meldung;70;Priorität;50;Autor;50;")) << kiv.layout.toStdString();
  EXPECT_FALSE(kiv.layout.contains(u'%'));
  // A stored layout replaces the layout string as it stands, here with Titel ahead of Typ. The
  // definitions still come from the edition, so they are compared with those of the run without a
  // stored layout.
  const NevoListColumns stored = NevoColumnsFor(false, u"Titel;4048;Typ;25"_qs);
  EXPECT_EQ(stored.layout, u"Titel;4048;Typ;25");
  EXPECT_EQ(stored.definitions, standard.definitions);
}

TEST(NevoListColumnsTest, TheCompletedFolderAndTheNewMessagesFollowOptionsOfTheirOwn) {
  // Each option on alone: which folders' lists it turns on.
  struct Case {
    // The id that the reader answers with 1. The three vectors name the folders for which the
    // matching flag must then be on.
    int option;
    std::vector<LONG> newestFirst, jump, focus;
  } const cases[] = {
      {45, {0, 1, 3, 7}, {}, {}},  // NEVO_NEW_MSG_TOP
      {28, {2}, {}, {}},           // NEVO_COMPLETED_NEW_MSG_TOP
      {30, {}, {0}, {}},           // NEVO_JUMP_LATEST
      {29, {}, {2}, {}},           // NEVO_COMPLETED_JUMP_LATEST
      {31, {}, {1, 3, 7}, {}},     // NEVO_JUMP_LATEST_ABLAGE
      {15, {}, {}, {0, 1, 3, 7}},  // NEVO_FOCUS_AKTUELL
      {27, {}, {}, {2}},           // NEVO_COMPLETED_FOCUS_ATKUELL
  };
  const auto has = [](const std::vector<LONG>& folders, LONG folder) {
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
  };
  for (const Case& c : cases)
    for (LONG folder : {0, 1, 2, 3, 7}) {
      // The reader gives 0 for every id but the case's own, so a flag tied to the wrong option
      // shows up. With option 28, folder 2 must give {true, false, false} and folder 0 must give
      // nothing.
      const NevoFolderListOptions options =
          NevoListOptionsFor(folder, [&](int id) -> LONG { return id == c.option ? 1 : 0; });
      EXPECT_EQ(options, (NevoFolderListOptions{has(c.newestFirst, folder), has(c.jump, folder), has(c.focus, folder)}))
          << "option " << c.option << ", folder " << folder;
    }
  // An empty reader is valid input and must not be called.
  EXPECT_EQ(NevoListOptionsFor(2, {}), NevoFolderListOptions{}) << "no options read: nothing on";
}

// [USERTYPE] MAX_TL_ANIMATE: "0" switches the fade of new rows off, any
// other value below 1 keeps the default of 10.
TEST(NevoListColumnsTest, TheAnimatedRowsSettingTurnsOffOnlyWithZero) {
  // Blanks around the text do not count, so " 0 " switches off like "0". "00" is not that text,
  // and its value lies below 1, so it gives 10 just as "-3" and "abc" do.
  const std::pair<const char16_t*, int> cases[] = {
      {u"0", 0}, {u" 0 ", 0}, {u"", 10}, {u"  ", 10}, {u"abc", 10}, {u"-3", 10}, {u"00", 10}, {u"3", 3}, {u" 25 ", 25}};
  for (const auto& [text, rows] : cases)
    EXPECT_EQ(NevoMaxAnimatedRows(QString::fromUtf16(text)), rows) << '"' << QString::fromUtf16(text).toStdString() << '"';
}

} // namespace
