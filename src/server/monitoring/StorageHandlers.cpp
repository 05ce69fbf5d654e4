// A station's storages: listed with the session searches that stand for
// them (the arrived messages routed in first), counted again, created,
// deleted and renamed by name, searched within, their messages moved and
// copied between them, cleaned up after the configured days; and the
// station's day or night mode with the stations it handles then.
#include "server/monitoring/MonitoringHandlers.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/query/SearchState.h"

#include <algorithm>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// Turns the days a client sends into the seconds that core.Now() is reckoned in here.
constexpr std::int64_t kDaySeconds = 86400;

// A storage name the station may give: no control characters and none that
// turn the writing direction, within the length limit.
bool NameValid(CProcedureCall& call, const std::string& name) {
  // The limit counts bytes of UTF-8, so an umlaut uses up two. An empty name is refused too, which
  // covers names of blanks only, as Trimmed makes them empty.
  bool bad = name.empty() || name.size() > CMonitoringStore::kMaxFolderNameBytes;
  for (std::size_t i = 0; !bad && i < name.size(); ++i) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
    // the test below would refuse every umlaut as a control character.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) bad = true;
    // U+200E, U+200F, U+202A-U+202E, U+2066-U+2069 (E2 80 8E/8F/AA-AE, E2 81 A6-A9) and U+061C (D8 9C).
    if (c == 0xE2 && i + 2 < name.size()) {
      // Looks at whole three-byte sequences, because E2 also begins harmless characters: U+202E
      // arrives as E2 80 AE and is refused, the euro sign as E2 82 AC and passes.
      const auto b1 = static_cast<unsigned char>(name[i + 1]), b2 = static_cast<unsigned char>(name[i + 2]);
      if ((b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) ||
          (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9))
        bad = true;
    }
    if (c == 0xD8 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0x9C) bad = true;
  }
  if (bad) SetStatus(call, kLevelShowUser, "Der Name der Ablage ist ungültig.");
  return !bad;
}

std::string Trimmed(const char16_t* text) {
  std::string name = text ? Utf8(text) : std::string();
  // Only blanks and tabs at the ends are cut. Two blanks, "Sport" and a tab give first 2 and last
  // 6, hence the five bytes from position 2; a text without anything else gives an empty name.
  const auto first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

LONG GetNevoAblagen(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  // Routing comes before the listing, so that the searches filled below and the counts already
  // contain what has just arrived.
  RouteArrivals(core, *store, session.station, session.user.customer);
  const std::vector<AutomaticFilter> filters = store->Filters(session.station);
  CWireBuilder b(call.Pool());
  wire::_CNevoAblagenInfo *head = nullptr, *tail = nullptr;
  for (const StationFolder& folder : store->Folders(session.station)) {
    // Each storage gets its search opened or refilled here, so hit indexes from an earlier listing
    // no longer need to fit.
    const std::uint16_t id = StorageSearch(call, core, session, folder.id);
    // StorageSearch has set the status; the answer then carries no list at all rather than one
    // with storages missing.
    if (id == 0) return 0;
    auto* node = b.New<wire::_CNevoAblagenInfo>();
    node->Name = b.Text(folder.name);
    // A storage without a kind is one the station made itself and is reported as ABLAGE; a fixed
    // one reports its kind.
    node->AblageTyp = b.Text(folder.kind.empty() ? "ABLAGE" : folder.kind);
    node->RechercheId = id;
    node->NrOfTreffer = static_cast<DWORD>(store->CountItems(folder.id));
    // Filters name their target by its text, so they are counted by name. Inactive ones count as
    // well.
    node->FilterCount = static_cast<DWORD>(
        std::count_if(filters.begin(), filters.end(), [&](const AutomaticFilter& f) { return f.dest == folder.name; }));
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  call.Arg(OutArg(call, 1)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return 0;
}

LONG InitNevoAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  // Called for its check alone: a user's session is refused here, before the search id is looked
  // at.
  if (!StationCall(call, core, session)) return 0;
  return InitStationStorage(call, core, session, call.In(1).u16);
}

LONG CreateNevoAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const std::string name = Trimmed(call.In(1).text);
  // Checked before the store is asked, so a refused name leaves no storage behind.
  if (!NameValid(call, name)) return 0;
  const auto folder = store->CreateFolder(session.station, name);
  if (!folder) {
    SetStatus(call, kLevelShowUser, "Die Ablage " + LogQuoted(name) + " gibt es schon, oder es gibt zu viele Ablagen.");
    return 0;
  }
  // The new storage is opened at once and the client gets its search id. A 0 with the status set
  // means that the storage exists but could not be opened.
  call.Arg(OutArg(call, 0)).u16 = StorageSearch(call, core, session, *folder);
  return 0;
}

// The station's own storage of that name, or none with the status set.
std::optional<StationFolder> OwnStorage(CProcedureCall& call, CMonitoringStore& store, const Session& session,
                                        const std::string& name) {
  const auto folder = store.FolderNamed(session.station, name);
  // A non-empty kind marks a fixed storage, which may be neither deleted nor renamed. A missing
  // name gets the same answer, and only the session's own station is searched.
  if (!folder || !folder->kind.empty()) {
    SetStatus(call, kLevelShowUser, "Die Ablage " + LogQuoted(name) + " kann nicht geändert werden.");
    return std::nullopt;
  }
  return folder;
}

// The searches of the session that stand for the storage go with it.
void ForgetStorageSearches(Session& session, std::int64_t folder) {
  std::lock_guard lock(session.mutex);
  // Goes by folder and not by stationSearch, so searches within the storage vanish too. Left in
  // place, they would stand for a folder that no longer exists.
  std::erase_if(session.searches, [&](const auto& entry) { return entry.second.stationFolder == folder; });
}

LONG DeleteNevoAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const auto folder = OwnStorage(call, *store, session, Trimmed(call.In(1).text));
  if (!folder) return 0;
  // The store decides first: when it refuses, the session's searches remain and the client can go
  // on using the storage.
  if (!store->DeleteFolder(folder->id)) {
    SetStatus(call, kLevelShowUser,
              "Die Ablage " + LogQuoted(folder->name) + " kann nicht gelöscht werden: die Eingangsablage ist voll.");
    return 0;
  }
  ForgetStorageSearches(session, folder->id);
  return 0;
}

