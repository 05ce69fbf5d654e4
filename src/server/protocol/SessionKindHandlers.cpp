// The research sessions beside the agency's: field-group searches over the
// messages' own fields (source and section) with the hit counts of their
// values, event-date searches over the event calendar, and the user's
// monitoring storages with their searches. Every search belongs to the
// session that created it: an id of another session is unknown here.
#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/EventCalendar.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"
#include "server/store/ValueListCatalogue.h"

#include <algorithm>
#include <string_view>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::uint16_t kRelevance = 2;
constexpr std::int64_t kKeptHits = 1000;      // numbers a search keeps; later ones are read again
constexpr std::int64_t kMaxHits = 100000;      // hits a search counts at most
constexpr std::size_t kMaxEvents = 10000;      // events an event search finds at most
constexpr std::int64_t kDaySeconds = 86400;

// The fields of the messages a field-group search restricts and counts: wire name, store column.
struct StoreField {
  const char* name;
  const char* column;
};
constexpr StoreField kStoreFields[] = {{"QUELLE", "source"}, {"RESSORT", "section"}};

const StoreField* FindStoreField(const std::string& name) {
  for (const StoreField& f : kStoreFields)
    if (name == f.name) return &f;
  return nullptr;
}

// The monitoring storages every user has, in the order the server lists them.
constexpr const char* kStorages[][2] = {{"Posteingang", "INBOX"}, {"Eingangsablage", "INBOXABLAGE"},
                                        {"Erledigt", "COMPLETE"}};

LONG CreateRechercheTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  call.Arg(OutArg(call, 0)).u16 = CreateResearchUnderCostCentre(call, core, session, 'T');
  return 0;
}

// Runs a store search and keeps it as the session's search `id` (the caller
// names the search; folder: the monitoring storage it stands for). False with
// the status set when it cannot.
bool RunAndKeep(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t id, const StoreQuery& query,
                const std::string& folder, SearchSummary& summary) {
  try {
    summary = core.Store().Summarize(query, kKeptHits, kMaxHits, SearchBudgetDeadline(core));
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return false;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden.");
    return false;
  }
  auto pin = core.Sessions().Pin(summary.first.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return false;
  }
  std::lock_guard lock(session.mutex);
  SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return false;
  state->query = query;
  state->count = summary.count;
  state->grown = 0;
  state->places.clear();
  state->lastPage.reset();
  state->period = summary.period;
  state->first = summary.first;
  state->pin = std::move(*pin);
  state->byRelevance = query.byRelevance;
  state->againstHitOrder = SearchState::ReadsAgainstHitOrder(query);
  state->events = false;
  state->folder = folder;
  return true;
}

void PutPeriod(CProcedureCall& call, std::size_t out, std::int64_t count, const TimePeriod& period) {
  if (count <= 0) return;
  CWireBuilder b(call.Pool());
  auto* range = b.New<wire::_CSuchzeit>();
  SearchPeriodToWire(b, period, range);
  call.SetOut(OutArg(call, out), range);
}

// --- field groups -------------------------------------------------------------------
constexpr std::size_t kMaxExpertValues = 64;   // conditions one field-group search takes
constexpr std::size_t kMaxExpertValueBytes = 1000;

