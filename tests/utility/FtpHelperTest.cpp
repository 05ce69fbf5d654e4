#include "utility/FtpHelper.h"
#include "utility/FtpUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LoopbackFtpServer.h"

namespace {

struct Result {
  bool ok = false;
  std::unique_ptr<BYTE[]> data;
  UINT size = 0;
  CString error = u"untouched";
};

Result Load(const std::string& url, CFtpHelper helper = CFtpHelper()) {
  Result result;
  bool unused = false;
  result.ok = helper.LoadFromFTPUrl(CString::FromUtf8(url), result.data, result.size, unused, result.error);
  return result;
}

std::string Bytes(const Result& result) {
  return std::string(reinterpret_cast<const char*>(result.data.get()), result.size);
}

class FtpDownload : public ::testing::Test {
 protected:
  static std::string Payload() {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
  }
  std::string Url(const std::string& path, const std::string& credentials = "") {
    return "ftp://" + credentials + "127.0.0.1:" + std::to_string(m_server.Port()) + path;
  }
  LoopbackFtpServer m_server{{{"/dir/file.bin", Payload()}, {"/empty.txt", ""}}};
};

TEST_F(FtpDownload, FileArrivesWithDecodedCredentialsInPassiveBinaryMode) {
  CFtpHelper helper;
  helper.SetOptionValues(2, 5000, 10000, 10000);
  const Result result = Load(Url("/d%69r/file.bin", "us%40er:p%3Ass@"), helper);
  ASSERT_TRUE(result.ok) << result.error.ToUtf8();
  EXPECT_EQ(result.size, Payload().size());
  EXPECT_EQ(Bytes(result), Payload());
  EXPECT_EQ(result.error, u"untouched");
  const std::vector<std::string> commands = m_server.Commands();
  auto sent = [&](const std::string& command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  };
  EXPECT_TRUE(sent("USER us@er"));
  EXPECT_TRUE(sent("PASS p:ss"));
  EXPECT_TRUE(sent("TYPE I"));
  EXPECT_TRUE(sent("PASV"));
  EXPECT_TRUE(sent("CWD /dir"));
  EXPECT_TRUE(sent("RETR file.bin"));
}

TEST_F(FtpDownload, MissingFileOrDirectoryGivesNoDataWithoutFailure) {
  for (const char* path : {"/dir/missing.bin", "/nodir/file.bin"}) {
    const Result result = Load(Url(path));
    EXPECT_TRUE(result.ok) << path;
    EXPECT_EQ(result.data, nullptr) << path;
    EXPECT_EQ(result.size, 0u) << path;
    EXPECT_EQ(result.error, u"untouched") << path;
  }
}

TEST(FtpDownloadPaths, PathsCountFromTheRootAndDirectoriesGiveNoData) {
  // The login starts in /home/user, which holds a decoy of the same name.
  LoopbackFtpServer server({{"/dir/file.bin", "root file"},
                            {"/home/user/dir/file.bin", "decoy"},
                            {"/top.bin", "top"},
                            {"/a;type=a", "semi\r\ncolon"}},
                           false, "/home/user");
  struct Case {
    const char* path;
    bool hasData;
    std::string bytes;
  };
  const Case cases[] = {
      {"/dir/file.bin", true, "root file"},
      {"/top.bin", true, "top"},
      {"/a;type=a", true, "semi\r\ncolon"}, // read literally, still in binary mode
      {"/dir/", false, ""},                   // a directory: no listing as data
      {"/", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    const Result result = Load("ftp://127.0.0.1:" + std::to_string(server.Port()) + c.path);
    EXPECT_TRUE(result.ok) << c.path << ": " << result.error.ToUtf8();
    EXPECT_EQ(result.data != nullptr, c.hasData) << c.path;
    EXPECT_EQ(Bytes(result), c.bytes) << c.path;
    EXPECT_EQ(result.error, u"untouched") << c.path;
  }
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::find(commands.begin(), commands.end(), "TYPE A"), commands.end());
  EXPECT_EQ(std::find(commands.begin(), commands.end(), "LIST"), commands.end());
}

TEST_F(FtpDownload, EmptyFileGivesAnEmptyBuffer) {
  const Result result = Load(Url("/empty.txt"));
  ASSERT_TRUE(result.ok) << result.error.ToUtf8();
  EXPECT_NE(result.data, nullptr);
  EXPECT_EQ(result.size, 0u);
}

TEST(FtpDownloadFailures, RefusedPortFailsWithAMessage) {
  CFtpHelper helper;
  helper.SetOptionValues(3, 2000, CFtpHelper::kKeepDefault, CFtpHelper::kKeepDefault);
  const Result result = Load("ftp://127.0.0.1:" + std::to_string(LoopbackFtpServer::ClosedPort()) + "/f", helper);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.data, nullptr);
  EXPECT_NE(result.error, u"untouched");
  EXPECT_FALSE(result.error.IsEmpty());
}

