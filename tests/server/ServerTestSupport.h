/*
 * Runs the server inside the test process and talks to it as a client would. A test creates a
 * CTestServer first, then one or more CTestClients that refer to it, and calls Login, which stores
 * the session and opens the research client on the port named in the answer; searches need both.
 * Search then creates a search id, runs the template and flattens the answer into plain values.
 * Call failures come back as an rc and a status code, and success means that both are 0.
 */
#pragma once
// A zavserver on loopback for tests, with its own store (a generated corpus),
// users with known passwords, and clients that reach it through the real
// proxies over HTTP(S).
#include <gtest/gtest.h>

#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "server/ZavServer.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/CorpusGenerator.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempHome.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zavtest {

// The default number of generated messages; a test may set another through the adjust function of
// CTestServer.
inline constexpr int kCorpusSize = 400;
inline constexpr char16_t kLoginPath[] = u"/cgi-bin/zav_login_6.8.2.cgi";
inline constexpr char16_t kGlobalsPath[] = u"/cgi-bin/zav_globals_6.8.2.cgi";

inline std::string DayFromToday(int days) {
  return zav::server::UtcText(std::time(nullptr) + days * 86400, "%Y%m%d");
}

// The day (YYYYMMDD, UTC) of the source's first message in the store, where
// numbers rise with time; empty when it has none.
inline std::string FirstDayOf(zav::server::CNewsStore& store, const std::string& source) {
  // Takes the numbers to run from 1 to Count(); a number without a message is passed over, and the
  // walk ends at the first message of the source.
  for (std::int64_t number = 1; number <= store.Count(); ++number)
    if (const auto d = store.Get(number); d && d->source == source) return zav::server::UtcText(d->timestamp, "%Y%m%d");
  return {};
}

class CTestServer {
 public:
  // The adjust function sees the finished defaults and the saved users file, and runs before the
  // server is constructed, so whatever it changes is in force from the start.
  explicit CTestServer(bool tls = false, const std::function<void(zav::server::ServerOptions&)>& adjust = {}) {
    using namespace zav::server;
    const auto root = m_home.Root();
    ServerOptions options;
    options.storePath = (root / "news.db").string();
    options.usersPath = (root / "users.txt").string();
    // Port 0 lets the system pick a free one, so servers can run side by side; clients ask
    // MainPort() and ResearchPort() for the real numbers.
    options.mainPort = 0;
    options.researchPort = 0;
    options.generate = kCorpusSize;
    options.limits.threads = 2;
    options.limits.idleTimeoutSeconds = 10;
    CUserDirectory users;
    // The three users differ in their end date: none, one long past, and one three days from
    // today, computed at run time so that it stays ahead.
    users.Put(UserRecord{"demo", HashPassword("geheim", 1000), "", "Demo Nutzerin", "4711", "Redaktion"});
    users.Put(UserRecord{"expired", HashPassword("alt", 1000), "20200101", "Abgelaufen", "1", "G"});
    users.Put(UserRecord{"soon", HashPassword("bald", 1000), DayFromToday(3), "Bald", "2", "G"});
    // Saved before adjust runs, which may load this file, add users and write it back.
    users.Save(options.usersPath);
    if (tls) {
      m_identity = std::make_unique<SelfSignedCertificate>();
      options.tls = HttpTls{m_identity->CertificatePem(), m_identity->PrivateKeyPem()};
      // The certificate is self-signed, so clients need it as their CA file. The path also serves
      // as the TLS flag: Tls() is true exactly when it is not empty.
      m_caFile = m_identity->WriteCertificateFile(root.string());
    }
    // The default is an empty function, and calling that would throw.
    if (adjust) adjust(options);
    // The callback writes to m_log under the mutex, as Log() may read it meanwhile. Both members
    // must exist before the server does and outlive it.
    m_server = std::make_unique<CZavServer>(options, [this](const std::string& line) {
      std::lock_guard lock(m_logMutex);
      m_log += line + "\n";
    });
  }