LONG GetFieldGroupNames(CProcedureCall& call, CServerCore&, Session&) {
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).TextList({kStoreFieldGroup, kFormFieldGroup}));
  return 0;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find(separator, start)) != std::string::npos; start = bar + 1)
    pieces.push_back(text.substr(start, bar - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

// One condition of the message form into the search; the refusal's text when
// the field does not take it. Only the form's own fields and comparisons are
// taken, so a condition never reaches the term as text of its own.
std::optional<std::string> ApplyFormCondition(const std::string& name, const std::string& op, const std::string& value,
                                              SearchTemplate& search, std::vector<std::string>& titleWords) {
  if (name == "QUELLE") {
    if (op != "=" && op != "CHOICE") return "Das Feld \"QUELLE\" kennt nur \"=\" und eine Auswahl.";
    for (const std::string& code : SplitAt(value, '|'))
      if (!code.empty()) search.sources.push_back(code);
    return std::nullopt;
  }
  if (name == "DATUM") {
    if (op != "RANGE") return "Das Feld \"DATUM\" kennt nur einen Zeitraum.";
    const std::vector<std::string> bounds = SplitAt(value, '|');
    if (bounds.size() > 2) return "Ein Zeitraum hat höchstens zwei Grenzen.";
    auto day = [](const std::string& text) {
      return text.empty() || (text.size() == 8 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
                                return c >= '0' && c <= '9';
                              }));
    };
    const std::string from = bounds[0], to = bounds.size() > 1 ? bounds[1] : std::string();
    if (!day(from) || !day(to)) return "Ein Datum hat die Form JJJJMMTT.";
    if (!from.empty()) search.from = {'A', from, ""};
    if (!to.empty()) search.to = {'A', to, ""};
    return std::nullopt;
  }
  if (name == "TITEL") {
    if (op != "=") return "Das Feld \"TITEL\" kennt nur den Vergleich \"=\".";
    // Word by word: a quote or bracket of the value cannot change the term around it.
    std::string word;
    for (char c : value + ' ') {
      if (c == ' ' || c == '\t' || c == '"' || c == '(' || c == ')') {
        if (!word.empty()) titleWords.push_back("TITEL=" + word);
        word.clear();
      } else {
        word += c;
      }
    }
    return std::nullopt;
  }
  return "Das Feld " + LogQuoted(name) + " gibt es in der Feldgruppe nicht.";
}

LONG DoRechercheFieldGroups(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t id = call.In(1).u16;
  const std::string group = call.In(2).text ? Utf8(call.In(2).text) : std::string();
  {
    std::lock_guard lock(session.mutex);
    if (!FindSessionSearch(call, session, id)) return 0;
  }
  // An empty name means the messages' own fields.
  const bool form = group == kFormFieldGroup;
  if (!group.empty() && group != kStoreFieldGroup && !form) {
    SetStatus(call, kLevelShowUser, "Die Feldgruppe " + LogQuoted(group) + " gibt es nicht.");
    return 0;
  }
  SearchTemplate search;
  search.expression = call.In(3).text ? Utf8(call.In(3).text) : std::string();
  search.byRelevance = call.In(5).u16 == kRelevance;
  std::vector<std::string> titleWords;
  std::size_t conditions = 0;
  for (const auto* v = call.InRecord<wire::_CExpertValues>(4); v; v = v->pNext) {
    const std::string name = v->Text1 ? Utf8(v->Text1) : std::string();
    const std::string op = v->Text2 ? Utf8(v->Text2) : std::string();
    const std::string value = v->Text3 ? Utf8(v->Text3) : std::string();
    if (++conditions > kMaxExpertValues || value.size() > kMaxExpertValueBytes) {
      SetStatus(call, kLevelShowUser, "Die Feldgruppensuche hat zu viele oder zu lange Bedingungen.");
      return 0;
    }
    if (form) {
      if (const auto refused = ApplyFormCondition(name, op, value, search, titleWords)) {
        SetStatus(call, kLevelShowUser, *refused);
        return 0;
      }
      continue;
    }
    const StoreField* field = FindStoreField(name);
    if (!field) {
      SetStatus(call, kLevelShowUser, "Das Feld " + LogQuoted(name) + " gibt es in der Feldgruppe nicht.");
      return 0;
    }
    if (!op.empty() && op != "=") {
      SetStatus(call, kLevelShowUser, "Das Feld " + LogQuoted(name) + " kennt nur den Vergleich \"=\".");
      return 0;
    }
    (std::string(field->column) == "source" ? search.sources : search.sections).push_back(value);
  }
  for (const std::string& word : titleWords)
    search.expression = search.expression.empty() ? word : "(" + search.expression + ") AND " + word;
  ScopeMailHits(search, core.Store(), session.user.name);
  const QueryResult translated = TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    return 0;
  }
  const StoreQuery query = std::get<StoreQuery>(translated);
  SearchSummary summary;
  if (!RunAndKeep(call, core, session, id, query, "", summary)) return 0;
  CWireBuilder b(call.Pool());
  wire::_CStruktFelderWerteAnzahl* fields = nullptr;
  wire::_CStruktFelderWerteAnzahl* fieldsTail = nullptr;
  try {
    for (const StoreField& f : kStoreFields) {
      // The form's choices are its fields' own lists: it reports no counts,
      // so its conditions reach the server as the rows wrote them.
      if (form) break;
      auto* field = b.New<wire::_CStruktFelderWerteAnzahl>();
      field->Text = b.Text(f.name);
      wire::_CDatenbankWerteAnzahl* tail = nullptr;
      for (const auto& [value, count] : core.Store().CountBy(query, f.column, SearchBudgetDeadline(core))) {
        auto* node = b.New<wire::_CDatenbankWerteAnzahl>();
        node->Text1 = b.Text(value);
        node->Text2 = b.Text("=");
        node->Text3 = b.Text(value);
        node->Anzahl = static_cast<DWORD>(std::min<std::int64_t>(count, 0xFFFFFFFF));
        CWireBuilder::Append(field->Counts, tail, node);
      }
      CWireBuilder::Append(fields, fieldsTail, field);
    }
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return 0;
  }
  call.SetOut(OutArg(call, 0), fields);
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(summary.count);
  PutPeriod(call, 2, summary.count, summary.period);
  return 0;
}

