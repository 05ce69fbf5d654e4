// The chain of a message: the messages of its story (its title, from its
// source), narrowed by a term when one is given. The chain runs as a search
// of its own, which the client may read or destroy. The picture chain is the
// whole story, in which the client looks for a message with a picture; it
// runs only over a search of the caller's own session.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// The story of the message at a hit index of the caller's search, narrowed
// by the term (empty: none), as a new search of the session.
LONG RunStoryChain(CProcedureCall& call, CServerCore& core, Session& session, const std::string& term) {
  const auto message = SessionMessageAt(call, core, session, call.In(1).u16, call.In(2).u32);
  if (!message) return 0;
  std::string title = message->title;
  std::erase(title, '"'); // the title goes as one phrase
  SearchTemplate search;
  search.expression = "\"" + title + "\"";
  if (!term.empty()) search.expression = "(" + search.expression + ") UND (" + term + ")";
  search.sources = {message->source};
  return RunFollowUpSearch(call, core, session, 'A', search, {1, 2, SearchOutArgs::kNone, SearchOutArgs::kNone});
}

LONG DoRechercheKette(CProcedureCall& call, CServerCore& core, Session& session) {
  return RunStoryChain(call, core, session, Utf8(call.In(4).text));
}

LONG DoRechercheBilderKette(CProcedureCall& call, CServerCore& core, Session& session) {
  return RunStoryChain(call, core, session, {});
}

} // namespace

void AddRecheChainHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_DoRechercheKette, WithSession(core, DoRechercheKette));
  Register(d, core, ProcedureId::Reche_r_DoRechercheBilderKette, WithSession(core, DoRechercheBilderKette));
}

} // namespace zav::server
