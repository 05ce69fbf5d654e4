/*
 * Routes newly arrived messages into the storages of monitoring stations and keeps the session
 * searches that mirror those storages in step with them. RouteArrivals turns a range of message
 * numbers into storage items; StorageSearch and AppendStationArrivals then copy a storage's
 * numbers into SearchState::first, and a position in that list is the hit index that NumbersAt
 * later translates back. The session's searches are touched under session.mutex, while routing and
 * reading a storage's items happen before that lock is taken, so a search is looked up again
 * afterwards. The demo functions at the end seed a station, colleagues and an editorial system,
 * testing for existing data first.
 */
#include "server/monitoring/StationService.h"
#include "server/auth/UserDirectory.h"

#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/query/SearchState.h"
#include "server/store/UserDataStore.h"
#include "server/store/ValueListCatalogue.h"

#include <algorithm>
#include <map>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;

// The refusal travels in the call's status and not in a return code, so a caller that gets null
// has nothing left to report and simply returns.
CMonitoringStore* MonitoringFor(CProcedureCall& call, CServerCore& core) {
  CMonitoringStore* store = core.Monitoring();
  if (!store) SetStatus(call, kLevelShowUser, "Dieser Server betreibt keine Überwachungsstationen.");
  return store;
}

std::string TextArgument(const CProcedureCall& call, std::size_t index) {
  const char16_t* text = call.In(index).text;
  return text ? Utf8(text) : std::string();
}

std::vector<std::int64_t> IndexArgument(CProcedureCall& call, std::size_t index) {
  std::vector<std::int64_t> indexes;
  // The value is narrowed to a signed 32-bit number, so 0xFFFFFFFF on the wire becomes -1.
  // NumbersAt then refuses it as below zero instead of taking it for a huge index.
  for (const auto* e = call.InRecord<wire::_CLongList>(index); e; e = e->pNext)
    indexes.push_back(static_cast<std::int32_t>(e->Value));
  return indexes;
}

bool CustomerStation(CServerCore& core, const Session& session, const std::string& code) {
  // Without a user directory no code can be confirmed, and the answer is false rather than an
  // error. The call's status is not involved, so a caller has to report the refusal itself.
  if (CUserDataStore* directory = core.UserData())
    for (const MonitoringStation& station : directory->Stations(session.user.customer))
      if (station.code == code) return true;
  return false;
}

CMonitoringStore* StationCall(CProcedureCall& call, CServerCore& core, const Session& session) {
  CMonitoringStore* store = MonitoringFor(call, core);
  // MonitoringFor has already set the status for this case; setting the one below as well would
  // give the client the wrong reason.
  if (!store) return nullptr;
  if (session.station.empty()) {
    SetStatus(call, kLevelShowUser, "Diese Funktion steht nur einer angemeldeten Überwachungsstation zur Verfügung.");
    return nullptr;
  }
  return store;
}

// --- routing ---------------------------------------------------------------------------------

namespace {

// The arrived messages (numbers above `after`, up to `upTo`) a term finds
// within sources (empty: all), oldest first; none when the term cannot be read.
std::vector<std::int64_t> Arrivals(CServerCore& core, const std::string& term, const std::vector<std::string>& sources,
                                   std::int64_t after, std::int64_t upTo) {
  SearchTemplate search;
  search.expression = term;
  search.sources = sources;
  ScopeMailHits(search, core.Store(), {}); // the station's routing serves many users: no one's mails
  const QueryResult translated = TranslateSearch(search, core.Now());
  // A term that cannot be translated yields no messages instead of an error, so one unreadable
  // profile or filter does not keep the station's others from being routed.
  if (!std::holds_alternative<StoreQuery>(translated)) return {};
  StoreQuery query = std::get<StoreQuery>(translated);
  // The lower bound is exclusive and the upper one inclusive: with after 100 and upTo 105 the
  // query covers 101 to 105. The next pass starts above 105, so neighbouring ranges neither
  // overlap nor leave a gap.
  query.numberAbove = after;
  query.numberUpTo = upTo;
  query.byNumber = true;
  query.limit = static_cast<std::int64_t>(CMonitoringStore::kMaxFolderItems);
  try {
    return core.Store().Search(query);
  } catch (const StoreError&) {
    return {};
  }
}

} // namespace

