#include "server/protocol/AttachmentFormats.h"
#include "server/protocol/HitPage.h"
#include "server/protocol/MessageTexts.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/monitoring/MonitoringHandlers.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/SuggestedQuery.h"
#include "server/store/EventCalendar.h"
#include "server/store/MessageBounds.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchPaging.h"
#include "server/query/SearchQuery.h"
#include "server/store/ReadMarks.h"
#include "server/store/UsageLog.h"
#include "server/store/UserDataStore.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::uint32_t kMaxHitsPerCall = 1000; // one r_GetTreffer block at most
constexpr int kMaxVariants = 3;
constexpr std::size_t kMaxImagesPerCall = 100; // attachment ids in one r_GetImage
constexpr std::int64_t kFirstBlock = kMaxHitsPerCall; // numbers a search keeps; later ones are read again

using Handler = SessionHandler;

// Every store read of a search or a hit page ends once it has spent the
// search budget's processor time on the thread that serves the call.
StoreDeadline SearchDeadline(CServerCore& core) {
  return CWorkDeadline::After(std::chrono::milliseconds(core.Settings().searchBudgetMilliseconds));
}

std::string OverBudgetText(CServerCore& core) {
  const int ms = core.Settings().searchBudgetMilliseconds;
  const std::string budget = ms % 1000 == 0 ? std::to_string(ms / 1000) + (ms == 1000 ? " Sekunde" : " Sekunden")
                                            : std::to_string(ms) + " Millisekunden";
  return "Die Recherche wurde nach " + budget +
         " abgebrochen, weil sie zu aufwendig ist. Bitte schränken Sie den Suchbegriff ein, zum Beispiel mit "
         "weniger Platzhaltern (*) oder einem Zeitraum.";
}

// The search a call names, or null with the status set.
SearchState* FindSearch(CProcedureCall& call, Session& session, std::uint16_t id) {
  const auto it = session.searches.find(id);
  if (it != session.searches.end()) return &it->second;
  SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(id) + " ist auf dem Server nicht bekannt.");
  return nullptr;
}

// The cost centre a search's usage is charged to ("" none, or no such search).
std::string SearchCostCentre(Session& session, std::uint16_t id) {
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(id);
  return it != session.searches.end() ? it->second.costCentre : std::string();
}

} // namespace

namespace {

// A station storage's standing search: made when the storages are listed,
// one for each, bounded by the station's storages and not by the session's
// searches (a station with many storages could list them no more).
bool StandsForStorage(const SearchState& state) { return state.stationFolder != 0 && !state.stationSearch; }

// A free search id of the session, its search made (the caller holds the session's lock).
SearchState& NewSearch(Session& session, std::uint16_t* id) {
  std::uint16_t next = session.nextSearchId;
  while (next == 0 || next == 0xFFFF || session.searches.count(next)) ++next;
  session.nextSearchId = static_cast<std::uint16_t>(next + 1);
  *id = next;
  return session.searches[next];
}

} // namespace

LONG CreateSearch(CProcedureCall& call, CServerCore& core, Session& session, bool alarm, std::uint16_t* id) {
  std::lock_guard lock(session.mutex);
  const auto open = std::count_if(session.searches.begin(), session.searches.end(),
                                  [](const auto& entry) { return !StandsForStorage(entry.second); });
  if (static_cast<std::size_t>(open) >= core.Sessions().Limits().maxSearchesPerSession) {
    SetStatus(call, kLevelStopOp, "Es sind zu viele Recherchen geöffnet. Bitte schließen Sie einige.");
    return 0;
  }
  NewSearch(session, id).alarm = alarm;
  return 0;
}

std::uint16_t CreateStorageSearch(Session& session, std::int64_t folder) {
  std::lock_guard lock(session.mutex);
  // The 16-bit ids run out long before: a session holds what its searches and storages need.
  if (session.searches.size() >= 0xF000) return 0;
  std::uint16_t id = 0;
  NewSearch(session, &id).stationFolder = folder;
  return id;
}

namespace {
// Where the address lives among the user's options on the server.
constexpr char kAccountSection[] = "ZAVSERVER_ACCOUNT";
} // namespace

