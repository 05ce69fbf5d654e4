#pragma once
// A connection object whose clients talk to dispatchers of the protocol's
// server in this process (the real request and reply bytes), a sink on its
// events, and a settings sandbox whose log keeps its lines in memory.
#include "../../utility/SettingsSandbox.h"
#include "../connection/ConnectionEventSink.h"
#include "../proxies/ProxyTestSupport.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/session/ZavConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace sessiontest {

using zav::rpc::CProcedureCall;
using zav::rpc::CRpcDispatcher;
using zav::rpc::ProcedureId;
using zav::rpc::RpcInterface;

inline const std::string kLoggingIni = "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\nPARAMETERWRITE=1\n";

template <class Client>
std::unique_ptr<Client> ClientOn(const CRpcDispatcher& dispatcher) {
  return std::make_unique<Client>(std::make_unique<proxytest::CDispatcherTransport>(dispatcher,
                                                                                     zav::rpc::RpcReplyOptions{}),
                                  nullptr);
}

// Wire records and lists for a handler's answers, in the call's pool.
template <class Wrapper, class Wire>
const Wire* InPool(const Wrapper& wrapper, CProcedureCall& call) {
  Wire* wire = nullptr;
  wrapper.ToWire(&wire, &call.Pool());
  return wire;
}

inline CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

// The connection, its servers and a sink on both event interfaces.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { sandbox.WriteIni(kLoggingIni + extraIni); }

  void SetUp() override { Build(); }

  // Creates the connection (again) after the INI was written.
  void Build() {
    sink.Release();
    connection.Release();
    ConnectionClients clients;
    clients.login = ClientOn<COvLoginClient>(login);
    clients.globals = ClientOn<COvGlobalsClient>(globals);
    for (std::size_t i = 0; i < clients.research.size(); ++i)
      clients.research[i] = std::make_unique<CRecheAdapter>(ClientOn<COvRecheClient>(reche), i == 0 ? 2 : 3);
    ASSERT_EQ(zav::com::MakeObject<CZavConnection>(connection, std::move(clients)), S_OK);
    connection->m_NewRecheClient = [this] {
      return std::make_unique<CRecheAdapter>(ClientOn<COvRecheClient>(reche), RpcClientRecherche);
    };
    for (auto& research : connection->m_Clients.research) {
      HttpParams params;
      research->Client().OpenUtf16(params);
    }
    HttpParams params;
    connection->m_Clients.login->OpenUtf16(params);
    connection->m_Clients.globals->OpenUtf16(params);
    ASSERT_EQ(zav::com::MakeObject<conntest::CEventSink>(sink), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(connection->QueryInterface(&container), S_OK);
    for (const IID& iid : {iid_of<IZavConnectionEvents>(), iid_of<DIZavConnectionEvents>()}) {
      CComPtr<IConnectionPoint> point;
      ASSERT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
      DWORD cookie = 0;
      ASSERT_EQ(point->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &cookie), S_OK);
    }
  }

  void LogIn(ULONG sessionId = 4711) {
    connection->m_Connected = 1;
    connection->m_SessionId = sessionId;
  }

  std::string LogText() const {
    return connection->m_Log.m_pMemFile ? *connection->m_Log.m_pMemFile : std::string();
  }

  std::string extraIni;
  SettingsSandbox sandbox;
  CRpcDispatcher login{RpcInterface::Login};
  CRpcDispatcher globals{RpcInterface::Globals};
  CRpcDispatcher reche{RpcInterface::Reche};
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<CComObject<conntest::CEventSink>> sink;
};

} // namespace sessiontest