void RouteArrivals(CServerCore& core, CMonitoringStore& store, const std::string& station, const std::string& customer) {
  // The station's terminal and its users' sessions route the same arrivals:
  // one at a time, so that none is filed twice.
  const std::lock_guard routing(store.RoutingMutex());
  // Read once, under the routing lock, and used as the upper bound for each profile and filter of
  // this pass. A message stored while the pass runs lies above it and waits for the next one;
  // otherwise a filter could see messages the profiles were never asked about.
  const std::int64_t newest = core.Store().MaxNumber();
  const std::optional<std::int64_t> routed = store.RoutedUpTo(station);
  if (!routed) {
    store.SetRoutedUpTo(station, newest); // a station receives what arrives after it began
    return;
  }
  // Nothing has arrived since the last pass. Polls come through here regularly, and this spares
  // them the searches of the profiles and filters.
  if (newest <= *routed) return;
  // A set, because several profiles may find the same message: it is filed and logged once, and
  // the numbers come out ascending.
  std::set<std::int64_t> found;
  for (const MonitoringProfile& profile : store.Profiles(station))
    for (const std::int64_t number : Arrivals(core, profile.term, profile.sources, *routed, newest))
      found.insert(number);
  // The inbox starts as a copy, since excluding filters take messages out of it while found must
  // stay complete for the filters that follow.
  std::set<std::int64_t> inbox = found;
  const std::int64_t now = core.Now();
  // The log book begins with the message's arrival at the station, then
  // names the filters that took it.
  store.AddHistory(customer, std::vector<std::int64_t>(found.begin(), found.end()), {now, station, "", "ERZEUGT", ""});
  if (!found.empty())
    for (const AutomaticFilter& filter : store.Filters(station)) {
      if (!filter.active) continue;
      // A filter whose target storage does not exist is passed over as a whole, its exclusion
      // included, so the messages it would have moved stay in the inbox.
      const std::optional<StationFolder> dest = store.FolderNamed(station, filter.dest);
      if (!dest) continue;
      std::vector<std::int64_t> matched;
      // A filter only sorts what a profile has already found, which is why it searches without
      // sources and is then cut down to found. If the profiles found 101, 103 and 104 and the
      // filter's term finds 103 and 105, matched holds 103 alone.
      for (const std::int64_t number : Arrivals(core, filter.term, {}, *routed, newest))
        if (found.count(number)) matched.push_back(number);
      store.AddItems(dest->id, matched, now);
      store.AddHistory(customer, matched, {now, station, "", "GEFILTERT " + filter.dest, ""});
      // Only the inbox loses the message. The next filter is still tested against found, so two
      // excluding filters that both match 103 each file it in their own storage.
      if (filter.exclude)
        for (const std::int64_t number : matched) inbox.erase(number);
    }
  if (const auto folder = store.FixedFolder(station, "INBOX"))
    store.AddItems(folder->id, std::vector<std::int64_t>(inbox.begin(), inbox.end()), now);
  // The mark moves last. If an exception ends the pass earlier, the old mark stands and the next
  // pass covers the same range again.
  store.SetRoutedUpTo(station, newest);
}

// --- the storages' searches --------------------------------------------------------------------

bool FillStorageSearch(CServerCore& core, SearchState& state, std::int64_t folder,
                       const std::vector<std::int64_t>& numbers) {
  // The room for the hits is reserved before the search is touched, because a refusal has to leave
  // the old contents usable. When a filled search is filled again, its old pin is still held at
  // this moment.
  auto pin = core.Sessions().Pin(numbers.size());
  if (!pin) return false;
  // This clears every field, including stationSearch and period, so a caller that needs those sets
  // them after the fill. It also means that numbers must not refer to state.first, which is
  // emptied here before it is copied from.
  state = SearchState{};
  state.first = numbers;
  state.count = static_cast<std::int64_t>(numbers.size());
  state.pin = std::move(*pin);
  state.stationFolder = folder;
  return true;
}

namespace {

// Keeps the order in which the store returns the items; that order becomes the order of the hit
// indexes.
std::vector<std::int64_t> NumbersOf(const std::vector<StationItem>& items) {
  std::vector<std::int64_t> numbers;
  numbers.reserve(items.size());
  for (const StationItem& item : items) numbers.push_back(item.number);
  return numbers;
}

} // namespace

