// The software update against zavserver over HTTP and HTTPS: an offered
// package is downloaded from the login host, checked against the offer's
// SHA-256 and saved (never run) in the download folder; a tampered, missing
// or unchecked package is refused and nothing is saved.
#include "SignInTestSupport.h"

#include "middleware/resources/StringTable.h"
#include "middleware/services/UpdateSteps.h"
#include "platform/KnownFolders.h"
#include "server/protocol/UpdatePackage.h"

#include <sys/stat.h>

#include <filesystem>

using namespace signintest;
using zavtest::CTestServer;

namespace {

constexpr char kPackageName[] = "zav_7.0_amd64.deb";

std::string Package() {
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  return bytes;
}

std::string SavedPath() { return zav::GetDownloadDir() + "/" + kPackageName; }

struct UpdateCase {
  const char* name;
  bool tampered = false;
  bool withChecksum = true;
  const char16_t* url = nullptr; // the offer's URL when null
  ErrorLevel level = None;
  UINT message = 0; // the report that says why
};

class SoftwareUpdateTest : public ::testing::TestWithParam<bool> {
 protected:
  static ErrorLevel Update(CSignIn& s, const std::u16string& url) {
    ErrorLevel level = Abort;
    EXPECT_EQ(s.connection->MakeUpdate(CComBSTR(url.c_str()), &level), S_OK);
    return level;
  }
};

TEST_P(SoftwareUpdateTest, AnOfferedPackageIsVerifiedAndSavedOrRefused) {
  const UpdateCase cases[] = {
      {"verified", false, true, nullptr, None, 532},
      {"tampered", true, true, nullptr, StopOp, 531},
      {"no checksum", false, false, nullptr, StopOp, 530},
      {"not on the server", false, true, u"/zav/update/missing.deb", StopOp, 298},
      {"no url", false, true, u"", StopOp, 296},
      {"no file name", false, true, u"/zav/update/..", StopOp, 297},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTestServer server(GetParam(), [&](zav::server::ServerOptions& o) {
      o.protocol.currentClientVersion = "7.0";
      o.protocol.updateUrl = std::string("/zav/update/") + kPackageName;
      zav::server::AttachUpdatePackage(o.protocol, Package());
      o.protocol.updateTampered = c.tampered;
    });
    CSignIn s(server);
    std::filesystem::remove(SavedPath());
    const ConnectResult offer = s.Connect(u"demo", u"geheim");
    ASSERT_EQ(offer.doUpdate, 1);
    ASSERT_EQ(offer.updateUrl, u"/zav/update/zav_7.0_amd64.deb");
    if (!c.withChecksum) s.connection->m_UpdateSha256.Empty();
    s.sink->dual.clear();
    EXPECT_EQ(Update(s, c.url ? std::u16string(c.url) : offer.updateUrl), c.level);
    const std::u16string report = zavnet::LoadResString(c.message).str();
    EXPECT_TRUE(s.Saw(report.substr(0, report.find(u'%')))) << CString(report).ToUtf8();
    struct stat info {};
    if (c.level == None) {
      ASSERT_EQ(::stat(SavedPath().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0111, 0u); // data, not a program
      EXPECT_EQ(zavtest::ReadFile(SavedPath()), Package());
      EXPECT_TRUE(s.Saw(u"Download: Verbleibende Zeit"));
    } else {
      EXPECT_NE(::stat(SavedPath().c_str(), &info), 0);
    }
  }
  std::filesystem::remove(SavedPath());
}

INSTANTIATE_TEST_SUITE_P(HttpAndHttps, SoftwareUpdateTest, ::testing::Bool());

TEST(SoftwareUpdateSteps, FileNameAddressAndRemainingTime) {
  EXPECT_EQ(UpdateFileName(u"setup.deb"), u"setup.deb");
  EXPECT_EQ(UpdateFileName(u"https://h/zav/setup.deb?v=2"), u"setup.deb");
  for (const char16_t* refused : {u"", u"/zav/", u"/zav/..", u"/zav/.", u"/zav/a\nb"})
    EXPECT_TRUE(UpdateFileName(refused).IsEmpty()) << CString(refused).ToUtf8();

  EXPECT_EQ(UpdateDownloadUrl(u"/zav/setup.deb", u"127.0.0.1", 8080, false), "http://127.0.0.1:8080/zav/setup.deb");
  EXPECT_EQ(UpdateDownloadUrl(u"https://elsewhere.example/zav/setup.deb", u"login.example", 0, true),
            "https://login.example/zav/setup.deb");
  EXPECT_EQ(UpdateDownloadUrl(u"setup.deb", u"::1", 443, true), "https://[::1]:443/setup.deb");

  EXPECT_EQ(UpdateRemainingSeconds(50, 10.0), 11);
  EXPECT_EQ(UpdateRemainingSeconds(99, 1.0), 1);
  EXPECT_EQ(UpdateRemainingSeconds(1, 2.0), 199);
}

TEST(SoftwareUpdateSteps, ANullResultIsRefused) {
  CTestServer server;
  CSignIn s(server);
  EXPECT_EQ(s.connection->MakeUpdate(CComBSTR(u"/x"), nullptr), E_POINTER);
}

} // namespace
