// The connection object against the protocol's own server, in this process:
// the whole stack from the connection's calls to the server's handlers.
#include "../../server/ServerTestSupport.h"
#include "SessionTestSupport.h"

#include "server/protocol/InProcessTransport.h"

#include <algorithm>

namespace {

using namespace sessiontest;
using zav::server::CInProcessTransport;

class ServerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox.WriteIni(kLoggingIni);
    auto& endpoint = server.Server().Endpoint();
    ConnectionClients clients;
    clients.login = std::make_unique<COvLoginClient>(
        std::make_unique<CInProcessTransport>(endpoint, RpcInterface::Login), nullptr);
    clients.globals = std::make_unique<COvGlobalsClient>(
        std::make_unique<CInProcessTransport>(endpoint, RpcInterface::Globals), nullptr);
    auto research = [&endpoint](DWORD kind) {
      return std::make_unique<CRecheAdapter>(
          std::make_unique<COvRecheClient>(std::make_unique<CInProcessTransport>(endpoint, RpcInterface::Reche),
                                           nullptr),
          kind);
    };
    for (std::size_t i = 0; i < clients.research.size(); ++i) clients.research[i] = research(RpcClientRecherche);
    ASSERT_EQ(zav::com::MakeObject<CZavConnection>(connection, std::move(clients)), S_OK);
    connection->m_NewRecheClient = [research] { return research(RpcClientRecherche); };
    HttpParams params;
    connection->m_Clients.login->OpenUtf16(params);
    connection->m_Clients.research[0]->Client().OpenUtf16(params);
    ASSERT_EQ(zav::com::MakeObject<conntest::CEventSink>(sink), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(connection->QueryInterface(&container), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(iid_of<IZavConnectionEvents>(), &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &cookie), S_OK);
  }

  // Signs in through the connection's own login client (the sign-in sequence is built elsewhere).
  void SignIn() {
    zavnet::CXParamList in;
    for (const auto& [name, value] : std::vector<std::pair<CString, CString>>{
             {u"username", u"demo"}, {u"password", u"geheim"}, {u"clientrsidlversion", u"6.8.2"},
             {u"clientname", u"WIN"}, {u"appname", u"RAROVOVED"}})
      in.Add(name, value);
    CMemPool arena;
    arena.Create(1000);
    zav::wire::_CParamList* wire = nullptr;
    in.ToWire(&wire, &arena);
    zav::wire::_CParamList* out = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    auto* login = dynamic_cast<COvLoginClient*>(connection->m_Clients.login.get());
    ASSERT_EQ(login->r_DoLogin(wire, &out, &status), 0);
    const zavnet::CXParamList answer(out);
    connection->m_SessionId = static_cast<ULONG>(zavnet::Wtol(answer.GetValue(u"sessionid", u"0")));
    ASSERT_NE(connection->m_SessionId, 0u);
    connection->m_Connected = 1;
    connection->m_RealUsername = u"demo";
  }

  SettingsSandbox sandbox;
  zavtest::CTestServer server;
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<CComObject<conntest::CEventSink>> sink;
};

TEST_F(ServerSessionTest, UpdateCheckGlobalSettingsUserInformationAndResources) {
  CString message = u"vorher", url;
  EXPECT_TRUE(connection->r_CheckUpdate(u"7.0", false, message, url));
  EXPECT_EQ(message, u"");

  SignIn();
  ASSERT_TRUE(connection->ReadGlobalClientSettings());
  EXPECT_EQ(connection->m_TrefferProBlock, 35);
  EXPECT_EQ(connection->m_DigestAvailable, 1); // an empty answer switches digests on

  ASSERT_EQ(connection->put_m_Emailaddress(CComBSTR(u"demo@example.org")), S_OK);
  const std::string log = connection->m_Log.m_pMemFile ? *connection->m_Log.m_pMemFile : std::string();
  EXPECT_NE(log.find("[\"demo@example.org\",\"\",\"\",-1,0]"), std::string::npos) << log;
  EXPECT_EQ(log.find("HTTP ERROR"), std::string::npos) << log;

  CDIBitmap logo;
  CString path;
  ASSERT_TRUE(connection->Resources().GetBinaryResource(u"TOOLBARICONS", u"logo.png", &logo, path, true));
  EXPECT_TRUE(logo.IsValid());
  EXPECT_TRUE(path.ToUtf8().ends_with("/TOOLBARICONS/logo.png.bmp"));
  EXPECT_TRUE(std::ranges::none_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

TEST_F(ServerSessionTest, UnknownSessionIsReportedByTheServer) {
  connection->m_SessionId = 424242; // never issued
  connection->m_Connected = 1;
  LONG success = 1;
  ASSERT_EQ(connection->SendBestellung(CComBSTR(u"Bestellung"), &success), S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_TRUE(std::ranges::any_of(sink->dual, [](const auto& l) { return l.starts_with(u"ErrorCallback"); }));
}

} // namespace