// The store is dereferenced without a test: callers must have obtained it through MonitoringFor or
// StationCall first. Calling this again for the same storage reuses the search and refills it, so
// the client's id stays valid while its hit indexes may change.
std::uint16_t StorageSearch(CProcedureCall& call, CServerCore& core, Session& session, std::int64_t folder) {
  CMonitoringStore& store = *core.Monitoring();
  std::uint16_t id = 0;
  {
    std::lock_guard lock(session.mutex);
    // Searches within a storage carry the same folder but hold only a part of it. Taking one of
    // them here would overwrite its hits with the whole storage.
    for (const auto& [searchId, state] : session.searches)
      if (state.stationFolder == folder && !state.stationSearch) id = searchId;
  }
  // Id 0 stands for no search, both before the creation and as its failure.
  if (id == 0 && (id = CreateStorageSearch(session, folder)) == 0) {
    SetStatus(call, kLevelShowUser, "Die Ablagen der Station können nicht geöffnet werden.");
    return 0;
  }
  // Read before the lock, so the session is not blocked while the store works.
  const std::vector<std::int64_t> numbers = NumbersOf(store.Items(folder));
  std::lock_guard lock(session.mutex);
  // The search is looked up by id again because the mutex was free in between, and another call of
  // the session may have removed it.
  SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return 0;
  if (!FillStorageSearch(core, *state, folder, numbers)) {
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return 0;
  }
  return id;
}

std::optional<StorageView> StorageOfSearch(CProcedureCall& call, Session& session, std::uint16_t id) {
  std::lock_guard lock(session.mutex);
  const SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return std::nullopt;
  // Folder 0 marks an ordinary search. Refusing it here keeps the storage procedures from working
  // on hits that belong to no storage.
  if (state->stationFolder == 0) {
    SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(id) + " ist keine Ablage dieser Station.");
    return std::nullopt;
  }
  // The numbers are copied, so the caller can translate hit indexes without the lock, and a poll
  // that refills the search meanwhile does not shift them.
  return StorageView{state->stationFolder, state->stationSearch, state->first};
}

bool NumbersAt(CProcedureCall& call, const StorageView& view, const std::vector<std::int64_t>& indexes,
               std::vector<std::int64_t>& numbers) {
  // The set sorts the indexes and drops repeated ones: 4, 1, 4 on a view of 10, 20, 30, 40, 50
  // gives 20 and 50. An empty list succeeds and adds nothing.
  const std::set<std::int64_t> ordered(indexes.begin(), indexes.end());
  for (const std::int64_t index : ordered) {
    // The comparison is made with signed numbers, before the cast below, so that a negative index
    // is caught. Numbers of smaller indexes may already have been appended when this fails, so the
    // caller must discard the result.
    if (index < 0 || index >= static_cast<std::int64_t>(view.numbers.size())) {
      SetStatus(call, kLevelShowUser, "Der Treffer " + std::to_string(index) + " gehört nicht zu dieser Ablage.");
      return false;
    }
    numbers.push_back(view.numbers[static_cast<std::size_t>(index)]);
  }
  return true;
}

// --- the monitoring fields of hits --------------------------------------------------------------

void AppendStationFields(CServerCore& core, Session& session, std::uint16_t searchId,
                         const std::vector<std::int64_t>& leads, wire::_CTrefferListe* records, CMemPool& pool) {
  CMonitoringStore* store = core.Monitoring();
  if (!store || !records) return;
  std::int64_t folder = 0;
  {
    std::lock_guard lock(session.mutex);
    const auto it = session.searches.find(searchId);
    if (it == session.searches.end()) return;
    folder = it->second.stationFolder;
  }
  if (folder == 0) return;
  std::map<std::int64_t, std::string> origins;
  // What the storage remembers about each item, kept by message number as the fallback for
  // messages without a status of their own.
  for (const StationItem& item : store->Items(folder)) origins[item.number] = item.origin;
  const std::vector<MessageState> states = store->States(session.user.customer, leads);
  CWireBuilder b(pool);
  wire::_CTrefferListe* record = records;
  // Records, leads and states run in parallel: record i is described by states[i] and belongs to
  // leads[i]. The loop stops at the shorter of records and states.
  for (std::size_t i = 0; record && i < states.size(); ++i, record = record->pNext) {
    const MessageState& state = states[i];
    std::string current = state.status;
    // A status set on the message wins; only without one does the item's origin in this particular
    // storage count, so the same message can show different values in two storages.
    if (current.empty())
      if (const auto it = origins.find(leads[i]); it != origins.end()) current = it->second;
    // The note flag is written for every record, as 0 or 1, while the other fields appear only
    // when they have a value. A message of category 3 without note, status or origin gets
    // NEVO_HAS_NOTIZ=0 and NEVO_KATEGORIE=3.
    std::vector<std::string> fields = {"NEVO_HAS_NOTIZ=" + std::string(state.note.empty() ? "0" : "1")};
    if (!state.note.empty()) fields.push_back("NOTIZ=" + state.note);
    if (state.category != 0) fields.push_back("NEVO_KATEGORIE=" + std::to_string(state.category));
    if (!current.empty()) fields.push_back("NEVO_CURR_STAT=" + current);
    // The record may already carry attributes; the new ones are linked behind the last of them so
    // that none is lost.
    wire::_CTextList* tail = record->Attributes;
    while (tail && tail->pNext) tail = tail->pNext;
    for (const std::string& field : fields) {
      auto* text = b.New<wire::_CTextList>();
      text->Text = b.Text(field);
      if (tail) tail->pNext = text;
      else record->Attributes = text;
      tail = text;
    }
  }
}

