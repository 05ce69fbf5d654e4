/*
 * Checks how a connection turns its settings into HttpParams blocks and how it opens its clients
 * with them. InitHttpParams fills a block for a client kind from 0 to 3, which decides the path,
 * the time-outs and the effect of firewall mode; the later tests open clients with such blocks,
 * one of them against a local HTTPS server. The texts in a block belong to whoever had it filled
 * and go back through FreeHttpParams. Changed settings show in the next block, except within a
 * SettingsCheckScope, where an earlier read can stand.
 */
#include "ConnectionTestSupport.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "platform/SettingsCheckScope.h"
#include "support/LoopbackHttpServer.h"
#include "support/SelfSignedCertificate.h"

using conntest::TestConnection;

namespace {

// The tables below initialise this by position, so a field added or moved here shifts the values
// in every row.
struct Expected {
  INT usePathToken, connectTimeout, retryCount, retryDelay, retryOnTimeout;
  const char16_t* path;
  const char16_t* proxy;
  INT useProxy, useWpad, https, sendTimeout, receiveTimeout, retryOnError;
};

void ExpectParams(const HttpParams& p, const Expected& e, const std::string& label) {
  // Adds the label to each failure, since the same checks run for several kinds.
  SCOPED_TRACE(label);
  EXPECT_EQ(p.usePathToken, e.usePathToken);
  EXPECT_EQ(p.connectTimeout, e.connectTimeout);
  EXPECT_EQ(p.retryCount, e.retryCount);
  EXPECT_EQ(p.retryDelay, e.retryDelay);
  EXPECT_EQ(p.retryOnTimeout, e.retryOnTimeout);
  EXPECT_EQ(p.progressCallback, nullptr);
  EXPECT_EQ(p.callbackContext, 0u);
  EXPECT_EQ(CString(p.path), e.path);
  EXPECT_EQ(CString(p.proxy), e.proxy);
  EXPECT_EQ(p.useProxy, e.useProxy);
  EXPECT_EQ(p.useWpad, e.useWpad);
  EXPECT_EQ(p.https, e.https);
  EXPECT_EQ(p.sendTimeout, e.sendTimeout);
  EXPECT_EQ(p.receiveTimeout, e.receiveTimeout);
  EXPECT_EQ(p.retryOnError, e.retryOnError);
}

class HttpParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the proxy variables of the machine that runs the tests out of the results.
    zavtest::ClearProxyEnvironment();
    settings.WriteIni(conntest::kLoggingIni);
  }

  // Fills a block for the kind with the settings as they are now.
  HttpParams Filled(TestConnection& connection, LONG kind, const CString& host = u"zav.example", LONG port = 0) {
    HttpParams params{};
    EXPECT_TRUE(connection.InitHttpParams(&params, host, port, kind));
    // The stored block and the returned one share the same text pointers. TearDown frees them
    // once, so a test must not free a block it got from here.
    blocks.push_back(params);
    return params;
  }
  void TearDown() override {
    for (HttpParams& params : blocks) CConnection::FreeHttpParams(&params);
  }

  SettingsSandbox settings;
  std::vector<HttpParams> blocks;
};

} // namespace

TEST_F(HttpParamsTest, DefaultsPerKind) {
  TestConnection connection;
  const char16_t* login = u"/cgi-bin/zav_login_6.8.2.cgi";
  // One row per kind, 0 to 3. They differ in two places: kind 1 has the globals path, and kind 3
  // waits 60 for a reply where the others wait 240.
  const Expected cases[] = {
      {0, 4, 3, 1, 0, login, u"", 1, 0, 1, 20, 240, 0},
      {0, 4, 3, 1, 0, u"/cgi-bin/zav_globals_6.8.2.cgi", u"", 1, 0, 1, 20, 240, 0},
      {0, 4, 3, 1, 0, login, u"", 1, 0, 1, 20, 240, 0},
      {0, 4, 3, 1, 0, login, u"", 1, 0, 1, 20, 60, 0},
  };
  for (LONG kind = 0; kind < 4; ++kind) {
    const HttpParams params = Filled(connection, kind, u"host.example", 8443);
    EXPECT_EQ(CString(params.host), u"host.example");
    EXPECT_EQ(params.port, 8443);
    ExpectParams(params, cases[kind], "kind " + std::to_string(kind));
  }
}

