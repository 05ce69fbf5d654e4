// The chain of a message: the messages of its story (its title, from its
// source), narrowed by a term when one is given. The chain runs as a search
// of its own, which the client may read or destroy.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

LONG DoRechercheKette(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto message = SessionMessageAt(call, core, session, call.In(1).u16, call.In(2).u32);
  if (!message) return 0;
  std::string title = message->title;
  std::erase(title, '"'); // the title goes as one phrase
  SearchTemplate search;
  search.expression = "\"" + title + "\"";
  const std::string term = Utf8(call.In(4).text);
  if (!term.empty()) search.expression = "(" + search.expression + ") UND (" + term + ")";
  search.sources = {message->source};
  const std::uint16_t chain = CreateResearch(call, core, session, 'A');
  if (chain == 0) return 0;
  call.Arg(OutArg(call, 0)).u16 = chain;
  return RunStoreSearch(call, core, session, chain, search, {1, 2, SearchOutArgs::kNone, SearchOutArgs::kNone});
}

} // namespace

void AddRecheChainHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_DoRechercheKette, WithSession(core, DoRechercheKette));
}

} // namespace zav::server
