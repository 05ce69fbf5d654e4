// The choice of a login host by load over several loopback hosts sharing one port.
#include "SignInTestSupport.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "support/LoopbackHttpServer.h"

#include <set>

using namespace signintest;
using zavtest::CTestServer;

namespace {

// Serves two loopback addresses from one server; the further hosts come from the list each test
// hands to CSignIn.
CTestServer ThreeHosts(int loadOne, int loadTwo) {
  return CTestServer(false, [=](zav::server::ServerOptions& o) {
    // 127.0.0.3 is configured on the client but served by nobody.
    o.mainAddresses = {"127.0.0.1", "127.0.0.2"};
    // The reported load depends on the address asked, so a single server can pose as two hosts of
    // different load.
    o.protocol.loadByAddress = {{"127.0.0.1", loadOne}, {"127.0.0.2", loadTwo}};
  });
}

TEST(ServerChoiceTest, TheLeastLoadedAnsweringHostIsChosenAndAFailedOneNever) {
  CTestServer server = ThreeHosts(5, 3);
  CSignIn s(server, {"127.0.0.3", "127.0.0.1", "127.0.0.2"});
  for (int i = 0; i < 3; ++i) {
    LONG index = -1;
    EXPECT_EQ(s.connection->ChooseHost(index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(s.connection->m_CurrentHost, u"127.0.0.2");
  }
  // And a login over the chosen host works.
  EXPECT_EQ(s.Connect(u"demo", u"geheim").level, None);
  EXPECT_EQ(s.connection->m_CurrentHost, u"127.0.0.2");
}

TEST(ServerChoiceTest, EqualLoadsAreChosenAtRandomAmongThem) {
  CTestServer server = ThreeHosts(3, 3);
  CSignIn s(server, {"127.0.0.1", "127.0.0.2", "127.0.0.3"});
  std::set<std::u16string> chosen;
  // Were both hosts equally likely, 24 draws would all hit the same one about once in 8 million
  // runs (2 in 2^24), so a missing host points to the choice and not to luck.
  for (int i = 0; i < 24; ++i) {
    LONG index = -1;
    EXPECT_EQ(s.connection->ChooseHost(index), 0);
    chosen.insert(s.connection->m_CurrentHost.str());
  }
  EXPECT_EQ(chosen, (std::set<std::u16string>{u"127.0.0.1", u"127.0.0.2"}));
}

TEST(ServerChoiceTest, AFailedHostIsSetAsideOnlyAtItsOwnPosition) {
  CTestServer server = ThreeHosts(3, 3);
  CSignIn s(server, {"127.0.0.1", "127.0.0.2"});
  s.connection->m_FailedHosts = {u"127.0.0.1"};
  for (int i = 0; i < 6; ++i) {
    LONG index = -1;
    EXPECT_EQ(s.connection->ChooseHost(index), 0);
    EXPECT_EQ(s.connection->m_CurrentHost, u"127.0.0.2");
  }
  // Every host failed once: all are probed again.
  s.connection->m_FailedHosts = {u"127.0.0.1", u"127.0.0.2"};
  LONG index = -1;
  s.connection->ChooseHost(index);
  EXPECT_TRUE(s.connection->m_FailedHosts.empty());
  EXPECT_EQ(s.connection->m_Hosts.size(), 2u);
  // A failed host at another position stays.
  s.connection->m_FailedHosts = {u"127.0.0.2"};
  s.connection->ChooseHost(index);
  EXPECT_EQ(s.connection->m_Hosts.size(), 2u);
}

TEST(ServerChoiceTest, HostsEndAtTheFirstGapAndNoHostAtAllIsReported) {
  CTestServer server = ThreeHosts(3, 3);
  CSignIn gap(server, {"127.0.0.1"}, "[NETWORK]\nHOST2=127.0.0.2\n");
  LONG index = -1;
  EXPECT_EQ(gap.connection->ChooseHost(index), 0);
  EXPECT_EQ(gap.connection->m_Hosts, (std::vector<CString>{u"127.0.0.1"}));

  // A list holding one empty string is not an empty list, so CSignIn skips its default address and
  // writes "HOST0=" without a value.
  CSignIn none(server, {""});
  const ConnectResult r = none.Connect(u"demo", u"geheim");
  EXPECT_EQ(none.State(), NotConnected);
  EXPECT_TRUE(none.Saw(zavnet::LoadResString(199).str()));
  // This text is looked up in the memory log because fatal errors fire no event.
  EXPECT_TRUE(none.Logged(zavnet::LoadResString(294).str()));
  EXPECT_TRUE(none.Saw(zavnet::LoadResString(200).str()));
}

TEST(ServerChoiceTest, WithoutAnyAnswerAConfiguredHostIsStillOpened) {
  CTestServer server = ThreeHosts(3, 3);
  CSignIn s(server, {"127.0.0.3", "127.0.0.4"});
  LONG index = -1;
  EXPECT_EQ(s.connection->ChooseHost(index), 0) << "opening a client does not connect";
  EXPECT_TRUE(index == 0 || index == 1);
}

TEST(ServerChoiceTest, AFailedChoiceQuotesTheHttpStatusTheHostAnswered) {
  zavtest::ClearProxyEnvironment();
  zavtest::LoopbackHttpServer busy(
      [](const zavtest::HttpRequestRecord&) { return zavtest::HttpAnswer::Status(503, "Service Unavailable"); });
  CTestServer server = ThreeHosts(3, 3);
  // The client gets the port of the busy server, so its load query meets the 503; the CTestServer
  // merely completes the setup.
  CSignIn s(server, {"127.0.0.1"}, "", "", busy.Port());
  LONG index = -1;
  EXPECT_EQ(s.connection->ChooseHost(index), 0) << "the host is still opened";
  EXPECT_GE(busy.RequestCount(), 1u);
  // Both outcomes, a throw or a plain return, are accepted, as the checks below concern just the
  // log.
  try {
    s.connection->ReportHostChoice(RPC_ERR_HTTP_PROTOCOL);
  } catch (const conn_exception&) {
  }
  EXPECT_TRUE(s.Logged(u"GetAuslastung: Error in HTTP protocol (11)"));
  EXPECT_TRUE(s.Logged(u"HTTP Code:  503 / Service Unavailable")) << "the status is kept past the reopen";
  EXPECT_FALSE(s.Logged(u"HTTP Error:")) << "the answer came; no step failed";
}

TEST(ParseRechBindingTest, AcceptsOnlySevenCharactersAColonAHostAndAPort) {
  // The colon must follow exactly seven characters: "uvotcp" has six and "uvo_tcpx" eight, so both
  // yield 18. Ports run from 1 to 65535, and text after the closing bracket is tolerated.
  const struct {
    const char16_t* text;
    int status;
    const char16_t* host;
    LONG port;
  } cases[] = {
      {u"uvo_tcp:zav.example[5000]", 0, u"zav.example", 5000},
      {u"uvo_tcp:h[65535]x", 0, u"h", 65535},
      {u"uvotcp:h[5000]", 18, nullptr, 0},
      {u"uvo_tcpx:h[5000]", 18, nullptr, 0},
      {u"uvo_tcp:h[0]", 18, nullptr, 0},
      {u"uvo_tcp:h[65536]", 18, nullptr, 0},
      {u"uvo_tcp:h5000", 18, nullptr, 0},
      {u"uvo_tcp:[5000]", 18, nullptr, 0},
      {u"", 18, nullptr, 0},
  };
  for (const auto& c : cases) {
    ServerBinding parsed;
    EXPECT_EQ(ParseRechBinding(c.text, parsed), c.status) << std::string(CString(c.text).ToUtf8());
    if (c.status == 0) {
      EXPECT_EQ(parsed.host, c.host);
      EXPECT_EQ(parsed.port, c.port);
    }
  }
  ServerBinding parsed;
  // Prefix and port are valid here, so the refusal is due to the 79-character host.
  EXPECT_EQ(ParseRechBinding(CString(u"uvo_tcp:") + CString(std::u16string(79, u'h')) + u"[80]", parsed), 18);
}

} // namespace