TEST_F(HttpParamsTest, SettingsOverrideTheDefaults) {
  settings.WriteIni(conntest::kLoggingIni +
                    "[NETWORK]\nOV_TMOCONNECT=7\nOV_RETRYCOUNT=0\nOV_RETRYDELAY=5\nOV_RETRYONTIMEOUT=1\n"
                    "PROXY=  proxy.example:3128  \nUSEPROXY=0\nUSEWPAD=1\nOV_TMOSEND=11\nOV_TMORESPOND=99\n"
                    "OV_TMORESPOND_POLLER=9\nOV_RETRYONERROR=1\nOV_PATH=/plain/path\n");
  TestConnection connection;
  // A retry count of 0 is taken as a value and does not fall back to the default 3, and the blanks
  // around the proxy are trimmed.
  ExpectParams(Filled(connection, 2), {0, 7, 0, 5, 1, u"/plain/path", u"proxy.example:3128", 0, 1, 1, 11, 99, 1},
               "research");
  // The poller has its own reply time-out: kind 3 gets 9 from OV_TMORESPOND_POLLER where kind 2
  // got 99 from OV_TMORESPOND. The other fields are the same for both.
  ExpectParams(Filled(connection, 3), {0, 7, 0, 5, 1, u"/plain/path", u"proxy.example:3128", 0, 1, 1, 11, 9, 1},
               "poller");
}

// One component call (a sign-in) fills several blocks: they share one read of
// the settings, which a write of this process renews at once and the end of
// the call lets go of.
TEST_F(HttpParamsTest, BlocksOfOneCallShareTheirReadUntilASettingsWrite) {
  settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\nOV_TMOCONNECT=7\nCAFILE=/no/such/ca.pem\n");
  TestConnection connection;
  {
    // The inner block ends this scope before the file is written again, so the fills after it
    // stand for a new call.
    const zav::SettingsCheckScope call;
    EXPECT_EQ(Filled(connection, 2).connectTimeout, 7);
    // Nobody edits the file by hand within one call: the block read stands.
    settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\nOV_TMOCONNECT=70\n");
    // The file already says 70, but this block still shows 7, and that for another kind than the
    // one filled first: the read is shared across kinds.
    EXPECT_EQ(Filled(connection, 0).connectTimeout, 7);
    // A write through CRegistry ends the sharing inside the scope, so the next block shows 9 and
    // neither the 7 read first nor the 70 from the file.
    CRegistry::UpdatePrivateProfileString(u"NETWORK", u"OV_TMOCONNECT", u"9", u"");
    const HttpParams afterWrite = Filled(connection, 3);
    EXPECT_EQ(afterWrite.connectTimeout, 9);
    EXPECT_EQ(afterWrite.receiveTimeout, 60);
  }
  settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\nOV_TMOCONNECT=11\nOV_PATH=/p\n");
  const HttpParams nextCall = Filled(connection, 1);
  EXPECT_EQ(nextCall.connectTimeout, 11);
  // OV_PATH applies to kind 2 but not to kind 1, whose path comes from OV_PATH_GLOBALS.
  EXPECT_EQ(CString(nextCall.path), u"/cgi-bin/zav_globals_6.8.2.cgi");
  EXPECT_EQ(CString(Filled(connection, 2).path), u"/p");
}

TEST_F(HttpParamsTest, ABlockKeptFromCallToCallGoesWithAnEditOfTheFile) {
  const auto writeAged = [&](const std::string& network, int minutes) {
    settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\n" + network);
    const std::filesystem::path path = settings.IniPath();
    // Dates the file back, so that two versions written within moments still differ clearly in
    // their times: the first is two minutes old and the second one minute, which makes the second
    // the newer.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::minutes(minutes));
  };
  TestConnection connection;
  // Opens a scope for each fill, so every use counts as a call of its own and anything remembered
  // must have lasted from one scope to the next.
  const auto timeoutInCall = [&] {
    const zav::SettingsCheckScope call;
    return Filled(connection, 2).connectTimeout;
  };
  writeAged("OV_TMOCONNECT=7\n", 2);
  EXPECT_EQ(timeoutInCall(), 7);
  EXPECT_EQ(timeoutInCall(), 7);
  writeAged("OV_TMOCONNECT=75\n", 1);
  EXPECT_EQ(timeoutInCall(), 75);
  // The process's own write has to show as well, although a block with 75 was read just before.
  CRegistry::UpdatePrivateProfileString(u"NETWORK", u"OV_TMOCONNECT", u"8", u"");
  EXPECT_EQ(timeoutInCall(), 8);
}

