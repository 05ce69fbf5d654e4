#pragma once
// The searches a result derives from itself (a topic cluster, entities, a
// group of sources, a stretch of time) and the views of a result that the
// derivations and statistics read: each becomes a new research session of
// the parent's product with a search of its own.
#include <cstdint>
#include <optional>
#include <vector>

#include "server/protocol/ProcedureHandlers.h"
#include "server/query/SearchState.h"

namespace zav::server {

// What a call reads of a search, copied out under the session's lock so that
// the store is asked without it.
struct SearchView {
  StoreQuery query;
  std::int64_t count = 0;
  std::int64_t grown = 0;
  TimePeriod period;
  char product = 0;
  std::string costCentre; // a derived search is charged as its parent
  bool byRelevance = false;
  // Every hit's number in hit order, when the search keeps them all (a
  // folder, a cluster, a picture search, a small result): its hits are
  // those, not its query's.
  std::optional<std::vector<std::int64_t>> listed;
  std::shared_ptr<const ClusteredResult> clustering;
  std::string clusteringFailure;
};

// The view of a search of the session; none with the status set.
std::optional<SearchView> ViewSearch(zav::rpc::CProcedureCall& call, Session& session, std::uint16_t id);

// A new search of the parent's product over the numbers given (in hit
// order), answered in the out arguments 0 (id), 1 (count) and 2 (period).
LONG AnswerListedSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, const SearchView& parent,
                        std::vector<std::int64_t> numbers);
// The same for a search of the store by a query.
LONG AnswerQuerySearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, const SearchView& parent,
                       const StoreQuery& query);

// The messages' headers of listed numbers (no text), in the order given; a
// message the store no longer holds is left out.
std::vector<NewsDocument> ListedHeaders(CServerCore& core, const std::vector<std::int64_t>& numbers);

} // namespace zav::server
