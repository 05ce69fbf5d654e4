// Loading what an address of the server names, under the policy: a file
// only inside the allowed folders, HTTP(S) only as a verified 200 with its
// length, no redirect, every body bounded in size and time; FTP files from a
// loopback server. Refusals are logged.
#include "middleware/attachments/UrlContent.h"
#include "support/LoopbackHttpServer.h"
#include "support/SelfSignedCertificate.h"
#include "middleware/persist/MemoryWriteStream.h"
#include "../../utility/LoopbackFtpServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace zav::anhang;
using zavtest::HttpAnswer;

// Gives each test a folder tree of its own process: base/cache is the only allowed folder,
// secret.txt lies beside it, and link.bin inside it points out to that file. The limits of two
// seconds let a stalled transfer end soon. Logged lines are collected so that tests can count the
// refusals.
class UrlContentTest : public ::testing::Test {
 protected:
  UrlContentTest() {
    // A proxy set on the machine running the tests would otherwise affect the loopback requests.
    zavtest::ClearProxyEnvironment();
    // Creates base as well, which must exist before secret.txt is written, because ofstream
    // creates no folders.
    fs::create_directories(root);
    std::ofstream(root / "bild.bin", std::ios::binary) << "PICTURE";
    std::ofstream(outside, std::ios::binary) << "SECRET";
    fs::create_directories(root / "sub");
    // Throws if the link already exists, so the destructor has to clear the tree: the next test in
    // the same process uses the same path.
    fs::create_symlink(outside, root / "link.bin");
    settings.fileRoots = {root};
    settings.receiveSeconds = 2;
    settings.connectSeconds = 2;
    settings.sendSeconds = 2;
    // Captures the fixture, so a copy of these settings must not log after the fixture is gone.
    settings.log = [this](const CString& line) { logged.push_back(line.ToUtf8()); };
  }
  ~UrlContentTest() override {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }

  // Must stay declared before root and outside, whose initialisers use it.
  const fs::path base = fs::temp_directory_path() / ("zav-url-" + std::to_string(::getpid()));
  const fs::path root = base / "cache";
  const fs::path outside = base / "secret.txt";
  UrlSettings settings;
  std::vector<std::string> logged;
};

CString Url(const std::string& text) { return CString::FromUtf8(text); }
std::string Text(const UrlLoad& load) { return std::string(load.data.begin(), load.data.end()); }

TEST_F(UrlContentTest, FileAddressesReadOnlyInsideTheAllowedFolders) {
  struct Case {
    std::string path;
    bool loaded, refused;
  };
  // Refused means that the policy forbids the address. The path through sub/../.. climbs from
  // cache/sub to base and so reaches secret.txt. The missing file in the allowed folder breaks no
  // rule, so it is neither loaded nor refused.
  const Case cases[] = {
      {(root / "bild.bin").string(), true, false},
      {outside.string(), false, true},
      {(root / "sub/../../secret.txt").string(), false, true},
      {(root / "link.bin").string(), false, true}, // a link out of the folder
      {"/etc/passwd", false, true},
      {"relativ/bild.bin", false, true},
      {(root / "sub").string(), false, true}, // no regular file
      {(root / "fehlt.bin").string(), false, false},
  };
  for (const Case& c : cases) {
    const UrlLoad load = LoadFile(Url("file://" + c.path), settings, kMaxContentBytes);
    EXPECT_EQ(load.loaded, c.loaded) << c.path;
    EXPECT_EQ(load.refused, c.refused) << c.path;
    if (c.loaded) {
      EXPECT_EQ(Text(load), "PICTURE");
    }
  }
  // All cases but the first and the last are refused, and each refusal logs one line. Counted
  // here, before the refusal below can add to it.
  EXPECT_EQ(logged.size(), 6u);
  EXPECT_TRUE(LoadFile(Url("FILE://" + (root / "bild.bin").string()), settings, kMaxContentBytes).loaded);
  // The file has 7 bytes, so a bound of 3 refuses it instead of cutting it short.
  EXPECT_TRUE(LoadFile(Url("file://" + (root / "bild.bin").string()), settings, 3).refused);
  EXPECT_EQ(SchemeOf(u"FILE://x"), UrlScheme::File);
  EXPECT_EQ(SchemeOf(u"//host/x"), UrlScheme::SchemeRelative);
  EXPECT_EQ(SchemeOf(u"gopher://x"), UrlScheme::None);
}