TEST(FtpDownloadFailures, ASilentServerRunsIntoTheReceiveTimeOut) {
  LoopbackFtpServer silent({}, true);
  CFtpHelper helper;
  helper.SetOptionValues(1, 2000, 1000, 1000);
  const Result result = Load("ftp://127.0.0.1:" + std::to_string(silent.Port()) + "/f", helper);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error, u"untouched");
}

TEST(FtpDownloadFailures, OtherSchemesAndBrokenUrlsAreRefused) {
  for (const char* url : {"file:///etc/passwd", "http://127.0.0.1/x", "FILE:///etc/hostname"}) {
    const Result result = Load(url);
    EXPECT_FALSE(result.ok) << url;
    EXPECT_EQ(result.data, nullptr) << url;
    EXPECT_NE(result.error, u"untouched") << url;
  }
  // Cannot be split, or decoded control characters would inject FTP commands:
  // refused without touching the error text.
  for (const char* url : {"not a url", "ftp://", "ftp://127.0.0.1/a%0d%0aDELE%20b", "ftp://u%0a:p@127.0.0.1/a"}) {
    const Result result = Load(url);
    EXPECT_FALSE(result.ok) << url;
    EXPECT_EQ(result.error, u"untouched") << url;
  }
}

TEST(FtpUrl, PartsAreDecodedAndThePortDefaults) {
  FtpUrlParts parts;
  ASSERT_EQ(SplitFtpUrl(u"ftp://us%40er:p%3Ass@host.example:2121/dir/f%20ile.bin", parts), FtpUrlStatus::kOk);
  EXPECT_EQ(parts.user, "us@er");
  EXPECT_EQ(parts.password, "p:ss");
  EXPECT_EQ(parts.host, "host.example");
  EXPECT_EQ(parts.port, 2121u);
  EXPECT_EQ(parts.path, "/dir/f ile.bin");
  EXPECT_EQ(parts.transferUrl, "ftp://us%40er:p%3Ass@host.example:2121/%2fdir/f%20ile.bin");
  ASSERT_EQ(SplitFtpUrl(u"ftp://host.example/a;type=a", parts), FtpUrlStatus::kOk);
  EXPECT_EQ(parts.path, "/a;type=a");
  EXPECT_EQ(parts.transferUrl, "ftp://host.example/%2fa%3btype=a");
  ASSERT_EQ(SplitFtpUrl(u"ftp://host.example/file", parts), FtpUrlStatus::kOk);
  EXPECT_EQ(parts.port, 21u);
  EXPECT_EQ(parts.user, "");
  EXPECT_EQ(SplitFtpUrl(CString(u"ftp://host/" + std::u16string(2100, u'a')), parts), FtpUrlStatus::kMalformed);
  EXPECT_EQ(SplitFtpUrl(u"ftps://host/x", parts), FtpUrlStatus::kOk);
  EXPECT_EQ(SplitFtpUrl(u"sftp://host/x", parts), FtpUrlStatus::kUnsupportedScheme);
}

} // namespace