std::string StoredEmail(CServerCore& core, const std::string& user) {
  const auto stored = core.Store().UserOptions(user, kAccountSection, "EMAIL");
  return stored.empty() || stored.front().second.empty() ? std::string(kNoEmail) : stored.front().second;
}

void StoreEmail(CServerCore& core, const std::string& user, const std::string& email) {
  if (email.empty() || email == kNoEmail) core.Store().DeleteUserOption(user, kAccountSection, "EMAIL");
  else core.Store().SetUserOptions(user, kAccountSection, {{"EMAIL", email}});
}

// The special-characters switch outlives the session as the address does:
// the next sign-in reads it back. Off is the default and is not kept.
std::int16_t StoredSpecialChars(CServerCore& core, const std::string& user) {
  const auto stored = core.Store().UserOptions(user, kAccountSection, "SPECIALCHARS");
  return !stored.empty() && stored.front().second == "1" ? 1 : 0;
}

void StoreSpecialChars(CServerCore& core, const std::string& user, bool on) {
  if (on) core.Store().SetUserOptions(user, kAccountSection, {{"SPECIALCHARS", "1"}});
  else core.Store().DeleteUserOption(user, kAccountSection, "SPECIALCHARS");
}

namespace {

// --- session and account ----------------------------------------------------------
LONG DoLogoutRe(CProcedureCall& call, CServerCore& core, Session& session) {
  const bool ended = core.Sessions().End(session.id);
  // The usage report's connect time: from sign-in to this sign-out, on today's row.
  if (CUsageLog* usage = core.Usage(); usage && ended && session.station.empty())
    usage->RecordConnect(session.user.name, UtcText(core.Now(), "%Y%m%d"), core.Now() - session.signedInAt);
  LogFor(core, call, "r_DoLogoutRe: " + LogQuoted(session.user.name) + " logged out");
  return 0;
}

LONG GetUserInfo(CProcedureCall& call, CServerCore& core, Session& session) {
  CWireBuilder b(call.Pool());
  std::lock_guard lock(session.mutex);
  // The products the user's permissions in the catalogue name.
  call.SetOut(OutArg(call, 0), b.TextList(core.Catalogue().Rights(session.user.name).products));
  auto* info = b.New<wire::_CUserInfo>();
  info->Text1 = b.Text(StoredEmail(core, session.user.name));
  info->Text2 = b.Text(session.user.realName);
  info->Text3 = b.Text(session.user.customer);
  // The switch travels in the second number, as the client sends it.
  info->Number1 = -1;
  info->Number2 = StoredSpecialChars(core, session.user.name);
  call.SetOut(OutArg(call, 1), info);
  if (CUserDataStore* data = core.UserData()) call.SetOut(OutArg(call, 2), b.TextList(data->CostCentres(session.user.name)));
  call.SetOut(OutArg(call, 3), b.ParamList({{"GET_TREFFER_ANZAHL", "35"}}));
  return 0;
}

LONG SendUserInfo(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* info = call.InRecord<wire::_CUserInfo>(1);
  // The address outlives the session: the next sign-in finds it.
  StoreEmail(core, session.user.name, info && info->Text1 ? Utf8(info->Text1) : std::string());
  StoreSpecialChars(core, session.user.name, info && info->Number2 != 0);
  return 0;
}

// An order for the full format of an attachment goes to the agency's service
// desk; a text of unbounded size is cut and a user's orders of a day are
// bounded, so no one can fill the server. The log names the order, not its
// text (it holds the sender's address).
LONG SendBestellung(CProcedureCall& call, CServerCore& core, Session& session) {
  constexpr std::size_t kMaxLines = 64, kMaxLine = 1024;
  CServerCore::Order order;
  order.user = session.user.name;
  order.time = UtcText(core.Now(), "%Y%m%d%H%M%S");
  for (const std::string& line : TextListItems(call.InRecord<wire::_CTextList>(1))) {
    if (order.lines.size() == kMaxLines) break;
    order.lines.emplace_back(LeadingUtf8(line, kMaxLine));
  }
  const std::string what = "order of " + LogQuoted(order.user) + " at " + order.time + ": " +
                           std::to_string(order.lines.size()) + " lines";
  bool received = false;
  try {
    received = core.ReceiveOrder(order);
  } catch (const StoreError&) {
    core.Log().Write(what + " not kept, the store cannot be written");
    SetStatus(call, kLevelShowUser, "Die Bestellung konnte nicht gespeichert werden. Bitte versuchen Sie es später "
                                    "noch einmal.");
    return 0;
  }
  if (!received) {
    core.Log().Write(what + " refused, the day's share is spent");
    SetStatus(call, kLevelShowUser, "Heute sind bereits " + std::to_string(CServerCore::kMaxOrdersPerDay) +
                                        " Bestellungen eingegangen. Bitte versuchen Sie es morgen wieder.");
    return 0;
  }
  core.Log().Write(what);
  return 0;
}

LONG GetGlobalSetting(CProcedureCall& call, CServerCore& core, Session&) {
  std::vector<std::string> values;
  for (const std::string& name : TextListItems(call.InRecord<wire::_CTextList>(1))) {
    if (name == "POLLINGINTERVAL") values.push_back(std::to_string(core.Settings().pollingIntervalSeconds));
    else if (name == "GET_TREFFER_ANZAHL") values.push_back("35");
    else if (name == "PEX_EINSENDEN_URL") values.push_back(core.Settings().pexUrl);
    else if (name == "MAX_AUTO_CLUSTER_TREFFER_ANZAHL" && core.Settings().maxAutoClusterHits > 0)
      values.push_back(std::to_string(core.Settings().maxAutoClusterHits));
    else if (name == "NEVO_STATUS_POLLING_INTERVALL" && core.Settings().userStatusPollingSeconds > 0)
      values.push_back(std::to_string(core.Settings().userStatusPollingSeconds));
    else values.push_back("");
  }
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).TextList(values));
  return 0;
}

