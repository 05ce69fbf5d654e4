// The picture similarity search: the messages whose pictures look like one
// picture of a hit of the caller's own search, within the sources and period
// of the template it sends. It runs as a new search of the session, which
// keeps all its hits.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include "server/auth/SessionTable.h"

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxImageHits = 1000; // the closest pictures, one r_GetTreffer block

LONG DoRechercheImage(CProcedureCall& call, CServerCore& core, Session& session) {
  const DWORD picture = call.In(3).u32;
  const auto message = SessionMessageAt(call, core, session, call.In(1).u16, call.In(2).u32);
  if (!message) return 0;
  if (picture >= message->pictures.size()) {
    SetStatus(call, kLevelShowUser, "Zu diesem Treffer gibt es dieses Bild nicht.");
    return 0;
  }
  const auto* body = call.InRecord<wire::_CSuchvorlageCrossRe>(4);
  SearchTemplate scope;
  for (const auto* list : {body->TextList1, body->TextList3, body->TextList4})
    for (std::string& code : TextListItems(list)) scope.sources.push_back(std::move(code));
  scope.from = WireTimeOf(body->SearchTime.From);
  scope.to = WireTimeOf(body->SearchTime.To);
  ScopeMailHits(scope, core.Store(), session.user.name);
  const QueryResult translated = TranslateSearch(scope, core.Now());
  if (const auto* error = std::get_if<QueryError>(&translated)) {
    SetStatus(call, kLevelShowUser, "Die Suchvorlage kann nicht ausgewertet werden: " + error->text);
    return 0;
  }
  const StoreQuery& period = std::get<StoreQuery>(translated);
  PictureQuery query;
  query.number = message->number;
  query.seq = picture;
  query.from = period.from;
  query.to = period.to;
  query.sources = std::move(scope.sources);
  query.limit = kMaxImageHits;
  PictureMatches matches;
  try {
    matches = core.Store().SimilarPictures(query);
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die Bildsuche ist auf dem Server fehlgeschlagen.");
    return 0;
  }
  if (!matches.known) {
    SetStatus(call, kLevelShowUser, "Zu diesem Treffer gibt es dieses Bild nicht.");
    return 0;
  }
  auto pin = core.Sessions().Pin(matches.numbers.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return 0;
  }
  const std::uint16_t id = CreateResearch(call, core, session, 'C');
  if (id == 0) return 0;
  const auto count = static_cast<std::int64_t>(matches.numbers.size());
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSessionSearch(call, session, id);
    if (!state) return 0;
    // Every hit is kept, so the (empty) query is never asked for more.
    state->count = count;
    state->period = matches.period;
    state->first = std::move(matches.numbers);
    state->pin = std::move(*pin);
    state->byRelevance = true;
    state->againstHitOrder = true; // the closest first: hit 0 is the farthest
  }
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(count);
  if (count > 0) {
    CWireBuilder b(call.Pool());
    auto* range = b.New<wire::_CSuchzeit>();
    SearchPeriodToWire(b, matches.period, range);
    call.SetOut(OutArg(call, 2), range);
  }
  RecordUsage(core, session, "", "", "", ""); // a picture's search belongs to no cost centre
  return 0;
}

} // namespace

void AddRecheImageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_DoRechercheImage, WithSession(core, DoRechercheImage));
}

} // namespace zav::server