  zav::server::CZavServer& Server() { return *m_server; }
  zav::server::CServerCore& Core() { return m_server->Core(); }
  // Built from the home directory, not read from the options: it does not follow an adjust
  // function that moves the users file.
  std::string UsersPath() const { return (m_home.Root() / "users.txt").string(); }
  const std::string& CaFile() const { return m_caFile; }
  bool Tls() const { return !m_caFile.empty(); }
  // Returns a copy made under the lock, so a test can search it while the server goes on logging.
  std::string Log() {
    std::lock_guard lock(m_logMutex);
    return m_log;
  }

 private:
  TempHome m_home;
  std::unique_ptr<SelfSignedCertificate> m_identity;
  std::string m_caFile;
  std::mutex m_logMutex;
  std::string m_log;
  // Declared last and so destroyed first: the server is gone before the log, its mutex and the
  // directory with its files.
  std::unique_ptr<zav::server::CZavServer> m_server;
};

// The status of a call as the client sees it.
struct CallResult {
  // Not 0, so a result that no call has filled does not look like a success.
  int rc = -1;
  std::uint16_t code = 0;
  std::string text;
};

// Without a status the code is 0 and the text empty, so a failed call can show code 0; check rc as
// well.
inline CallResult Result(int rc, const zav::wire::_CErrorStatus* status) {
  return CallResult{rc, status ? status->Code : std::uint16_t(0), status ? zav::server::Utf8(status->Text1) : ""};
}

class CTestClient {
 public:
  // The host pointer is kept, not copied, so pass a literal or something that outlives the client.
  // A test whose calls wait long behind others raises receiveTimeout.
  explicit CTestClient(CTestServer& server, const char16_t* host = u"127.0.0.1", int receiveTimeout = 10)
      : m_server(server), m_host(host), m_receiveTimeout(receiveTimeout), m_builder(m_pool) {
    m_pool.Create(100000);
    // EXPECT, since a constructor cannot use the fatal ASSERT: a failed open is recorded and
    // construction goes on. The research client stays closed until Login.
    EXPECT_EQ(Open(login, server.Server().MainPort(), kLoginPath), 0);
    EXPECT_EQ(Open(globals, server.Server().MainPort(), kGlobalsPath), 0);
  }

  int Open(COvClient& client, int port, const char16_t* path) {
    HttpParams params;
    params.host = m_host;
    params.port = port;
    params.path = path;
    params.https = m_server.Tls() ? 1 : 0;
    params.connectTimeout = 5;
    params.sendTimeout = 5;
    params.receiveTimeout = m_receiveTimeout;
    // The CA file has to be set before opening, when the server's certificate is checked.
    if (m_server.Tls()) client.HttpTransport()->SetCaFile(CString::FromUtf8(m_server.CaFile()));
    return client.OpenUtf16(params);
  }

  zav::wire::_CParamList* Params(const std::vector<std::pair<std::string, std::string>>& items) {
    return m_builder.ParamList(items);
  }
  zav::server::CWireBuilder& Builder() { return m_builder; }

  // r_DoLogin with the keys the connection sends; on success the research client is opened.
  CallResult Login(const std::string& user, const std::string& password, const std::string& kill = "",
                   const std::string& rsidl = "6.8.2") {
    zav::wire::_CParamList* out = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    const int rc = login.r_DoLogin(Params({{"username", user},
                                           {"password", password},
                                           {"killoldrechbinding", kill},
                                           {"clientrsidlversion", rsidl},
                                           {"clientname", "test"},
                                           {"appname", "RAROVOVED"}}),
                                   &out, &status);
    // Replaced by each login, a refused one too, while session and the research client change only
    // on success.
    values = zav::server::ParamMap(out);
    const CallResult result = Result(rc, status);
    if (rc == 0 && result.code == 0 && values.count("sessionid")) {
      session = static_cast<DWORD>(std::stol(values["sessionid"]));
      const std::string binding = values["rechbinding"];
      const std::size_t open = binding.find('[');
      EXPECT_EQ(binding.substr(0, 8), "uvo_tcp:");
      // Takes the port alone from the binding: std::stoi reads the digits after the bracket and
      // stops at the first other character. The host stays the one given to the constructor.
      EXPECT_EQ(Open(reche, std::stoi(binding.substr(open + 1)), kLoginPath), 0);
    }
    return result;
  }

