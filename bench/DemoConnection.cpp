/*
 * Runs a server and a signed-in client connection in one process and feeds the server data for
 * benchmarks. The constructor brings up server, INI file and connection in that order, since the
 * INI names the port the server got. The methods that insert messages, write usage or read
 * counters bypass the connection and go straight to the server's core.
 */
#include "DemoConnection.h"

#include "DemoServer.h"
#include "middleware/services/DocumentCache.h"
#include "middleware/monitoring/NevoConnectionFactory.h"
#include "middleware/query/Suchzeit.h"
#include "server/monitoring/StationService.h"
#include "server/store/NewsStore.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UsageLog.h"
#include "support/TestPictures.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

#include <cstdio>
#include <ctime>

namespace zavbench {

// Members are destroyed in reverse order, so the connection goes before the server, and the server
// before the folder its store lies in.
struct CDemoConnection::State {
  zavtest::TempHome home;
  std::unique_ptr<zav::server::CZavServer> server;
  std::string usersPath;
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<IZavUser> user;
  bool signedIn = false;
};

CDemoConnection::CDemoConnection(int messages, std::vector<std::string> imports, bool stations)
    : m_state(std::make_unique<State>()) {
  const auto root = m_state->home.Root();
  zav::server::ServerOptions options = DemoServerOptions(root, messages);
  m_state->usersPath = options.usersPath;
  options.imports = std::move(imports);
  if (stations) options.protocol.pollingIntervalSeconds = 1;
  m_state->server = std::make_unique<zav::server::CZavServer>(options, [](const std::string&) {});
  if (stations) zav::server::AddDemoStation(m_state->server->Core(), "demo");
  // Written only after the server exists: the options ask for port 0, so the real port is not
  // known earlier.
  const std::string ini = (root / "Zav.ini").string();
  if (std::FILE* file = std::fopen(ini.c_str(), "w")) {
    std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n",
                 static_cast<unsigned>(m_state->server->MainPort()));
    std::fclose(file);
  }
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  zav::com::MakeObject<CZavConnection>(m_state->connection);
  if (stations && m_state->connection) InstallNevoConnections(*m_state->connection);
  // Stays false without a connection object, as && then skips the sign-in; Connection() relies on
  // this flag.
  m_state->signedIn = m_state->connection && SignInDemo(*m_state->connection, m_state->user);
}

// The server still exists during this body, because m_state is destroyed only after it; DisConnect
// therefore comes first.
CDemoConnection::~CDemoConnection() {
  if (m_state->connection) {
    ErrorLevel level = None;
    m_state->connection->DisConnect(&level);
  }
  m_state->user.Release();
  m_state->connection.Release();
  CRegistry::SetIniFile(u"Zav.ini");
}

// On success the caller owns the reference Detach gives up; on failure *out is left untouched.
HRESULT CDemoConnection::NewSuchzeit(IZavSuchzeit** out) {
  CComPtr<CComObject<CSuchzeit>> time;
  const HRESULT hr = zav::com::MakeObject(time);
  if (FAILED(hr)) return hr;
  *out = time.Detach();
  return S_OK;
}

void CDemoConnection::InsertPictureMessages(int count, const std::string& title) {
  std::vector<zav::server::NewsDocument> documents(static_cast<std::size_t>(count));
  const std::int64_t now = std::time(nullptr);
  for (int i = 0; i < count; ++i) {
    auto& d = documents[static_cast<std::size_t>(i)];
    // Timestamps rise with i and end one second before now: with now = 1000 and count = 3 they are
    // 997, 998 and 999.
    d.timestamp = now - count + i;
    d.source = "DPA";
    d.section = "POL";
    d.language = "de";
    d.title = title + " " + std::to_string(i);
    d.text = "Eine Meldung mit Bild.";
    d.pictures.push_back({"image/bmp", "", zavtest::Bmp(zavtest::CellPattern(static_cast<unsigned>(i), 40))});
  }
  m_state->server->Core().Store().Insert(documents);
}

void CDemoConnection::InsertStationMessage(const std::string& title) {
  std::vector<zav::server::NewsDocument> batch(1);
  batch[0].title = title;
  batch[0].text = title + ".";
  batch[0].source = "dpa";
  batch[0].section = "pol";
  batch[0].language = "de";
  batch[0].timestamp = std::time(nullptr);
  m_state->server->Core().Store().Insert(batch);
}

void CDemoConnection::ClearPersistentCache() {
  // Does nothing when there is no connection object or it has no persistent cache.
  if (CPersistentCache* cache = m_state->connection ? m_state->connection->PersistentCache() : nullptr) cache->Clear();
}

std::vector<std::string> CDemoConnection::AddUsageYear(int users, int searchesPerDay, int sources) {
  using namespace zav::server;
  CServerCore& core = m_state->server->Core();
  std::vector<std::string> names{"demo"};
  for (int i = 1; i < users; ++i) names.push_back("kollege" + std::to_string(i));
  CUserDirectory directory = CUserDirectory::Load(m_state->usersPath);
  CatalogueContent catalogue = *core.Catalogue().Content();
  catalogue.vdUsers.clear();
  for (const std::string& name : names) {
    // The user demo keeps the record loaded from the file, and with it the password hash
    // SignInDemo needs; only colleagues are put.
    if (name != "demo") directory.Put(UserRecord{name, "locked", "", name, "4711", "Redaktion"});
    catalogue.vdUsers.push_back({name, ""});
  }
  directory.Save(m_state->usersPath);
  core.Users(true);
  core.Catalogue().Replace(catalogue);
  CUsageLog* log = core.Usage();
  const std::time_t now = std::time(nullptr);
  // Runs down to 0 inclusive, so 366 dates are recorded, the oldest first and today last.
  for (int day = 365; day >= 0; --day) {
    const std::string date = UtcText(now - std::int64_t{day} * 86400, "%Y%m%d");
    for (const std::string& name : names) {
      for (int s = 0; s < searchesPerDay; ++s) log->RecordSearch(name, date);
      // With sources = 4, s = 0 and 3 are recorded as TAVEX, 1 and 2 as ZAV_MELDUNGSTEXT.
      for (int s = 0; s < sources; ++s)
        log->RecordDocument(name, date, "Quelle " + std::to_string(s), s % 3 ? "ZAV_MELDUNGSTEXT" : "TAVEX", 12);
      log->RecordConnect(name, date, 3600);
    }
    // Written day by day: the log's queue keeps only so many entries.
    log->OldestDay();
  }
  return names;
}

long long CDemoConnection::ServerCalls(const char* procedure) const {
  return m_state->server->Core().Counters().Calls(procedure);
}

// The pointer is borrowed: no reference is added for the caller.
IZavConnection* CDemoConnection::Connection() const {
  return m_state->signedIn ? m_state->connection.get() : nullptr;
}

} // namespace zavbench
