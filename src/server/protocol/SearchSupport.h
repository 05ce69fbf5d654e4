#pragma once
// What the handlers of every search kind share: a session's searches by id,
// the search budget, the period of a search on the wire.
#include "server/protocol/ProcedureHandlers.h"
#include "server/query/SearchQuery.h"
#include "server/query/SearchState.h"
#include "server/store/NewsDocument.h"

#include <optional>

namespace zav::wire {
struct _CSuchzeit;
struct _CDateTime;
struct _CTrefferListe;
} // namespace zav::wire

namespace zav::server {

class CWireBuilder;

// The sort order a search call names for "by relevance".
constexpr std::uint16_t kSortRelevance = 2;

// The search a call names, or null with the status set (the caller holds the session's lock).
SearchState* FindSessionSearch(zav::rpc::CProcedureCall& call, Session& session, std::uint16_t id);
// A new search of the session: 0 with its id, or the status set when the session has too many.
LONG CreateSessionSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t* id);
// The standing search of a station storage (its id, 0 when none is left):
// not counted among the session's searches, whose number it would otherwise
// bound (a station lists all its storages, each with its search).
std::uint16_t CreateStorageSearch(Session& session, std::int64_t folder);
// The message behind a hit index of a search; none with the status set.
std::optional<NewsDocument> SessionMessageAt(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session,
                                             std::uint16_t searchId, DWORD index);
// The processor time a search or hit page may spend on the calling thread,
// and the text of one that spent it.
StoreDeadline SearchBudgetDeadline(CServerCore& core);
std::string SearchOverBudgetText(CServerCore& core);
void SearchPeriodToWire(CWireBuilder& b, const TimePeriod& period, wire::_CSuchzeit* range);
// A search by a stored template in an event-calendar session (the cross
// handler routes it here).
LONG DoEventExtSV(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session);
// r_DoRechercheNevo in one of a user's monitoring storages (a station's are
// the monitoring handlers').
LONG DoUserStorageSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session);
// The hit records of events of the calendar, in the order of the numbers.
wire::_CTrefferListe* EventHitList(zav::rpc::CProcedureCall& call, CServerCore& core,
                                   const std::vector<std::int64_t>& numbers, bool preview);

} // namespace zav::server