TEST_F(HttpParamsTest, PathTemplatesGetTheVersionOnlyForOneLonePercentS) {
  struct Case {
    const char* setting;
    const char16_t* path;
  };
  // The version goes in only when the single percent sign of the template belongs to a %s, so
  // "/v/%s/x.cgi" becomes "/v/6.8.2/x.cgi". A second %s, another conversion or a stray percent
  // sign leaves the text as written, which keeps a setting from acting as an arbitrary format
  // string.
  const Case cases[] = {
      {"/cgi-bin/x.cgi", u"/cgi-bin/x.cgi"},
      {"/v/%s/x.cgi", u"/v/6.8.2/x.cgi"},
      {"/v/%s/%s.cgi", u"/v/%s/%s.cgi"},
      {"/v/%d.cgi", u"/v/%d.cgi"},
      {"/v/100%/%s.cgi", u"/v/100%/%s.cgi"},
  };
  TestConnection connection;
  for (const Case& c : cases) {
    settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\nOV_PATH_GLOBALS=" + c.setting + "\n");
    EXPECT_EQ(CString(Filled(connection, 1).path), c.path) << c.setting;
  }
}

TEST_F(HttpParamsTest, FirewallModeChangesOnlyTheResearchKinds) {
  settings.WriteIni(conntest::kLoggingIni + "[ZAV]\nLOGINMODUS=FW\n");
  TestConnection connection;
  connection.ReadLoginMode();
  struct Case {
    LONG kind;
    INT token, delay;
  };
  // For kinds 2 and 3 the path token goes from 0 to 1 and the retry delay from 1 to 2; kinds 0 and
  // 1 keep their usual values.
  for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{2, 1, 2}, Case{3, 1, 2}}) {
    const HttpParams params = Filled(connection, c.kind);
    EXPECT_EQ(params.usePathToken, c.token) << c.kind;
    EXPECT_EQ(params.retryDelay, c.delay) << c.kind;
  }
  EXPECT_NE(connection.LogText().find("WARNING: [ZAV] LOGINMODUS=FW: client kind 2"), std::string::npos);
}

TEST_F(HttpParamsTest, PlainHttpOnlyOnRequestAndWithAWarning) {
  TestConnection secure;
  EXPECT_EQ(Filled(secure, 2).https, 1);
  EXPECT_EQ(secure.LogText().find("WARNING"), std::string::npos);

  settings.WriteIni(conntest::kLoggingIni + "[NETWORK]\nLSSSL=0\n");
  TestConnection plain;
  EXPECT_EQ(Filled(plain, 2, u"plain.example").https, 0);
  const std::string warning = "WARNING: [NETWORK] LSSSL=0: client kind 2 talks to plain.example in plain HTTP";
  EXPECT_NE(plain.LogText().find(warning), std::string::npos);
  // Said once for a kind and host however many blocks are filled; another host is told again.
  Filled(plain, 2, u"plain.example");
  Filled(plain, 2, u"other.example");
  const std::string log = plain.LogText();
  // Searches on from one character past the first hit, so npos means that the line stands in the
  // log exactly once after two fills for the same host.
  EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
  EXPECT_NE(log.find("client kind 2 talks to other.example in plain HTTP"), std::string::npos);
}

TEST_F(HttpParamsTest, FreeReleasesTheTexts) {
  TestConnection connection;
  EXPECT_FALSE(connection.InitHttpParams(nullptr, u"h", 1, 0));
  EXPECT_FALSE(CConnection::FreeHttpParams(nullptr));
  // Not made with Filled: this test frees the block itself, and TearDown would then free a stale
  // copy of the same pointers.
  HttpParams params{};
  ASSERT_TRUE(connection.InitHttpParams(&params, u"h", 1, 0));
  EXPECT_TRUE(CConnection::FreeHttpParams(&params));
  EXPECT_EQ(params.host, nullptr);
  EXPECT_EQ(params.path, nullptr);
  EXPECT_EQ(params.proxy, nullptr);
  EXPECT_EQ(params.port, 1); // numbers stay
  // A second release must succeed too; the first one left the texts null, so there is nothing to
  // give back twice.
  EXPECT_TRUE(CConnection::FreeHttpParams(&params));
}

TEST_F(HttpParamsTest, NormalizeUrlCompletesSchemeRelativeUrls) {
  struct Case {
    const char16_t* url;
    const char16_t* normalized;
  };
  for (const Case& c : {Case{u"//cdn.example/a.jpg", u"https://cdn.example/a.jpg"},
                        Case{u"http://x.example/", u"http://x.example/"}, Case{u"/local", u"/local"},
                        Case{u"", u""}, Case{u"//", u"https://"}})
    EXPECT_EQ(CConnection::NormalizeUrl(c.url), c.normalized);
}