LONG GetServerConfigInfo(CProcedureCall& call, CServerCore& core, Session&) {
  call.Arg(OutArg(call, 0)).text = CWireBuilder(call.Pool()).Text(
      "zavserver; interface 6.8.2; messages " + std::to_string(core.Store().Count()));
  return 0;
}

// --- searching --------------------------------------------------------------------
LONG CreateRechercheAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  call.Arg(OutArg(call, 0)).u16 = CreateResearchUnderCostCentre(call, core, session, 'A');
  return 0;
}

} // namespace

void PeriodToWire(CWireBuilder& b, const TimePeriod& period, wire::_CSuchzeit* range) {
  range->From.Kind = 'A';
  range->From.Date = b.Text(UtcText(period.oldest, "%Y%m%d"));
  range->From.Time = b.Text(UtcText(period.oldest, "%H%M%S"));
  range->To.Kind = 'A';
  range->To.Date = b.Text(UtcText(period.newest, "%Y%m%d"));
  range->To.Time = b.Text(UtcText(period.newest, "%H%M%S"));
}

namespace {

LONG DoRechercheAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageAgentur>(5);
  SearchTemplate search;
  search.expression = Utf8(body->Text1);
  search.sources = TextListItems(body->TextList1);
  search.sections = TextListItems(body->TextList2);
  search.from = WireTimeOf(body->SearchTime.From);
  search.to = WireTimeOf(body->SearchTime.To);
  search.byRelevance = call.In(6).u16 == kSortRelevance;
  return RunStoreSearch(call, core, session, call.In(1).u16, search, {0, 1, 3, 4, 2});
}

// The attachment records of a message's pictures.
wire::_CAnhangInfo* Attachments(CWireBuilder& b, const NewsDocument& d) {
  wire::_CAnhangInfo* head = nullptr;
  wire::_CAnhangInfo* tail = nullptr;
  for (std::size_t i = 0; i < d.pictures.size(); ++i)
    CWireBuilder::Append(head, tail,
                         AttachmentRecord(b, d.number, static_cast<std::int64_t>(i), d.pictures[i].mimeType,
                                          d.pictures[i].caption, static_cast<std::int64_t>(d.pictures[i].bytes.size()),
                                          IsAddressKind(d.pictures[i].mimeType)
                                              ? std::string_view(reinterpret_cast<const char*>(d.pictures[i].bytes.data()),
                                                                 d.pictures[i].bytes.size())
                                              : std::string_view()));
  return head;
}