// --- arrivals -------------------------------------------------------------------------------

void AppendStationArrivals(CServerCore& core, Session& session, CMemPool& pool,
                           wire::_CPollingRecherchenResult*& head, wire::_CPollingRecherchenResult*& tail) {
  CMonitoringStore* store = core.Monitoring();
  if (!store) return;
  // A copy of the ids and folders, because the routing below must not run under the session's
  // lock. Searches within a storage are left out: they keep the hits of the moment they were made.
  std::vector<std::pair<std::uint16_t, std::int64_t>> views;
  {
    std::lock_guard lock(session.mutex);
    for (const auto& [id, state] : session.searches)
      if (state.stationFolder != 0 && !state.stationSearch) views.emplace_back(id, state.stationFolder);
  }
  // A user's session holds the storages of the station that admits the user.
  std::set<std::string> stations;
  if (!session.station.empty()) stations.insert(session.station);
  std::set<std::int64_t> folders;
  // Several searches usually share one station; the two sets make sure that each folder is looked
  // up once and each station is routed once per poll.
  for (const auto& view : views) folders.insert(view.second);
  if (session.station.empty())
    for (const std::int64_t folder : folders)
      if (const std::optional<StationFolder> found = store->Folder(folder)) stations.insert(found->station);
  for (const std::string& station : stations) RouteArrivals(core, *store, station, session.user.customer);
  CWireBuilder b(pool);
  for (const auto& [id, folder] : views) {
    const std::vector<std::int64_t> now = NumbersOf(store->Items(folder));
    std::lock_guard lock(session.mutex);
    const auto it = session.searches.find(id);
    // While the lock was free the search may have been deleted, or its id may by now stand for
    // another storage. Either way there is nothing to report for this view.
    if (it == session.searches.end() || it->second.stationFolder != folder) continue;
    SearchState& state = it->second;
    const std::vector<std::int64_t>& held = state.first;
    // An unchanged storage is left alone, which also spares the search the reset that a refill
    // brings.
    if (now == held) continue;
    // Messages that joined at the end are announced; any other change (the
    // oldest dropped beyond the limit, a clean-up) is taken over quietly.
    const bool grown = now.size() > held.size() && std::equal(held.begin(), held.end(), now.begin());
    // Taken before state is replaced, because held refers to state.first and would afterwards show
    // the new length. With 5, 7 held and 5, 7, 9, 12 in the storage, the node carries 2 and 3, the
    // hit indexes of 9 and 12.
    const auto before = static_cast<DWORD>(held.size());
    SearchState fresh;
    // Without room for the hits the search keeps its old list. The difference is still there at
    // the next poll, which tries again and announces the messages then.
    if (!FillStorageSearch(core, fresh, folder, now)) continue;
    state = std::move(fresh);
    if (!grown) continue;
    auto* node = b.New<wire::_CPollingRecherchenResult>();
    node->RechercheId = id;
    node->Number1 = before;
    node->Number2 = static_cast<DWORD>(now.size() - 1);
    CWireBuilder::Append(head, tail, node);
  }
}

// --- the demo station ---------------------------------------------------------------------------