  // A new search (its id in *id) run with the expression, newest first.
  CallResult Search(const std::string& expression, WORD* id, DWORD* count = nullptr) {
    zav::wire::_CErrorStatus* status = nullptr;
    // If no search could be created, there is no id to run, and *count is left untouched.
    if (const int rc = reche.r_CreateRechercheAgentur(session, u"", id, &status); rc != 0) return Result(rc, status);
    auto* body = m_builder.New<zav::wire::_CSuchvorlageAgentur>();
    body->Text1 = m_builder.Text(expression);
    // A local count, so that the caller may pass null for its own.
    DWORD hits = 0;
    zav::wire::_CSuchzeit* period = nullptr;
    char16_t* suggestion = nullptr;
    WORD position = 0, polling = 0;
    const int rc = reche.r_DoRechercheAgentur(session, *id, 0, 0, u"", body, 1, u"", 0, 1, &hits, &period, &suggestion,
                                              &position, &polling, &status);
    if (count) *count = hits;
    return Result(rc, status);
  }

  COvLoginClient login;
  COvGlobalsClient globals;
  COvRecheClient reche;
  std::map<std::string, std::string> values; // the last login's answer
  // 0 until a login succeeds. A second client can be given this value to act in the same session,
  // for example to cancel a search.
  DWORD session = 0;

 private:
  CTestServer& m_server;
  const char16_t* m_host;
  int m_receiveTimeout;
  CMemPool m_pool;
  zav::server::CWireBuilder m_builder;
};

// A search made as the client makes it: a new search id, then the template.
struct SearchResult {
  CallResult status;
  DWORD count = 0;
  WORD searchId = 0;
  WORD errorPosition = 0;
  std::string periodFrom;
  std::string suggestion; // the suggested query of a search without hits
};

inline SearchResult Search(CTestClient& c, const std::string& expression, std::vector<std::string> sources = {},
                           WORD sort = 1) {
  namespace wire = zav::wire;
  SearchResult r;
  wire::_CErrorStatus* status = nullptr;
  // A failure here is recorded but does not stop the search, which then runs with whatever id is
  // in the result, 0 by default.
  EXPECT_EQ(c.reche.r_CreateRechercheAgentur(c.session, u"", &r.searchId, &status), 0);
  auto& b = c.Builder();
  auto* body = b.New<wire::_CSuchvorlageAgentur>();
  body->Text1 = b.Text(expression);
  // Sets the period explicitly, from BEGIN up to now, unlike the member function Search, which
  // leaves the times unset.
  body->SearchTime.From = wire::_CDateTime{'R', b.Text("BEGIN"), nullptr};
  body->SearchTime.To = wire::_CDateTime{'R', b.Text("JETZT"), nullptr};
  body->Text3 = b.Text("AI");
  body->TextList1 = b.TextList(sources);
  wire::_CSuchzeit* period = nullptr;
  char16_t* suggestion = nullptr;
  WORD polling = 0;
  const int rc = c.reche.r_DoRechercheAgentur(c.session, r.searchId, 0, 0, u"", body, sort, u"", 0, 1, &r.count,
                                              &period, &suggestion, &r.errorPosition, &polling, &status);
  r.status = Result(rc, status);
  // Period and suggestion are filled in only when the answer has them; otherwise their strings
  // stay empty.
  if (period) r.periodFrom = zav::server::Utf8(period->From.Date);
  if (suggestion) r.suggestion = zav::server::Utf8(suggestion);
  return r;
}

// A field ("NAME=value") of a hit.
inline std::string Field(const zav::wire::_CTrefferListe* hit, const std::string& name) {
  // Compares the name together with its "=", so a longer name that starts the same does not match:
  // for DATUM the first 6 characters must be "DATUM=", and the value is what follows. The first
  // match wins. A missing field and an empty one both give an empty string.
  for (const std::string& f : zav::server::TextListItems(hit->Attributes))
    if (f.compare(0, name.size() + 1, name + "=") == 0) return f.substr(name.size() + 1);
  return {};
}

} // namespace zavtest