LONG RenameNevoAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  // The old name is looked up exactly as sent, while the new one is trimmed and checked. Searches
  // refer to the folder's id, so they stay valid across a rename.
  const auto folder = OwnStorage(call, *store, session, call.In(1).text ? Utf8(call.In(1).text) : std::string());
  const std::string name = Trimmed(call.In(2).text);
  // The order matters: if the storage was not found, NameValid is not run and cannot replace the
  // status already set.
  if (!folder || !NameValid(call, name)) return 0;
  if (!store->RenameFolder(folder->id, name))
    SetStatus(call, kLevelShowUser, "Die Ablage " + LogQuoted(name) + " gibt es schon.");
  return 0;
}

// Moving and copying: both storages the session's own views (a user's, those
// of the station that admits the user); the messages at the indexes of the
// source go into the target (and, moving, out of the source).
LONG Transfer(CProcedureCall& call, CServerCore& core, Session& session, bool move) {
  // MonitoringFor and not StationCall, because users without a station may move and copy too;
  // ReachesFolder below draws the limit for both kinds of session.
  CMonitoringStore* store = MonitoringFor(call, core);
  if (!store) return 0;
  const std::uint16_t sourceId = call.In(1).u16, targetId = call.In(3).u16;
  const auto source = StorageOfSearch(call, session, sourceId);
  if (!source) return 0;
  const auto target = StorageOfSearch(call, session, targetId);
  if (!target) return 0;
  // Both ends are checked before anything is written, so a refused target does not leave a
  // half-done transfer.
  if (!ReachesFolder(call, *store, session, source->folder) || !ReachesFolder(call, *store, session, target->folder))
    return 0;
  std::vector<std::int64_t> numbers;
  // The indexes refer to the list this session holds, not to what the store contains by now, so
  // they are resolved against the copied view. One bad index stops the whole transfer.
  if (!NumbersAt(call, *source, IndexArgument(call, 2), numbers)) return 0;
  // Moving within one storage must end here: the steps below would add the messages and then
  // remove them from the same folder.
  if (source->folder == target->folder) return 0;
  const std::int64_t now = core.Now();
  const std::optional<StationFolder> from = store->Folder(source->folder);
  // The entry names the owner of the source, which for a user's session is not found in
  // session.station; that one serves only when the folder is gone.
  const std::string station = from ? EntryStation(from->station) : session.station;
  store->AddItems(target->folder, numbers, now, move ? "VERSCHOBEN" : "KOPIE");
  for (const std::int64_t number : numbers)
    store->AddHistory(session.user.customer, number,
                      {now, station, session.user.name, move ? "VERSCHOBEN" : "KOPIE", ""});
  if (!move) return 0;
  // Removed only after the target was filled, so an exception in between leaves the messages in
  // both storages and not in neither.
  store->RemoveNumbers(source->folder, numbers);
  // The source's views lose the moved messages now, as the client's lists do;
  // the target's views grow at the next poll.
  const std::set<std::int64_t> gone(numbers.begin(), numbers.end());
  std::lock_guard lock(session.mutex);
  for (auto& [id, state] : session.searches) {
    if (state.stationFolder != source->folder) continue;
    // Applies to each view of the source, searches within it included. With 11, 12, 13, 14 held
    // and the indexes 1 and 3 moved, 11 and 13 remain and the count is 2. The next poll then finds
    // no difference to take over, provided nothing else has changed.
    std::erase_if(state.first, [&](std::int64_t n) { return gone.count(n) != 0; });
    state.count = static_cast<std::int64_t>(state.first.size());
  }
  return 0;
}