void AddDemoStation(CServerCore& core, const std::string& demoUser) {
  CMonitoringStore* store = core.Monitoring();
  CUserDataStore* directory = core.UserData();
  const auto users = core.Users();
  const auto demo = users->users.Find(demoUser);
  if (!store || !directory || !demo) return;
  const std::string code = "NEVO1";
  // An existing station of this code ends the function, so its profile, tasks and the rights below
  // are not written a second time over later changes.
  for (const MonitoringStation& station : directory->Stations(demo->customer))
    if (station.code == code) return;
  directory->PutStation({code, "Demo-Station", "nevo1", demo->customer, true, "DN"});
  store->AddMember(code, demoUser);
  MonitoringProfile profile;
  profile.station = code;
  profile.user = demoUser;
  profile.term = "Bahn";
  store->PutProfile(profile);
  const std::int64_t now = core.Now();
  for (int i = 1; i <= 2; ++i) {
    EditorialTask task;
    task.key = "DEMO-TASK-" + std::to_string(i);
    task.customer = demo->customer;
    task.station = code;
    // The second task is the one for information only; the first asks for work.
    task.info = i == 2;
    task.title = i == 1 ? "Bitte die Meldung zur Bahn prüfen" : "Zur Kenntnis: Redaktionskonferenz um 11 Uhr";
    task.text = i == 1 ? "Die Redaktion bittet um eine Prüfung der Meldung." : "Die Konferenz findet im Raum 3 statt.";
    task.created = now;
    store->PutTask(task);
  }
  // The demo user may run the station and keep profiles.
  CatalogueRights rights = core.Catalogue().Rights(demoUser);
  // Only missing keywords are added to the rights read above, and the whole record is written
  // back, so products granted earlier survive.
  for (const char* keyword : {"EMO_VIEW", "EMO_PROFIL"})
    if (std::find(rights.products.begin(), rights.products.end(), keyword) == rights.products.end())
      rights.products.push_back(keyword);
  core.Catalogue().SetRights(demoUser, rights);
  core.Log().Write("the demo user \"" + demoUser + "\" has the monitoring station " + code + " (station user nevo1)");
}

void AddDemoStationExtras(CServerCore& core, const std::string& demoUser) {
  CMonitoringStore* store = core.Monitoring();
  CUserDataStore* directory = core.UserData();
  const auto users = core.Users();
  const auto demo = users->users.Find(demoUser);
  if (!store || !directory || !demo) return;
  // Folders and stations are tested one by one, so a partly present demo is completed. NEVO1
  // itself is not looked up here; AddDemoStation is what creates it.
  for (const char* folder : {"Politik", "Sport"})
    if (!store->FolderNamed("NEVO1", folder)) store->CreateFolder("NEVO1", folder);
  struct Extra {
    const char* code;
    const char* description;
    const char* user;
    bool night;
  };
  for (const Extra& extra : {Extra{"NEVO2", "Sportredaktion", "nevo2", false}, Extra{"NEVO3", "Nachtdienst", "nevo3", true}}) {
    bool known = false;
    for (const MonitoringStation& station : directory->Stations(demo->customer)) known = known || station.code == extra.code;
    if (known) continue;
    directory->PutStation({extra.code, extra.description, extra.user, demo->customer, true, "DN"});
    store->AddMember(extra.code, demoUser);
    // Only NEVO3 starts in night mode, with NEVO1 as its deputy, so that the handover between
    // stations can be seen at once.
    if (extra.night) {
      store->SetMode(extra.code, 'N');
      store->SetDeputy(extra.code, "NEVO1");
    }
  }
  core.Log().Write("the demo user \"" + demoUser + "\" has the stations NEVO2 and NEVO3 (in night mode) and NEVO1's folders");
  StoreDemoStationButtons(core);
}

void AddDemoColleagues(CUserDirectory& users, const std::string& demoUser) {
  const auto demo = users.Find(demoUser);
  if (!demo) return;
  for (const DemoColleague& colleague : kDemoColleagues) {
    // An existing account is kept whole; writing it again would replace a password set since then
    // with the locked one.
    if (users.Find(colleague.name)) continue;
    // "locked" is no hash: every password is refused until one is set.
    users.Put(UserRecord{colleague.name, "locked", "", colleague.realName, demo->customer, demo->group});
  }
}

std::string DemoStationButtonsText() {
  // A button is "name|type|function|position|receiver", the receiver's nine
  // texts joined by "#" ("*" for an empty one: key, -, station, -, -,
  // address, alias, editorial folder, full name); a group's members each
  // end with "/" before its own line; buttons are joined by "¿".
  const std::string sep = "\xC2\xBF";
  // The two member lines and the Team line are joined without a separator, since together they are
  // one button. Splitting the text at the separator therefore gives four parts, which has to agree
  // with kDemoButtonCount.
  return "Sportredaktion|0|0|0|nevo2#*#NEVO2#*#*#*#*#*#Sportredaktion" + sep +
         "Petra Albers|1|0|1|palbers#*#*#*#*#*#*#*#Petra Albers" + sep +
         "redaktion@example.org|2|0|2|*#*#*#*#*#redaktion@example.org#*#*#*" + sep +
         "Jonas Brandt|1|0|0|jbrandt#*#*#*#*#*#*#*#Jonas Brandt/"
         "Miriam Celik|1|0|1|mcelik#*#*#*#*#*#*#*#Miriam Celik/"
         "Team|-1|0|3|*#*#*#*#*#*#Team#*#*";
}

