#include "middleware/resources/StringTable.h"

#include <gtest/gtest.h>

namespace zav::resources {
std::string_view zavnet(); // the embedded table
}

namespace {

using zavnet::LoadResString;
using zavnet::StringLanguage;

TEST(StringTableTest, EmbeddedTableParsesCompletely) {
  zavnet::StringTableData data = zavnet::ParseStringTable(zav::resources::zavnet());
  EXPECT_EQ(data.badLines, 0u);
  EXPECT_GT(data.texts.size(), 300u);
}

TEST(StringTableTest, TextsByIdAndLanguage) {
  struct Case {
    UINT id;
    StringLanguage language;
    const char16_t* text;
  };
  const Case cases[] = {
      {226, StringLanguage::German, u"Ende"},
      {226, StringLanguage::English, u"End"},
      {226, StringLanguage::French, u"Fin"},
      {226, StringLanguage::Italian, u"Fine"},
      {522, StringLanguage::French, u"Tâche Zorb"},
      {302, StringLanguage::English, u"Error on creating value list for news agencies."},
      // No Italian text: the German one stands in.
      {302, StringLanguage::Italian, u"Fehler beim Erstellen der Agentur-Werteliste."},
      // Texts of the connection, poller and hit Parts (login, options, polling, attachments).
      {199, StringLanguage::German,
       u"Serveradresse konnte nicht gefunden werden. Überprüfen Sie die Datei ZAV.INI oder installieren Sie den ZAV neu."},
      {281, StringLanguage::English, u"Your password will expire in %d days. Do you want to change it now?"},
      {279, StringLanguage::French, u"%d localisations"},
      {364, StringLanguage::English, u"Error on PollingEvent."},
      {369, StringLanguage::English, u"Error on GetThemenCluster."},
      {441, StringLanguage::English, u"Error on GetUserWerteliste."},
      {469, StringLanguage::German, u"Fehler bei NevoGetZorbUser"},
      {474, StringLanguage::German, u"Login im Firewall-Modus"},
      {520, StringLanguage::French, u"Erreur dans GetExtAttachmentInfo"},
      {520, StringLanguage::Italian, u"Fehler bei GetExtAttachmentInfo"},
      {391, StringLanguage::French, u"Erreur dans GetTreffer"},
      {445, StringLanguage::German, u"Suche nach \"%s\" in externen Quellen"},
      {99999, StringLanguage::German, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadResString(c.id, c.language), c.text) << c.id;
  EXPECT_TRUE(zavnet::HasResString(226));
  EXPECT_FALSE(zavnet::HasResString(99999));
}

TEST(StringTableTest, SelectedLanguageAppliesToLoads) {
  EXPECT_EQ(zavnet::GetStringLanguage(), StringLanguage::German);
  zavnet::SetStringLanguage(StringLanguage::English);
  EXPECT_EQ(LoadResString(235), u"Today");
  zavnet::SetStringLanguage(StringLanguage::German);
  EXPECT_EQ(LoadResString(235), u"heute");
}

TEST(StringTableTest, MalformedLinesAreCountedAndSkipped) {
  zavnet::StringTableData data =
      zavnet::ParseStringTable("# comment\n\n1\tde\tEins\\tZwei\\\\\n2\txx\tbad\nthree\tde\tbad\n4\tde\r\n5\ten\tFive\r\n");
  EXPECT_EQ(data.badLines, 3u);
  ASSERT_EQ(data.texts.size(), 2u);
  EXPECT_EQ((data.texts[{1, StringLanguage::German}]), u"Eins\tZwei\\");
  EXPECT_EQ((data.texts[{5, StringLanguage::English}]), u"Five");
}

} // namespace