LONG GetTreffer(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t searchId = call.In(1).u16;
  const DWORD first = call.In(2).u32;
  const DWORD last = call.In(3).u32;
  const bool preview = call.In(4).flag != 0;
  const PageWants wants{preview, call.In(5).flag != 0};
  if (last < first) {
    SetStatus(call, kLevelShowUser, "Der letzte Trefferindex liegt vor dem ersten.");
    return 0;
  }
  PagePlan plan;
  bool relevance = false;
  bool events = false;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSearch(call, session, searchId);
    if (!state) return 0;
    plan = PlanPage(*state, first, std::min<std::int64_t>(std::int64_t(last) + 1, std::int64_t(first) + kMaxHitsPerCall));
    relevance = state->byRelevance;
    events = state->events;
  }
  // An event search keeps every number it found.
  if (events) {
    call.SetOut(OutArg(call, 0), EventHitList(call, core, plan.kept.value_or(std::vector<std::int64_t>{}), preview));
    return 0;
  }
  // The records are built in the call's pool as the store reads the rows.
  CWireBuilder b(call.Pool());
  // A list by relevance counts its hits up to the best: the page's first hit
  // has the highest place of the result's order.
  CHitPageBuilder page(b, wants, relevance, plan.base - 1 - plan.from, -1);
  std::vector<std::int64_t> numbers;
  try {
    const StoreDeadline deadline = SearchDeadline(core);
    numbers = ReadPage(core.Store(), plan, deadline);
    core.Store().ReadStories(numbers, kMaxVariants, StoryColumns{wants.preview, wants.surroundings}, page, deadline);
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, OverBudgetText(core));
    return 0;
  }
  // The page's end is where the next page of a walk through the list begins.
  if (const auto end = PageEnd(plan, static_cast<std::int64_t>(page.Count()), page.First(), page.Last())) {
    std::lock_guard lock(session.mutex);
    if (const auto it = session.searches.find(searchId); it != session.searches.end()) KeepPlace(it->second, *end);
  }
  // The user's read marks of the page's messages; a store that cannot tell
  // sends the page as unread.
  if (CReadMarks* marks = core.ReadMarks()) {
    try {
      page.MarkRead(marks->ReadAmong(session.user.name, page.Numbers()));
    } catch (const StoreError&) {
      LogFor(core, call, "r_GetTreffer: the read marks were not read, the page goes out as unread");
    }
  }
  // A station's storage shows each message's note, category and status too.
  AppendStationFields(core, session, searchId, page.Leads(), page.Hits(), call.Pool());
  call.SetOut(OutArg(call, 0), page.Hits());
  return 0;
}

namespace {

// An event date read as a message: its title, its text, and its place, region
// and kind as the hit list shows them; null with the status set when it is gone.
std::optional<NewsDocument> EventAsMessage(CProcedureCall& call, CServerCore& core, std::int64_t number) {
  CEventCalendar* calendar = core.Events();
  std::vector<CalendarEvent> found;
  if (calendar) found = calendar->Get({number});
  if (found.empty()) {
    SetStatus(call, kLevelShowUser, "Der Termin ist nicht mehr vorhanden.");
    return std::nullopt;
  }
  const CalendarEvent& e = found.front();
  NewsDocument d;
  d.number = e.number;
  d.timestamp = e.start;
  d.source = e.source;
  d.section = e.section;
  d.language = "de";
  d.title = e.title;
  d.text = e.body;
  d.kind = 'T';
  d.attributes = {"ORT=" + e.place, "REGION=" + e.region, "ART=" + e.kind};
  return d;
}

} // namespace