void StoreDemoStationButtons(CServerCore& core) {
  const std::string stationUser = "nevo1";
  for (const DemoSourceGroup& group : kDemoSourceGroups) {
    const std::string prefix = "NEVO_GROUP" + std::to_string(group.number);
    // Either option is enough to leave the group alone, so a user's own colour is not combined
    // with the demo's sources. For group 1 the keys are NEVO_GROUP1_SOURCES and
    // NEVO_GROUP1_FORECOLOR.
    if (!core.Store().UserOptions(stationUser, "USERSETTINGS", prefix + "_SOURCES").empty() ||
        !core.Store().UserOptions(stationUser, "USERSETTINGS", prefix + "_FORECOLOR").empty())
      continue;
    core.Store().SetUserOptions(stationUser, "USERSETTINGS",
                                {{prefix + "_SOURCES", group.sources}, {prefix + "_FORECOLOR", group.colour}});
  }
  // This test comes after the groups, so missing groups are added even when the buttons exist.
  // Count and text are then stored in one call because they describe the same list.
  if (!core.Store().UserOptions(stationUser, "USERSETTINGS", "NevoButtonsConfig").empty()) return;
  core.Store().SetUserOptions(stationUser, "USERSETTINGS",
                              {{"NEVO_BTN_COUNT", kDemoButtonCount}, {"NevoButtonsConfig", DemoStationButtonsText()}});
  core.Log().Write("the demo station keeps four send buttons: NEVO2, a colleague, an address and a group");
}

void AddDemoEditorial(CServerCore& core, const std::string& demoUser) {
  CMonitoringStore* store = core.Monitoring();
  CUserDataStore* directory = core.UserData();
  const auto users = core.Users();
  const auto demo = users->users.Find(demoUser);
  // One editorial user of the customer is enough to skip everything here, folders and task
  // included.
  if (!store || !directory || !demo || !directory->EditorialUsers(demo->customer).empty()) return;
  const std::string& customer = demo->customer;
  directory->PutEditorialUser({"redakteur", "RR", "Rita", "Redakteur", "Politik", true, customer});
  directory->PutEditorialUser({"chef", "CC", "Carl", "Chef", "Chefredaktion", false, customer});
  // The second value of an entry is the key of its parent, empty at the top: Z3 lies under Z2,
  // which lies under Z1. Each entry is copied into the loop variable, since the list's own
  // elements are constant and the customer is still to be filled in.
  for (EditorialFolder folder : {EditorialFolder{"Z1", "", "Inland", false}, EditorialFolder{"Z2", "Z1", "Politik", false},
                                 EditorialFolder{"Z3", "Z2", "Bundestag", false}, EditorialFolder{"Z4", "Z1", "Wirtschaft", false},
                                 EditorialFolder{"Z5", "", "Archiv", true}, EditorialFolder{"Z6", "Z5", "2025", true}}) {
    folder.customer = customer;
    directory->PutEditorialFolder(folder);
  }
  EditorialTask task;
  task.key = "DEMO-TASK-3";
  task.customer = demo->customer;
  task.station = "NEVO1";
  // Must be the name of an editorial user stored above, as the task is assigned by name.
  task.user = "redakteur";
  task.title = "Bitte einen Kommentar zur Bahn schreiben";
  task.text = "Rita Redakteur übernimmt den Kommentar.";
  task.created = core.Now();
  store->PutTask(task);
  core.Log().Write("the editorial system has the users redakteur and chef and a folder tree with a read-only archive");
}

void GrantDemoInbox(CServerCore& core, const std::string& demoUser) {
  CatalogueRights rights = core.Catalogue().Rights(demoUser);
  // With the right already present, nothing is written or logged.
  if (std::find(rights.products.begin(), rights.products.end(), "EMO_ZAVINB") != rights.products.end()) return;
  rights.products.push_back("EMO_ZAVINB");
  core.Catalogue().SetRights(demoUser, rights);
  core.Log().Write("the demo user \"" + demoUser + "\" receives its station's folders (EMO_ZAVINB)");
}

} // namespace zav::server
