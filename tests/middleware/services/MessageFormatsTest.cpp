// The names of the message formats: their defaults, the INI keys that replace
// them and the two flags.
#include "middleware/services/MessageFormats.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
  MeldungsFormat format;
  bool categoryF;
  bool plainText;
  const char16_t* withoutIni;
  const char16_t* withIni;
};

TEST(MessageFormatsTest, DefaultsAndReplacements) {
  SettingsSandbox sandbox;
  const std::string ini =
      "[ZAV]\nVOLLFORMAT=EIGEN\nVOLLTEXTSTRUCT=STRUKTUR\nTAVEXCUSTOM=TAVEX2\nVOLLFORMATHTML=HTML2\n"
      "[USERTYPE]\nMETAINFOFORMAT=META\n";
  const FormatCase cases[] = {
      {VollFormat, false, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
      {Bonitaet, false, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
      {Firmenbuch, true, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
      {StructVoll, false, false, u"VOLLTEXTSTRUCT", u"STRUKTUR"},
      {Fliesstext, false, true, u"FLIESSTEXT", u"FLIESSTEXT"},
      {Fliesstext, false, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
      {Tavex, false, false, u"TAVEX", u"TAVEX"},
      {MetaInfo, false, false, u"ZAV_MELDUNGSTEXT", u"META"},
      {MetaInfo, true, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
      {TavexCustom, false, false, u"TAVEX", u"TAVEX2"},
      {VollFormatHTML, false, false, u"ZAV_VOLLTEXT_HTML", u"HTML2"},
      {static_cast<MeldungsFormat>(77), false, false, u"ZAV_MELDUNGSTEXT", u"EIGEN"},
  };
  for (const bool withIni : {false, true}) {
    sandbox.WriteIni(withIni ? ini : std::string()); // read anew at every call
    for (const FormatCase& c : cases)
      EXPECT_EQ(MeldungsFormatToText(c.format, c.categoryF, c.plainText), CString(withIni ? c.withIni : c.withoutIni))
          << c.format << " " << c.categoryF << c.plainText << " ini " << withIni;
  }
}

} // namespace
