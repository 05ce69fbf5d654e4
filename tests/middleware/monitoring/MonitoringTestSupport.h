#pragma once
// The connection object signed in as the demo user against zavserver over
// loopback, able to make monitoring connections; the server's station store
// and messages arriving in it at hand. The server recommends polling every
// second, so arrivals reach the client within a test's patience.
#include "../signin/SignInTestSupport.h"

#include "middleware/monitoring/NevoConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/monitoring/NevoConnectionFactory.h"
#include "server/monitoring/MonitoringStore.h"
#include "server/monitoring/StationService.h"
#include "server/store/UserDataStore.h"

namespace monitoringtest {

using signintest::WaitFor;

inline CString Text(const CComBSTR& text) { return CString(std::u16string(text.view())); }

inline void FastPolling(zav::server::ServerOptions& options) { options.protocol.pollingIntervalSeconds = 1; }

// The list of a station's folder at a place, its hit count (-1 without a
// list) and the title of a hit.
inline CComPtr<IZavSuche> StorageList(IZavNevoConnection* station, LONG place) {
  CComPtr<IZavRechercheNevo> storage;
  EXPECT_EQ(station->get_m_RechercheNevo(place, &storage), S_OK);
  CComPtr<IZavSuche> list;
  if (storage) {
    EXPECT_EQ(storage->get_m_Suche(&list), S_OK);
  }
  return list;
}
inline LONG HitCount(IZavSuche* list) {
  LONG count = -1;
  if (list) list->get_m_NrOfTreffer(&count);
  return count;
}
inline CString HitTitle(IZavSuche* list, LONG index) {
  CComPtr<IZavTreffer> hit;
  if (FAILED(list->get_m_Treffer(index, 0, &hit)) || !hit) return u"(none)";
  CComBSTR title;
  hit->get_m_Titel(&title);
  return Text(title);
}

class MonitoringTest : public ::testing::Test {
 protected:
  // products: further rights of the demo user in the catalogue; extraDebug:
  // further lines of the [DEBUG] section.
  explicit MonitoringTest(const std::string& extraIni = "", const std::vector<std::string>& products = {},
                          const std::string& extraDebug = "")
      : signIn(server, {}, extraIni, extraDebug) {
    using namespace zav::server;
    if (!products.empty()) {
      CatalogueRights rights = server.Server().Catalogue().Rights("demo");
      rights.products.insert(rights.products.end(), products.begin(), products.end());
      server.Server().Catalogue().SetRights("demo", rights);
    }
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    AddDemoStation(server.Core(), "demo");
    // The demo station's sample tasks would stand first in its inbox: tests of tasks put their own.
    for (const char* task : {"DEMO-TASK-1", "DEMO-TASK-2"}) Stations().CloseTask(task);
    Directory().PutStation({"NEVO2", "Zweite Station", "nevo2", "4711", false, "D"});
    Stations().AddMember("NEVO2", "kollege");
    InstallNevoConnections(*signIn.connection);
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  }

  CZavConnection& Root() { return *signIn.connection; }
  zav::server::CMonitoringStore& Stations() { return server.Server().Monitoring(); }
  zav::server::CUserDataStore& Directory() { return server.Server().UserData(); }
  std::int64_t Calls(const char* procedure) { return server.Core().Counters().Calls(procedure); }

  // The monitoring connection the connection object makes for that station name.
  CComPtr<IZavNevoConnection> Open(const char16_t* name = u"nevo1", LONG loadUserTasks = 1) {
    CComPtr<IZavNevoConnection> made;
    EXPECT_EQ(Root().CreateNevoConnection(CComBSTR(name), CComBSTR(u"6.8.2.0"), loadUserTasks, &made), S_OK);
    return made;
  }
  static CNevoConnection& Of(IZavNevoConnection* connection) { return *static_cast<CNevoConnection*>(connection); }
  static ConnectionState State(IZavNevoConnection* connection) {
    ConnectionState state = NotConnected;
    connection->get_m_State(&state);
    return state;
  }

  // A message arriving now (the demo station's profile routes titles with "Bahn").
  // A fed message; attributes are further fields ("MELDUNGSKEY=…" gives the
  // key an agency keeps for a report it sends through several channels).
  std::int64_t Arrive(const std::string& title, std::vector<std::string> attributes = {},
                      const std::string& source = "dpa") {
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].attributes = std::move(attributes);
    batch[0].title = title;
    batch[0].text = title + " – mehr dazu.";
    batch[0].source = source;
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    server.Server().Store().Insert(batch);
    return batch[0].number;
  }

  zavtest::CTestServer server{false, FastPolling};
  signintest::CSignIn signIn;
};

// The demo station signed in for the whole test, its folders' lists at hand.
class SignedInStationTest : public MonitoringTest {
 protected:
  SignedInStationTest() {
    nevo = Open();
    EXPECT_EQ(State(nevo), Connected);
  }
  ~SignedInStationTest() override {
    ErrorLevel level = None;
    if (nevo) nevo->DisConnect(&level);
  }

  static CComPtr<IZavSuche> ListAt(IZavNevoConnection* station, LONG place) { return StorageList(station, place); }
  static LONG Hits(IZavSuche* list) { return HitCount(list); }
  static CString TitleAt(IZavSuche* list, LONG index) { return HitTitle(list, index); }

  CComPtr<IZavSuche> ListAt(LONG place) { return ListAt(nevo, place); }

  CComPtr<IZavNevoConnection> nevo;
};

} // namespace monitoringtest
