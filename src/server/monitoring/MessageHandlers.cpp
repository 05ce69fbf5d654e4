// What a station (and a user it admits, in its storages) does with the
// messages of its storages: sends them on (to
// another station of its customer, a user of its customer (into the
// storage the user works in), an e-mail
// address or a folder of the editorial system), sets their status with its
// history, notes and categories (which the customer's stations share), and
// asks for their history and the stations that handled them.
#include "server/monitoring/MonitoringHandlers.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/NewsStore.h"
#include "server/store/UserDataStore.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// The station store and the messages at the indexes of one of the session's
// storage views (a user's, of the station that admits the user), and the
// station that storage belongs to; null with the status set.
CMonitoringStore* Messages(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t search,
                           const std::vector<std::int64_t>& indexes, std::vector<std::int64_t>& numbers,
                           std::string* station = nullptr) {
  CMonitoringStore* store = MonitoringFor(call, core);
  if (!store) return nullptr;
  const auto view = StorageOfSearch(call, session, search);
  if (!view || !ReachesFolder(call, *store, session, view->folder) || !NumbersAt(call, *view, indexes, numbers))
    return nullptr;
  if (station) {
    const std::optional<StationFolder> folder = store->Folder(view->folder);
    *station = folder ? EntryStation(folder->station) : session.station;
  }
  return store;
}

bool TooLong(CProcedureCall& call, const std::string& text) {
  if (text.size() <= CMonitoringStore::kMaxTextLength) return false;
  SetStatus(call, kLevelShowUser, "Der Text ist zu lang.");
  return true;
}

// --- sending ----------------------------------------------------------------------------------

bool SameCustomerUser(CServerCore& core, const Session& session, const std::string& name) {
  const auto user = core.Users()->users.Find(name);
  return user && user->customer == session.user.customer;
}

// A folder of the caller's own customer's editorial system.
std::optional<EditorialFolder> EditorialFolderOf(CServerCore& core, const Session& session, const std::string& folder) {
  if (CUserDataStore* directory = core.UserData())
    for (const EditorialFolder& known : directory->EditorialFolders(session.user.customer))
      if (known.id == folder) return known;
  return std::nullopt;
}

// The messages a user's search names by its hit indexes (any list may send
// its hits to monitoring recipients); false with the status set.
bool SearchMessages(CProcedureCall& call, CServerCore& core, Session& session, std::vector<std::int64_t>& numbers) {
  for (const std::int64_t index : IndexArgument(call, 2)) {
    if (index < 0) {
      SetStatus(call, kLevelShowUser, "Der Treffer " + std::to_string(index) + " gehört nicht zu dieser Recherche.");
      return false;
    }
    const auto message = SessionMessageAt(call, core, session, call.In(1).u16, static_cast<DWORD>(index));
    if (!message) return false;
    numbers.push_back(message->number);
  }
  return true;
}

