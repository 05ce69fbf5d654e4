// The monitoring stations of zavserver through the wire: who a station admits,
// how arriving messages reach its storages through profiles and filters, what
// moves, copies and sends do between stations, and that a station reaches
// nothing of another customer.
#include "ServerTestSupport.h"

#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "server/monitoring/MonitoringStore.h"
#include "server/monitoring/StationService.h"
#include "server/store/UserDataStore.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace zavtest;
namespace wire = zav::wire;
using zav::server::Utf8;
// The error levels the server answers with (the client's ErrorLevel numbers).
constexpr std::uint16_t kLevelShowUser = 1, kLevelAsk = 2, kLevelStopOp = 3, kLevelRestart = 4;

// The test framework builds a new fixture for each test, so every test starts with its own server,
// accounts, stations and message store. A test can therefore count hits from zero and expect exact
// lists without clearing up after another test.
class MonitoringStationTest : public ::testing::Test {
 protected:
  // Two customers are set up. Customer 4711 has the accounts demo and kollege and the stations
  // NEVO1 and NEVO2; customer 9999 has fremd and the station FREMD. Each station admits one user,
  // so a test can tell a refusal for membership from one for the customer.
  MonitoringStationTest() {
    using namespace zav::server;
    // The user file is loaded before the two accounts are put in, because saving writes the whole
    // directory back. Starting from an empty one would drop demo and the other accounts the tests
    // sign in with. The save has to come before the first login as kollege or fremd.
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
    users.Put(UserRecord{"fremd", HashPassword("passwort", 1000), "", "Fritz Fremd", "9999", "Andere"});
    users.Save(server.UsersPath());
    AddDemoStation(server.Core(), "demo");
    // A station has a code, here NEVO2, and a separate sign-in name, nevo2. Members, folders and
    // tasks refer to the code, while StationLogin takes the sign-in name; mixing them up turns an
    // expected success into a refusal.
    Directory().PutStation({"NEVO2", "Zweite Station", "nevo2", "4711", false, "D"});
    Directory().PutStation({"FREMD", "Fremde Station", "fremdstation", "9999", false, "D"});
    Stations().AddMember("NEVO2", "kollege");
    Stations().AddMember("FREMD", "fremd");
  }

  // Both accessors reach into the running server's own stores. Tests use them to prepare what no
  // wire call sets up here, and to check that a refused call left nothing behind, instead of
  // relying on the answer alone.
  zav::server::CUserDataStore& Directory() { return server.Server().UserData(); }
  zav::server::CMonitoringStore& Stations() { return server.Server().Monitoring(); }

  // The station sign-in as the monitoring connection sends it, for the user signed in on `user`.
  CallResult StationLogin(CTestClient& station, const std::string& name, const CTestClient& user,
                          const std::string& zavUser, std::string sessionId = "", const std::string& kill = "") {
    // Empty means the session of `user`, which is the normal sign-in. A test that wants no session
    // named must therefore pass "0", since an empty string would be replaced by a valid id.
    if (sessionId.empty()) sessionId = std::to_string(user.session);
    wire::_CParamList* out = nullptr;
    wire::_CErrorStatus* status = nullptr;
    const int rc = station.login.r_DoLogin(station.Params({{"username", name},
                                                           {"password", "NVQ"},
                                                           {"killoldrechbinding", kill},
                                                           {"clientrsidlversion", "6.8.2"},
                                                           {"sessiontype", "NVQ"},
                                                           {"zavusername", zavUser},
                                                           {"zavsessionid", sessionId}}),
                                           &out, &status);
    // The answer's values are kept on a refusal too, because a station that is already in use
    // returns the binding to end as oldrechbinding. A caller may pass an entry of this same map as
    // `kill`, so `kill` must not be read after the map is replaced here.
    station.values = zav::server::ParamMap(out);
    const CallResult result = Result(rc, status);
    // Two results have to be zero: rc says that the call itself went through, the status code says
    // that the server agreed. Only then is there a session to take over; after a refusal
    // station.session stays as it was.
    if (rc == 0 && result.code == 0 && station.values.count("sessionid")) {
      station.session = static_cast<DWORD>(std::stol(station.values["sessionid"]));
      // The number is cut from between the square brackets: from a binding ending in [5001], the
      // text from 5001] on is kept, and stoi stops at the closing bracket. The station's further
      // calls go through the connection opened with it.
      const std::string binding = station.values["rechbinding"];
      EXPECT_EQ(station.Open(station.reche, std::stoi(binding.substr(binding.find('[') + 1)), kLoginPath), 0);
    }
    return result;
  }

  // One row of a storage list, copied out of the wire structure. The id is a search of the session
  // that asked, so the same storage has to be listed again for another session. The count is a
  // snapshot and goes stale as soon as messages arrive or move.
  struct Storage {
    std::string name, kind;
    WORD id = 0;
    DWORD count = 0;
  };
  // The order of the wire list is kept, and the tests index into it: 0 is the inbox, 2 the
  // completed storage, and the station's own folders follow from 3. A null list gives an empty
  // vector.
  static std::vector<Storage> StoragesOf(const wire::_CNevoAblagenInfo* list) {
    std::vector<Storage> storages;
    for (const auto* f = list; f; f = f->pNext) storages.push_back({Utf8(f->Name), Utf8(f->AblageTyp), f->RechercheId, f->NrOfTreffer});
    return storages;
  }
  // Lists the storages of a station session. Tests call it again after each change, since the
  // counts they pass on to Titles come from here and are not updated by themselves.
  std::vector<Storage> Storages(CTestClient& station) {
    wire::_CNevoAblagenInfo* list = nullptr;
    WORD interval = 0;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(station.reche.r_GetNevoAblagen(station.session, &list, &interval, &status), 0);
    return StoragesOf(list);
  }
  // The user's monitoring storages (r_GetUserAblagen) of a user's session.
  std::vector<Storage> UserStorages(CTestClient& user) {
    // The same list as for a station, but asked with an ordinary user's session through a
    // different procedure. The station procedure refuses such a session, so the two helpers cannot
    // stand in for each other.
    wire::_CNevoAblagenInfo* list = nullptr;
    WORD interval = 0;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(user.reche.r_GetUserAblagen(user.session, &list, &interval, &status), 0);
    return StoragesOf(list);
  }

