#include "utility/FtpUpload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LoopbackFtpServer.h"

namespace {

TEST(FtpServerOption, NameAndPortSplitAtTheFirstColonBehindAnyScheme) {
  struct Case {
    const char16_t* value;
    bool ok;
    const char* host;
    unsigned port;
    bool tls;
  };
  const Case cases[] = {
      {u"ftp.example.org", true, "ftp.example.org", 0, false},
      {u"ftp.example.org:2121", true, "ftp.example.org", 2121, false},
      {u"ftp.example.org:", true, "ftp.example.org", 0, false},
      {u"ftp://ftp.example.org:21", true, "ftp.example.org", 21, false},
      {u"FTPS://secure.example.org", true, "secure.example.org", 0, true},
      {u"ftps://secure.example.org:990/", true, "secure.example.org", 990, true},
      {u"  host  ", true, "host", 0, false},
      {u"", false, "", 0, false},
      {u":21", false, "", 0, false},
      {u"host:21x", false, "", 0, false},
      {u"host:70000", false, "", 0, false},
      {u"user@host", false, "", 0, false},
      {u"host/dir", false, "", 0, false},
      {u"ho\r\nst", false, "", 0, false},
  };
  for (const Case& c : cases) {
    FtpServerAddress address;
    const CString value(c.value);
    EXPECT_EQ(ParseFtpServerOption(value, address), c.ok) << value.ToUtf8();
    if (!c.ok) continue;
    EXPECT_EQ(address.host, c.host) << value.ToUtf8();
    EXPECT_EQ(address.port, c.port) << value.ToUtf8();
    EXPECT_EQ(address.tls, c.tls) << value.ToUtf8();
  }
}

TEST(FtpServerOption, TheDirectoryGetsItsSlashesAndDotStaysAsItIs) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {".", "."}, {"bilder", "/bilder/"}, {"/bilder", "/bilder/"}, {"bilder/", "/bilder/"}, {"/a/b/", "/a/b/"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(FtpUploadDirectory(in), out) << in;
}

class FtpUploadTest : public ::testing::Test {
 protected:
  CFtpUploader Uploader(const std::string& directory) {
    FtpServerAddress address;
    address.host = "127.0.0.1";
    address.port = m_server.Port();
    CFtpUploader uploader(address, "fotograf", "geheim", directory);
    uploader.SetTimeout(5000);
    return uploader;
  }
  LoopbackFtpServer m_server{{{"/pub/bilder/.keep", ""}}};
};

TEST_F(FtpUploadTest, TheFileLandsInTheDirectoryAndThePasswordOnlyInTheLogin) {
  const std::string picture("\xFF\xD8 jpeg \r\n bytes", 15);
  CString error;
  ASSERT_TRUE(Uploader("pub/bilder").Upload("A 1.jpg", picture.data(), picture.size(), false, error)) << error.ToUtf8();
  EXPECT_EQ(m_server.Uploads(), (std::map<std::string, std::string>{{"/pub/bilder/A 1.jpg", picture}}));
  const auto commands = m_server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "TYPE I"), commands.end()) << "binary";
  for (const std::string& line : commands) {
    if (line.find("geheim") != std::string::npos) {
      EXPECT_EQ(line, "PASS geheim");
    }
  }
}

TEST_F(FtpUploadTest, TextGoesInAsciiModeAndAnEmptyDirectoryIsTheLoginDirectory) {
  CString error;
  ASSERT_TRUE(Uploader("").Upload("A1.xml", "<x/>", 4, true, error)) << error.ToUtf8();
  EXPECT_EQ(m_server.Uploads().count("/A1.xml"), 1u);
  const auto commands = m_server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "TYPE A"), commands.end());
}

TEST_F(FtpUploadTest, AMissingDirectoryOrAnUnusableNameFailsWithAReason) {
  CString error;
  EXPECT_FALSE(Uploader("/fehlt").Upload("A1.jpg", "x", 1, false, error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_TRUE(m_server.Uploads().empty());
  for (const char* name : {"", "../A1.jpg", "A1\r\nDELE x"}) {
    error = CString();
    EXPECT_FALSE(Uploader("").Upload(name, "x", 1, false, error)) << name;
    EXPECT_FALSE(error.IsEmpty());
  }
  EXPECT_TRUE(m_server.Uploads().empty());
}

TEST(FtpUploadClosedPort, TheFailureSaysSoWithoutThePassword) {
  FtpServerAddress address{"127.0.0.1", LoopbackFtpServer::ClosedPort(), false};
  CFtpUploader uploader(address, "u", "streng-geheim", "");
  CString error;
  EXPECT_FALSE(uploader.Upload("A1.jpg", "x", 1, false, error));
  EXPECT_EQ(error.ToUtf8().find("streng-geheim"), std::string::npos);
}

} // namespace
