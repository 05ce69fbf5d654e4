// The station's automatic filters (a term and the storage matching messages
// are copied or moved to) and the profiles of its users (a term over
// sources, routing arriving messages into the inbox). Terms must be
// readable, names and storages its own, users its own users.
#include "server/monitoring/MonitoringHandlers.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// A term the server can route by; false with the status set.
bool TermReadable(CProcedureCall& call, CServerCore& core, const std::string& term) {
  // The length is checked before the parse, so an overlong term never reaches it. The count is in
  // bytes: 4000 pass, 4001 are refused.
  if (term.size() > CMonitoringStore::kMaxTextLength) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff ist zu lang.");
    return false;
  }
  SearchTemplate search;
  search.expression = term;
  // The translation is run only for its verdict. The resulting query is dropped, and the callers
  // store the term's text itself.
  const QueryResult translated = TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    // The position lets the client put the caret where the term went wrong.
    std::string text = "Der Suchbegriff kann nicht ausgewertet werden: " + error->text;
    // A position of 0 counts as none, so the text then ends after the error itself; with 7 it ends
    // in " (Position 7)".
    if (error->position > 0) text += " (Position " + std::to_string(error->position) + ")";
    SetStatus(call, kLevelShowUser, text);
    return false;
  }
  return true;
}

// --- automatic filters --------------------------------------------------------------------------

LONG GetNevoFilter(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  // The handlers here return 0 on refusals too; what went wrong travels in the call's status, not
  // in the return value.
  if (!store) return 0;
  CWireBuilder b(call.Pool());
  wire::_CNevoFilterList *head = nullptr, *tail = nullptr;
  for (const AutomaticFilter& filter : store->Filters(session.station)) {
    auto* node = b.New<wire::_CNevoFilterList>();
    node->DestAblageName = b.Text(filter.dest);
    node->Name = b.Text(filter.name);
    node->Suchbegriff = b.Text(filter.term);
    node->ExcludeFromInbox = filter.exclude ? 1 : 0;
    node->Active = filter.active ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  // Set once after the loop, because the head is known only then. A station without filters gets a
  // null head, which is the empty list.
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG SetNevoFilter(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  // The braces fill the struct by position: station, name, dest, term, exclude, active. The call
  // carries the storage in argument 1 and the name in argument 2, hence the swapped indexes.
  // Reordering the struct's fields would mix up the strings without a compile error. The station
  // comes from the session, not from the client's arguments.
  AutomaticFilter filter{session.station, TextArgument(call, 2), TextArgument(call, 1), TextArgument(call, 3), call.In(4).flag != 0,
                         call.In(5).flag != 0};
  if (filter.name.empty() || filter.name.size() > 200) {
    SetStatus(call, kLevelShowUser, "Der Name des Filters ist ungültig.");
    return 0;
  }
  // Only a named folder of the station's own: the inbox pair and the
  // completed list are filled by the server itself.
  const std::optional<StationFolder> dest = store->FolderNamed(session.station, filter.dest);
  // A missing folder and a fixed one get the same answer. The test for a missing one must stay
  // first, since the second half reads through the optional.
  if (!dest || !dest->kind.empty()) {
    SetStatus(call, kLevelShowUser, "Die Ablage " + LogQuoted(filter.dest) + " gibt es nicht.");
    return 0;
  }
  if (!TermReadable(call, core, filter.term)) return 0;
  // The write comes last, after name, storage and term have passed, so a refused call leaves the
  // stored filters as they were.
  if (!store->PutFilter(filter)) SetStatus(call, kLevelShowUser, "Es können keine weiteren Filter angelegt werden.");
  return 0;
}

LONG DeleteNevoFilter(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  // Without a store the condition stops at its first half, and no message about a missing filter
  // is set.
  if (store && !store->DeleteFilter(session.station, TextArgument(call, 1)))
    SetStatus(call, kLevelShowUser, "Den Filter " + LogQuoted(TextArgument(call, 1)) + " gibt es nicht.");
  return 0;
}

// --- profiles -----------------------------------------------------------------------------------

// The user a profile call names must be one of the station's users.
bool StationUser(CProcedureCall& call, CMonitoringStore& store, const Session& session, const std::string& user) {
  // Sets the status itself on refusal, so callers just return.
  if (store.IsMember(session.station, user)) return true;
  SetStatus(call, kLevelShowUser, "Der Benutzer " + LogQuoted(user) + " gehört nicht zu dieser Station.");
  return false;
}

LONG GetNevoProfile(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  CWireBuilder b(call.Pool());
  wire::_CNevoProfilList *head = nullptr, *tail = nullptr;
  // The list covers the whole station, whichever of its users a profile belongs to.
  for (const MonitoringProfile& profile : store->Profiles(session.station)) {
    auto* node = b.New<wire::_CNevoProfilList>();
    node->ProfilId = static_cast<DWORD>(profile.id);
    node->Suchbegriff = b.Text(profile.term);
    node->Quellen = b.TextList(profile.sources);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG SetNevoProfil(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  if (!store) return 0;
  MonitoringProfile profile;
  profile.station = session.station;
  profile.user = TextArgument(call, 1);
  // An id of 0 asks for a new profile; any other names the one to change.
  profile.id = call.In(2).u32;
  profile.term = TextArgument(call, 3);
  // An empty list is valid and means every source.
  profile.sources = TextListItems(call.InRecord<wire::_CTextList>(4));
  // The user is checked first and the first failure ends the test, so one call reports one reason.
  if (!StationUser(call, *store, session, profile.user) || !TermReadable(call, core, profile.term)) return 0;
  const auto id = store->PutProfile(profile);
  if (!id) {
    // The store answers nullopt for two reasons, and the id sent tells them apart: 7 means that
    // profile is unknown, 0 means that no more fit.
    SetStatus(call, kLevelShowUser, profile.id ? "Das Profil gibt es nicht." : "Es können keine weiteren Profile angelegt werden.");
    return 0;
  }
  // The client learns a new profile's id here and needs it to change or delete the profile later.
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(*id);
  return 0;
}

LONG DeleteNevoProfil(CProcedureCall& call, CServerCore& core, Session& session) {
  CMonitoringStore* store = StationCall(call, core, session);
  // The store pointer is tested before it is dereferenced for the membership check.
  if (!store || !StationUser(call, *store, session, TextArgument(call, 1))) return 0;
  if (!store->DeleteProfile(session.station, call.In(2).u32)) SetStatus(call, kLevelShowUser, "Das Profil gibt es nicht.");
  return 0;
}

} // namespace

void AddRecheMonitoringRoutingHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_GetNevoFilter, GetNevoFilter},       {ProcedureId::Reche_r_SetNevoFilter, SetNevoFilter},
      {ProcedureId::Reche_r_DeleteNevoFilter, DeleteNevoFilter}, {ProcedureId::Reche_r_GetNevoProfile, GetNevoProfile},
      {ProcedureId::Reche_r_SetNevoProfil, SetNevoProfil},       {ProcedureId::Reche_r_DeleteNevoProfil, DeleteNevoProfil},
  };
  // The handlers need a Session, which the dispatcher's plain call lacks; WithSession bridges
  // that. A further procedure needs just a row in the table above.
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
