#pragma once
// The connection object with its clients on the protocol's own server in this
// process, a sink on its events, and a sign-in through its login client.
#include "../../server/ServerTestSupport.h"
#include "SessionTestSupport.h"

#include "server/protocol/InProcessTransport.h"

namespace sessiontest {

using zav::server::CInProcessTransport;

// A text a getter handed out, checked to have answered S_OK.
inline CString Answered(HRESULT hr, const CComBSTR& text) {
  EXPECT_EQ(hr, S_OK);
  return CString(std::u16string(zav::com::BstrView(text)));
}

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

} // namespace sessiontest