TEST_F(HttpParamsTest, OpenClientsSetsTheFlagsAndReportsOnlyThePoller) {
  TestConnection connection;
  // A host and a port are enough for an opening to succeed; the test starts no server for it.
  const HttpParams good = Filled(connection, 2, u"127.0.0.1", 1);
  HttpParams broken{}; // no host: every opening fails

  connection.OpenClients(good, broken, true);
  for (int flag = 0; flag < CConnection::kClientFlagCount; ++flag) {
    // The first block serves the research clients and the second the poller. Login and globals get
    // no block here, so their flags stay 0. The poller's failed opening shows up as a recorded
    // error.
    const bool opened = flag != CConnection::kLoginOpen && flag != CConnection::kGlobalsOpen;
    EXPECT_EQ(connection.m_ClientOpen[flag], opened ? 1 : 0) << flag;
  }
  ASSERT_EQ(connection.errors.size(), 1u);
  EXPECT_EQ(connection.errors[0].text, u"Fehler beim Anlegen des RSPollers"); // German unless set otherwise
  EXPECT_EQ(zavnet::LoadResString(363, zavnet::StringLanguage::English), u"Error on setting RSPoller.");
  EXPECT_EQ(connection.errors[0].detail, RpcErrorText(RPC_ERR_ILLEGAL_VALUE));
  EXPECT_EQ(connection.errors[0].level, ShowUser);

  TestConnection silent;
  // The blocks are swapped: now the research openings fail, and they do so without an error being
  // recorded. The poller's client at index 4 opens all the same, so one failure does not hold up
  // the others.
  silent.OpenClients(broken, Filled(silent, 3, u"127.0.0.1", 1), false);
  for (BYTE flag : silent.m_ClientOpen) EXPECT_EQ(flag, 0);
  EXPECT_TRUE(silent.errors.empty());
  EXPECT_TRUE(silent.Research(4).Client().IsOpen());
  EXPECT_FALSE(silent.Research(0).Client().IsOpen());
}

TEST_F(HttpParamsTest, OpenRecheClientFallsBackToTheMainClient) {
  TestConnection connection;
  conntest::FakeRecheClient own;
  HttpParams params{};
  // Host and port come from this binding, not from the caller; `params` goes in empty and is
  // filled by the call.
  connection.m_RechBinding = {u"127.0.0.1", 1};
  EXPECT_EQ(&connection.OpenRecheClient(params, own), &own);
  EXPECT_TRUE(own.Client().IsOpen());
  // Freed between the two uses, since the next call fills the same block and would overwrite the
  // text pointers.
  CConnection::FreeHttpParams(&params);

  conntest::FakeRecheClient unreachable;
  connection.m_RechBinding = {u"", 0};
  // With an empty host the caller's own client can't be opened and research client 0 is returned
  // instead. Callers therefore have to go on with the returned reference, not with the client they
  // passed in.
  EXPECT_EQ(&connection.OpenRecheClient(params, unreachable), &connection.Research(0));
  CConnection::FreeHttpParams(&params);
}

TEST_F(HttpParamsTest, ASettingAddsACaFileButNeverSwitchesChecksOff) {
  const zavtest::SelfSignedCertificate identity;
  zavtest::LoopbackHttpServer server(
      [](const zavtest::HttpRequestRecord& r) { return zavtest::HttpAnswer::Ok("secure:" + r.body); }, &identity);
  const std::string caFile = identity.WriteCertificateFile(settings.path().string());

  // Builds a new connection and a new client after writing the settings, so nothing carries over
  // from the run before, and returns the transport's status for one POST.
  auto post = [&](const std::string& ini) {
    settings.WriteIni(conntest::kLoggingIni + ini);
    TestConnection connection;
    connection.m_RechBinding = {u"127.0.0.1", static_cast<LONG>(server.Port())};
    conntest::FakeRecheClient client;
    HttpParams params{};
    EXPECT_EQ(&connection.OpenRecheClient(params, client), &client);
    // Freed before the POST, so an opened client must not depend on the texts of its block.
    CConnection::FreeHttpParams(&params);
    std::string body = "ping";
    RpcSegment segment{nullptr, reinterpret_cast<BYTE*>(body.data()), static_cast<DWORD>(body.size())};
    RpcProgress progress;
    BYTE* reply = nullptr;
    DWORD length = 0;
    return client.Client().Transport().Post(progress, &segment, segment.length, &reply, &length);
  };
  EXPECT_EQ(post(""), RPC_ERR_SSL); // the private server is not trusted by default
  // The certificate is self-signed and thus its own issuer, so naming it as the CA file is enough
  // for the server to be accepted.
  EXPECT_EQ(post("[NETWORK]\nCAFILE=" + caFile + "\n"), RPC_OK);
  // No setting turns verification off: a CA file that is not the signer fails.
  EXPECT_NE(post("[NETWORK]\nCAFILE=" + caFile + ".missing\nSSLVERIFY=0\nVERIFYPEER=0\n"), RPC_OK);
}