LONG NevoMoveTreffer(CProcedureCall& call, CServerCore& core, Session& session) {
  return Transfer(call, core, session, true);
}

LONG NevoCopyTreffer(CProcedureCall& call, CServerCore& core, Session& session) {
  return Transfer(call, core, session, false);
}

// A station's clean-up ends what its storages keep; a user's sets the days its inbox shows.
LONG NevoCleanup(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t days = call.In(1).u16;
  // A user's clean-up removes nothing from the store; it only leaves the number of days in the
  // session.
  if (session.station.empty()) {
    std::lock_guard lock(session.mutex);
    session.monitoringDays = days;
    return 0;
  }
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  // The product is formed in 64 bits, since the largest value, 65535 days, makes 5662224000
  // seconds. With 7 days the limit lies 604800 seconds back, with 0 it is the present moment.
  store->Cleanup(session.station, core.Now() - std::int64_t(days) * kDaySeconds);
  return 0;
}

// A search within a station's storage: its messages the term finds (of the
// category: 0 those without one, 1 to 8 those of it, -1 any), in the
// storage's order. A category alone, without a term, searches too.
LONG StationStorageSearch(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = MonitoringFor(call, core);
  if (!store) return 0;
  const auto view = StorageOfSearch(call, session, call.In(1).u16);
  if (!view || !ReachesFolder(call, *store, session, view->folder)) return 0;
  const std::int16_t category = call.In(2).i16;
  const bool anyCategory = category < 0;
  SearchTemplate search;
  search.expression = call.In(3).text ? Utf8(call.In(3).text) : std::string();
  // A blank term counts as absent only when a category is asked for. With any category allowed, it
  // goes to TranslateSearch like other terms, and the result of that decides.
  const bool termless = !anyCategory && search.expression.find_first_not_of(" \t") == std::string::npos;
  // Here one user is asking, so the hits are scoped to that user's name, whereas the routing
  // passes an empty one.
  ScopeMailHits(search, core.Store(), session.user.name);
  const QueryResult translated = termless ? QueryResult(StoreQuery{}) : TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    call.Arg(OutArg(call, 3)).u16 = error->position;
    return 0;
  }
  std::vector<std::int64_t> numbers;
  // An empty storage skips the search, since minmax_element would return the end of the list,
  // which must not be dereferenced. The client still gets a search, with no hits.
  if (!view->numbers.empty()) {
    StoreQuery query = std::get<StoreQuery>(translated);
    const auto [low, high] = std::minmax_element(view->numbers.begin(), view->numbers.end());
    // The bounds only narrow the search: a storage with 40, 12 and 27 is searched above 11 and up
    // to 40. Hits in between that are not in the storage fall out in the loop below.
    query.numberAbove = *low - 1;
    query.numberUpTo = *high;
    query.limit = -1;
    std::set<std::int64_t> found;
    if (termless) {
      // Without a term every message of the storage is a candidate, and the category alone
      // decides.
      found.insert(view->numbers.begin(), view->numbers.end());
    } else {
      try {
        const std::vector<std::int64_t> hits = core.Store().Search(query);
        found.insert(hits.begin(), hits.end());
      } catch (const StoreError&) {
        SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden.");
        return 0;
      }
    }
    // The states are fetched only when a category has to be compared. They run parallel to
    // view->numbers, so states[i] describes the message at index i.
    const std::vector<MessageState> states = anyCategory ? std::vector<MessageState>{}
                                                         : store->States(session.user.customer, view->numbers);
    for (std::size_t i = 0; i < view->numbers.size(); ++i)
      if (found.count(view->numbers[i]) && (anyCategory || states[i].category == category))
        numbers.push_back(view->numbers[i]);
  }
  std::uint16_t id = 0;
  // The session's search is made only after the term was evaluated, so a faulty term does not use
  // one up.
  if (CreateSessionSearch(call, core, session, &id) != 0 || id == 0) return 0;
  // Asked before the lock, to keep the store's work out of the time the session is blocked.
  const TimePeriod period = core.Store().Period(numbers);
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSessionSearch(call, session, id);
    if (!state) return 0;
    if (!FillStorageSearch(core, *state, view->folder, numbers)) {
      SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
      return 0;
    }
    // Set after the fill, which resets the whole state. The mark keeps polls and StorageSearch
    // from replacing these hits with the full storage.
    state->stationSearch = true;
    state->period = period;
  }
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(numbers.size());
  // Without hits there is no period to report, and the argument is left unset.
  if (!numbers.empty()) {
    CWireBuilder b(call.Pool());
    auto* range = b.New<wire::_CSuchzeit>();
    SearchPeriodToWire(b, period, range);
    call.SetOut(OutArg(call, 2), range);
  }
  call.Arg(OutArg(call, 4)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return 0;
}

