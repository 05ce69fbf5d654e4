// The editorial tasks assigned to stations: fetched by station (and user)
// with a change token, so that a poll gets only what changed since the last
// one; forwarded to stations and users; closed; and their texts. A station
// reaches only the tasks of its own customer, and a task of a station it does
// not handle now is forwarded only when the sender insists.
#include "server/monitoring/MonitoringHandlers.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UserDataStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

std::int64_t TokenValue(const std::string& token) {
  if (token.empty()) return -1;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(token.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value >= 0 ? value : -1;
}

// A task as a hit record of kind 'M': its key, state, assignee and type as fields.
wire::_CTrefferListe* TaskRecord(CWireBuilder& b, const EditorialTask& task) {
  auto* node = b.New<wire::_CTrefferListe>();
  node->Title = b.Text(task.title);
  node->Preview2 = b.Text(task.text);
  node->HitType = 'M';
  node->Attributes = b.TextList({"MELDUNGSKEY=" + task.key, "UNIKEY=" + task.key, std::string("STATUS=") + (task.open ? "O" : "C"),
                                 "ASSIGNEDTO=" + (task.user.empty() ? task.station : task.user),
                                 std::string("TYP=") + (task.info ? "I" : "R"), "QUELLE=ZORB",
                                 "DATUM=" + UtcText(task.created, "%Y%m%d%H%M%S")});
  node->MutationNames = b.TextList({"Aktuell"});
  return node;
}

// A task the station's customer holds; none with the status set.
std::optional<EditorialTask> CustomerTask(CProcedureCall& call, CMonitoringStore& store, const Session& session,
                                          const std::string& key) {
  auto task = store.Task(key);
  if (!task || task->customer != session.user.customer) {
    SetStatus(call, kLevelShowUser, "Die Aufgabe " + LogQuoted(key) + " gibt es nicht.");
    return std::nullopt;
  }
  return task;
}

LONG ZorbGetAufgaben(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const std::string user = TextArgument(call, 1);
  std::string station = TextArgument(call, 2);
  if (station.empty()) station = session.station;
  if (station != session.station && !CustomerStation(core, session, station)) {
    SetStatus(call, kLevelShowUser, "Die Station " + LogQuoted(station) + " steht Ihnen nicht zur Verfügung.");
    return 0;
  }
  // A user's own tasks go to a station of that user only.
  if (!user.empty() && !store->IsMember(session.station, user)) {
    SetStatus(call, kLevelShowUser, "Der Benutzer " + LogQuoted(user) + " gehört nicht zu dieser Station.");
    return 0;
  }
  const std::int64_t after = TokenValue(TextArgument(call, 4));
  const std::int64_t last = store->LastTaskChange();
  CWireBuilder b(call.Pool());
  wire::_CTrefferListe *head = nullptr, *tail = nullptr;
  for (const EditorialTask& task : store->TasksChangedAfter({station}, user, std::max<std::int64_t>(after, 0))) {
    // The first fetch knows no closed task; later ones learn which closed.
    if (task.customer != session.user.customer || (after < 0 && !task.open)) continue;
    CWireBuilder::Append(head, tail, TaskRecord(b, task));
  }
  call.Arg(OutArg(call, 0)).text = b.Text(std::to_string(last));
  call.SetOut(OutArg(call, 1), head);
  return 0;
}

LONG ZorbGetAufgabeMeldung(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const auto task = CustomerTask(call, *store, session, TextArgument(call, 1));
  if (!task) return 0;
  std::string text = task->title + "\n\n" + task->text;
  if (task->number != 0)
    if (const auto message = core.Store().Get(task->number)) text += "\n\n" + message->title + "\n" + message->text;
  call.Arg(OutArg(call, 0)).text = CWireBuilder(call.Pool()).Text(text);
  return 0;
}

LONG ZorbForwardAufgabe(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const auto task = CustomerTask(call, *store, session, TextArgument(call, 3));
  if (!task) return 0;
  if (!task->open) {
    SetStatus(call, kLevelShowUser, "Die Aufgabe " + LogQuoted(task->key) + " ist schon erledigt.");
    return 0;
  }
  const std::vector<std::string> owned = store->OwnedStations(session.station);
  const bool handled = task->station == session.station ||
                       std::find(owned.begin(), owned.end(), task->station) != owned.end();
  if (!handled && call.In(9).flag == 0) {
    SetStatus(call, kLevelAsk,
              "Die Aufgabe ist der Station " + LogQuoted(task->station) + " zugeordnet. Trotzdem weiterleiten?");
    return 0;
  }
  std::string station = TextArgument(call, 5), user = TextArgument(call, 4);
  const std::vector<std::string> users = TextListItems(call.InRecord<wire::_CTextList>(6));
  const std::vector<std::string> stations = TextListItems(call.InRecord<wire::_CTextList>(7));
  if (station.empty() && user.empty()) {
    for (const std::string& s : stations)
      if (station.empty() && !s.empty()) station = s;
    for (const std::string& u : users)
      if (user.empty() && !u.empty()) user = u;
  }
  if (station.empty() && user.empty()) {
    SetStatus(call, kLevelShowUser, "Die Aufgabe braucht einen Empfänger.");
    return 0;
  }
  if (!station.empty() && !CustomerStation(core, session, station)) {
    SetStatus(call, kLevelShowUser, "Die Station " + LogQuoted(station) + " steht Ihnen nicht zur Verfügung.");
    return 0;
  }
  // A station takes the task; else the editorial user does, at the task's station.
  store->AssignTask(task->key, station.empty() ? task->station : station, station.empty() ? user : std::string());
  return 0;
}

LONG ZorbCloseAufgabe(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  const auto task = CustomerTask(call, *store, session, TextArgument(call, 3));
  if (task && !store->CloseTask(task->key))
    SetStatus(call, kLevelShowUser, "Die Aufgabe " + LogQuoted(task->key) + " ist schon erledigt.");
  return 0;
}

} // namespace

void AddRecheMonitoringTaskHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_ZorbGetAufgaben, ZorbGetAufgaben},
      {ProcedureId::Reche_r_ZorbGetAufgabeMeldung, ZorbGetAufgabeMeldung},
      {ProcedureId::Reche_r_ZorbForwardAufgabe, ZorbForwardAufgabe},
      {ProcedureId::Reche_r_ZorbCloseAufgabe, ZorbCloseAufgabe},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
