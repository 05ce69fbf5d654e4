// The search of a term in external sources and the picture filter of a
// search. The external sources are the providers the server is set up with;
// their messages are in the store under the provider's code, so an external
// search never leaves the server. The picture filter keeps the hits of a
// search with a picture of the asked colour, colour space, structure, faces
// and orientation; it judges the first block of the search's hits.
#include "server/protocol/DerivedSearches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include "server/store/PictureTraits.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxTermBytes = 1000;
constexpr std::size_t kMaxProviders = 64;
constexpr std::size_t kMaxFilteredHits = 1000; // the hits of the search a filter looks at

LONG DoRechercheExtern(CProcedureCall& call, CServerCore& core, Session& session) {
  {
    std::lock_guard lock(session.mutex);
    if (!FindSessionSearch(call, session, call.In(1).u16)) return 0;
  }
  const std::vector<std::string> codes = TextListItems(call.InRecord<wire::_CTextList>(2));
  if (codes.empty() || codes.size() > kMaxProviders) {
    SetStatus(call, kLevelShowUser, "Für die Suche in externen Quellen ist keine Quelle gewählt.");
    return 0;
  }
  const auto& providers = core.Settings().externProviders;
  for (const std::string& code : codes)
    if (std::none_of(providers.begin(), providers.end(), [&](const auto& p) { return p.first == code; })) {
      SetStatus(call, kLevelShowUser, "Die externe Quelle " + code + " ist nicht bekannt.");
      return 0;
    }
  const std::string term = Utf8(call.In(3).text);
  if (term.find_first_not_of(" \t") == std::string::npos) {
    SetStatus(call, kLevelShowUser, "Für die Suche in externen Quellen fehlt ein Begriff.");
    return 0;
  }
  if (term.size() > kMaxTermBytes) {
    SetStatus(call, kLevelShowUser, "Der Begriff ist für eine Suche in externen Quellen zu lang.");
    return 0;
  }
  SearchTemplate search;
  search.expression = term;
  search.sources = codes;
  search.externSources = true;
  // The external hits are not clustered with the search: no clustering to wait for (interval 0).
  return RunFollowUpSearch(call, core, session, 'C', search, {1, SearchOutArgs::kNone, SearchOutArgs::kNone,
                                                             SearchOutArgs::kNone});
}

struct PictureFilter {
  int colour, space, segments, faces, orientation; // -1: any

  bool Matches(const PictureTraits& t) const {
    return (colour < 0 || colour == static_cast<int>(t.colour)) && (space < 0 || space == (t.colourful ? 1 : 0)) &&
           (segments < 0 || segments == (t.complex ? 1 : 0)) && (faces < 0 || faces == PictureTraits::kNoFaces) &&
           (orientation < 0 || orientation == static_cast<int>(t.orientation));
  }
};

LONG CreateRechercheImageFilter(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto parent = ViewSearch(call, session, call.In(1).u16);
  if (!parent) return 0;
  const PictureFilter filter{call.In(2).i16, call.In(3).i16, call.In(4).i16, call.In(5).i16, call.In(6).i16};
  // The first hits of the parent's order (the newest of a search by time), in its hit order.
  std::vector<std::int64_t> candidates;
  {
    std::lock_guard lock(session.mutex);
    if (const SearchState* state = FindSessionSearch(call, session, call.In(1).u16))
      candidates = state->KeptInHitOrder(kMaxFilteredHits);
  }
  std::vector<std::int64_t> numbers;
  try {
    for (const std::int64_t number : candidates) {
      const std::optional<NewsDocument> message = core.Store().Get(number, true);
      if (!message) continue;
      const bool kept = std::any_of(message->pictures.begin(), message->pictures.end(), [&](const NewsPicture& p) {
        const std::optional<PictureTraits> traits = TraitsOf(p.bytes);
        return traits && filter.Matches(*traits);
      });
      if (kept) numbers.push_back(number);
    }
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die Bildeinschränkung ist auf dem Server fehlgeschlagen.");
    return 0;
  }
  return AnswerListedSearch(call, core, session, *parent, std::move(numbers));
}

} // namespace

void AddRecheExternHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_DoRechercheExtern, WithSession(core, DoRechercheExtern));
  Register(d, core, ProcedureId::Reche_r_CreateRechercheImageFilter, WithSession(core, CreateRechercheImageFilter));
}

} // namespace zav::server
