#pragma once
// A connection object with its real clients against a zavserver on loopback
// (HTTP or HTTPS), its settings in a sandbox INI, and a sink on its events
// that can answer the Ask questions.
#include "../../server/ServerTestSupport.h"
#include "../../utility/SettingsSandbox.h"
#include "../connection/ConnectionEventSink.h"
#include "../../support/ThreadCount.h"
#include "middleware/session/ZavConnection.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <thread>

namespace signintest {

using zavtest::ThreadCount;

// The in-process server's connection threads, as libmicrohttpd names them.
inline constexpr char kServerConnectionThread[] = "MHD-connection";

// The client's own threads. A server connection thread ends once its
// connection closes: after a sign-out's answer the server closes the
// session's connections, and a cancelled call's connection closes when the
// client's thread lets go of it, so either may still be on its way out.
inline std::size_t ClientThreadCount() {
  return zavtest::ThreadCountWhere([](const std::string& name) { return name != kServerConnectionThread; });
}

inline std::size_t ServerConnectionThreads() {
  return zavtest::ThreadCountWhere([](const std::string& name) { return name == kServerConnectionThread; });
}

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct ConnectResult {
  ErrorLevel level = None;
  LONG doUpdate = 0;
  std::u16string updateUrl;
  CComPtr<IZavUser> user;
};

class CSignIn {
 public:
  // hosts: the [NETWORK] HOSTn entries; empty means the server's first address.
  // extraDebug: further lines of the [DEBUG] section. port: 0 for the server's.
  explicit CSignIn(zavtest::CTestServer& server, std::vector<std::string> hosts = {},
                   const std::string& extraIni = "", const std::string& extraDebug = "", std::uint16_t port = 0) {
    if (hosts.empty()) hosts.push_back("127.0.0.1");
    std::string ini = "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\nPARAMETERWRITE=1\n" + extraDebug + "[NETWORK]\n";
    for (std::size_t i = 0; i < hosts.size(); ++i) ini += "HOST" + std::to_string(i) + "=" + hosts[i] + "\n";
    const std::string portText = std::to_string(port ? port : server.Server().MainPort());
    ini += "PORT=" + portText + "\nPORTSSL=" + portText + "\nLSSSL=" + (server.Tls() ? "1" : "0") + "\n";
    ini += "OV_RETRYCOUNT=0\nOV_TMOCONNECT=2\nOV_TMORESPOND=10\nOV_TMORESPOND_POLLER=30\n";
    if (server.Tls()) ini += "CAFILE=" + server.CaFile() + "\n";
    ini += "[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\nHOTLINE=+49 30 555 0100\n" + extraIni;
    sandbox.WriteIni(ini);
    EXPECT_EQ(zav::com::MakeObject<CZavConnection>(connection), S_OK);
    EXPECT_EQ(zav::com::MakeObject<conntest::CEventSink>(sink), S_OK);
    CComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(connection->QueryInterface(&container), S_OK);
    for (const IID& iid : {iid_of<IZavConnectionEvents>(), iid_of<DIZavConnectionEvents>()}) {
      CComPtr<IConnectionPoint> point;
      EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
      DWORD cookie = 0;
      EXPECT_EQ(point->Advise(static_cast<IZavConnectionEvents*>(sink.get()), &cookie), S_OK);
    }
    // An Ask question is answered No when it contains the text in answerNo.
    sink->onEvent = [this] {
      const std::u16string& last = sink->dual.back();
      if (!answerNo.empty() && last.rfind(u"ErrorCallback ", 0) == 0 && last.find(answerNo) != std::u16string::npos)
        connection->m_Canceled = 1;
    };
  }

  ~CSignIn() {
    if (::testing::Test::HasFailure())
      for (const auto& line : sink->dual) std::cerr << "  event: " << CString(line).ToUtf8() << "\n";
    if (connection) {
      ErrorLevel level = None;
      connection->DisConnect(&level);
    }
    sink->onEvent = nullptr;
  }

  ConnectResult Connect(const char16_t* user, const char16_t* password, const char16_t* version = u"6.8.2.0",
                        LONG disableUpdate = 0) {
    ConnectResult r;
    BSTR url = nullptr;
    CComBSTR name(user), pass(password), info(u"test"), clientVersion(version), language(u"de");
    EXPECT_EQ(connection->Connect(name, pass, info, disableUpdate, 1, clientVersion, language, &r.doUpdate, &url,
                                  &r.user, &r.level),
              S_OK);
    if (url) r.updateUrl = std::u16string(zav::com::BstrView(url));
    SysFreeString(url);
    return r;
  }

  ConnectionState State() {
    ConnectionState state = NotConnected;
    connection->get_m_State(&state);
    return state;
  }

  bool Saw(const std::u16string& event) const {
    for (const auto& line : sink->dual)
      if (line.find(event) != std::u16string::npos) return true;
    return false;
  }

  // Fatal errors fire no event; they are recorded and logged.
  bool Logged(const std::u16string& text) const {
    const std::string log = connection->m_Log.m_pMemFile ? *connection->m_Log.m_pMemFile : std::string();
    return log.find(CString(text).ToUtf8()) != std::string::npos;
  }

  std::u16string answerNo;
  SettingsSandbox sandbox;
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<CComObject<conntest::CEventSink>> sink;
};

} // namespace signintest