LONG DoRechercheNevo(CProcedureCall& call, CServerCore& core, Session& session) {
  // A user may also search in a storage of the station that admits them. Such an id takes the
  // station's path; only the remaining ones of a user's session go to DoUserStorageSearch.
  return session.station.empty() && !IsStationStorage(session, call.In(1).u16)
             ? DoUserStorageSearch(call, core, session)
             : StationStorageSearch(call, core, session);
}

// An empty mode only asks; "D" and "N" set it. The answer names the stations
// handled now and the mode.
LONG SetNevoModus(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const std::string mode = call.In(1).text ? Utf8(call.In(1).text) : std::string();
  // The mode is stored before the answer is built, so the stations and the mode returned below
  // already reflect the change. Only the exact capital letters are accepted.
  if (mode == "D" || mode == "N") store->SetMode(session.station, mode[0]);
  else if (!mode.empty()) {
    SetStatus(call, kLevelShowUser, "Die Betriebsart " + LogQuoted(mode) + " gibt es nicht.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0), b.TextList(store->OwnedStations(session.station)));
  call.Arg(OutArg(call, 1)).text = b.Text(std::string(1, store->Mode(session.station)));
  return 0;
}

} // namespace

void AddRecheMonitoringStorageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_GetNevoAblagen, GetNevoAblagen},
      {ProcedureId::Reche_r_InitNevoAblage, InitNevoAblage},
      {ProcedureId::Reche_r_CreateNevoAblage, CreateNevoAblage},
      {ProcedureId::Reche_r_DeleteNevoAblage, DeleteNevoAblage},
      {ProcedureId::Reche_r_RenameNevoAblage, RenameNevoAblage},
      {ProcedureId::Reche_r_NevoMoveTreffer, NevoMoveTreffer},
      {ProcedureId::Reche_r_NevoCopyTreffer, NevoCopyTreffer},
      {ProcedureId::Reche_r_NevoCleanup, NevoCleanup},
      {ProcedureId::Reche_r_DoRechercheNevo, DoRechercheNevo},
      {ProcedureId::Reche_r_SetNevoModus, SetNevoModus},
  };
  // WithSession supplies the Session that each handler expects, so no handler looks it up itself.
  // A new storage procedure needs an entry in the table above to be reachable.
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