LONG NevoSendMeldung(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  CMonitoringStore* store = nullptr;
  if (session.station.empty()) {
    store = MonitoringFor(call, core);
    if (!store || !SearchMessages(call, core, session, numbers)) return 0;
  } else {
    store = Messages(call, core, session, call.In(1).u16, IndexArgument(call, 2), numbers);
    if (!store) return 0;
  }
  const std::string type = TextArgument(call, 3), recipient = TextArgument(call, 4), note = TextArgument(call, 5);
  if (TooLong(call, note) || TooLong(call, recipient)) return 0;
  const std::int64_t now = core.Now();
  const std::string& customer = session.user.customer;
  auto refuse = [&](const std::string& text) {
    SetStatus(call, kLevelShowUser, text);
    return 0;
  };
  std::string sent;
  if (type == "NEVO") {
    if (!CustomerStation(core, session, recipient))
      return refuse("Die Station " + LogQuoted(recipient) + " steht Ihnen nicht zur Verfügung.");
    const auto inbox = store->FixedFolder(recipient, "INBOX");
    if (!inbox) return refuse("Die Station " + LogQuoted(recipient) + " hat keinen Posteingang.");
    store->AddItems(inbox->id, numbers, now);
    for (const std::int64_t number : numbers)
      store->AddHistory(customer, number, {now, recipient, session.user.name, "EMPFANGEN_NEVO", note});
    sent = "VERSENDET_NEVO";
  } else if (type == "ZAV") {
    if (!SameCustomerUser(core, session, recipient))
      return refuse("Der Empfänger " + LogQuoted(recipient) + " steht Ihnen nicht zur Verfügung.");
    // Into the inbox the user works in: that of the station that admits the
    // user, else the user's own.
    const std::string station = StationAdmitting(core, customer, recipient);
    const auto folder = store->FixedFolder(station.empty() ? PersonalStorages(recipient) : station, "INBOX");
    if (!folder) return refuse("Der Empfänger " + LogQuoted(recipient) + " hat keine Ablage.");
    store->AddItems(folder->id, numbers, now);
    for (const std::int64_t number : numbers)
      store->AddHistory(customer, number, {now, station, recipient, "EMPFANGEN_ZAV", note});
    sent = "VERSENDET_ZAV";
  } else if (type == "EMAIL") {
    const auto at = recipient.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= recipient.size() ||
        recipient.find_first_of(" \t\r\n,;<>") != std::string::npos)
      return refuse("Die E-Mail-Adresse " + LogQuoted(recipient) + " ist ungültig.");
    sent = "VERSENDET_EMAIL";
  } else if (type == "ZORB") {
    const auto folder = EditorialFolderOf(core, session, recipient);
    if (!folder) return refuse("Den Ordner " + LogQuoted(recipient) + " gibt es im Redaktionssystem nicht.");
    if (folder->readOnly) return refuse("In den Ordner " + LogQuoted(folder->name) + " darf nichts abgelegt werden.");
    for (const std::int64_t number : numbers) store->AddEditorialItem(recipient, number, session.station, now);
    sent = "VERSENDET_ZORB";
  } else {
    return refuse("Die Empfängerart " + LogQuoted(type) + " gibt es nicht.");
  }
  for (const std::int64_t number : numbers)
    store->AddHistory(customer, number, {now, session.station, session.user.name, sent + " " + recipient, note});
  return 0;
}

// --- status, notes and categories -----------------------------------------------------------------

LONG NevoSetStatus(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  std::string station;
  CMonitoringStore* store = Messages(call, core, session, call.In(1).u16, IndexArgument(call, 2), numbers, &station);
  if (!store) return 0;
  const std::string status = TextArgument(call, 3), recipient = TextArgument(call, 4), note = TextArgument(call, 5);
  if (TooLong(call, status) || TooLong(call, recipient) || TooLong(call, note)) return 0;
  // Trailing blanks are the client's (one of its status words ends in one).
  std::string word = status;
  while (!word.empty() && word.back() == ' ') word.pop_back();
  if (word.empty()) {
    SetStatus(call, kLevelShowUser, "Ein leerer Status kann nicht gesetzt werden.");
    return 0;
  }
  const std::string shown = recipient.empty() ? word : word + " " + recipient;
  for (const std::int64_t number : numbers)
    store->SetStatus(session.user.customer, number, {core.Now(), station, session.user.name, shown, note});
  return 0;
}

LONG NevoGetNotiz(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  CMonitoringStore* store = Messages(call, core, session, call.In(1).u16, IndexArgument(call, 2), numbers);
  if (!store) return 0;
  std::vector<std::string> notes;
  for (const MessageState& state : store->States(session.user.customer, numbers)) notes.push_back(state.note);
  CWireBuilder b(call.Pool());
  wire::_CTextList *head = nullptr, *tail = nullptr;
  for (const std::string& note : notes) {
    auto* node = b.New<wire::_CTextList>();
    node->Text = b.TextOrEmpty(note);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG NevoSetNotiz(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(call.In(2).u32));
  CMonitoringStore* store = Messages(call, core, session, call.In(1).u16, {index}, numbers);
  if (!store) return 0;
  const std::string note = TextArgument(call, 3);
  if (TooLong(call, note)) return 0;
  for (const std::int64_t number : numbers) store->SetNote(session.user.customer, number, note);
  return 0;
}

LONG NevoDeleteNotiz(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  CMonitoringStore* store = Messages(call, core, session, call.In(1).u16, IndexArgument(call, 2), numbers);
  if (!store) return 0;
  for (const std::int64_t number : numbers) store->SetNote(session.user.customer, number, "");
  return 0;
}

LONG NevoSetKategorie(CProcedureCall& call, CServerCore& core, Session& session) {
  std::vector<std::int64_t> numbers;
  CMonitoringStore* store = Messages(call, core, session, call.In(1).u16, IndexArgument(call, 2), numbers);
  if (!store) return 0;
  for (const std::int64_t number : numbers) store->SetCategory(session.user.customer, number, call.In(3).u16);
  return 0;
}

// --- history --------------------------------------------------------------------------------

// One message of a view by its hit index; false with the status set.
bool OneMessage(CProcedureCall& call, CServerCore& core, Session& session, CMonitoringStore*& store,
                std::int64_t& number) {
  std::vector<std::int64_t> numbers;
  const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(call.In(2).u32));
  store = Messages(call, core, session, call.In(1).u16, {index}, numbers);
  if (!store || numbers.empty()) return false;
  number = numbers.front();
  return true;
}