// The file is opened from the folder down: a folder on its way that was
// swapped for a link after the path was checked leads nowhere, where an open
// of the whole path would follow the link out of the folder.
TEST_F(UrlContentTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
  fs::create_directories(root / "bilder");
  std::ofstream(root / "bilder" / "bild.bin", std::ios::binary) << "PICTURE";
  const int fd = OpenFileBeneath(root, "bilder/bild.bin");
  ASSERT_GE(fd, 0);
  char read[16] = {};
  // The length of "PICTURE".
  EXPECT_EQ(::read(fd, read, sizeof read), 7);
  ::close(fd);
  fs::rename(root / "bilder", root / "alt");
  fs::create_directory_symlink(base, root / "bilder");
  // The control: O_NOFOLLOW guards only the last part of a path, so a plain open passes through
  // the linked folder. Without this success the check below would prove nothing.
  const int whole = ::open((root / "bilder" / "secret.txt").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  EXPECT_GE(whole, 0) << "the whole path leads out through the swapped folder";
  if (whole >= 0) ::close(whole);
  // Clears what earlier calls left, so that the value checked below comes from OpenFileBeneath.
  errno = 0;
  EXPECT_EQ(OpenFileBeneath(root, "bilder/secret.txt"), -1);
  // Which of the two codes reports a link that is not followed depends on the open flags and the
  // system.
  EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;
  // The last path would end at an existing file inside root, yet ".." is rejected wherever it
  // leads.
  for (const char* bad : {"", "../secret.txt", "alt/../alt/bild.bin"}) EXPECT_EQ(OpenFileBeneath(root, bad), -1) << bad;
}

TEST_F(UrlContentTest, HttpLoadsOnlyAWholeVerifiedAnswerOfItsLength) {
  zavtest::LoopbackHttpServer server([](const zavtest::HttpRequestRecord& r) {
    const std::string path = r.target;
    // An exact match: if the query were sent along, the request would fall through to the 2000
    // bytes of 'x' and the text check would fail.
    if (path == "/ok") return HttpAnswer::Ok("BODY");
    if (path == "/redirect") {
      HttpAnswer a = HttpAnswer::Status(302, "Found");
      a.headers.push_back({"Location", "file:///etc/passwd"});
      return a;
    }
    // 2000 bytes lie under the bound of 5000 used below, so the faulty answers fail for their
    // fault and not for their size; 6000 lie above it.
    HttpAnswer a = HttpAnswer::Ok(std::string(path == "/big" ? 6000 : 2000, 'x'));
    if (path == "/404") return HttpAnswer::Status(404, "Not Found");
    if (path == "/nolength") a.length = HttpAnswer::Length::Missing;
    if (path == "/chunked") a.chunked = true;
    if (path == "/short") a.fault = HttpAnswer::Fault::CloseMidBody;
    // Ends through the receive limit of two seconds set by the fixture.
    if (path == "/stall") a.fault = HttpAnswer::Fault::StallMidBody;
    if (path == "/endless") {
      // Announces far more than the bound while the body has 2000 bytes, so the announced length
      // alone must lead to the refusal. The number still fits into 32 bits.
      a.length = HttpAnswer::Length::Announced;
      a.announcedLength = 4000000000u;
    }
    return a;
  });
  const std::string at = "http://127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    std::string path;
    bool loaded, refused;
  };
  // A wrong status, a missing length or a broken transfer is a failure without refusal; a redirect
  // or a body over the bound is refused.
  const Case cases[] = {{"/ok?frage=1#teil", true, false}, {"/404", false, false}, {"/nolength", false, false},
                        {"/chunked", false, false},        {"/short", false, false}, {"/stall", false, false},
                        {"/redirect", false, true},        {"/big", false, true},    {"/endless", false, true}};
  for (const Case& c : cases) {
    // Starts at 7 so that the 4 expected below must have been written by the load.
    UINT announced = 7, received = 0;
    const UrlLoad load = LoadHttp(Url(at + c.path), false, settings, 5000, &announced, &received, nullptr);
    EXPECT_EQ(load.loaded, c.loaded) << c.path;
    EXPECT_EQ(load.refused, c.refused) << c.path;
    if (c.loaded) {
      EXPECT_EQ(Text(load), "BODY");
      EXPECT_EQ(announced, 4u);
      EXPECT_EQ(received, 4u);
    } else {
      // Part of a body may have arrived, as with /short, but none of it is handed out.
      EXPECT_TRUE(load.data.empty()) << c.path;
    }
  }
  EXPECT_EQ(server.Requests().front().target, "/ok"); // the query is not part of the path
  // One line each for /redirect, /big and /endless; plain failures log nothing. The redirect is
  // the first refused case in the table, so its line is logged[0] and names the target that was
  // not followed.
  EXPECT_EQ(logged.size(), 3u);
  EXPECT_NE(logged[0].find("file:///etc/passwd"), std::string::npos) << logged[0];
  // The scheme must be the one asked for.
  EXPECT_TRUE(LoadHttp(Url(at + "/ok"), true, settings, 1000, nullptr, nullptr, nullptr).refused);
}

