// The value-list cache files: their bytes, the second login served from them,
// a changed stamp, damaged files and the write latch.
#include "ValueListTestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace valuelisttest;
namespace fs = std::filesystem;

// Saves and loads the cache files through the value-list block, then checks the bytes on disk, the
// returned stamps, the log and the server's delivery counters. Most tests that need two logins
// fill the cache first and call Login, which replaces host, log and store but leaves the cache
// folder alone. What the next load does then depends on the files and on the server's stamps. Two
// small helpers turn bytes into spaced hex, so that the file layout can be written out as text.
std::string Hex(const std::string& bytes) {
  std::string text;
  char buffer[4];
  // The unsigned type matters: a negative char would be widened for %X and print BD as FFFFFFBD.
  for (unsigned char b : bytes) {
    // Four characters are enough for a blank, two digits and the terminator.
    std::snprintf(buffer, sizeof buffer, text.empty() ? "%02X" : " %02X", b);
    text += buffer;
  }
  return text;
}

// Puts a zero byte behind each character, which is little-endian UTF-16 for ASCII input only: "AB"
// becomes 41 00 42 00.
std::string Utf16Hex(const char* ascii) {
  std::string bytes;
  for (const char* c = ascii; *c; ++c) bytes += std::string{*c, '\0'};
  return Hex(bytes);
}