// Whether an entry of a message's history belongs to the scope a station
// asked for: 1 its own entries, 2 those along the sends that brought its
// copy (its own, and the sends to it); the wider scopes take every
// station's of the customer.
bool InHistoryScope(const HistoryEntry& entry, std::uint16_t scope, const std::string& station) {
  switch (scope) {
    case 1: return entry.station == station;
    case 2: return entry.station == station || entry.status == "VERSENDET_NEVO " + station;
    default: return true;
  }
}

// How many versions of a story the whole office's log book reads at most.
constexpr int kMaxStoryVersions = 100;

// The message and the other versions of its story (its updates and the
// versions before it: the same title and source), whose entries the whole
// office's log book shows together.
std::vector<std::int64_t> StoryVersions(CServerCore& core, std::int64_t number) {
  std::vector<std::int64_t> numbers{number};
  try {
    for (const NewsStory& story : core.Store().GetStories({number}, kMaxStoryVersions))
      for (const NewsDocument& version : story.variants) numbers.push_back(version.number);
  } catch (const StoreError&) {
    // The message's own entries are still there to show.
  }
  return numbers;
}

LONG GetNevoStatusHistory(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = nullptr;
  std::int64_t number = 0;
  std::string station;
  {
    std::vector<std::int64_t> numbers;
    const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(call.In(2).u32));
    store = Messages(call, core, session, call.In(1).u16, {index}, numbers, &station);
    if (!store || numbers.empty()) return 0;
    number = numbers.front();
  }
  const std::uint16_t scope = call.In(3).u16;
  constexpr std::uint16_t kWholeOffice = 4;
  // Every answer holds at most the newest kMaxHistory entries.
  const std::vector<HistoryEntry> entries =
      store->History(session.user.customer, scope == kWholeOffice ? StoryVersions(core, number)
                                                                  : std::vector<std::int64_t>{number});
  CWireBuilder b(call.Pool());
  wire::_CNevoStatusHistory *head = nullptr, *tail = nullptr;
  for (const HistoryEntry& entry : entries) {
    if (!InHistoryScope(entry, scope, station)) continue;
    auto* node = b.New<wire::_CNevoStatusHistory>();
    node->Time = static_cast<DWORD>(std::max<std::int64_t>(0, std::min<std::int64_t>(entry.time, 0xFFFFFFFFll)));
    node->Statustext = b.Text(entry.status);
    // A user who sent from a list of no station is named alone.
    node->Benutzername = b.Text(entry.user.empty()      ? entry.station
                                : entry.station.empty() ? entry.user
                                                        : entry.user + " (" + entry.station + ")");
    node->Note = b.Text(entry.note);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG GetNevoBearbeitetStatus(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = nullptr;
  std::int64_t number = 0;
  if (!OneMessage(call, core, session, store, number)) return 0;
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).TextList(store->StationsHandled(session.user.customer, number, session.station)));
  return 0;
}

} // namespace

void AddRecheMonitoringMessageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_NevoSendMeldung, NevoSendMeldung},
      {ProcedureId::Reche_r_NevoSetStatus, NevoSetStatus},
      {ProcedureId::Reche_r_NevoGetNotiz, NevoGetNotiz},
      {ProcedureId::Reche_r_NevoSetNotiz, NevoSetNotiz},
      {ProcedureId::Reche_r_NevoDeleteNotiz, NevoDeleteNotiz},
      {ProcedureId::Reche_r_NevoSetKategorie, NevoSetKategorie},
      {ProcedureId::Reche_r_GetNevoStatusHistory, GetNevoStatusHistory},
      {ProcedureId::Reche_r_GetNevoBearbeitetStatus, GetNevoBearbeitetStatus},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
