#pragma once
// The research sessions' searches over the store, shared by the handlers of
// the search kinds: a new research session of a product, and one search run
// whose summary (count, period, first block of numbers) the session keeps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/protocol/ProcedureHandlers.h"
#include "server/query/SearchQuery.h"

namespace zav::server {

// The most hits one search gives a client, later ones included.
inline constexpr std::int64_t kMaxHitsPerSearch = 100000;

// Where a search procedure's results go (out-argument numbers, from 0).
struct SearchOutArgs {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t count;
  std::size_t period; // kNone: the procedure sends none
  std::size_t errorPosition; // kNone: the procedure has none
  std::size_t polling;
  std::size_t suggestion = kNone; // the suggested query of a search without hits
};

WireTime WireTimeOf(const wire::_CDateTime& t);
// The id of a new research session of the product ('A', 'C'); 0 with the status set.
// What its searches and fetched texts use is charged to the cost centre ("" none).
std::uint16_t CreateResearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, char product,
                             const std::string& costCentre = {});
// A new research session under the cost centre the client names in the call's
// first text argument; 0 with the status set for a name no cost centre can have.
std::uint16_t CreateResearchUnderCostCentre(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session,
                                            char product);
// Runs the search in the session's research session `searchId` and answers it.
LONG RunStoreSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t searchId,
                    const SearchTemplate& search, const SearchOutArgs& outs);
// A follow-up's search as a new research session of the product, its id in
// out-argument 0; a search that fails takes its research session with it
// (the client, told no id, could never end it).
LONG RunFollowUpSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, char product,
                       const SearchTemplate& search, const SearchOutArgs& outs);

} // namespace zav::server