// The poller's client is reopened only when a block differs from the one it
// was opened with, in any field but the progress callback and its context,
// and always after its opening failed; a null text is the empty one.
TEST_F(HttpParamsTest, ThePollerClientIsOpenWithABlockOnlyWhileEveryFieldIsTheSame) {
  TestConnection connection;
  const HttpParams opened = Filled(connection, 3, u"127.0.0.1", 1);
  EXPECT_FALSE(connection.PollerClientOpenWith(opened)); // not opened yet
  // Has to succeed, since the comparisons below say nothing without an open client.
  ASSERT_EQ(connection.OpenPollerClient(opened), 0);
  EXPECT_TRUE(connection.PollerClientOpenWith(opened));
  // Equal texts at other addresses still match, so the comparison goes by content and not by
  // pointer.
  EXPECT_TRUE(connection.PollerClientOpenWith(Filled(connection, 3, u"127.0.0.1", 1))); // texts of its own

  // The opened host is a prefix of this one, and the shorter path is a prefix of the opened path.
  // A comparison that stopped at the end of the shorter text would take them for equal.
  const std::u16string longerHost = u"127.0.0.10";
  const std::u16string shorterPath = CString(opened.path).Left(5).str();
  using Change = void (*)(HttpParams&, const std::u16string&, const std::u16string&);
  // Each row changes one field that has to count. The lambdas capture nothing, which lets them
  // convert to a plain function pointer; that is why the two texts come in as arguments.
  const std::pair<const char*, Change> changes[] = {
      {"port", [](HttpParams& p, auto&, auto&) { p.port = 2; }},
      {"path token", [](HttpParams& p, auto&, auto&) { p.usePathToken = 1; }},
      {"connect time-out", [](HttpParams& p, auto&, auto&) { ++p.connectTimeout; }},
      {"retries", [](HttpParams& p, auto&, auto&) { ++p.retryCount; }},
      {"retry delay", [](HttpParams& p, auto&, auto&) { ++p.retryDelay; }},
      {"retry on time-out", [](HttpParams& p, auto&, auto&) { p.retryOnTimeout = !p.retryOnTimeout; }},
      {"retry on error", [](HttpParams& p, auto&, auto&) { p.retryOnError = !p.retryOnError; }},
      {"longer host", [](HttpParams& p, auto& host, auto&) { p.host = host.c_str(); }},
      {"shorter path", [](HttpParams& p, auto&, auto& path) { p.path = path.c_str(); }},
      {"proxy", [](HttpParams& p, auto&, auto&) { p.proxy = u"proxy.example:3128"; }},
      {"use proxy", [](HttpParams& p, auto&, auto&) { p.useProxy = !p.useProxy; }},
      {"WPAD", [](HttpParams& p, auto&, auto&) { p.useWpad = !p.useWpad; }},
      {"HTTPS", [](HttpParams& p, auto&, auto&) { p.https = !p.https; }},
      {"send time-out", [](HttpParams& p, auto&, auto&) { ++p.sendTimeout; }},
      {"receive time-out", [](HttpParams& p, auto&, auto&) { ++p.receiveTimeout; }},
      {"reply cap", [](HttpParams& p, auto&, auto&) { p.maxReplyBytes = 1000; }},
  };
  for (const auto& [name, change] : changes) {
    // A shallow copy that shares its texts with `opened` and is never freed. Replaced pointers
    // lead to literals or to the two strings above, which outlive the loop.
    HttpParams other = opened;
    change(other, longerHost, shorterPath);
    EXPECT_FALSE(connection.PollerClientOpenWith(other)) << name;
  }
  HttpParams observed = opened;
  observed.progressCallback = [](RpcProgress*) {};
  observed.callbackContext = 7;
  EXPECT_TRUE(connection.PollerClientOpenWith(observed));
  HttpParams nullProxy = opened;
  // A precondition: the null proxy below can only match if the client was opened with an empty
  // one.
  ASSERT_EQ(CString(opened.proxy), u"");
  nullProxy.proxy = nullptr;
  EXPECT_TRUE(connection.PollerClientOpenWith(nullProxy));

  HttpParams broken{};
  // After a failed reopening no block matches, neither the earlier good one nor the broken one
  // just tried, so the next attempt has to open the client again.
  EXPECT_NE(connection.OpenPollerClient(broken), 0);
  EXPECT_FALSE(connection.PollerClientOpenWith(opened));
  EXPECT_FALSE(connection.PollerClientOpenWith(broken));
}
