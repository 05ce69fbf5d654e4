// A user's monitoring storages: where a station admits the user, the
// station's inbox, inbox storage and completed storage, each a search of the
// user's own session over the station's messages, which the station's
// terminal sees too; else the user's own three, whose inbox holds what
// colleagues sent the user. What the user deletes from the inbox goes into
// the completed storage and can be restored from there.
#include "server/monitoring/StationService.h"

#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchState.h"
#include "server/store/UserDataStore.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;

std::string UserStation(CServerCore& core, const Session& session) {
  if (!session.station.empty()) return session.station;
  return StationAdmitting(core, session.user.customer, session.user.name);
}

std::string StationAdmitting(CServerCore& core, const std::string& customer, const std::string& user) {
  CMonitoringStore* store = core.Monitoring();
  CUserDataStore* directory = core.UserData();
  if (!store || !directory) return {};
  // Of several stations the first by code, so that every sign-in finds the same.
  std::string chosen;
  for (const MonitoringStation& station : directory->Stations(customer))
    if ((chosen.empty() || station.code < chosen) && store->IsMember(station.code, user)) chosen = station.code;
  return chosen;
}

std::string PersonalStorages(const std::string& user) {
  // A unit separator first: no station of the directory is named so.
  return "\x1f" + user;
}

std::string EntryStation(const std::string& storagesOwner) {
  return storagesOwner.starts_with('\x1f') ? std::string() : storagesOwner;
}

bool ReachesFolder(CProcedureCall& call, CMonitoringStore& store, const Session& session, std::int64_t folder) {
  // A station's session holds views of its own storages only.
  if (!session.station.empty()) return true;
  // A user's: of a station that still admits the user, or the user's own.
  const std::optional<StationFolder> found = store.Folder(folder);
  if (found && (found->station == PersonalStorages(session.user.name) || store.IsMember(found->station, session.user.name)))
    return true;
  SetStatus(call, kLevelShowUser, "Diese Ablage gehört zu keiner Ihrer Überwachungsstationen.");
  return false;
}

bool IsStationStorage(Session& session, std::uint16_t id) {
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(id);
  return it != session.searches.end() && it->second.stationFolder != 0;
}

bool ListUserStationStorages(CProcedureCall& call, CServerCore& core, Session& session) {
  if (!core.Monitoring()) return false;
  CMonitoringStore& store = *core.Monitoring();
  std::string station = UserStation(core, session);
  if (station.empty()) station = PersonalStorages(session.user.name);
  else RouteArrivals(core, store, station, session.user.customer);
  CWireBuilder b(call.Pool());
  wire::_CNevoAblagenInfo *head = nullptr, *tail = nullptr;
  for (const char* kind : {"INBOX", "INBOXABLAGE", "COMPLETE"}) {
    const std::optional<StationFolder> folder = store.FixedFolder(station, kind);
    if (!folder) continue;
    const std::uint16_t id = StorageSearch(call, core, session, folder->id);
    if (id == 0) return true;
    auto* node = b.New<wire::_CNevoAblagenInfo>();
    node->Name = b.Text(folder->name);
    node->AblageTyp = b.Text(folder->kind);
    node->RechercheId = id;
    node->NrOfTreffer = static_cast<DWORD>(store.CountItems(folder->id));
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  call.Arg(OutArg(call, 1)).u16 = static_cast<WORD>(core.Settings().pollingIntervalSeconds);
  return true;
}

LONG InitStationStorage(CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t id) {
  CMonitoringStore* store = MonitoringFor(call, core);
  if (!store) return 0;
  const auto view = StorageOfSearch(call, session, id);
  if (!view || !ReachesFolder(call, *store, session, view->folder)) return 0;
  // A search within the storage keeps its hits.
  if (view->search) {
    call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(view->numbers.size());
    return 0;
  }
  if (const std::optional<StationFolder> folder = store->Folder(view->folder))
    RouteArrivals(core, *store, folder->station, session.user.customer);
  if (StorageSearch(call, core, session, view->folder) == 0) return 0;
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(store->CountItems(view->folder));
  return 0;
}

} // namespace zav::server
