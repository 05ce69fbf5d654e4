#pragma once
// One user's research client over loopback HTTP as the server benchmarks
// drive it: the middleware's proxies over libcurl with kept connections, a
// search for a term, its opening page of 100 hits and the search's end, the
// same calls bench_server makes in process.
#include <cstdint>
#include <filesystem>
#include <string>

#include "AgencySearchCall.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/protocol/WireBuilder.h"

namespace zavbench {

// The users bench0 … bench<last>, password "bench", for the clients below.
inline void WriteBenchUsers(const std::filesystem::path& path, int last) {
  zav::server::CUserDirectory users;
  for (int i = 0; i <= last; ++i)
    users.Put(zav::server::UserRecord{"bench" + std::to_string(i), zav::server::HashPassword("bench", 1), "", "Bench",
                                      "1", "B"});
  users.Save(path.string());
}

// A session the server is to take as given.
struct SessionGiven {
  DWORD id;
};

class CSearchClient {
 public:
  // Signs in user bench<user> on the main port; the research calls go to the
  // port the login names, or to `researchPort` when that is set (a relay in
  // front of it).
  CSearchClient(std::uint16_t mainPort, int user, std::uint16_t researchPort = 0) : m_builder(m_pool) {
    m_pool.Create(100000);
    Open(m_login, mainPort);
    zav::wire::_CParamList* out = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    m_login.r_DoLogin(m_builder.ParamList({{"username", "bench" + std::to_string(user)},
                                           {"password", "bench"},
                                           {"killoldrechbinding", "1"},
                                           {"clientrsidlversion", "6.8.2"},
                                           {"clientname", "bench"},
                                           {"appname", "RAROVOVED"}}),
                      &out, &status);
    auto values = zav::server::ParamMap(out);
    m_session = static_cast<DWORD>(std::stoul(values["sessionid"]));
    const std::string binding = values["rechbinding"];
    Open(m_reche, researchPort ? researchPort
                               : static_cast<std::uint16_t>(std::stoi(binding.substr(binding.find('[') + 1))));
  }

  // Research calls only, under a session the server takes as given (a server
  // that answers every call with recorded answers has no login).
  CSearchClient(std::uint16_t researchPort, SessionGiven session) : m_builder(m_pool), m_session(session.id) {
    m_pool.Create(100000);
    Open(m_reche, researchPort);
  }

  DWORD Session() const { return m_session; }

  // A search for the term and its first page of 100 hits; the hits on the page.
  std::size_t SearchAndFirstPage(const std::string& term) {
    DWORD count = 0;
    const WORD id = RunAgencySearch(m_reche, m_session, m_builder, term, &count);
    zav::wire::_CErrorStatus* status = nullptr;
    zav::wire::_CTrefferListe* hits = nullptr;
    const HitPageRange opening = OpeningPage(count);
    m_reche.r_GetTreffer(m_session, id, opening.first, opening.last, 1, 0, u"", u"", 0, 1, &hits, &status);
    std::size_t page = 0;
    for (; hits; hits = hits->pNext) ++page;
    WORD a = 0, b = 0;
    m_reche.r_DestroyRecherche(m_session, id, &a, &b, &status);
    m_pool.Reset();
    return page;
  }

  // A small call: the session check and a short answer.
  void SmallCall() {
    zav::wire::_CErrorStatus* status = nullptr;
    m_reche.r_Cancel(m_session, 1, &status);
  }

 private:
  static void Open(COvClient& client, std::uint16_t port) {
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = port;
    params.path = u"/cgi-bin/zav_login_6.8.2.cgi";
    params.connectTimeout = 5;
    params.sendTimeout = 5;
    params.receiveTimeout = 60;
    client.OpenUtf16(params);
  }

  CMemPool m_pool;
  zav::server::CWireBuilder m_builder;
  COvLoginClient m_login;
  COvRecheClient m_reche;
  DWORD m_session = 0;
};

} // namespace zavbench