// --- event calendar -------------------------------------------------------------------
// Runs an event-calendar template and keeps it as the session's search `id`;
// its count and period, or nothing with the status set (errorPosOut: the out
// argument of the term's error position, if the procedure has one).
std::optional<std::pair<std::int64_t, TimePeriod>> RunEventSearch(CProcedureCall& call, CServerCore& core,
                                                                  Session& session, std::uint16_t id,
                                                                  const wire::_CSuchvorlageTermin* body,
                                                                  std::optional<std::size_t> errorPosOut) {
  {
    std::lock_guard lock(session.mutex);
    if (!FindSessionSearch(call, session, id)) return std::nullopt;
  }
  CEventCalendar* calendar = core.Events();
  if (!calendar) {
    SetStatus(call, kLevelShowUser, "Dieser Server führt keinen Terminkalender.");
    return std::nullopt;
  }
  SearchTemplate search;
  search.expression = body && body->Text1 ? Utf8(body->Text1) : std::string();
  if (body) {
    search.sources = TextListItems(body->TextList1);
    search.sections = TextListItems(body->TextList3);
    search.from = WireTimeOf(body->SearchTime.From);
    search.to = WireTimeOf(body->SearchTime.To);
  }
  const QueryResult translated = TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    if (errorPosOut) call.Arg(OutArg(call, *errorPosOut)).u16 = error->position;
    return std::nullopt;
  }
  const StoreQuery& query = std::get<StoreQuery>(translated);
  CalendarQuery events{query.match, query.from, query.to, {}, {}};
  if (body) {
    events.regions = TextListItems(body->TextList2);
    events.kinds = TextListItems(body->TextList5);
  }
  std::vector<std::int64_t> numbers;
  TimePeriod period;
  try {
    numbers = calendar->Search(events, kMaxEvents);
    if (!numbers.empty()) {
      const auto ends = calendar->Get({numbers.front(), numbers.back()});
      if (!ends.empty()) period = TimePeriod{ends.front().start, ends.back().start};
    }
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden.");
    return std::nullopt;
  }
  auto pin = core.Sessions().Pin(numbers.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return std::nullopt;
  }
  const auto count = static_cast<std::int64_t>(numbers.size());
  std::lock_guard lock(session.mutex);
  SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return std::nullopt;
  state->query = StoreQuery{};
  state->count = count;
  state->period = period;
  state->first = std::move(numbers);
  state->pin = std::move(*pin);
  state->events = true;
  state->againstHitOrder = false; // the calendar lists its events by their start
  state->folder.clear();
  return std::pair{count, period};
}

LONG DoRechercheTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto found = RunEventSearch(call, core, session, call.In(1).u16,
                                    call.InRecord<wire::_CSuchvorlageTermin>(5), std::size_t{3});
  if (!found) return 0;
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(found->first);
  PutPeriod(call, 1, found->first, found->second);
  return 0;
}

} // namespace

