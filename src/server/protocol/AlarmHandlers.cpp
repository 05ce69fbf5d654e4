// The alarm search of a session and its polling: r_CreateRechercheAlarm makes
// the search into which the user's alarms collect their hits, r_PollingAlarm
// evaluates the user's active alarms over the messages that arrived since the
// last poll and reports each alarm's new hits as the hit indexes they take at
// the end of the alarm search. A session sees the alarms of its own user's
// templates only. E-mail, SMS and push alarms are stored with the templates;
// delivering them is not this server's task. A test switch of the core adds a
// burst of hits to the next poll, named after the user's first active alarm.
#include "server/alarms/AlarmWatch.h"

#include <algorithm>
#include <optional>

#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/TemplateStore.h"

namespace zav::server {

namespace {

using zav::rpc::CProcedureCall;

// The most hits one alarm search gathers; later alarms are not reported.
constexpr std::int64_t kMaxAlarmHits = 10000;

std::int64_t TotalHits(const std::vector<AlarmBatch>& batches) {
  std::int64_t total = 0;
  for (const AlarmBatch& batch : batches) total += static_cast<std::int64_t>(batch.numbers.size());
  return total;
}

LONG CreateRechercheAlarm(CProcedureCall& call, CServerCore& core, Session& session) {
  std::uint16_t id = 0;
  CreateSearch(call, core, session, true, &id);
  if (id != 0) {
    auto watch = std::make_shared<CAlarmWatch>(core.Store().MaxNumber());
    std::lock_guard lock(session.mutex);
    // One alarm search of the session is fed: the newest.
    for (auto& [other, state] : session.searches) state.alarmWatch.reset();
    if (const auto it = session.searches.find(id); it != session.searches.end()) it->second.alarmWatch = watch;
  }
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u16 = static_cast<WORD>(core.Settings().alarmPollingSeconds);
  return 0;
}

// The burst the core was asked for: the newest messages of the store, as
// many as asked (again from the newest when the store holds fewer), within
// the room the alarm search has left.
std::optional<AlarmBatch> TakeBurst(CServerCore& core, CTemplateStore& templates, const std::string& user,
                                    std::int64_t room) {
  std::int64_t hits = core.TakeAlarmBurst();
  const std::int64_t newest = core.Store().MaxNumber();
  if (hits <= 0 || newest <= 0 || room <= 0) return std::nullopt;
  hits = std::min(hits, room);
  AlarmBatch batch;
  batch.name = "Burst";
  for (const AlarmFilter& filter : ReadAlarmFilters(templates.ActiveAlarms(user)))
    if (!filter.name.empty()) {
      batch.name = filter.name;
      batch.kind = filter.kind;
      break;
    }
  batch.numbers.reserve(static_cast<std::size_t>(hits));
  for (std::int64_t i = 0; i < hits; ++i) batch.numbers.push_back(newest - (i % newest));
  return batch;
}

LONG PollingAlarm(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* templates = core.Templates();
  if (!templates) return 0;
  std::uint16_t id = 0;
  std::shared_ptr<CAlarmWatch> watch;
  std::int64_t room = 0;
  {
    std::lock_guard lock(session.mutex);
    for (const auto& [searchId, state] : session.searches)
      if (state.alarmWatch) {
        id = searchId;
        watch = state.alarmWatch;
        room = kMaxAlarmHits - state.count;
        break;
      }
  }
  if (!watch) return 0;
  // Evaluated outside the session's lock: its other calls go on meanwhile.
  std::vector<AlarmBatch> batches =
      watch->Poll(core.Store(), core.RecentMessages(), *templates, session.user.name, SearchBudgetDeadline(core),
                  room, [&](std::size_t count) { return core.Sessions().Pin(count); }, core.Now());
  if (std::optional<AlarmBatch> burst = TakeBurst(core, *templates, session.user.name, room - TotalHits(batches)))
    batches.push_back(std::move(*burst));
  if (batches.empty()) return 0;
  CWireBuilder b(call.Pool());
  wire::_CPollingAlarmResult* head = nullptr;
  wire::_CPollingAlarmResult* tail = nullptr;
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(id);
  if (it == session.searches.end() || it->second.alarmWatch != watch) return 0; // given back meanwhile
  SearchState& state = it->second;
  for (const AlarmBatch& batch : batches) {
    auto* node = b.New<wire::_CPollingAlarmResult>();
    node->Text1 = b.Text(batch.name);
    node->Text2 = b.Text(std::string(1, batch.kind));
    node->Number1 = static_cast<DWORD>(state.count);
    state.first.insert(state.first.end(), batch.numbers.begin(), batch.numbers.end());
    state.count = static_cast<std::int64_t>(state.first.size());
    node->Number2 = static_cast<DWORD>(state.count - 1);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

void AddRecheAlarmHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, zav::rpc::ProcedureId::Reche_r_CreateRechercheAlarm, WithSession(core, CreateRechercheAlarm));
  Register(d, core, zav::rpc::ProcedureId::Reche_r_PollingAlarm, WithSession(core, PollingAlarm));
}

} // namespace zav::server