TEST_F(UrlContentTest, StreamModeWritesChunksAndCountsThem) {
  const std::string body(300000, 'z');
  // The handler holds body by reference, so body is declared first and outlives the server.
  zavtest::LoopbackHttpServer server([&](const zavtest::HttpRequestRecord&) { return HttpAnswer::Ok(body); });
  CComPtr<CComObject<CMemoryWriteStream>> stream;
  // ASSERT, because the stream is dereferenced below.
  ASSERT_EQ(zav::com::MakeObject<CMemoryWriteStream>(stream), S_OK);
  UINT announced = 0, received = 0;
  // In stream mode the bound is the caller's, far above a picture's.
  const UrlLoad load = LoadHttp(Url("http://127.0.0.1:" + std::to_string(server.Port()) + "/v"), false, settings,
                                UINT32_MAX, &announced, &received, stream);
  EXPECT_TRUE(load.loaded);
  EXPECT_TRUE(load.data.empty()); // not kept
  EXPECT_EQ(stream->Bytes(), body);
  EXPECT_EQ(announced, body.size());
  EXPECT_EQ(received, body.size());
}

// The proxy follows the protocol's rule: where none is configured the
// environment's carries the load, a configured one goes before it, and none
// at all when the proxy is switched off. A proxy that asks is answered with
// the credentials its address names.
TEST_F(UrlContentTest, ProxiesFollowTheProtocolsRuleAndGetTheCredentialsTheirAddressNames) {
  // Asks for credentials until they match, then echoes the target. A proxy receives the whole
  // address there, not just the path, which shows that the load came through it.
  zavtest::LoopbackHttpServer proxy([](const zavtest::HttpRequestRecord& r) {
    if (r.Header("Proxy-Authorization") != zavtest::LoopbackHttpServer::BasicCredentials("agent", "s3cret"))
      return HttpAnswer::ProxyAuthRequired("Basic");
    return HttpAnswer::Ok("via " + r.target);
  });
  const std::string at = "127.0.0.1:" + std::to_string(proxy.Port());
  // Names under .invalid never resolve, so the load can succeed only through a proxy.
  const CString url = Url("http://bilder.example.invalid/bild.bmp");
  // Nothing accepts connections on this port. As the environment's proxy it makes the load fail
  // unless the configured one is used in its place.
  const std::string refusing = "http://127.0.0.1:" + std::to_string(zavtest::LoopbackHttpServer::RefusingPort());
  struct Case {
    const char* what;
    std::string environment; // http_proxy, "" none
    std::string configured;  // [NETWORK] PROXY
    bool useProxy;
    bool loaded;
  };
  const Case cases[] = {
      {"the environment's, nothing configured", "http://agent:s3cret@" + at, "", true, true},
      {"the configured one before the environment's", refusing, "agent:s3cret@" + at, true, true},
      {"the configured one without its credentials", "", at, true, false},
      {"wrong credentials", "http://agent:falsch@" + at, "", true, false},
      {"none when switched off", "http://agent:s3cret@" + at, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty entry leaves the variable unset instead of setting it to an empty text.
    if (!c.environment.empty()) ::setenv("http_proxy", c.environment.c_str(), 1);
    settings.proxy = Url(c.configured);
    settings.useProxy = c.useProxy;
    const UrlLoad load = LoadHttp(url, false, settings, 1000, nullptr, nullptr, nullptr);
    // Cleared right after the load, so neither the next case nor another test inherits the proxy.
    zavtest::ClearProxyEnvironment();
    EXPECT_EQ(load.loaded, c.loaded) << load.error.ToUtf8();
    if (c.loaded) {
      EXPECT_EQ(Text(load), "via http://bilder.example.invalid/bild.bmp");
    }
  }
}

TEST_F(UrlContentTest, HttpsIsVerified) {
  // Declared before the server, which gets a pointer to it, and so destroyed after it.
  zavtest::SelfSignedCertificate certificate;
  zavtest::LoopbackHttpServer server([](const zavtest::HttpRequestRecord&) { return HttpAnswer::Ok("SECURE"); },
                                     &certificate);
  const CString url = Url("https://127.0.0.1:" + std::to_string(server.Port()) + "/p");
  EXPECT_FALSE(LoadHttp(url, true, settings, 1000, nullptr, nullptr, nullptr).loaded); // not trusted
  // The same address loads once the certificate is named as an authority, so the failure above
  // came from verification. The file lies under base and goes away with it.
  settings.caFile = CString::FromUtf8(certificate.WriteCertificateFile(base.string()));
  const UrlLoad load = LoadHttp(url, true, settings, 1000, nullptr, nullptr, nullptr);
  EXPECT_TRUE(load.loaded) << load.error.ToUtf8();
  EXPECT_EQ(Text(load), "SECURE");
}

TEST_F(UrlContentTest, FtpFilesLoadWithinTheirBound) {
  // Against the bound of 1000 used below, the first file has 8 bytes and the second 5000.
  LoopbackFtpServer server({{"/bilder/a.bin", "FTPBYTES"}, {"/bilder/gross.bin", std::string(5000, 'g')}});
  const std::string at = "ftp://127.0.0.1:" + std::to_string(server.Port());
  UrlLoad load = LoadFtp(Url(at + "/bilder/a.bin"), settings, 1000);
  EXPECT_TRUE(load.loaded) << load.error.ToUtf8();
  EXPECT_EQ(Text(load), "FTPBYTES");
  load = LoadFtp(Url(at + "/bilder/fehlt.bin"), settings, 1000);
  EXPECT_FALSE(load.loaded);
  EXPECT_TRUE(load.error.IsEmpty()); // a missing file is no failure
  // Unlike the missing file, one over the bound sets an error text, so a caller can tell the two
  // apart.
  load = LoadFtp(Url(at + "/bilder/gross.bin"), settings, 1000);
  EXPECT_FALSE(load.loaded);
  EXPECT_FALSE(load.error.IsEmpty());
}

} // namespace