  // The titles of a storage's hits, in its order.
  std::vector<std::string> Titles(CTestClient& station, WORD id, DWORD count) {
    std::vector<std::string> titles;
    // The request below takes an inclusive range from 0 to count - 1. DWORD is unsigned, so a
    // count of zero would wrap round to 4294967295 and ask for a huge range; an empty storage is
    // answered here without a call.
    if (count == 0) return titles;
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(station.reche.r_GetTreffer(station.session, id, 0, count - 1, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
    for (const auto* h = hits; h; h = h->pNext) titles.push_back(Utf8(h->Title));
    return titles;
  }

  // Puts one message straight into the server's store, as if it had just come in. Source, section
  // and language are fixed and the text repeats the title, so the words of the title alone decide
  // which profiles and filters find it.
  std::int64_t Feed(const std::string& title) {
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].title = title;
    batch[0].text = title + " – mehr dazu.";
    batch[0].source = "dpa";
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    server.Server().Store().Insert(batch);
    // The number is read back from the batch after the insert, because that is where the store
    // leaves it. Tests need it to address this very message in AddItems or AddHistory.
    return batch[0].number;
  }

  // Each entry pairs a storage's search id with the first and last position that joined it,
  // counted from zero and both included: {0, 0} is one message in an empty storage, {1, 1} one
  // behind an existing hit. What has been reported is not reported again by the next poll.
  std::vector<std::pair<WORD, std::pair<DWORD, DWORD>>> Poll(CTestClient& station) {
    wire::_CPollingRecherchenResult* result = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(station.reche.r_PollingRecherchen(station.session, &result, &status), 0);
    std::vector<std::pair<WORD, std::pair<DWORD, DWORD>>> grown;
    for (const auto* r = result; r; r = r->pNext) grown.push_back({r->RechercheId, {r->Number1, r->Number2}});
    return grown;
  }

  // Builds the list of hit positions that the move, copy, send and status calls take. The order
  // given is kept, and no values give a null list. The nodes come from the builder of the client
  // that makes the call, so nothing is freed here.
  wire::_CLongList* Indexes(CTestClient& c, std::vector<DWORD> values) {
    wire::_CLongList *head = nullptr, *tail = nullptr;
    for (const DWORD v : values) {
      auto* node = c.Builder().New<wire::_CLongList>();
      node->Value = v;
      zav::server::CWireBuilder::Append(head, tail, node);
    }
    return head;
  }

  // As a data member the server is built before the constructor's body runs, which is what lets
  // that body write the user file and fill the stores. A test's clients are locals and are gone
  // before the server is.
  CTestServer server{false};
};

// A station sign-in depends on three things together: the station admits the user, the user is of
// its customer, and the session named belongs to that user. Each case breaks one of them, or names
// no station at all, and the last sign-in meets them all.
TEST_F(MonitoringStationTest, AStationAdmitsOnlyItsOwnUsersOnTheirOwnSessions) {
  CTestClient demo(server), kollege(server), fremd(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(kollege.Login("kollege", "passwort").code, 0);
  ASSERT_EQ(fremd.Login("fremd", "passwort").code, 0);
  const std::string refused = "Die Überwachungsstation steht Ihnen nicht zur Verfügung.";
  struct Case {
    const char* what;
    const char* station;
    CTestClient* user;
    const char* zavUser;
    std::string sessionId;
  };
  // An empty last column sends the user's own session. The third case therefore pairs kollege's
  // valid session with demo's name: both exist, but they do not belong together, and that alone
  // must be enough to refuse it.
  const Case cases[] = {
      {"not one of the station's users", "nevo2", &demo, "demo", ""},
      {"another customer's station", "fremdstation", &demo, "demo", ""},
      {"another user's session named", "nevo1", &kollege, "demo", ""},
      {"a session id guessed", "nevo1", &demo, "demo", "12345"},
      {"no session named", "nevo1", &demo, "demo", "0"},
      {"an account's name", "kollege", &demo, "demo", ""},
  };
  // Each case gets a new client, so a session id left by an earlier case cannot hide a missing
  // refusal. Level and text are the same in all cases: the answer does not tell a closed station
  // from one that does not exist.
  for (const Case& c : cases) {
    CTestClient station(server);
    const CallResult result = StationLogin(station, c.station, *c.user, c.zavUser, c.sessionId);
    EXPECT_EQ(result.code, kLevelStopOp) << c.what;
    EXPECT_EQ(result.text, refused) << c.what;
    EXPECT_FALSE(station.values.count("sessionid")) << c.what;
  }
  // The station's own user on the same client is admitted, as the station's account.
  CTestClient station(server);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  EXPECT_EQ(station.values["realusername"], "nevo1");
  // Three storages are there before anyone creates a folder. Other tests rely on this number when
  // they take index 3 for the first folder of their own.
  EXPECT_EQ(Storages(station).size(), 3u);
  // A user's session reaches no station procedure.
  wire::_CNevoAblagenInfo* list = nullptr;
  WORD interval = 0;
  wire::_CErrorStatus* status = nullptr;
  // A refusal is no failed call: the procedure returns 0 and the reason is in the status. Checking
  // the return value alone would let this test pass although the user had been given the list.
  ASSERT_EQ(demo.reche.r_GetNevoAblagen(demo.session, &list, &interval, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
}

// The station's settings are its station user's options: a user the station
// does not admit gets no station session, so the options calls naming the
// station user are refused; the station's own session writes them.
TEST_F(MonitoringStationTest, OnlyTheStationsOwnSessionWritesItsOptions) {
  CTestClient demo(server), fremd(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(fremd.Login("fremd", "passwort").code, 0);
  // Returns the level from the status, or 0 when the server sent none. The user name is an
  // argument apart from the session, so a client can name an account other than the one it signed
  // in with; that is the case under test.
  const auto setOption = [](CTestClient& client, const char16_t* user, const std::string& value) {
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.login.r_SetOptions(u"RAROVOVED", u"", user, u"USERSETTINGS",
                                        client.Params({{"NevoButtonsConfig", value}}), u"de", &status),
              0);
    return status ? status->Code : 0;
  };
  CTestClient refusedStation(server);
  EXPECT_EQ(StationLogin(refusedStation, "nevo1", fremd, "fremd").code, kLevelStopOp) << "not one of its users";
  EXPECT_EQ(setOption(fremd, u"nevo1", "theirs"), kLevelRestart) << "no session of the station";
  // The store is asked directly, since a call could answer with an error and still have written
  // the value. It must hold nothing before the station's own session writes.
  EXPECT_TRUE(server.Core().Store().UserOptions("nevo1", "USERSETTINGS", "NevoButtonsConfig").empty());

  CTestClient station(server);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  EXPECT_EQ(setOption(station, u"nevo1", "mine"), 0);
  // Each stored option is a pair of name and value. Exactly one row is expected, which also shows
  // that the refused attempt left no second one.
  const auto stored = server.Core().Store().UserOptions("nevo1", "USERSETTINGS", "NevoButtonsConfig");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].second, "mine");
  EXPECT_TRUE(server.Core().Store().UserOptions("demo", "USERSETTINGS", "NevoButtonsConfig").empty())
      << "kept apart from the user's own";
}

// The demo station's stored buttons and the demo customer's colleagues.
TEST_F(MonitoringStationTest, TheDemoStationKeepsItsButtonsAndTheCustomerItsColleagues) {
  using namespace zav::server;
  AddDemoStationExtras(server.Core(), "demo");
  // With an empty option name the store returns the options of the whole section. They go into a
  // map so that each can be looked up by its name.
  auto stored = server.Core().Store().UserOptions("nevo1", "USERSETTINGS", "");
  std::map<std::string, std::string> options(stored.begin(), stored.end());
  EXPECT_EQ(options["NEVO_BTN_COUNT"], kDemoButtonCount);
  EXPECT_EQ(options["NevoButtonsConfig"], DemoStationButtonsText());
  EXPECT_EQ(options["NEVO_GROUP1_SOURCES"], "dpa");
  EXPECT_EQ(options["NEVO_GROUP1_FORECOLOR"], "10485760");
  EXPECT_EQ(options["NEVO_GROUP2_SOURCES"], "afp|rtr");
  // The entry is counted instead of read with square brackets, because reading a missing key that
  // way would add it to the map and say nothing about whether it was stored.
  EXPECT_EQ(options.count("NEVO_GROUP3_SOURCES"), 0u) << "the third group stays the user's";
  // A station user's own buttons and groups are never replaced.
  server.Core().Store().SetUserOptions("nevo1", "USERSETTINGS",
                                       {{"NevoButtonsConfig", "eigene"}, {"NEVO_GROUP1_FORECOLOR", "255"}});
  // Leaves the second group half set: its sources are gone, its colour remains. Running the setup
  // again must treat such a group as one the station user has changed, and not give it back its
  // first state.
  server.Core().Store().DeleteUserOption("nevo1", "USERSETTINGS", "NEVO_GROUP2_SOURCES");
  // The second run meets three changed values. The user's button text and the colour 255 must
  // survive it, and the second group keeps the colour 32768 that the first run gave it.
  StoreDemoStationButtons(server.Core());
  stored = server.Core().Store().UserOptions("nevo1", "USERSETTINGS", "");
  options = std::map<std::string, std::string>(stored.begin(), stored.end());
  EXPECT_EQ(options["NevoButtonsConfig"], "eigene");
  EXPECT_EQ(options["NEVO_GROUP1_FORECOLOR"], "255");
  EXPECT_EQ(options["NEVO_GROUP2_FORECOLOR"], "32768") << "a group's colour is kept when its sources went";

  CUserDirectory users = CUserDirectory::Load(server.UsersPath());
  // This account has the name of one of the demo colleagues but a different real name, so an
  // overwrite would show. The directory is changed only in memory here and never saved, so the
  // server's user file stays as it was.
  users.Put(UserRecord{"jbrandt", "keep", "", "Jonas B.", "4711", "Redaktion"});
  AddDemoColleagues(users, "demo");
  const auto demo = users.Find("demo");
  ASSERT_TRUE(demo);
  for (const DemoColleague& colleague : kDemoColleagues) {
    const auto found = users.Find(colleague.name);
    ASSERT_TRUE(found) << colleague.name;
    EXPECT_EQ(found->customer, demo->customer) << colleague.name;
    // An empty password must not match the stored hash. Otherwise these accounts, which are there
    // to be listed as colleagues, could be signed in to by name alone.
    EXPECT_FALSE(VerifyPassword("", found->passwordHash)) << colleague.name << " signs in with no password";
  }
  EXPECT_EQ(users.Find("jbrandt")->realName, "Jonas B.") << "an existing user is left as it is";
}

// Taking over a station needs two calls. The first is answered with a question and the old
// session's binding; the second sends that binding back, which ends the old session and opens the
// new one. Without it the first session goes on.
TEST_F(MonitoringStationTest, ASecondSignInOfTheStationEndsTheFirstWhenItNamesItsBinding) {
  CTestClient demo(server), first(server), second(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(first, "nevo1", demo, "demo").code, 0);
  // This sign-in is expected not to succeed: it gets the level that informs the user, and no
  // session is opened. Its values still hold oldrechbinding, which the next call needs.
  const CallResult elsewhere = StationLogin(second, "nevo1", demo, "demo");
  EXPECT_EQ(elsewhere.code, kLevelShowUser);
  const std::string binding = second.values["oldrechbinding"];
  ASSERT_FALSE(binding.empty());
  ASSERT_EQ(StationLogin(second, "nevo1", demo, "demo", "", binding).code, 0);
  wire::_CNevoAblagenInfo* list = nullptr;
  WORD interval = 0;
  wire::_CErrorStatus* status = nullptr;
  // The ended session's call still returns 0, because the connection is alive and only the session
  // is gone. The status level tells the client to start again, unlike the level used for a plain
  // refusal.
  ASSERT_EQ(first.reche.r_GetNevoAblagen(first.session, &list, &interval, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelRestart) << "the first session is gone";
}

// A station with as many storages of its own as it may have lists them all
// from a fresh session, each with its search, and still has every search a
// session may open; it deletes one and lists the rest.
TEST_F(MonitoringStationTest, AStationWithAllTheStoragesItMayHaveListsAndDeletesThemFromAFreshSession) {
  using zav::server::CMonitoringStore;
  CTestClient demo(server), first(server), second(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(first, "nevo1", demo, "demo").code, 0);
  // The storages that are there from the start are counted instead of written as a number, so the
  // sums below hold even if a station begins with more or fewer of them.
  const std::size_t fixed = Storages(first).size();
  wire::_CErrorStatus* status = nullptr;
  // Fills the station exactly to its limit. The names run from Ablage 0 upwards, so Ablage 7,
  // deleted further down, exists as long as the limit is above seven. Every creation must also
  // return an id other than 0.
  for (std::size_t i = 0; i < CMonitoringStore::kMaxOwnFolders; ++i) {
    const std::u16string name = u"Ablage " + CString::FromUtf8(std::to_string(i)).str();
    WORD folder = 0;
    ASSERT_EQ(first.reche.r_CreateNevoAblage(first.session, name.c_str(), &folder, &status), 0);
    ASSERT_EQ(Result(0, status).code, 0) << i << ": " << Result(0, status).text;
    ASSERT_NE(folder, 0) << i;
  }
  WORD refused = 0;
  ASSERT_EQ(first.reche.r_CreateNevoAblage(first.session, u"Eine zu viel", &refused, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "the station has all it may have";

  // The fresh session takes the station over from the first.
  ASSERT_EQ(StationLogin(second, "nevo1", demo, "demo").code, kLevelShowUser);
  // The sign-in just before was refused but left the old binding in second.values, and that is
  // passed on here. From this call on, the first client's session is no longer usable and only
  // `second` may be asked.
  ASSERT_EQ(StationLogin(second, "nevo1", demo, "demo", "", second.values["oldrechbinding"]).code, 0);
  std::vector<Storage> storages = Storages(second);
  ASSERT_EQ(storages.size(), fixed + CMonitoringStore::kMaxOwnFolders);
  // A set drops duplicates, so equal sizes prove that no two storages share a search. Id 0 is
  // ruled out separately because it would mean a storage listed without a search.
  std::set<WORD> ids;
  for (const Storage& storage : storages) ids.insert(storage.id);
  EXPECT_EQ(ids.size(), storages.size()) << "each storage with a search of its own";
  EXPECT_EQ(ids.count(0), 0u);
  // The session's own searches are all still there to open.
  for (std::size_t i = 0; i < zav::server::SessionLimits{}.maxSearchesPerSession; ++i) {
    WORD search = 0;
    ASSERT_EQ(second.reche.r_CreateRechercheAgentur(second.session, u"", &search, &status), 0);
    ASSERT_EQ(Result(0, status).code, 0) << i;
  }
  WORD more = 0;
  ASSERT_EQ(second.reche.r_CreateRechercheAgentur(second.session, u"", &more, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelStopOp) << "beyond them the session has too many";

  // The folder is deleted by its name, not by its search id. The new list must be one shorter and
  // must lack that name, so deleting a different folder would not pass.
  ASSERT_EQ(second.reche.r_DeleteNevoAblage(second.session, u"Ablage 7", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  storages = Storages(second);
  ASSERT_EQ(storages.size(), fixed + CMonitoringStore::kMaxOwnFolders - 1);
  EXPECT_TRUE(std::none_of(storages.begin(), storages.end(), [](const Storage& s) { return s.name == "Ablage 7"; }));
  // Titles answers an empty storage without a call, so this holds when the last storage in the
  // list reports a count of zero, as a folder that was never filled should.
  EXPECT_EQ(Titles(second, storages.back().id, storages.back().count), std::vector<std::string>{});
}

// A folder replaced on renaming was counted empty by the client; a message
// that came in since then is kept, in the inbox storage.
TEST_F(MonitoringStationTest, DeletingAFolderKeepsItsMessagesInTheInboxStorage) {
  CTestClient demo(server), station(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD created = 0;
  ASSERT_EQ(station.reche.r_CreateNevoAblage(station.session, u"Ersatz", &created, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  // The wire call returned a search id of the session, but the store knows folders by an id of its
  // own. The folder is looked up by name to get the id that AddItems takes.
  const auto folder = Stations().FolderNamed("NEVO1", "Ersatz");
  ASSERT_TRUE(folder);
  // The message is placed in the folder directly, without a profile or filter, and the station
  // does not list it before deleting. This is the state in which the client still believes the
  // folder to be empty.
  ASSERT_EQ(Stations().AddItems(folder->id, {Feed("Gerade eingetroffen")}, std::time(nullptr), ""), 1u);
  ASSERT_EQ(station.reche.r_DeleteNevoAblage(station.session, u"Ersatz", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0) << Result(0, status).text;
  const std::vector<Storage> storages = Storages(station);
  EXPECT_TRUE(std::none_of(storages.begin(), storages.end(), [](const Storage& s) { return s.name == "Ersatz"; }));
  // The storage is found by its kind, INBOXABLAGE. That is a different storage from the inbox
  // itself, whose kind is INBOX, and the message has to turn up in the former.
  const auto inbox = std::find_if(storages.begin(), storages.end(), [](const Storage& s) { return s.kind == "INBOXABLAGE"; });
  ASSERT_NE(inbox, storages.end());
  const std::vector<std::string> titles = Titles(station, inbox->id, inbox->count);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Gerade eingetroffen"), titles.end()) << "the message is not lost";
}

// Arriving messages take two steps: a profile decides whether a message enters the inbox at all,
// then the filters look at it there and copy or move it into a folder. A message no profile finds
// never gets as far as a filter.
TEST_F(MonitoringStationTest, ProfilesRouteArrivalsIntoTheInboxAndFiltersCopyOrMoveThem) {
  CTestClient demo(server), station(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  std::vector<Storage> storages = Storages(station);
  // A station receives what arrives after it began: nothing yet.
  ASSERT_EQ(storages[0].kind, "INBOX");
  EXPECT_EQ(storages[0].count, 0u);
  wire::_CErrorStatus* status = nullptr;
  WORD folder = 0;
  ASSERT_EQ(station.reche.r_CreateNevoAblage(station.session, u"Verkehr", &folder, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  // The filter is given its target folder, its own name and a search term. The value after the
  // term separates the two kinds: this one has 0 and copies, the next has 1 and moves the message
  // out of the inbox.
  ASSERT_EQ(station.reche.r_SetNevoFilter(station.session, u"Verkehr", u"Züge", u"Bahn", 0, 1, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  ASSERT_EQ(station.reche.r_SetNevoFilter(station.session, u"Verkehr", u"Streik", u"Streik", 1, 1, &status), 0);
  ASSERT_EQ(station.reche.r_SetNevoFilter(station.session, u"Fehlt", u"Kaputt", u"Bahn", 0, 1, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "a filter into no storage";

  Feed("Die Bahn erhöht die Preise");     // the demo profile's term: inbox, and copied
  // Both filters find this message: the first would copy it for Bahn, the second moves it for
  // Streik. It must end up in the folder once, not twice, and must be missing from the inbox.
  Feed("Streik bei der Bahn angekündigt"); // moved out of the inbox
  Feed("Das Wetter bleibt sonnig");       // no profile finds it
  // The poll is taken before the storages are listed again, because listing also brings a session
  // up to date. Its two entries are the inbox and the folder, both starting at position 0 since
  // both were empty.
  const auto grown = Poll(station);
  storages = Storages(station);
  ASSERT_EQ(storages.size(), 4u);
  EXPECT_EQ(Titles(station, storages[0].id, storages[0].count), std::vector<std::string>{"Die Bahn erhöht die Preise"});
  EXPECT_EQ(Titles(station, storages[3].id, storages[3].count),
            (std::vector<std::string>{"Die Bahn erhöht die Preise", "Streik bei der Bahn angekündigt"}));
  ASSERT_EQ(grown.size(), 2u) << "inbox and the filtered storage report what joined";
  for (const auto& [id, range] : grown) EXPECT_EQ(range.first, 0u);
  EXPECT_TRUE(Poll(station).empty()) << "nothing more";
}

// A filter goes only into a named folder of the station's own and needs a
// term that parses; another customer's station sees none of its filters or profiles.
TEST_F(MonitoringStationTest, FiltersTakeOnlyTheStationsNamedFoldersAndReadableTermsAndStayTheStations) {
  CTestClient demo(server), station(server), fremd(server), theirs(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(fremd.Login("fremd", "passwort").code, 0);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  ASSERT_EQ(StationLogin(theirs, "fremdstation", fremd, "fremd").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD folder = 0;
  // The id returned here is overwritten by the other station's creation and never used, because
  // filters name their target. That is why the cases below can try the other customer's folder
  // under its plain name.
  ASSERT_EQ(station.reche.r_CreateNevoAblage(station.session, u"Verkehr", &folder, &status), 0);
  ASSERT_EQ(theirs.reche.r_CreateNevoAblage(theirs.session, u"Fremdablage", &folder, &status), 0);
  struct Case {
    const char* what;
    const char16_t* dest;
    const char16_t* term;
    int code;
    const char* says; // a piece of the refusal's text
  } cases[] = {
      {"a named folder", u"Verkehr", u"Bahn", 0, ""},
      {"the inbox by its name", u"Posteingang", u"Bahn", kLevelShowUser, "gibt es nicht"},
      {"the inbox storage", u"Eingangsablage", u"Bahn", kLevelShowUser, "gibt es nicht"},
      {"the completed list", u"Erledigt", u"Bahn", kLevelShowUser, "gibt es nicht"},
      {"another customer's folder", u"Fremdablage", u"Bahn", kLevelShowUser, "gibt es nicht"},
      {"a term that does not parse", u"Verkehr", u"Bahn AND (Streik", kLevelShowUser, "Position"},
  };
  // All cases use the same filter name, so a refused one that was stored after all would show in
  // the list read afterwards. The text is checked as well as the level, because an unknown folder
  // and an unreadable term share one level.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status = nullptr;
    ASSERT_EQ(station.reche.r_SetNevoFilter(station.session, c.dest, u"Filter", c.term, 0, 1, &status), 0);
    const CallResult result = Result(0, status);
    EXPECT_EQ(result.code, c.code) << result.text;
    EXPECT_NE(result.text.find(c.says), std::string::npos) << result.text;
  }
  wire::_CNevoFilterList* filters = nullptr;
  ASSERT_EQ(station.reche.r_GetNevoFilter(station.session, &filters, &status), 0);
  ASSERT_TRUE(filters);
  EXPECT_EQ(Utf8(filters->DestAblageName), "Verkehr");
  EXPECT_FALSE(filters->pNext) << "only the accepted filter";
  // The other customer's station reads neither the filter nor the demo station's profile.
  wire::_CNevoFilterList* foreignFilters = nullptr;
  wire::_CNevoProfilList* foreignProfiles = nullptr;
  // Both lists must come back null for the other customer's station. The demo station's profile
  // list is read last to show that there was something to withhold, so the empty answer is not
  // just an empty server.
  ASSERT_EQ(theirs.reche.r_GetNevoFilter(theirs.session, &foreignFilters, &status), 0);
  ASSERT_EQ(theirs.reche.r_GetNevoProfile(theirs.session, &foreignProfiles, &status), 0);
  EXPECT_FALSE(foreignFilters);
  EXPECT_FALSE(foreignProfiles);
  wire::_CNevoProfilList* profiles = nullptr;
  ASSERT_EQ(station.reche.r_GetNevoProfile(station.session, &profiles, &status), 0);
  EXPECT_TRUE(profiles) << "the demo station's own profile";
}

// One long course of events: two stations of one customer handle the same message, and each later
// check depends on the steps before it. A new log entry or message inserted in the middle changes
// the counts and positions expected further down.
TEST_F(MonitoringStationTest, MovesCopiesAndSendsKeepStatusNotesAndHistoryForTheCustomersStations) {
  CTestClient demo(server), kollege(server), one(server), two(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(kollege.Login("kollege", "passwort").code, 0);
  ASSERT_EQ(StationLogin(one, "nevo1", demo, "demo").code, 0);
  ASSERT_EQ(StationLogin(two, "nevo2", kollege, "kollege").code, 0);
  // The list is not used. The call is made so that the session has listed its storages before the
  // two messages arrive; the poll after the feed then brings them in.
  Storages(one);
  Feed("Die Bahn baut aus");
  Feed("Bahn: neuer Fahrplan");
  Poll(one);
  std::vector<Storage> storages = Storages(one);
  ASSERT_EQ(storages[0].count, 2u);
  wire::_CErrorStatus* status = nullptr;
  // A note and a category on the first message, a status on both.
  ASSERT_EQ(one.reche.r_NevoSetNotiz(one.session, storages[0].id, 0, u"Bitte prüfen\nZweite Zeile", &status), 0);
  ASSERT_EQ(one.reche.r_NevoSetKategorie(one.session, storages[0].id, Indexes(one, {0}), 7, &status), 0);
  // The status text ends in a blank, and the user name comes as a value of its own. The two are
  // joined, which is why the current status read further down is EMPFANGEN_ZAV demo.
  ASSERT_EQ(one.reche.r_NevoSetStatus(one.session, storages[0].id, Indexes(one, {1, 0}), u"EMPFANGEN_ZAV ", u"demo",
                                      u"gesehen", &status),
            0);
  ASSERT_EQ(Result(0, status).code, 0);
  // Sent to the second station: it arrives in that inbox with what the first one set.
  ASSERT_EQ(one.reche.r_NevoSendMeldung(one.session, storages[0].id, Indexes(one, {0}), u"NEVO", u"NEVO2", u"zur Info",
                                        &status),
            0);
  ASSERT_EQ(Result(0, status).code, 0);
  ASSERT_EQ(one.reche.r_NevoSendMeldung(one.session, storages[0].id, Indexes(one, {0}), u"NEVO", u"FREMD", u"", &status),
            0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "another customer's station";
  // Into the editorial system: a folder that takes messages, and a read-only one that does not.
  Directory().PutEditorialFolder({"Z1", "", "Inland", false, "4711"});
  Directory().PutEditorialFolder({"Z5", "", "Archiv", true, "4711"});
  ASSERT_EQ(one.reche.r_NevoSendMeldung(one.session, storages[0].id, Indexes(one, {1}), u"ZORB", u"Z5", u"", &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "a read-only editorial folder";
  // The editorial folder's content is read from the store after each refusal, so a message that
  // was filed although the answer said no would be found.
  EXPECT_TRUE(Stations().EditorialItems("Z5").empty());
  Directory().PutEditorialFolder({"F1", "", "Fremdordner", false, "9999"});
  ASSERT_EQ(one.reche.r_NevoSendMeldung(one.session, storages[0].id, Indexes(one, {1}), u"ZORB", u"F1", u"", &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "another customer's editorial folder";
  EXPECT_TRUE(Stations().EditorialItems("F1").empty());
  ASSERT_EQ(one.reche.r_NevoSendMeldung(one.session, storages[0].id, Indexes(one, {1}), u"ZORB", u"Z1", u"", &status), 0);
  EXPECT_EQ(Result(0, status).code, 0);
  EXPECT_EQ(Stations().EditorialItems("Z1").size(), 1u);
  // The second station gets the message through the send alone. What it shows as note, category
  // and status was set at the first station and must come along; the title tells that position 0
  // was sent, not position 1.
  const std::vector<Storage> theirs = Storages(two);
  ASSERT_EQ(theirs[0].count, 1u);
  wire::_CTrefferListe* hits = nullptr;
  ASSERT_EQ(two.reche.r_GetTreffer(two.session, theirs[0].id, 0, 0, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_TRUE(hits);
  EXPECT_EQ(Utf8(hits->Title), "Die Bahn baut aus");
  EXPECT_EQ(Field(hits, "NOTIZ"), "Bitte prüfen\nZweite Zeile");
  EXPECT_EQ(Field(hits, "NEVO_HAS_NOTIZ"), "1");
  EXPECT_EQ(Field(hits, "NEVO_KATEGORIE"), "7");
  EXPECT_EQ(Field(hits, "NEVO_CURR_STAT"), "EMPFANGEN_ZAV demo");
  wire::_CTextList* handled = nullptr;
  ASSERT_EQ(two.reche.r_GetNevoBearbeitetStatus(two.session, theirs[0].id, 0, &handled, &status), 0);
  // The other station that handled it; the asking station's own work is no reason to warn it.
  EXPECT_EQ(zav::server::TextListItems(handled), (std::vector<std::string>{"NEVO1"}));
  // The log book's scopes: every station's entries (3), the second station's
  // own (1), and its own with the send that brought its copy (2).
  const auto steps = [&](WORD scope) {
    wire::_CNevoStatusHistory* history = nullptr;
    std::vector<std::string> texts;
    EXPECT_EQ(two.reche.r_GetNevoStatusHistory(two.session, theirs[0].id, 0, scope, &history, &status), 0);
    for (const auto* h = history; h; h = h->pNext) texts.push_back(Utf8(h->Statustext) + " / " + Utf8(h->Benutzername));
    return texts;
  };
  // The four entries are the arrival, the status, the receipt at the second station and the
  // sending. Setting the note and the category adds none, so only steps of handling and delivery
  // are counted here.
  const std::vector<std::string> all = steps(3);
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(all.front(), "ERZEUGT / NEVO1") << "the arrival at the first station opens the log book";
  // The narrower scopes must each return fewer entries than the full log, and only entries it
  // contains. A scope that invented or reworded one would fail on the search in `all`.
  for (const WORD scope : {WORD(1), WORD(2)}) {
    const std::vector<std::string> some = steps(scope);
    EXPECT_LT(some.size(), all.size()) << scope;
    for (const std::string& text : some) EXPECT_NE(std::find(all.begin(), all.end(), text), all.end()) << text;
  }
  EXPECT_LT(steps(1).size(), steps(2).size());
  const std::vector<std::string> brought = steps(2);
  EXPECT_TRUE(std::any_of(brought.begin(), brought.end(), [](const std::string& t) { return t.starts_with("VERSENDET_NEVO NEVO2"); }));
  std::vector<std::string> words;
  for (const std::string& text : all) words.push_back(text.substr(0, text.find(" / ")));
  // Cuts each entry back to its status text to compare the order. The receipt stands before the
  // sending, as the two are written in that order.
  EXPECT_EQ(words, (std::vector<std::string>{"ERZEUGT", "EMPFANGEN_ZAV demo", "EMPFANGEN_NEVO", "VERSENDET_NEVO NEVO2"}));

  // Moved into the completed storage: gone from the inbox at once, there at its next look.
  ASSERT_EQ(one.reche.r_NevoMoveTreffer(one.session, storages[0].id, Indexes(one, {1}), storages[2].id, &status), 0);
  ASSERT_EQ(one.reche.r_NevoCopyTreffer(one.session, storages[0].id, Indexes(one, {0}), storages[1].id, &status), 0);
  storages = Storages(one);
  EXPECT_EQ(Titles(one, storages[0].id, storages[0].count), std::vector<std::string>{"Die Bahn baut aus"});
  EXPECT_EQ(Titles(one, storages[1].id, storages[1].count), std::vector<std::string>{"Die Bahn baut aus"});
  EXPECT_EQ(Titles(one, storages[2].id, storages[2].count), std::vector<std::string>{"Bahn: neuer Fahrplan"});
  // An index the storage does not hold is refused, and nothing moves.
  ASSERT_EQ(one.reche.r_NevoMoveTreffer(one.session, storages[0].id, Indexes(one, {5}), storages[2].id, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
  // Storages are searches of their station's session: an id of none of this one's is refused.
  ASSERT_EQ(one.reche.r_NevoMoveTreffer(one.session, storages[0].id, Indexes(one, {0}), 999, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
}

// The whole office's log book (scope 4) reads the message with its other
// versions, the message's (3) that version alone; an arrival through a
// filter is named; no answer holds more than the newest 500 entries.
TEST_F(MonitoringStationTest, TheWholeOfficesLogBookTakesTheMessagesUpdatesAndKeepsItsBound) {
  CTestClient demo(server), one(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(one, "nevo1", demo, "demo").code, 0);
  std::vector<Storage> storages = Storages(one);
  wire::_CErrorStatus* status = nullptr;
  WORD folder = 0;
  ASSERT_EQ(one.reche.r_CreateNevoAblage(one.session, u"Verkehr", &folder, &status), 0);
  ASSERT_EQ(one.reche.r_SetNevoFilter(one.session, u"Verkehr", u"Züge", u"Bahn", 0, 1, &status), 0);
  const std::int64_t first = Feed("Die Bahn streicht Züge");
  // The same title again gives a second message with its own number that belongs to the same
  // story. Both numbers are kept, since log entries are written for each version by number.
  const std::int64_t update = Feed("Die Bahn streicht Züge"); // the same story, later
  Feed("Bahn: Fahrplan bleibt");                                // another story
  Poll(one);
  storages = Storages(one);
  ASSERT_EQ(storages[0].count, 3u);
  // Inbox order is arrival order: the first version is hit 0, its update hit 1.
  ASSERT_EQ(one.reche.r_NevoSetStatus(one.session, storages[0].id, Indexes(one, {1}), u"GELESEN", u"", u"", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  const auto steps = [&](WORD scope, DWORD index) {
    wire::_CNevoStatusHistory* history = nullptr;
    std::vector<std::string> texts;
    EXPECT_EQ(one.reche.r_GetNevoStatusHistory(one.session, storages[0].id, index, scope, &history, &status), 0);
    for (const auto* h = history; h; h = h->pNext) texts.push_back(Utf8(h->Statustext));
    return texts;
  };
  EXPECT_EQ(steps(3, 0), (std::vector<std::string>{"ERZEUGT", "GEFILTERT Verkehr"}));
  // Five entries: both versions arrived, both were filtered into the folder, and one was read. The
  // arrivals come before the filterings because one poll took in all the messages first and ran
  // the filter after that.
  EXPECT_EQ(steps(4, 0), (std::vector<std::string>{"ERZEUGT", "ERZEUGT", "GEFILTERT Verkehr", "GEFILTERT Verkehr", "GELESEN"}))
      << "with the update's entries, in the order they were written";
  EXPECT_EQ(steps(4, 1), steps(4, 0)) << "the update reads the same story";
  EXPECT_EQ(steps(4, 2), steps(3, 2)) << "a story of one version";

  // Many entries on both versions: the answer is the newest 500.
  const std::string customer = server.Core().Users()->users.Find("demo")->customer;
  // Each round writes one entry for each version, 600 in all after the five that exist. The newest
  // 500 are the last 250 rounds, so the answer begins with ALT 50 and ends with NEU 299.
  for (int i = 0; i < 300; ++i) {
    Stations().AddHistory(customer, std::vector<std::int64_t>{first}, {i, "NEVO1", "", "ALT " + std::to_string(i), ""});
    Stations().AddHistory(customer, std::vector<std::int64_t>{update}, {i, "NEVO1", "", "NEU " + std::to_string(i), ""});
  }
  const std::vector<std::string> bounded = steps(4, 0);
  ASSERT_EQ(bounded.size(), 500u);
  EXPECT_EQ(bounded.back(), "NEU 299");
  EXPECT_EQ(bounded.front(), "ALT 50");
  // The first version has its 300 new entries plus its arrival and its filtering. The read status
  // belongs to the update and is not counted, and 302 is below the bound, so nothing is cut off.
  EXPECT_EQ(steps(3, 0).size(), 300u + 2u) << "one version keeps its own 500 and is read whole";
}

// A user's session and a station's session look at the same storages, each through its own search
// ids. What one changes the other must see, so the test keeps switching between demo and the
// terminal and lists again each time.
TEST_F(MonitoringStationTest, AUsersStoragesAreThoseOfTheStationThatAdmitsTheUserAndDeletedArticlesComeBack) {
  {
    // This account belongs to demo's customer but is never made a member of a station. It has to
    // be saved before its login below, and it shows that the customer alone gives no access to a
    // station's storages.
    zav::server::CUserDirectory users = zav::server::CUserDirectory::Load(server.UsersPath());
    users.Put({"ohne", zav::server::HashPassword("passwort", 1000), "", "Otto Ohne", "4711", "Redaktion"});
    users.Save(server.UsersPath());
  }
  CTestClient demo(server), kollege(server), ohne(server), one(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(kollege.Login("kollege", "passwort").code, 0);
  ASSERT_EQ(ohne.Login("ohne", "passwort").code, 0);
  ASSERT_EQ(StationLogin(one, "nevo1", demo, "demo").code, 0);
  std::vector<Storage> mine = UserStorages(demo);
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0].kind, "INBOX");
  EXPECT_EQ(mine[2].kind, "COMPLETE");
  Storages(one);
  Feed("Bahn: Gleis gesperrt");
  Feed("Wetter: Sonne");
  // The station's profile routes the message into the inbox: the user's poll reports it.
  const auto grown = Poll(demo);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_EQ(grown[0].first, mine[0].id);
  // The earlier list still says zero for the inbox, and Titles would return nothing for it. The
  // new list supplies the present count; the ids stay the same within the session.
  mine = UserStorages(demo);
  ASSERT_EQ(Titles(demo, mine[0].id, mine[0].count), std::vector<std::string>{"Bahn: Gleis gesperrt"});

  // The user's note and status are the station's.
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(demo.reche.r_NevoSetNotiz(demo.session, mine[0].id, 0, u"Bitte prüfen", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  ASSERT_EQ(demo.reche.r_NevoSetStatus(demo.session, mine[0].id, Indexes(demo, {0}), u"GELESEN", u"", u"", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  const std::vector<Storage> theirs = Storages(one);
  wire::_CTrefferListe* hits = nullptr;
  ASSERT_EQ(one.reche.r_GetTreffer(one.session, theirs[0].id, 0, 0, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
  ASSERT_TRUE(hits);
  EXPECT_EQ(Field(hits, "NOTIZ"), "Bitte prüfen");
  wire::_CNevoStatusHistory* history = nullptr;
  ASSERT_EQ(one.reche.r_GetNevoStatusHistory(one.session, theirs[0].id, 0, 3, &history, &status), 0);
  std::vector<std::string> who;
  for (const auto* h = history; h; h = h->pNext) who.push_back(Utf8(h->Benutzername));
  // The station's own action is logged under its code, and that of a user working in its storages
  // under the user's name with the code in brackets, so the log tells who at the station did it.
  EXPECT_EQ(who, (std::vector<std::string>{"NEVO1", "demo (NEVO1)"})) << "the arrival, then the user's status";

  // Deleted from the inbox: into the station's completed storage, where its terminal sees it too.
  ASSERT_EQ(demo.reche.r_NevoMoveTreffer(demo.session, mine[0].id, Indexes(demo, {0}), mine[2].id, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  mine = UserStorages(demo);
  EXPECT_EQ(mine[0].count, 0u);
  EXPECT_EQ(Titles(demo, mine[2].id, mine[2].count), std::vector<std::string>{"Bahn: Gleis gesperrt"});
  EXPECT_EQ(Storages(one)[2].count, 1u);
  EXPECT_EQ(UserStorages(kollege)[2].count, 0u) << "another station's users see their own station's storages";
  // Restored: back at the end of the inbox, announced by the next poll.
  ASSERT_EQ(demo.reche.r_NevoMoveTreffer(demo.session, mine[2].id, Indexes(demo, {0}), mine[0].id, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  const auto back = Poll(demo);
  ASSERT_EQ(back.size(), 1u);
  // The inbox had become empty, so the restored message stands at position 0 again and the range
  // is {0, 0}. It is announced although the same message was already reported once, because it
  // joined anew.
  EXPECT_EQ(back[0], (std::pair<WORD, std::pair<DWORD, DWORD>>{mine[0].id, {0, 0}}));
  mine = UserStorages(demo);
  EXPECT_EQ(Titles(demo, mine[0].id, mine[0].count), std::vector<std::string>{"Bahn: Gleis gesperrt"});
  EXPECT_EQ(mine[2].count, 0u);

  // A user no station admits has storages of their own, empty until a
  // colleague sends them something, and no station's.
  const std::vector<Storage> plain = UserStorages(ohne);
  ASSERT_EQ(plain.size(), 3u);
  for (const Storage& storage : plain) EXPECT_EQ(storage.count, 0u) << storage.kind;
  // Nor may the user reach a storage of another session's.
  ASSERT_EQ(ohne.reche.r_NevoMoveTreffer(ohne.session, mine[0].id, Indexes(ohne, {0}), mine[2].id, &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
  EXPECT_EQ(Storages(one)[0].count, 1u);
}

// A message sent to a user lands in the inbox the user works in: that of the
// station that admits the user, else the user's own, which holds nothing
// else and no other user sees; a later send is announced by the user's poll,
// and Delete moves it into the user's completed storage.
TEST_F(MonitoringStationTest, AMessageSentToAUserArrivesInTheStorageTheUserWorksIn) {
  {
    zav::server::CUserDirectory users = zav::server::CUserDirectory::Load(server.UsersPath());
    // Both accounts are of the same customer and belong to no station. One receives messages; the
    // other only shows that storages of such users are separate from each other.
    users.Put({"ohne", zav::server::HashPassword("passwort", 1000), "", "Otto Ohne", "4711", "Redaktion"});
    users.Put({"auch", zav::server::HashPassword("passwort", 1000), "", "Anna Auch", "4711", "Redaktion"});
    users.Save(server.UsersPath());
  }
  CTestClient demo(server), kollege(server), ohne(server), auch(server), one(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(kollege.Login("kollege", "passwort").code, 0);
  ASSERT_EQ(ohne.Login("ohne", "passwort").code, 0);
  ASSERT_EQ(auch.Login("auch", "passwort").code, 0);
  ASSERT_EQ(StationLogin(one, "nevo1", demo, "demo").code, 0);
  UserStorages(demo);
  Storages(one);
  Feed("Bahn: Gleis gesperrt");
  Feed("Wetter: Sonne");
  Poll(demo);
  std::vector<Storage> mine = UserStorages(demo);
  ASSERT_EQ(Titles(demo, mine[0].id, mine[0].count), std::vector<std::string>{"Bahn: Gleis gesperrt"});
  std::vector<Storage> plain = UserStorages(ohne);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].kind, "INBOX");
  EXPECT_EQ(plain[0].count, 0u) << "only what colleagues send";
  // The station that admits this user may already hold messages, so the count is noted before the
  // sending and compared with one more afterwards.
  const DWORD kollegeBefore = UserStorages(kollege)[0].count;

  wire::_CErrorStatus* status = nullptr;
  // The same call reaches two different places: the first user has no station and gets the message
  // in an inbox of their own, the second gets it in the inbox of the station NEVO2.
  for (const char16_t* to : {u"ohne", u"kollege"}) {
    ASSERT_EQ(demo.reche.r_NevoSendMeldung(demo.session, mine[0].id, Indexes(demo, {0}), u"ZAV", to, u"zur Info",
                                           &status),
              0);
    EXPECT_EQ(Result(0, status).code, 0);
  }
  ASSERT_EQ(demo.reche.r_NevoSendMeldung(demo.session, mine[0].id, Indexes(demo, {0}), u"ZAV", u"fremd", u"", &status),
            0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "a user of another customer";

  plain = UserStorages(ohne);
  ASSERT_EQ(plain[0].count, 1u);
  EXPECT_EQ(Titles(ohne, plain[0].id, plain[0].count), std::vector<std::string>{"Bahn: Gleis gesperrt"});
  const std::vector<Storage> theirs = UserStorages(kollege);
  ASSERT_EQ(theirs[0].count, kollegeBefore + 1) << "the inbox of the station that admits the user";
  EXPECT_EQ(Titles(kollege, theirs[0].id, theirs[0].count).back(), "Bahn: Gleis gesperrt");
  EXPECT_EQ(UserStorages(auch)[0].count, 0u) << "another user's own inbox holds nothing of it";

  // Sent again while the user is signed in: the user's poll announces it.
  Feed("Bahn: Gleis frei");
  Poll(demo);
  mine = UserStorages(demo);
  ASSERT_EQ(mine[0].count, 2u);
  ASSERT_EQ(demo.reche.r_NevoSendMeldung(demo.session, mine[0].id, Indexes(demo, {1}), u"ZAV", u"ohne", u"", &status),
            0);
  ASSERT_EQ(Result(0, status).code, 0);
  const auto grown = Poll(ohne);
  // The first send took position 0 of the user's inbox, so this one is at 1 and the range is {1,
  // 1}. The entry is searched for instead of compared with the whole answer, since the poll may
  // report other storages as well.
  EXPECT_NE(std::find(grown.begin(), grown.end(), std::pair<WORD, std::pair<DWORD, DWORD>>{plain[0].id, {1, 1}}),
            grown.end());
  // The count is given as 2 because `plain` was read before the second send and still says 1; with
  // that, the new message would be missing from the titles.
  EXPECT_EQ(Titles(ohne, plain[0].id, 2), (std::vector<std::string>{"Bahn: Gleis gesperrt", "Bahn: Gleis frei"}));
  wire::_CNevoStatusHistory* history = nullptr;
  ASSERT_EQ(ohne.reche.r_GetNevoStatusHistory(ohne.session, plain[0].id, 0, 3, &history, &status), 0);
  std::vector<std::string> steps;
  for (const auto* h = history; h; h = h->pNext) steps.push_back(Utf8(h->Statustext));
  EXPECT_NE(std::find(steps.begin(), steps.end(), "EMPFANGEN_ZAV"), steps.end());
  EXPECT_NE(std::find(steps.begin(), steps.end(), "VERSENDET_ZAV ohne"), steps.end());

  // Delete moves it into the user's completed storage; the history names the user alone.
  ASSERT_EQ(ohne.reche.r_NevoMoveTreffer(ohne.session, plain[0].id, Indexes(ohne, {0}), plain[2].id, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  plain = UserStorages(ohne);
  EXPECT_EQ(plain[0].count, 1u);
  ASSERT_EQ(plain[2].count, 1u);
  ASSERT_EQ(ohne.reche.r_GetNevoStatusHistory(ohne.session, plain[2].id, 0, 0, &history, &status), 0);
  std::vector<std::string> movers;
  for (const auto* h = history; h; h = h->pNext)
    if (Utf8(h->Statustext) == "VERSCHOBEN") movers.push_back(Utf8(h->Benutzername));
  // The mover is logged by the bare user name. A user working in a station's storages would carry
  // the station's code in brackets, so this also shows that the storage belongs to no station.
  EXPECT_EQ(movers, std::vector<std::string>{"ohne"});
}

// Each customer's editorial system is its own: its users and its folder tree.
TEST_F(MonitoringStationTest, TheEditorialUsersAndFoldersAreTheOwnCustomersOnly) {
  Directory().PutEditorialUser({"rita", "RR", "Rita", "Redakteur", "Politik", true, "4711"});
  Directory().PutEditorialUser({"franz", "FF", "Franz", "Fremd", "Ausland", true, "9999"});
  Directory().PutEditorialFolder({"Z1", "", "Inland", false, "4711"});
  // The second value is the id of the parent folder, so Z2 lies below Z1. This makes the tree two
  // levels deep and means that the lambda below has to descend into it.
  Directory().PutEditorialFolder({"Z2", "Z1", "Politik", false, "4711"});
  Directory().PutEditorialFolder({"F1", "", "Fremdordner", false, "9999"});
  CTestClient demo(server), fremd(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(fremd.Login("fremd", "passwort").code, 0);
  const auto folders = [](CTestClient& client, const char16_t* user) {
    wire::_CZorbFolder* tree = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_ZorbGetFolders(client.session, user, u"", u"", &tree, &status), 0);
    std::vector<std::string> ids;
    // Walks brothers in a loop and children by calling itself, so a folder's id comes before those
    // below it: Z1, then Z2. It is a std::function because a plain lambda has no name by which to
    // call itself.
    const std::function<void(const wire::_CZorbFolder*)> walk = [&](const wire::_CZorbFolder* folder) {
      for (; folder; folder = folder->pNext) {
        ids.push_back(Utf8(folder->Id));
        walk(folder->pChild);
      }
    };
    walk(tree);
    return ids;
  };
  const auto users = [](CTestClient& client) {
    wire::_CZorbUser* list = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(client.reche.r_ZorbGetUser(client.session, client.Builder().TextList({}), &list, &status), 0);
    std::vector<std::string> names;
    for (const auto* user = list; user; user = user->pNext) names.push_back(Utf8(user->Text1));
    return names;
  };
  EXPECT_EQ(folders(demo, u"demo"), (std::vector<std::string>{"Z1", "Z2"}));
  EXPECT_EQ(folders(fremd, u"fremd"), std::vector<std::string>{"F1"});
  EXPECT_EQ(users(demo), std::vector<std::string>{"rita"});
  EXPECT_EQ(users(fremd), std::vector<std::string>{"franz"});
}

// The server hands out a token with each task list, and a later request with that token gets only
// what has changed since. The same fetch helper is used for the first list, an unchanged one and
// one after a task was closed.
TEST_F(MonitoringStationTest, TasksComeWithChangeTokensAndStayWithinTheCustomer) {
  using zav::server::EditorialTask;
  EditorialTask foreign;
  foreign.key = "FREMD-1";
  foreign.customer = "9999";
  foreign.station = "FREMD";
  foreign.title = "Fremde Aufgabe";
  Stations().PutTask(foreign);
  CTestClient demo(server), station(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  // Clears `keys` on each call, so one vector can be used again without keeping old entries. A
  // task is written as its key and status, such as DEMO-TASK-1:O, and the result pairs the level
  // with the token for the next request.
  auto fetch = [&](const char16_t* stationCode, const char16_t* token, std::vector<std::string>& keys) {
    char16_t* next = nullptr;
    wire::_CTrefferListe* tasks = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(station.reche.r_ZorbGetAufgaben(station.session, u"demo", stationCode, 1, token, &next, &tasks, &status), 0);
    keys.clear();
    for (const auto* t = tasks; t; t = t->pNext) keys.push_back(Field(t, "MELDUNGSKEY") + ":" + Field(t, "STATUS"));
    return std::make_pair(Result(0, status).code, Utf8(next));
  };
  std::vector<std::string> keys;
  const auto [code, token] = fetch(u"", u"", keys);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"DEMO-TASK-1:O", "DEMO-TASK-2:O"}));
  EXPECT_EQ(fetch(u"", CString::FromUtf8(token).c_str(), keys).first, 0);
  EXPECT_TRUE(keys.empty()) << "nothing changed since";
  EXPECT_EQ(fetch(u"FREMD", u"", keys).first, kLevelShowUser);

  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(station.reche.r_ZorbCloseAufgabe(station.session, u"demo", u"NEVO1", u"DEMO-TASK-2", &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  // The first token is used again, not the one returned in between. Only the task closed since
  // then comes back, now with status C, while the untouched task is left out.
  EXPECT_EQ(fetch(u"", CString::FromUtf8(token).c_str(), keys).first, 0);
  EXPECT_EQ(keys, std::vector<std::string>{"DEMO-TASK-2:C"});
  ASSERT_EQ(station.reche.r_ZorbCloseAufgabe(station.session, u"demo", u"NEVO1", u"FREMD-1", &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "another customer's task";
  EXPECT_TRUE(Stations().Task("FREMD-1")->open);

  // A task of a station this one does not handle goes on only when forced.
  Stations().PutTask([] {
    EditorialTask task;
    task.key = "NEVO2-1";
    task.customer = "4711";
    task.station = "NEVO2";
    task.title = "Für die zweite Station";
    return task;
  }());
  const auto users = station.Builder().TextList({});
  const auto stations = station.Builder().TextList({});
  // The value before the status is 0 here, and the server answers with the level that asks the
  // user, leaving the task at its station. The same call with 1 carries it out, so the client can
  // repeat it once the user has agreed.
  ASSERT_EQ(station.reche.r_ZorbForwardAufgabe(station.session, u"demo", u"NEVO1", u"NEVO2-1", u"", u"NEVO1", users,
                                               stations, u"", 0, &status),
            0);
  EXPECT_EQ(Result(0, status).code, kLevelAsk);
  EXPECT_EQ(Stations().Task("NEVO2-1")->station, "NEVO2");
  ASSERT_EQ(station.reche.r_ZorbForwardAufgabe(station.session, u"demo", u"NEVO1", u"NEVO2-1", u"", u"NEVO1", users,
                                               stations, u"", 1, &status),
            0);
  EXPECT_EQ(Result(0, status).code, 0);
  EXPECT_EQ(Stations().Task("NEVO2-1")->station, "NEVO1");
}

// The cleanup goes by when a message joined the storage, which AddItems takes as an argument. This
// lets the test make old entries without waiting and without messages in the store; the numbers 1
// and 2 merely mark them.
TEST_F(MonitoringStationTest, CleanupEndsWhatTheStorageKeepsBeyondItsDays) {
  CTestClient demo(server), station(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(StationLogin(station, "nevo1", demo, "demo").code, 0);
  const auto inbox = Stations().FixedFolder("NEVO1", "INBOX");
  ASSERT_TRUE(inbox);
  // The time is taken once, so both ages are measured from the same moment. With three days kept,
  // the entry of four days ago is beyond the limit and the one of two days ago is within it, each
  // by a full day.
  const std::int64_t now = std::time(nullptr);
  Stations().AddItems(inbox->id, {1}, now - 4 * 86400);
  Stations().AddItems(inbox->id, {2}, now - 2 * 86400);
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(station.reche.r_NevoCleanup(station.session, 3, &status), 0);
  const auto items = Stations().Items(inbox->id);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].number, 2);
}

} // namespace

namespace {

// Folders are addressed by name, and different stations may use the same names. Every request must
// therefore be looked up among the folders of the asking session's own station, which the refusals
// check from outside it and the name rules from within.
TEST_F(MonitoringStationTest, AnotherCustomersStationOrUserReachesNoneOfAStationsFoldersAndBadNamesAreRefused) {
  CTestClient demo(server), fremd(server), nevo1(server), foreign(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(fremd.Login("fremd", "passwort").code, 0);
  ASSERT_EQ(StationLogin(nevo1, "nevo1", demo, "demo").code, 0);
  ASSERT_EQ(StationLogin(foreign, "fremdstation", fremd, "fremd").code, 0);
  wire::_CErrorStatus* status = nullptr;
  WORD made = 0;
  ASSERT_EQ(nevo1.reche.r_CreateNevoAblage(nevo1.session, u"Politik", &made, &status), 0);
  ASSERT_EQ(Result(0, status).code, 0);
  // Asks the station for a new list on each call, so it can be used before and after a change. It
  // compares the whole name, which the very long names further down depend on.
  const auto has = [&](CTestClient& station, const std::string& name) {
    const std::vector<Storage> storages = Storages(station);
    return std::any_of(storages.begin(), storages.end(), [&](const Storage& s) { return s.name == name; });
  };
  // The other customer's station names the folder: it is no folder of its own.
  ASSERT_EQ(foreign.reche.r_RenameNevoAblage(foreign.session, u"Politik", u"Gekapert", &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
  ASSERT_EQ(foreign.reche.r_DeleteNevoAblage(foreign.session, u"Politik", &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser);
  EXPECT_FALSE(has(foreign, "Politik")) << "its list shows only its own";
  // A user's session reaches no station's folders at all.
  for (CTestClient* user : {&fremd, &demo}) {
    ASSERT_EQ(user->reche.r_RenameNevoAblage(user->session, u"Politik", u"Gekapert", &status), 0);
    EXPECT_NE(Result(0, status).code, 0);
    ASSERT_EQ(user->reche.r_DeleteNevoAblage(user->session, u"Politik", &status), 0);
    EXPECT_NE(Result(0, status).code, 0);
  }
  EXPECT_TRUE(has(nevo1, "Politik"));
  EXPECT_FALSE(has(nevo1, "Gekapert"));

  // Names a station cannot give, on creating and on renaming.
  const std::u16string tooLong(4001, u'x');
  // Each name fails for a reason of its own: empty, only blanks, one byte too long, a tab, a
  // control character, and a character that reverses the reading direction. Creating and renaming
  // must apply the same rules, so both are tried with every name.
  for (const std::u16string& bad : {std::u16string(), std::u16string(u"   "), tooLong, std::u16string(u"a\tb"),
                                    std::u16string(u"a\u0001b"), std::u16string(u"Links\u202Erechts")}) {
    WORD none = 0;
    ASSERT_EQ(nevo1.reche.r_CreateNevoAblage(nevo1.session, bad.c_str(), &none, &status), 0);
    EXPECT_EQ(Result(0, status).code, kLevelShowUser) << Utf8(bad.c_str());
    EXPECT_EQ(Result(0, status).text, "Der Name der Ablage ist ungültig.") << Utf8(bad.c_str());
    ASSERT_EQ(nevo1.reche.r_RenameNevoAblage(nevo1.session, u"Politik", bad.c_str(), &status), 0);
    EXPECT_EQ(Result(0, status).code, kLevelShowUser) << Utf8(bad.c_str());
  }
  EXPECT_TRUE(has(nevo1, "Politik"));

  // A name of 4,000 bytes is a name: "ä" counts two, so 2,000 of them too.
  const std::u16string longest(4000, u'x'), umlauts(2000, u'\u00e4');
  WORD kept = 0;
  ASSERT_EQ(nevo1.reche.r_CreateNevoAblage(nevo1.session, longest.c_str(), &kept, &status), 0);
  EXPECT_EQ(Result(0, status).code, 0) << Result(0, status).text;
  EXPECT_TRUE(has(nevo1, std::string(4000, 'x')));
  ASSERT_EQ(nevo1.reche.r_RenameNevoAblage(nevo1.session, u"Politik", umlauts.c_str(), &status), 0);
  EXPECT_EQ(Result(0, status).code, 0) << Result(0, status).text;
  // 1,999 umlauts of two bytes and three plain letters make 4,001 bytes but only 2,002 characters.
  // The refusal shows that the limit counts bytes of the stored text, not characters.
  const std::u16string oneOver = std::u16string(1999, u'\u00e4') + u"xyz";
  // The folder is now called by its long name, so that is the one to rename from. With the old
  // name the refusal would come from a folder not found, and the length would not be tested.
  ASSERT_EQ(nevo1.reche.r_RenameNevoAblage(nevo1.session, umlauts.c_str(), oneOver.c_str(), &status), 0);
  EXPECT_EQ(Result(0, status).code, kLevelShowUser) << "4,001 bytes";
  EXPECT_TRUE(has(nevo1, Utf8(umlauts.c_str())));
}

// The demo setup may be run again on a server that already has it. Running it twice before looking
// means that each exact list below also proves that nothing was added a second time.
TEST_F(MonitoringStationTest, TheDemonstrationHasASecondStationANightStationAndNamedFolders) {
  using zav::server::AddDemoStationExtras;
  AddDemoStationExtras(server.Core(), "demo");
  AddDemoStationExtras(server.Core(), "demo"); // a second run makes nothing twice
  const std::string customer = server.Core().Users()->users.Find("demo")->customer;
  std::map<std::string, std::string> stations;
  // Maps each station's code to its sign-in name for this customer only. NEVO2 is there from the
  // fixture, so the setup has to add its night station beside an existing one.
  for (const auto& station : Directory().Stations(customer)) stations[station.code] = station.user;
  EXPECT_EQ(stations["NEVO1"], "nevo1");
  EXPECT_EQ(stations["NEVO3"], "nevo3");
  EXPECT_TRUE(stations.count("NEVO2"));
  EXPECT_TRUE(Stations().IsMember("NEVO3", "demo"));
  EXPECT_EQ(Stations().Mode("NEVO3"), 'N');
  const std::vector<std::string> owned = Stations().OwnedStations("NEVO1");
  EXPECT_NE(std::find(owned.begin(), owned.end(), "NEVO3"), owned.end()) << "NEVO1 takes the night station's messages";
  std::vector<std::string> folders;
  // An empty kind marks a folder the station has named itself; the fixed storages such as the
  // inbox have a kind and are left out. The comparison also fixes the order of the two folders.
  for (const auto& folder : Stations().Folders("NEVO1"))
    if (folder.kind.empty()) folders.push_back(folder.name);
  EXPECT_EQ(folders, (std::vector<std::string>{"Politik", "Sport"}));
  // The demo user signs in as the night station.
  CTestClient demo(server), night(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  // The entry in the member list is not enough to show that the station can be used. This runs the
  // whole sign-in, which also opens the station's further connection when it succeeds.
  EXPECT_EQ(StationLogin(night, "nevo3", demo, "demo").code, 0);
}

} // namespace