// The message behind a hit index of a search; null with the status set.
std::optional<NewsDocument> MessageAt(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t searchId,
                                      DWORD index, bool withPictures) {
  PagePlan plan;
  bool events = false;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSearch(call, session, searchId);
    if (!state) return std::nullopt;
    if (std::int64_t(index) >= state->count) {
      SetStatus(call, kLevelShowUser, "Der Treffer " + std::to_string(index) + " gehört nicht zu dieser Recherche.");
      return std::nullopt;
    }
    plan = PlanPage(*state, index, std::int64_t(index) + 1);
    events = state->events;
  }
  // An event search keeps the numbers of its dates, which are not the message store's.
  if (events) {
    if (!plan.kept || plan.kept->empty()) {
      SetStatus(call, kLevelShowUser, "Der Termin ist nicht mehr vorhanden.");
      return std::nullopt;
    }
    return EventAsMessage(call, core, plan.kept->front());
  }
  const std::vector<std::int64_t> kept = ReadPage(core.Store(), plan, SearchDeadline(core));
  if (kept.empty()) {
    SetStatus(call, kLevelShowUser, "Die Meldung ist nicht mehr vorhanden.");
    return std::nullopt;
  }
  const std::int64_t number = kept.front();
  auto d = core.Store().Get(number, withPictures);
  if (!d) SetStatus(call, kLevelShowUser, "Die Meldung ist nicht mehr vorhanden.");
  return d;
}

LONG GetMeldung(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto d = MessageAt(call, core, session, call.In(1).u16, call.In(2).u32, false);
  if (!d) return 0;
  std::string term; // the search's words, marked as search hits in a demo story's text
  std::string costCentre;
  bool calendar = false;
  {
    std::lock_guard lock(session.mutex);
    if (SearchState* state = FindSearch(call, session, call.In(1).u16)) {
      term = state->query.match;
      costCentre = state->costCentre;
      calendar = state->events;
    }
  }
  CWireBuilder b(call.Pool());
  call.Arg(OutArg(call, 0)).text = b.Text(MessageText(*d, Utf8(call.In(5).text), term));
  call.Arg(OutArg(call, 1)).text = b.Text(MessageMetaText(*d));
  // A calendar event's number is the calendar's, not a message's: it has no read mark.
  if (CReadMarks* marks = calendar ? nullptr : core.ReadMarks()) {
    try {
      marks->MarkRead(session.user.name, d->number);
    } catch (const StoreError&) {
      LogFor(core, call, "r_GetMeldung: the read mark of " + std::to_string(d->number) + " was not kept");
    }
  }
  RecordUsage(core, session, costCentre, d->source, Utf8(call.In(3).text), d->text);
  return 0;
}

