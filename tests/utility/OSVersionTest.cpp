#include "utility/OSVersion.h"

#include <gtest/gtest.h>

namespace {

const char* const kDebian =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
    "VERSION=\"12 (bookworm)\"\nID=debian\n";

OsFacts Facts(const char* release, const char* osRelease = kDebian) {
  return OsFacts{true, "Linux", release, "x86_64", osRelease};
}

TEST(OSVersion, LongAndDottedForms) {
  EXPECT_EQ(COSVersion::Describe(Facts("6.1.0-18-amd64"), false).ToUtf8(),
            "version 6.1 Debian GNU/Linux 12 (bookworm)(Build 6.1.0-18-amd64 Platform Linux x86_64)");
  EXPECT_EQ(COSVersion::Describe(Facts("6.1.0-18-amd64"), true).ToUtf8(), "6.1.0");
  EXPECT_EQ(COSVersion::Describe(Facts("5.15"), true).ToUtf8(), "5.15.0");
  EXPECT_EQ(COSVersion::Describe(Facts("6.8.12", ""), false).ToUtf8(),
            "version 6.8 Linux(Build 6.8.12 Platform Linux x86_64)");
}

TEST(OSVersion, UnknownKernelFallsBackToTheDistribution) {
  for (bool dotted : {false, true}) {
    EXPECT_EQ(COSVersion::Describe(Facts("weird"), dotted).ToUtf8(), "version 12 Debian GNU/Linux 12 (bookworm)*");
    OsFacts none;
    none.osRelease = kDebian;
    EXPECT_EQ(COSVersion::Describe(none, dotted).ToUtf8(), "version 12 Debian GNU/Linux 12 (bookworm)*");
  }
  EXPECT_EQ(COSVersion::Describe(Facts("x", ""), false).ToUtf8(), "");
}

TEST(OSVersion, OsReleaseValuesAreUnquotedAndCleaned) {
  const char* text = "NAME='Single'\nPRETTY_NAME=\"Esc \\\"q\\\" \\\\ x\"\r\nVERSION_ID=3.19\nBAD=\"a\x01" "b\"\nNAMEX=no\n";
  EXPECT_EQ(OsReleaseValue(text, "NAME"), "Single");
  EXPECT_EQ(OsReleaseValue(text, "PRETTY_NAME"), "Esc \"q\" \\ x");
  EXPECT_EQ(OsReleaseValue(text, "VERSION_ID"), "3.19");
  EXPECT_EQ(OsReleaseValue(text, "BAD"), "ab");
  EXPECT_EQ(OsReleaseValue(text, "MISSING"), "");
}

TEST(OSVersion, RunningSystemGivesBothForms) {
  COSVersion version;
  EXPECT_EQ(version.GetOsVersion(0).Left(8), u"version ");
  const CString dotted = version.GetOsVersion(1);
  EXPECT_FALSE(dotted.IsEmpty());
  EXPECT_EQ(version.GetOsVersion(1), dotted);
}

} // namespace
