/*
 * Checks what the program reads and prepares at its start: the log file cut to size, the settings
 * taken from the ini file, and the language tables. The settings tests share one pattern: an
 * AppHome gives the test its own directory, WriteIni replaces the whole ini text, and the reader
 * is called again to pick it up. Reading before any WriteIni shows the built-in defaults. The
 * language test needs no home, but changes process-wide state and has to put it back.
 */
#include "AppTestSupport.h"
#include "app/helpers/AppLanguage.h"
#include "app/trace/LogRotation.h"
#include "app/settings/StartupSettings.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <sys/stat.h>

namespace {

TEST(LogRotationTest, ALogAtItsLimitKeepsItsTail) {
  apptest::AppHome home;
  const std::string path = (home.Root() / "zav.log").string();
  struct Case {
    // The default limits are 10240 KiB and 5120 KiB. A log of exactly 10485760 bytes is already
    // cut to its last 5242880, while one byte less leaves it whole.
    std::size_t size;
    std::size_t kept;
  } cases[] = {{10485760, 5242880}, {10485759, 10485759}, {12000000, 5242880}};
  for (const Case& c : cases) {
    std::string bytes(c.size, 'a');
    // A digit at every 4096th byte makes places in the file tell apart, so a tail taken from a
    // wrong offset does not compare equal merely because all bytes are the same.
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>('0' + (i / 4096) % 10);
    zavtest::WriteFile(path, bytes);
    ::chmod(path.c_str(), 0600);
    RotateLogFile(path, {});
    const std::string after = zavtest::ReadFile(path);
    EXPECT_EQ(after.size(), c.kept) << c.size;
    EXPECT_EQ(after, bytes.substr(bytes.size() - c.kept)) << c.size;
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mode was set to 0600 before the cut; the shortened log must not become readable for
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home.Root())) ++files;
  EXPECT_EQ(files, 4u); // home, tmp, system and the log: no temporary file left
  // A log that does not exist has to be passed over without an exception.
  RotateLogFile((home.Root() / "missing.log").string(), {});
}

TEST(LogRotationTest, LimitsFallBackWhenInconsistent) {
  apptest::AppHome home;
  home.WriteIni("[DEBUG]\nMAXLOGSIZE=100\nMINLOGSIZE=200\n");
  // The maximum lies below the minimum here, so neither value is used and both defaults return.
  EXPECT_EQ(ReadLogSizeLimits().maxKiB, 10240);
  EXPECT_EQ(ReadLogSizeLimits().minKiB, 5120);
  home.WriteIni("[DEBUG]\nMAXLOGSIZE=2\nMINLOGSIZE=1\n");
  EXPECT_EQ(ReadLogSizeLimits().maxKiB, 2);
  home.WriteIni("[DEBUG]\nMAXLOGSIZE=-1\n");
  EXPECT_EQ(ReadLogSizeLimits().maxKiB, 10240);
}

TEST(StartupSettingsTest, TimeoutsAreClamped) {
  apptest::AppHome home;
  TimeoutSettings t = ReadTimeouts();
  EXPECT_EQ(t.start, 1);
  EXPECT_EQ(t.def, 43200);
  EXPECT_EQ(t.min, 900);
  EXPECT_EQ(t.max, 46740);
  home.WriteIni("[ZAV]\nTIMEOUTMIN=0\nTIMEOUTMAX=1000\nTIMEOUTDEFAULT=2000\n");
  // The ini values are minutes, the results seconds. A minimum of 0 is raised to one minute (60);
  // 1000 and 2000 minutes would be 60000 and 120000 seconds and are both cut to 46740.
  t = ReadTimeouts();
  EXPECT_EQ(t.min, 60);
  EXPECT_EQ(t.max, 46740);
  EXPECT_EQ(t.def, 46740);
  home.WriteIni("[ZAV]\nTIMEOUTMIN=30\nTIMEOUTMAX=10\n");
  // 10 minutes are 600 seconds, which is raised to the minimum of 30 minutes, 1800 seconds.
  EXPECT_EQ(ReadTimeouts().max, 1800); // never below the minimum
}