TEST_F(ValueListTest, TheAgencyFileIsByteExact) {
  CValueListStore& s = Store();
  CComPtr<CComObject<CSuchzeit>> heute;
  zav::com::MakeObject(heute);
  heute->SetKuerzel(u"HEUTE");
  s.m_RelZeitAgentur.von.push_back(heute);
  s.m_AgenturThemen = CThema::Make(u"ROOT");
  s.m_AgenturVerkettungen = CThema::Make(u"ROOT");
  s.m_MetaRessortGruppenName = u"Kategorie";
  s.m_ServiceMeldungGruppenName.Empty();
  // Four different stamps show which one lands where in the file: 0x11 belongs to the sources,
  // 0x22 to the relative times, 0x33 to the themes and 0x44 to the chains.
  ASSERT_EQ(lists->SaveAgenturWertelistenFile({0x11, 0x22, 0x33, 0x44}), S_OK);
  const std::string root = "57 9C 3F 08 21 C3 BD 42 A2 68 97 D3 E8 DA 2E C1";
  // Text lengths count UTF-16 units, not bytes: ROOT is written as 4, followed by eight bytes.
  const std::string thema = "21 DB AE E5 95 B9 6A 42 8D 0F 57 F8 6E 59 AA 61 04 00 00 00 " + Utf16Hex("ROOT") +
                            " 00 00 00 00 00 00 00 00 00 00 00 00";
  // The header takes 16 bytes: two for the file kind, four for the version and ten for the session
  // type, padded with blanks. The stamp of the sources therefore starts at offset 16 and their
  // count at offset 20, positions the damage test below relies on.
  const std::string expected =
      "41 47 30 30 31 31 5A 41 56 20 20 20 20 20 20 20 "  // "AG" "0011" "ZAV", blanks
      "11 00 00 00 00 00 00 00 "                          // stamp, no agency sources
      "22 00 00 00 01 00 00 00 " + root +                 // stamp, one search time
      " 00 00 00 00 05 00 00 00 " + Utf16Hex("heute") + " 05 00 00 00 " + Utf16Hex("HEUTE") +
      " 00 00 00 00 "                                     // no "bis" times
      "33 00 00 00 " + thema + " 44 00 00 00 " + thema +  // the two trees with their stamps
      " 09 00 00 00 " + Utf16Hex("Kategorie") +           // caption
      " 11 00 00 00 00 00 00 00 "                         // meta-ressorts under the sources' stamp
      "00 00 00 00 11 00 00 00 00 00 00 00";              // empty caption, service ressorts
  EXPECT_EQ(Hex(zavtest::ReadFile(fs::path(CacheFolder()) / "ZAV_AG.zav")), expected);
  struct stat info {};
  ASSERT_EQ(::stat((fs::path(CacheFolder()) / "ZAV_AG.zav").c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const auto& entry : fs::directory_iterator(CacheFolder()))
    EXPECT_EQ(entry.path().filename().string().find("zavsave"), std::string::npos);
}

TEST_F(ValueListTest, LongSessionTypesAreCutAndNeverMatch) {
  host->identity.sessionType = u"SEHRLANGERTYP";
  Store().m_ValueListCacheEnabled = true;
  ASSERT_EQ(lists->SaveFirmenWertelistenFile(5), S_OK);
  // The type has 13 characters and its field holds ten, so SEHRLANGER is stored. The full type can
  // never equal that on loading, and such a session always gets E_FAIL from its own file.
  EXPECT_EQ(zavtest::ReadFile(fs::path(CacheFolder()) / "ZAV_FA.zav").substr(0, 16), "FA0011SEHRLANGER");
  Login();
  // Login builds a new host with the type ZAV, so the long type has to be set again.
  host->identity.sessionType = u"SEHRLANGERTYP";
  // Starts at a value other than zero, so the check below proves that a failed load clears the
  // stamp.
  ULONG stamp = 9;
  EXPECT_EQ(lists->LoadFirmenWertelistenFile(stamp), E_FAIL);
  EXPECT_EQ(stamp, 0u);
  EXPECT_TRUE(host->Logged(u"Fehler beim Laden der Firmen-Werteliste: Ungültige SessionType"));
}

TEST_F(ValueListTest, ASecondLoginIsServedFromTheCacheFiles) {
  PrepareAll();
  for (const char* file : {"ZAV_AG.zav", "ZAV_ZTG.zav", "ZAV_FA.zav", "ZAV_TE.zav", "ZAV_CR.zav", "ZAV_AL.zav"})
    EXPECT_TRUE(fs::exists(fs::path(CacheFolder()) / file)) << file;
  std::map<std::string, std::int64_t> before;
  for (const char* p : kStampedLists) before[p] = Delivered(p);

  Login();
  PrepareAll();
  // Deliveries count lists that were sent, not calls: the loader still asks the server, but with
  // the stamp from the file, and an unchanged list is not sent again.
  for (const char* p : kStampedLists) EXPECT_EQ(Delivered(p), before[p]) << p;
  CValueListStore& s = Store();
  EXPECT_EQ(Codes(s.m_AgenturQuellen).size(), 5u);
  EXPECT_EQ(lists->FindQuelle(u"DPA")->m_Berechtigt, 1);  // permissions are fetched again
  EXPECT_EQ(lists->FindQuelle(u"DPA")->m_Ressorts.size(), 5u);
  EXPECT_EQ(Codes(s.m_AgenturThemen->FindThema(u"Deutschsprachige Agenturen")->m_Quellen),
            (std::vector<CString>{u"DPA", u"KNA", u"SID"}));
  EXPECT_EQ(Codes(s.m_CrossThemen->FindThema(u"Zeitungen")->m_Quellen), (std::vector<CString>{u"FTB", u"NWZ", u"SDR"}));
  EXPECT_EQ(s.m_TerminQuellen.size(), 9u);
  EXPECT_FALSE(s.m_RelZeitTermin.bis.empty());
  EXPECT_EQ(s.m_MetaRessortGruppenName, u"Themenbereiche");
  EXPECT_TRUE(host->Logged(u"AgenturQuellen geladen : "));
  EXPECT_TRUE(host->Logged(u"Agentur-Werteliste geladen"));
  EXPECT_FALSE(host->Logged(u"Speichere Agentur-Werteliste"));  // nothing changed, nothing written
}

TEST_F(ValueListTest, AChangedStampRefetchesOnlyThatList) {
  PrepareAll();
  zav::server::CatalogueSource paper;
  // This code sorts before the other newspapers, so the refetched list must begin with it.
  paper.code = "AAZ";
  paper.product = 'Z';
  paper.name = "Allgemeine Abendzeitung";
  server.Server().Catalogue().PutSource(paper);
  std::map<std::string, std::int64_t> before;
  for (const char* p : kStampedLists) before[p] = Delivered(p);
  Login();
  PrepareAll();
  // The new source changes the newspaper stamp alone, so that list goes up by one delivery and the
  // other four stay where they were.
  for (const char* p : kStampedLists)
    EXPECT_EQ(Delivered(p), before[p] + (std::string(p) == "r_GetWertelisteZeitung" ? 1 : 0)) << p;
  EXPECT_EQ(Codes(Store().m_ZeitungQuellen).front(), u"AAZ");
  EXPECT_TRUE(host->Logged(u"Speichere Zeitungs-Werteliste"));
}

TEST_F(ValueListTest, DamagedFilesAreFetchedAgain) {
  PrepareAll();
  const fs::path file = fs::path(CacheFolder()) / "ZAV_AG.zav";
  const std::string whole = zavtest::ReadFile(file);
  // The text in error is the expected end of the log line; where it is empty, only the common
  // beginning is checked.
  struct Damage {
    const char* what;
    std::string bytes;
    const char16_t* error;
  };
  std::string otherType = whole;
  // Offset 6 lies behind the two bytes of file kind and the four of version, where the session
  // type starts.
  otherType.replace(6, 3, "KIV");
  std::string otherVersion = whole;
  // The last digit of the version: 0011 becomes 0012.
  otherVersion[5] = '2';
  std::string hostileCount = whole;
  // Overwrites the count of sources with 0x7FFFFFFF in little-endian order. The loader has to fail
  // on it because the file holds nowhere near that many records.
  hostileCount.replace(20, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  // The files are written without waiting for the disk, so after a crash one
  // may also be empty or hold blocks that were never written.
  const Damage damages[] = {
      {"empty, as a crash can leave a file not yet on disk", std::string(), u""},
      {"zeros where the content was never written", std::string(whole.size(), '\0'), u""},
      {"cut in the middle", whole.substr(0, whole.size() / 2), u""},
      {"one byte short", whole.substr(0, whole.size() - 1), u""},
      {"bytes behind the last record", whole + "x", u"Das Wertelisten-File ist unvollständig"},
      {"short header", whole.substr(0, 10), u"Fehler beim Lesen des Headers"},
      {"other session type", otherType, u"Ungültige SessionType"},
      {"other version", otherVersion, u"Ungültige Version"},
      {"a count no data backs", hostileCount, u""},
  };
  for (const Damage& damage : damages) {
    zavtest::WriteFile(file, damage.bytes);
    const auto delivered = Delivered("r_GetWertelisteAgentur");
    // A fresh store holds no stamps, so the damaged file is really read; in the old login the list
    // would count as loaded.
    Login();
    lists->PrepareAgentur(339);
    EXPECT_EQ(Delivered("r_GetWertelisteAgentur"), delivered + 1) << damage.what;
    EXPECT_TRUE(host->Logged(std::u16string(u"Fehler beim Laden der Agentur-Werteliste: ") + damage.error))
        << damage.what;
    EXPECT_EQ(Codes(Store().m_AgenturQuellen).size(), 5u) << damage.what;
    // The catalogue has not changed, so the rewritten file matches the first one byte for byte,
    // stamps included. Each round thus starts from a repaired file.
    EXPECT_TRUE(zavtest::ReadFile(file) == whole) << damage.what;  // written anew, whole
  }
  fs::remove(file);
  Login();
  AgenturStamps stamps;
  EXPECT_EQ(lists->LoadAgenturWertelistenFile(stamps), E_FAIL);
  EXPECT_TRUE(host->Logged(u"Fehler beim Öffnen des Wertelisten-Files"));
}

TEST_F(ValueListTest, AFailedWriteSwitchesCachingOffForTheConnection) {
  // A plain file takes the folder's path, so no cache file can be created below it.
  zavtest::WriteFile(CacheFolder(), "a file where the folder should be");
  lists->PrepareTermin(351);
  EXPECT_FALSE(Store().m_ValueListCacheEnabled);
  ASSERT_FALSE(host->reports.empty());
  EXPECT_EQ(host->reports.front().second, ShowUser);
  EXPECT_TRUE(host->Logged(u"Fehler beim Speichern der Termin-Werteliste: "));
  // With the obstacle gone, the failure that follows comes from the switched-off cache and not
  // from the disk.
  fs::remove(CacheFolder());
  EXPECT_EQ(lists->SaveFirmenWertelistenFile(12345), E_FAIL);  // latched: nothing is written
  EXPECT_FALSE(fs::exists(fs::path(CacheFolder()) / "ZAV_FA.zav"));
  // The failed call has already noted this stamp, so S_OK here does not mean that a file exists.
  EXPECT_EQ(lists->SaveFirmenWertelistenFile(12345), S_OK);  // stamps unchanged: nothing to do
}

TEST_F(ValueListTest, EmptyListsAndEmptyCaptionsComeBackForRefetching) {
  CValueListStore& s = Store();
  s.m_MetaRessortGruppenName.Empty();
  // The lists are still empty, yet they are saved with the stamps 7 and 8; loading must turn both
  // into 0, while the two trees keep 9 and 10.
  ASSERT_EQ(lists->SaveAgenturWertelistenFile({7, 8, 9, 10}), S_OK);
  Login();
  AgenturStamps stamps;
  ASSERT_EQ(lists->LoadAgenturWertelistenFile(stamps), S_OK);
  EXPECT_EQ(stamps.quellen, 0u);  // an empty list is always asked for in full
  EXPECT_EQ(stamps.relZeit, 0u);
  EXPECT_EQ(stamps.themen, 9u);
  EXPECT_EQ(stamps.verkettungen, 10u);
  // The caption was saved empty and comes back as the default text.
  EXPECT_EQ(Store().m_MetaRessortGruppenName, u"Kategorie");
  EXPECT_EQ(lists->LoadAgenturWertelistenFile(stamps), S_OK);  // stamps held: the file is not read again
}

} // namespace
