#include "server/protocol/DerivedSearches.h"

#include "server/auth/SessionTable.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include <unordered_map>

namespace zav::server {

using zav::rpc::CProcedureCall;

namespace {

constexpr std::int64_t kKeptNumbers = 1000; // numbers a query search keeps; later ones are read again

const char* const kBusy = "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.";

void AnswerNew(CProcedureCall& call, std::uint16_t id, std::int64_t count, const TimePeriod& period) {
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(count);
  if (count > 0) {
    CWireBuilder b(call.Pool());
    auto* range = b.New<wire::_CSuchzeit>();
    SearchPeriodToWire(b, period, range);
    call.SetOut(OutArg(call, 2), range);
  }
}

} // namespace

std::optional<SearchView> ViewSearch(CProcedureCall& call, Session& session, std::uint16_t id) {
  std::lock_guard lock(session.mutex);
  const SearchState* state = FindSessionSearch(call, session, id);
  if (!state) return std::nullopt;
  SearchView view;
  view.query = state->query;
  view.count = state->count;
  view.grown = state->grown;
  view.period = state->period;
  view.product = state->product;
  view.costCentre = state->costCentre;
  view.byRelevance = state->byRelevance;
  view.clustering = state->clustering;
  view.clusteringFailure = state->clusteringFailure;
  if (static_cast<std::int64_t>(state->first.size()) >= state->count && !state->events)
    view.listed = state->KeptInHitOrder(static_cast<std::size_t>(std::max<std::int64_t>(0, state->count)));
  return view;
}

LONG AnswerListedSearch(CProcedureCall& call, CServerCore& core, Session& session, const SearchView& parent,
                        std::vector<std::int64_t> numbers) {
  auto pin = core.Sessions().Pin(numbers.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, kBusy);
    return 0;
  }
  const TimePeriod period = core.Store().Period(numbers);
  const std::uint16_t id = CreateResearch(call, core, session, parent.product, parent.costCentre);
  if (id == 0) return 0;
  const auto count = static_cast<std::int64_t>(numbers.size());
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSessionSearch(call, session, id);
    if (!state) return 0;
    // Every hit is kept, so the (empty) query is never asked for more.
    state->count = count;
    state->period = period;
    state->first = std::move(numbers);
    state->pin = std::move(*pin);
    state->byRelevance = parent.byRelevance;
  }
  AnswerNew(call, id, count, period);
  return 0;
}

LONG AnswerQuerySearch(CProcedureCall& call, CServerCore& core, Session& session, const SearchView& parent,
                       const StoreQuery& query) {
  SearchSummary summary;
  try {
    summary = core.Store().Summarize(query, kKeptNumbers, kMaxHitsPerSearch, SearchBudgetDeadline(core));
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die Suche kann nicht ausgewertet werden.");
    return 0;
  }
  auto pin = core.Sessions().Pin(summary.first.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, kBusy);
    return 0;
  }
  const std::uint16_t id = CreateResearch(call, core, session, parent.product, parent.costCentre);
  if (id == 0) return 0;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSessionSearch(call, session, id);
    if (!state) return 0;
    state->query = query;
    state->count = summary.count;
    state->period = summary.period;
    state->first = std::move(summary.first);
    state->pin = std::move(*pin);
    state->byRelevance = query.byRelevance;
    state->againstHitOrder = SearchState::ReadsAgainstHitOrder(query);
  }
  AnswerNew(call, id, summary.count, summary.period);
  return 0;
}

std::vector<NewsDocument> ListedHeaders(CServerCore& core, const std::vector<std::int64_t>& numbers) {
  std::vector<NewsStory> stories = core.Store().GetStories(numbers, 0, SearchBudgetDeadline(core));
  std::unordered_map<std::int64_t, std::size_t> at;
  for (std::size_t i = 0; i < stories.size(); ++i) at.emplace(stories[i].lead.number, i);
  std::vector<NewsDocument> out;
  out.reserve(stories.size());
  for (const std::int64_t number : numbers)
    if (const auto it = at.find(number); it != at.end()) out.push_back(std::move(stories[it->second].lead));
  return out;
}

} // namespace zav::server