TEST(StartupSettingsTest, EditionAndInstanceSwitches) {
  apptest::AppHome home;
  EditionSettings e = ReadEditionSettings();
  EXPECT_EQ(e.edition, u"ZAV");
  EXPECT_EQ(e.sessionPrefix, u"ZAV");
  EXPECT_TRUE(e.singleInstance);
  // The blanks around the 1 are deliberate: the switch has to be recognised all the same.
  home.WriteIni("[USERTYPE]\nSESSIONTYPE=OXA\n[ZAV]\nMULTIPLEINSTANCES= 1 \n");
  e = ReadEditionSettings();
  EXPECT_EQ(e.sessionPrefix, u"oxa-");
  EXPECT_FALSE(e.kiv);
  EXPECT_FALSE(e.singleInstance);
  home.WriteIni("[USERTYPE]\nSESSIONTYPE=KIV\nSESSIONPREFIX=own-\nZUDEVIZ=UVOINTERNMODE\n");
  e = ReadEditionSettings();
  EXPECT_TRUE(e.kiv);
  // A SESSIONPREFIX of its own goes before the one that follows from the session type.
  EXPECT_EQ(e.sessionPrefix, u"own-");
  EXPECT_TRUE(e.internalMode);
  EXPECT_FALSE(e.zorbLink);
  // The editorial system is linked only where its program is set up to be started.
  home.WriteIni("[ZORB]\nPATH=/opt/zorb/zorb\n");
  EXPECT_FALSE(ReadEditionSettings().zorbLink);
  home.WriteIni("[ZORB]\nPATH=/opt/zorb/zorb\nPROCESSNAME=zorb\n");
  EXPECT_TRUE(ReadEditionSettings().zorbLink);
}

TEST(StartupSettingsTest, PlayAllVideosAsksForTheDecoderOnlyWhenToldTo) {
  apptest::AppHome home;
  const struct {
    const char* ini;
    // The decoder is asked only if the check is switched on and PLAYALLVIDEO is not already 1;
    // then its answer is the result. With neither key the answer is false, unasked.
    bool decoder, expected, asked;
  } cases[] = {{"", true, false, false},
               {"PLAYALLVIDEO=1\nCHECKMPEG2DECODER=1\n", false, true, false},
               {"CHECKMPEG2DECODER=1\n", true, true, true},
               {"PLAYALLVIDEO=0\nCHECKMPEG2DECODER=1\n", false, false, true}};
  for (const auto& c : cases) {
    home.WriteIni(std::string("[USERTYPE]\n") + c.ini);
    bool asked = false;
    EXPECT_EQ(ReadPlayAllVideos([&] { asked = true; return c.decoder; }), c.expected) << c.ini;
    EXPECT_EQ(asked, c.asked) << c.ini;
  }
}

TEST(StartupSettingsTest, HiddenProductsAndLinkTemplates) {
  apptest::AppHome home;
  EXPECT_EQ(ReadHiddenProducts(false), std::vector<int>{});
  EXPECT_EQ(ReadHiddenProducts(true), (std::vector<int>{0, 2}));
  home.WriteIni("[ZAV]\nHIDDENPRODUCTS=termin; ALARM ;;NEVO;ALARM\n[HTMLMODE]\nURLENDTAG=</A>\n");
  // Blanks around a name and empty pieces are dropped, but order and repeats stay: ALARM gives 4
  // both times, NEVO 8. The lower-case "termin" adds no number.
  EXPECT_EQ(ReadHiddenProducts(true), (std::vector<int>{4, 8, 4}));
  const LinkTemplates links = ReadLinkTemplates();
  EXPECT_EQ(links[0], u"<a href=\"");
  // Only the template named in the ini file changes; its neighbours keep their built-in text.
  EXPECT_EQ(links[2], u"</A>");
  EXPECT_EQ(links[6], u"<div class=\"article-seperator\">&nbsp;</div>");
  EXPECT_EQ(GetClientVersionString(), u"6.8.2.24");
}

TEST(AppLanguageTest, LanguageIdsMapToTheTables) {
  const LanguageMap map = FillLanguageMap();
  // The low ten bits of a language id are the primary language: 0x0C07 gives 7, 0x040A gives 10.
  // The sublanguage may change, the primary language stays.
  EXPECT_EQ(SetThreadLocale(map, 0x0C07), 0x1407);
  EXPECT_EQ(GetLanguageCode(map, 0x0C07 & 0x3FF), u"de");
  EXPECT_EQ(SetThreadLocale(map, 0x040A), 0x1C0A);
  // Language 10 has no table of its own and falls back to German.
  EXPECT_EQ(GetLanguageCode(map, 0x040A & 0x3FF), u"de");
  EXPECT_EQ(SetUiLanguage(map, 12), u"fr");
  EXPECT_EQ(zui::language(), zui::Language::French);
  EXPECT_EQ(SetUiLanguage(map, 0x1409), u"en");
  // The interface language and Qt's default locale outlive the test, so both are set back for
  // those that follow.
  SetUiLanguage(map, 7);
  EXPECT_EQ(zui::language(), zui::Language::German);
  QLocale::setDefault(QLocale::c());
}

} // namespace
