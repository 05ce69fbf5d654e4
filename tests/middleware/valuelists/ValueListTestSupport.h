#pragma once
// The value lists against zavserver in this process: a host that plays the
// connection (its clients on the server's endpoint, its error contract
// recorded), a settings sandbox whose log keeps its lines in memory, and a
// signed-in session.
#include "../../server/ServerTestSupport.h"
#include "../../utility/SettingsSandbox.h"
#include "../proxies/ProxyTestSupport.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/RpcClientKind.h"
#include "middleware/valuelists/ValueLists.h"
#include "platform/Utf.h"
#include "server/protocol/InProcessTransport.h"

#include <gtest/gtest.h>

namespace valuelisttest {

using zav::rpc::RpcInterface;

inline const std::string kValueListIni = "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\nWERTELISTEN=1\n";

class CTestHost : public IValueListHost {
 public:
  // open: the clients' transports need no address (in process); clients over
  // HTTP are opened by the caller.
  CTestHost(std::unique_ptr<COvGlobalsClient> globals, std::unique_ptr<COvRecheClient> reche, std::string folder,
            bool open = true)
      : m_globals(std::move(globals)), m_reche(std::move(reche)), m_folder(std::move(folder)) {
    HttpParams params;
    if (open) {
      m_globals->OpenUtf16(params);
      m_reche->OpenUtf16(params);
    }
    identity.appKey = u"KEY";
    identity.clientName = u"WIN";
    identity.language = u"de";
    identity.sessionType = u"ZAV";
  }

  ValueListIdentity Identity() override { return identity; }
  COvGlobalsClient* GlobalsClient() override { return m_globals.get(); }
  COvRecheClient* RecheClient() override { return m_reche.get(); }
  // As on the connection: a second hold on the same thread would never end.
  std::unique_lock<std::mutex> HoldClient(const COvClient* client) override {
    return std::unique_lock(client == m_globals.get() ? m_globalsLock : m_recheLock);
  }
  zav::trace::TraceTarget TraceOf(bool research, zav::trace::TraceEndWord end) override {
    return {nullptr, log, static_cast<DWORD>(research ? RpcClientRecherche : RpcClientGlobals), end};
  }
  CFuncPtr& Log() override { return log; }
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, bool) override {
    const bool ok = rc == 0 && (status.missing || status.code == 0);
    if (!ok) failedChecks.push_back(stringId);
    return ok;
  }
  void ReportError(const CString& text, ErrorLevel level) override { reports.emplace_back(text, level); }
  void FireInformation(LONG value, const CString& text) override { information.emplace_back(value, text); }
  std::string CacheFolder() override { return m_folder; }

  std::string LogText() const { return log.m_pMemFile ? *log.m_pMemFile : std::string(); }
  // The log is written in the 8-bit code page of the system's log files.
  bool Logged(std::u16string_view text) const { return LogText().find(zav::Utf16ToCp1252(text)) != std::string::npos; }

  ValueListIdentity identity;
  CFuncPtr log;
  std::vector<UINT> failedChecks;
  std::vector<std::pair<CString, ErrorLevel>> reports;
  std::vector<std::pair<LONG, CString>> information;

 private:
  std::unique_ptr<COvGlobalsClient> m_globals;
  std::unique_ptr<COvRecheClient> m_reche;
  std::mutex m_globalsLock, m_recheLock;
  std::string m_folder;
};

// A signed-in value-list block on the local server; Login() starts a new
// login (a fresh block, as after logout, on the same cache folder).
class ValueListTest : public ::testing::Test {
 protected:
  ValueListTest() {
    sandbox.WriteIni(kValueListIni);
    Login();
  }

  void Login() {
    lists.reset();
    host.reset();
    auto& endpoint = server.Server().Endpoint();
    host = std::make_unique<CTestHost>(
        std::make_unique<COvGlobalsClient>(std::make_unique<zav::server::CInProcessTransport>(endpoint, RpcInterface::Globals),
                                           nullptr),
        std::make_unique<COvRecheClient>(std::make_unique<zav::server::CInProcessTransport>(endpoint, RpcInterface::Reche),
                                         nullptr),
        CacheFolder());
    zavtest::CTestClient client(server);
    client.Login("demo", "geheim");
    if (client.session == 0) client.Login("demo", "geheim", client.values["oldrechbinding"]);  // end the last login
    EXPECT_NE(client.session, 0u);
    host->identity.sessionId = client.session;
    lists = std::make_unique<CValueLists>(*host);
  }

  std::string CacheFolder() const { return sandbox / "cache"; }
  std::int64_t Delivered(const char* procedure) { return server.Core().Counters().Deliveries(procedure); }
  std::int64_t Calls(const char* procedure) { return server.Core().Counters().Calls(procedure); }
  CValueListStore& Store() { return lists->Store(); }

  // Every value list of a login, as the session creations load them.
  void PrepareAll() {
    lists->PrepareCross({true, true, true, true}, 347);
    lists->PrepareAgentur(339);
    lists->PrepareTermin(351);
    lists->PrepareAlarmDefinition(367);
  }

  SettingsSandbox sandbox;
  // The sign-in goes over loopback, the value lists in process (no peer
  // address): the session is not bound to an address here.
  zavtest::CTestServer server{false, [](zav::server::ServerOptions& o) { o.security.sessionsKeepAddress = false; }};
  std::unique_ptr<CTestHost> host;
  std::unique_ptr<CValueLists> lists;
};

inline std::vector<CString> Codes(const QuellenVector& sources) {
  std::vector<CString> codes;
  for (const auto& s : sources) codes.push_back(s->m_Kuerzel);
  return codes;
}

inline std::vector<CString> Keywords(const SuchzeitVector& times) {
  std::vector<CString> keywords;
  for (const auto& t : times) keywords.push_back(t->Kuerzel());
  return keywords;
}

} // namespace valuelisttest

// The lists the server sends with a stamp: a second login with unchanged
// stamps must not fetch any of them again.
inline constexpr const char* kStampedLists[] = {"r_GetWertelisteAgentur", "r_GetWertelisteZeitung",
                                                "r_GetWertelisteFirma", "r_GetWertelisteTermin", "r_GetRelZeit"};
