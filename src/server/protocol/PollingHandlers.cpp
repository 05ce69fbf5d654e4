// r_PollingRecherchen: the messages that joined the session's running
// searches since they ran (or since the last poll) are reported by search,
// as the range of hit indexes they take at the end of its list.
#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchPaging.h"

namespace zav::server {

namespace {

using zav::rpc::CProcedureCall;

// A search whose later messages may join it: an agency or cross search of
// the store, or a user's monitoring inbox (not an event search, a storage
// folder or another monitoring storage).
bool Grows(const SearchState& state) {
  // A user's monitoring inbox holds the messages of its days: those arriving join it.
  const bool inbox = state.folder == "INBOX";
  return (state.product == 'A' || state.product == 'C' || inbox) && !state.events && !state.alarm &&
         (state.folder.empty() || inbox) && state.query.numberUpTo.has_value();
}

LONG PollingRecherchen(CProcedureCall& call, CServerCore& core, Session& session) {
  struct Running {
    std::uint16_t id;
    StoreQuery query;
    std::int64_t base;
  };
  std::vector<Running> running;
  {
    std::lock_guard lock(session.mutex);
    for (const auto& [id, state] : session.searches)
      if (Grows(state) && state.count < kMaxHitsPerSearch)
        running.push_back({id, GrownQuery(state.query), state.count - state.grown});
  }
  CWireBuilder b(call.Pool());
  wire::_CPollingRecherchenResult* head = nullptr;
  wire::_CPollingRecherchenResult* tail = nullptr;
  for (const Running& search : running) {
    std::int64_t grown = 0;
    try {
      grown = std::min(core.Store().CountHits(search.query, SearchBudgetDeadline(core)), kMaxHitsPerSearch - search.base);
    } catch (const StoreError&) {
      continue; // over its budget or unreadable: asked again at the next poll
    }
    std::lock_guard lock(session.mutex);
    const auto it = session.searches.find(search.id);
    // Gone, run again meanwhile, or nothing new.
    if (it == session.searches.end() || it->second.count - it->second.grown != search.base ||
        it->second.query.numberUpTo != search.query.numberAbove || grown <= it->second.grown)
      continue;
    SearchState& state = it->second;
    auto* node = b.New<wire::_CPollingRecherchenResult>();
    node->RechercheId = search.id;
    node->Number1 = static_cast<DWORD>(state.count);
    state.grown = grown;
    state.count = search.base + grown;
    node->Number2 = static_cast<DWORD>(state.count - 1);
    CWireBuilder::Append(head, tail, node);
  }
  // A station's storages report the messages routed into them meanwhile.
  AppendStationArrivals(core, session, call.Pool(), head, tail);
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

void AddRechePollingHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, zav::rpc::ProcedureId::Reche_r_PollingRecherchen, WithSession(core, PollingRecherchen));
}

} // namespace zav::server
