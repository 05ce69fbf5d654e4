// The semantic search that a reader starts from a term of a message text:
// the messages holding the term or one of its synonyms (the close variants
// of the synonym table) as a phrase, across every source, as a new research
// session of the caller. It runs only over a search of the caller's own
// session, and an empty term finds nothing.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/TemplateStore.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxTermBytes = 1000;
constexpr std::size_t kMaxSynonyms = 16;   // phrases a search adds to the term
constexpr int kSynonymDistance = 50;       // variants closer than this mean the same

LONG DoRechercheMetaInfo(CProcedureCall& call, CServerCore& core, Session& session) {
  {
    std::lock_guard lock(session.mutex);
    if (!FindSessionSearch(call, session, call.In(1).u16)) return 0;
  }
  std::string term = Utf8(call.In(2).text);
  std::erase(term, '"'); // the term goes as one phrase
  if (term.find_first_not_of(" \t") == std::string::npos) {
    SetStatus(call, kLevelShowUser, "Für die Suche in Fachdatenbanken fehlt ein Begriff.");
    return 0;
  }
  if (term.size() > kMaxTermBytes) {
    SetStatus(call, kLevelShowUser, "Der Begriff ist für eine Suche in Fachdatenbanken zu lang.");
    return 0;
  }
  SearchTemplate search;
  search.expression = "\"" + term + "\"";
  std::size_t added = 0;
  try {
    if (CTemplateStore* store = core.Templates())
      for (auto [variant, distance] : store->Synonyms(term)) {
        std::erase(variant, '"');
        if (distance >= kSynonymDistance || variant.empty() || added == kMaxSynonyms) continue;
        search.expression += " ODER \"" + variant + "\"";
        ++added;
      }
  } catch (const StoreError&) {
    // Without the table the term is searched alone.
  }
  search.byRelevance = call.In(3).u16 == kSortRelevance;
  return RunFollowUpSearch(call, core, session, 'C', search, {1, 2, SearchOutArgs::kNone, SearchOutArgs::kNone});
}

} // namespace

void AddRecheMetaInfoHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_DoRechercheMetaInfo, WithSession(core, DoRechercheMetaInfo));
}

} // namespace zav::server