// The attachment id names the hit by its index, the attachment by its place
// and the form by its format word ("<message number>:<picture>" in the first
// text picks a picture the way a picture search names it, in its whole form).
// A request whose charge flag is set is written into the user's usage log.
LONG GetImage(CProcedureCall& call, CServerCore& core, Session& session) {
  CWireBuilder b(call.Pool());
  wire::_CImageDataList* head = nullptr;
  wire::_CImageDataList* tail = nullptr;
  const bool charged = call.In(5).u16 != 0;
  const std::string costCentre = charged ? SearchCostCentre(session, call.In(1).u16) : std::string();
  std::size_t count = 0;
  for (const auto* id = call.InRecord<wire::_CAttachmentIdList>(3); id; id = id->pNext) {
    if (++count > kMaxImagesPerCall) {
      SetStatus(call, kLevelShowUser, "Zu viele Anhänge in einer Anfrage.");
      return 0;
    }
    const auto d = MessageAt(call, core, session, call.In(1).u16, id->Number, true);
    if (!d) return 0;
    const std::string text = Utf8(id->Text1);
    std::string format = Utf8(id->Text3);
    std::size_t seq = id->SmallNumber;
    bool named = true;
    if (!text.empty()) {
      const std::size_t colon = text.find(':');
      const std::string picture = colon == std::string::npos ? "0" : text.substr(colon + 1);
      named = !picture.empty() && picture.size() <= 4 && picture.find_first_not_of("0123456789") == std::string::npos &&
              (colon == std::string::npos || text.substr(0, colon) == std::to_string(d->number));
      if (named) seq = std::stoul(picture);
      if (format.empty()) format = "VOLLB";
    }
    const std::optional<ServedForm> form =
        named && seq < d->pictures.size() ? ServeForm(d->pictures[seq], format) : std::nullopt;
    if (!form) {
      SetStatus(call, kLevelShowUser, "Zu diesem Treffer gibt es dieses Bild nicht.");
      return 0;
    }
    auto* node = b.New<wire::_CImageDataList>();
    node->Data.length = static_cast<DWORD>(form->bytes.size());
    node->Data.bytes = static_cast<BYTE*>(call.Pool().MemDup(form->bytes.data(), form->bytes.size()));
    if (!node->Data.bytes && !form->bytes.empty()) throw std::bad_alloc();
    node->Text1 = form->url.empty() ? nullptr : b.Text(form->url);
    node->Text2 = b.Text(form->contentType);
    node->Number = static_cast<WORD>(seq);
    CWireBuilder::Append(head, tail, node);
    if (charged) RecordUsage(core, session, costCentre, d->source, "ANHANG " + format, d->pictures[seq].caption);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// A request told to be slow waits that long for a cancel of its session
// before it answers; a cancel ends it with an error instead.
bool AttachmentInfoCancelled(CServerCore& core, Session& session) {
  const unsigned wait = core.Faults().PlanFor("r_GetExtAttachmentInfo").delayMilliseconds;
  if (wait == 0) return false;
  std::unique_lock lock(session.attachmentInfoMutex);
  const std::uint64_t seen = session.attachmentInfoCancels;
  ++session.attachmentInfoWaiting;
  const bool cancelled = session.attachmentInfoCancelled.wait_for(
      lock, std::chrono::milliseconds(wait), [&] { return session.attachmentInfoCancels != seen; });
  --session.attachmentInfoWaiting;
  return cancelled;
}

LONG GetExtAttachmentInfo(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto d = MessageAt(call, core, session, call.In(1).u16, call.In(2).u32, true);
  if (!d) return 0;
  if (AttachmentInfoCancelled(core, session)) {
    SetStatus(call, kLevelShowUser, "Die Anfrage wurde abgebrochen.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0), Attachments(b, *d));
  return 0;
}

// Ends every attachment information request of the session that waits now.
LONG CancelExtAttachmentInfo(CProcedureCall&, CServerCore&, Session& session) {
  {
    std::lock_guard lock(session.attachmentInfoMutex);
    ++session.attachmentInfoCancels;
  }
  session.attachmentInfoCancelled.notify_all();
  return 0;
}

// --- ending -----------------------------------------------------------------------
// Frees what the session keeps of the search; the reply names the polling
// intervals the client keeps from now on.
LONG DestroyRecherche(CProcedureCall& call, CServerCore& core, Session& session) {
  {
    std::lock_guard lock(session.mutex);
    if (!FindSearch(call, session, call.In(1).u16)) return 0;
    session.searches.erase(call.In(1).u16);
  }
  call.Arg(OutArg(call, 0)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  call.Arg(OutArg(call, 1)).u16 = static_cast<WORD>(core.Settings().alarmPollingSeconds);
  return 0;
}

// Searches and pages run to their end within their call; what goes on after
// it, the search's clustering, stops.
LONG Cancel(CProcedureCall& call, CServerCore&, Session& session) {
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(call.In(1).u16);
  if (it == session.searches.end()) return 0;
  it->second.searchCancel->store(true);
  if (it->second.clusteringRun.UnderWay()) {
    it->second.clusteringRun.Cancel();
    it->second.clusteringFailure = "Das Clustering wurde abgebrochen.";
  }
  return 0;
}

} // namespace

SearchState* FindSessionSearch(CProcedureCall& call, Session& session, std::uint16_t id) {
  return FindSearch(call, session, id);
}
LONG CreateSessionSearch(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t* id) {
  return CreateSearch(call, core, session, false, id);
}
StoreDeadline SearchBudgetDeadline(CServerCore& core) { return SearchDeadline(core); }
std::optional<NewsDocument> SessionMessageAt(CProcedureCall& call, CServerCore& core, Session& session,
                                             std::uint16_t searchId, DWORD index) {
  return MessageAt(call, core, session, searchId, index, false);
}
std::string SearchOverBudgetText(CServerCore& core) { return OverBudgetText(core); }
void SearchPeriodToWire(CWireBuilder& b, const TimePeriod& period, wire::_CSuchzeit* range) {
  PeriodToWire(b, period, range);
}
WireTime WireTimeOf(const wire::_CDateTime& t) { return WireTime{static_cast<char>(t.Kind), Utf8(t.Date), Utf8(t.Time)}; }

std::uint16_t CreateResearch(CProcedureCall& call, CServerCore& core, Session& session, char product,
                             const std::string& costCentre) {
  std::uint16_t id = 0;
  CreateSearch(call, core, session, false, &id);
  if (id != 0) {
    std::lock_guard lock(session.mutex);
    SearchState& state = session.searches[id];
    state.product = product;
    state.costCentre = costCentre;
  }
  return id;
}

std::uint16_t CreateResearchUnderCostCentre(CProcedureCall& call, CServerCore& core, Session& session, char product) {
  const std::string costCentre = Utf8(call.In(1).text);
  bool control = false;
  for (const unsigned char c : costCentre) control = control || c < 0x20 || c == 0x7F;
  // The name goes into every usage entry of the search: bounded as a stored cost centre is.
  if (costCentre.size() > CUserDataStore::kMaxNameLength || control) {
    SetStatus(call, kLevelShowUser, "Der Name der Kostenstelle ist ungültig.");
    return 0;
  }
  return CreateResearch(call, core, session, product, costCentre);
}

LONG RunFollowUpSearch(CProcedureCall& call, CServerCore& core, Session& session, char product,
                       const SearchTemplate& search, const SearchOutArgs& outs) {
  const std::uint16_t id = CreateResearch(call, core, session, product);
  if (id == 0) return 0;
  call.Arg(OutArg(call, 0)).u16 = id;
  const LONG rc = RunStoreSearch(call, core, session, id, search, outs);
  if (call.Status().Code != 0) {
    std::lock_guard lock(session.mutex);
    session.searches.erase(id);
    call.Arg(OutArg(call, 0)).u16 = 0;
  }
  return rc;
}

LONG RunStoreSearch(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t searchId,
                    const SearchTemplate& search, const SearchOutArgs& outs) {
  std::shared_ptr<std::atomic<bool>> cancel;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSearch(call, session, searchId);
    if (!state) return 0;
    // A cancel counts for the search that runs when it comes, not for the next one.
    cancel = state->searchCancel;
    cancel->store(false);
  }
  SearchTemplate scoped = search;
  if (!search.externSources) {
    // The external providers' messages share the store; only the external search may find them.
    for (const auto& provider : core.Settings().externProviders) scoped.excludedSources.push_back(provider.first);
    if (!scoped.excludedSources.empty()) scoped.knownSources = core.Store().Sources();
  }
  ScopeMailHits(scoped, core.Store(), session.user.name);
  const QueryResult translated = TranslateSearch(scoped, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    if (outs.errorPosition != SearchOutArgs::kNone) call.Arg(OutArg(call, outs.errorPosition)).u16 = error->position;
    return 0;
  }
  StoreQuery query = std::get<StoreQuery>(translated);
  // The result keeps to the messages there are now: later ones join it as
  // hits of their own (polling), and its pages never move.
  query.numberUpTo = core.Store().MaxNumber();
  SearchSummary summary;
  try {
    StoreDeadline deadline = SearchDeadline(core);
    deadline->SetCancel(cancel);
    summary = core.Store().Summarize(query, kFirstBlock, kMaxHitsPerSearch, deadline);
  } catch (const StoreTimeout&) {
    // A search its user cancelled needs no message: the user has moved on.
    if (cancel->load()) SetStatus(call, kLevelNone, "Die Suche wurde abgebrochen.");
    else SetStatus(call, kLevelShowUser, OverBudgetText(core));
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden.");
    return 0;
  }
  auto pin = core.Sessions().Pin(summary.first.size());
  if (!pin) {
    core.Log().Write(std::string(call.Procedure().name) + ": the hits kept for all searches reached their bound");
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  if (summary.count > 0 && outs.period != SearchOutArgs::kNone) {
    auto* range = b.New<wire::_CSuchzeit>();
    PeriodToWire(b, summary.period, range);
    call.SetOut(OutArg(call, outs.period), range);
  }
  call.Arg(OutArg(call, outs.count)).u32 = static_cast<DWORD>(summary.count);
  if (summary.count == 0 && outs.suggestion != SearchOutArgs::kNone) {
    // A search that found nothing: the query of the index terms nearest to its words.
    try {
      const std::string suggested = SuggestQuery(core.Store(), search.expression, session.user.name);
      if (!suggested.empty()) call.Arg(OutArg(call, outs.suggestion)).text = b.Text(suggested);
    } catch (const StoreError&) {
      // No suggestion then; the search itself stands.
    }
  }
  if (outs.polling != SearchOutArgs::kNone)
    call.Arg(OutArg(call, outs.polling)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  RecordUsage(core, session, SearchCostCentre(session, searchId), "", "", "");
  std::lock_guard lock(session.mutex);
  if (SearchState* state = FindSearch(call, session, searchId)) {
    state->query = query;
    state->count = summary.count;
    state->grown = 0;
    state->places.clear();
    state->lastPage.reset();
    state->period = summary.period;
    state->first = std::move(summary.first);
    state->pin = std::move(*pin);
    state->byRelevance = query.byRelevance;
    state->againstHitOrder = SearchState::ReadsAgainstHitOrder(query);
  }
  return 0;
}

// Every research call names a live session, or gets the status the client
// treats as a lost session.
zav::rpc::ProcedureHandler WithSession(CServerCore& core, Handler handler) {
  return [&core, handler](CProcedureCall& call) -> LONG {
    const auto params = call.Procedure().Params();
    std::shared_ptr<Session> session;
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].role != zav::rpc::ParamRole::SessionId) continue;
      session = OpenSession(call, core, call.In(i).u32);
      if (!session) return 0;
    }
    if (!session || !handler) {
      SetStatus(call, kLevelShowUser, NotSupportedText(call));
      return 0;
    }
    return handler(call, core, *session);
  };
}

void AddRecheHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, Handler> handlers[] = {
      {ProcedureId::Reche_r_DoLogoutRe, DoLogoutRe},
      {ProcedureId::Reche_r_GetUserInfo, GetUserInfo},
      {ProcedureId::Reche_r_SendUserInfo, SendUserInfo},
      {ProcedureId::Reche_r_SendBestellung, SendBestellung},
      {ProcedureId::Reche_r_GetGlobalSetting, GetGlobalSetting},
      {ProcedureId::Reche_r_GetServerConfigInfo, GetServerConfigInfo},
      {ProcedureId::Reche_r_CreateRechercheAgentur, CreateRechercheAgentur},
      {ProcedureId::Reche_r_DoRechercheAgentur, DoRechercheAgentur},
      {ProcedureId::Reche_r_GetTreffer, GetTreffer},
      {ProcedureId::Reche_r_GetMeldung, GetMeldung},
      {ProcedureId::Reche_r_GetImage, GetImage},
      {ProcedureId::Reche_r_GetExtAttachmentInfo, GetExtAttachmentInfo},
      {ProcedureId::Reche_r_CancelExtAttachmentInfo, CancelExtAttachmentInfo},
      {ProcedureId::Reche_r_DestroyRecherche, DestroyRecherche},
      {ProcedureId::Reche_r_Cancel, Cancel},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
  AddRecheValueListHandlers(d, core);
  AddRecheSessionKindHandlers(d, core);
  AddRecheTemplateHandlers(d, core);
  AddRecheSessionDataHandlers(d, core);
  AddRecheUserDataHandlers(d, core);
  AddHttpServiceHandlers(d, core);
  AddUsageHandlers(d, core);
  AddRecheCrossHandlers(d, core);
  AddRecheLookupHandlers(d, core);
  AddRecheChainHandlers(d, core);
  AddRecheMetaInfoHandlers(d, core);
  AddRecheImageHandlers(d, core);
  AddRecheExternHandlers(d, core);
  AddRechePollingHandlers(d, core);
  AddRecheAlarmHandlers(d, core);
  AddRecheClusterHandlers(d, core);
  AddRecheStatisticHandlers(d, core);
  AddRecheMonitoringHandlers(d, core);
  d.SetFallback(Guarded(core, WithSession(core, nullptr)));
}

} // namespace zav::server