// A template the user stored, run by its name in an event-calendar session
// (the cross handler routes it here once the owner named in the call passed).
LONG DoEventExtSV(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t id = call.In(1).u16;
  const std::string name = call.In(2).text ? Utf8(call.In(2).text) : std::string();
  {
    std::lock_guard lock(session.mutex);
    if (!FindSessionSearch(call, session, id)) return 0;
  }
  CTemplateStore* store = core.Templates();
  const wire::_CSuchvorlageTermin* body = nullptr;
  bool stored = false;
  if (store)
    for (const StoredTemplate& t : store->List(session.user.name, 'T', false))
      if (t.name == name) {
        stored = true;
        body = RecordFromBlob<wire::_CSuchvorlageTermin>(t.body, call.Pool());
        break;
      }
  if (!stored || !body) {
    SetStatus(call, kLevelShowUser,
              "Die Suchvorlage " + LogQuoted(name) + (stored ? " ist beschädigt." : " ist nicht gespeichert."));
    return 0;
  }
  const auto found = RunEventSearch(call, core, session, id, body, std::nullopt);
  if (!found) return 0;
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(found->first);
  PutPeriod(call, 1, found->first, found->second);
  call.Arg(OutArg(call, 2)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return 0;
}

namespace {

// --- monitoring storages -----------------------------------------------------------------
// Without a monitoring store, what a user's storage holds: the inbox the
// messages of the days the user keeps, the others none (moving and sending
// need the store's storages).
std::optional<StoreQuery> StorageQuery(CServerCore& core, int days, const std::string& kind, StoreQuery query) {
  if (kind != "INBOX") return std::nullopt;
  const std::int64_t from = core.Now() - std::int64_t(days) * kDaySeconds;
  query.from = query.from ? std::max(*query.from, from) : from;
  // Kept to the messages there are now; later ones join it when the client polls.
  query.numberUpTo = core.Store().MaxNumber();
  return query;
}

// The storage kind of a session's search, or "" with the status set.
std::string StorageOf(CProcedureCall& call, Session& session, std::uint16_t id, int* days) {
  std::lock_guard lock(session.mutex);
  const SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return {};
  if (state->folder.empty()) {
    SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(id) + " ist keine Überwachungsablage.");
    return {};
  }
  *days = session.monitoringDays;
  return state->folder;
}

// Counts (and keeps as the search `id`) what a storage holds.
// Every message of the store the user may see: all but the others' mails.
StoreQuery EverythingSeen(CServerCore& core, const Session& session) {
  SearchTemplate all;
  ScopeMailHits(all, core.Store(), session.user.name);
  const QueryResult translated = TranslateSearch(all, core.Now()); // an empty template always reads
  return std::get<StoreQuery>(translated);
}

bool FillStorage(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t id, const std::string& kind,
                 int days, const StoreQuery& base, SearchSummary& summary) {
  const auto query = StorageQuery(core, days, kind, base);
  if (query) return RunAndKeep(call, core, session, id, *query, kind, summary);
  summary = SearchSummary{};
  std::lock_guard lock(session.mutex);
  SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return false;
  *state = SearchState{};
  state->folder = kind;
  return true;
}

LONG GetUserAblagen(CProcedureCall& call, CServerCore& core, Session& session) {
  // The storages the monitoring store keeps: those of the station that
  // admits the user, else the user's own.
  if (ListUserStationStorages(call, core, session)) return 0;
  CWireBuilder b(call.Pool());
  wire::_CNevoAblagenInfo* head = nullptr;
  wire::_CNevoAblagenInfo* tail = nullptr;
  int days = 7;
  for (const auto& [name, kind] : kStorages) {
    // A storage keeps its search for the session's life.
    std::uint16_t id = 0;
    {
      std::lock_guard lock(session.mutex);
      days = session.monitoringDays;
      const auto known = session.monitoringStorages.find(kind);
      if (known != session.monitoringStorages.end() && session.searches.count(known->second)) id = known->second;
    }
    if (id == 0) {
      if (CreateSessionSearch(call, core, session, &id) != 0 || id == 0) return 0;
      std::lock_guard lock(session.mutex);
      session.searches[id].folder = kind;
      session.monitoringStorages[kind] = id;
    }
    SearchSummary summary;
    if (!FillStorage(call, core, session, id, kind, days, EverythingSeen(core, session), summary)) return 0;
    auto* node = b.New<wire::_CNevoAblagenInfo>();
    node->Name = b.Text(name);
    node->AblageTyp = b.Text(kind);
    node->RechercheId = id;
    node->NrOfTreffer = static_cast<DWORD>(summary.count);
    node->FilterCount = 0;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  call.Arg(OutArg(call, 1)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return 0;
}

LONG InitUserAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t id = call.In(1).u16;
  if (IsStationStorage(session, id)) return InitStationStorage(call, core, session, id);
  int days = 7;
  const std::string kind = StorageOf(call, session, id, &days);
  if (kind.empty()) return 0;
  SearchSummary summary;
  if (!FillStorage(call, core, session, id, kind, days, EverythingSeen(core, session), summary)) return 0;
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(summary.count);
  return 0;
}

} // namespace

LONG DoUserStorageSearch(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t storage = call.In(1).u16;
  int days = 7;
  const std::string kind = StorageOf(call, session, storage, &days);
  if (kind.empty()) return 0;
  SearchTemplate search;
  search.expression = call.In(3).text ? Utf8(call.In(3).text) : std::string();
  search.byRelevance = call.In(5).u16 == kRelevance;
  ScopeMailHits(search, core.Store(), session.user.name);
  const QueryResult translated = TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    call.Arg(OutArg(call, 3)).u16 = error->position;
    return 0;
  }
  // The search's hits become a search of their own within the storage.
  std::uint16_t id = 0;
  if (CreateSessionSearch(call, core, session, &id) != 0 || id == 0) return 0;
  SearchSummary summary;
  if (!FillStorage(call, core, session, id, kind, days, std::get<StoreQuery>(translated), summary)) return 0;
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(summary.count);
  PutPeriod(call, 2, summary.count, summary.period);
  call.Arg(OutArg(call, 4)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return 0;
}

wire::_CTrefferListe* EventHitList(CProcedureCall& call, CServerCore& core, const std::vector<std::int64_t>& numbers,
                                   bool preview) {
  CEventCalendar* calendar = core.Events();
  if (!calendar || numbers.empty()) return nullptr;
  CWireBuilder b(call.Pool());
  wire::_CTrefferListe* head = nullptr;
  wire::_CTrefferListe* tail = nullptr;
  for (const CalendarEvent& e : calendar->Get(numbers)) {
    auto* node = b.New<wire::_CTrefferListe>();
    node->Title = b.Text(e.title);
    if (preview) node->Preview2 = b.Text(e.body);
    wire::_CTextList* fields = nullptr;
    wire::_CTextList* fieldsTail = nullptr;
    for (const std::string& field :
         {"QUELLE=" + e.source, "RESSORT=" + e.section, "MELDUNGSKEY=" + std::to_string(e.number),
          "MELDUNGSNR=" + std::to_string(e.number), "DATUM=" + UtcText(e.start, e.allDay ? "%Y%m%d" : "%Y%m%d%H%M%S"), "ORT=" + e.place,
          "REGION=" + e.region, "ART=" + e.kind}) {
      auto* text = b.New<wire::_CTextList>();
      text->Text = b.Text(field);
      CWireBuilder::Append(fields, fieldsTail, text);
    }
    node->Attributes = fields;
    node->HitType = 'T';
    CWireBuilder::Append(head, tail, node);
  }
  return head;
}

void AddRecheSessionKindHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_CreateRechercheTermin, CreateRechercheTermin},
      {ProcedureId::Reche_r_GetFieldGroupNames, GetFieldGroupNames},
      {ProcedureId::Reche_r_DoRechercheFieldGroups, DoRechercheFieldGroups},
      {ProcedureId::Reche_r_DoRechercheTermin, DoRechercheTermin},
      {ProcedureId::Reche_r_GetUserAblagen, GetUserAblagen},
      {ProcedureId::Reche_r_InitUserAblage, InitUserAblage},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
