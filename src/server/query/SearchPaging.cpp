#include "server/query/SearchPaging.h"

#include <algorithm>

namespace zav::server {

StoreQuery GrownQuery(const StoreQuery& query) {
  StoreQuery grown = query;
  grown.numberAbove = query.numberUpTo.value_or(0);
  grown.numberUpTo.reset();
  grown.byNumber = true;
  grown.byRelevance = false;
  grown.limit = -1;
  grown.plainWord.clear();
  return grown;
}

PagePlan PlanPage(const SearchState& state, std::int64_t from, std::int64_t to) {
  PagePlan plan;
  plan.from = std::clamp<std::int64_t>(from, 0, state.count);
  plan.to = std::clamp<std::int64_t>(to, plan.from, state.count);
  plan.base = std::max<std::int64_t>(0, state.count - state.grown);
  if (plan.to <= plan.base) plan.kept = state.Kept(plan.from, plan.to);
  if (plan.kept) return plan;
  plan.query = state.query;
  if (plan.from >= plan.base) return plan;
  // The nearest place before the page: the last page's end or a kept place.
  auto better = [&](const StoreCursor& place) {
    if (place.position < plan.from && (!plan.start || place.position > plan.start->position)) plan.start = place;
  };
  if (state.lastPage) better(*state.lastPage);
  auto it = state.places.lower_bound(plan.from);
  if (it != state.places.begin()) better(std::prev(it)->second);
  return plan;
}

std::vector<std::int64_t> ReadPage(CNewsStore& store, const PagePlan& plan, StoreDeadline deadline) {
  if (plan.kept) return *plan.kept;
  std::vector<std::int64_t> numbers;
  if (plan.from < plan.base) {
    const std::int64_t end = std::min(plan.to, plan.base);
    numbers = store.Numbers(plan.query, plan.from, end - plan.from, deadline, plan.start ? &*plan.start : nullptr);
  }
  if (plan.to > plan.base) {
    const std::int64_t begin = std::max(plan.from, plan.base);
    const std::vector<std::int64_t> grown =
        store.Numbers(GrownQuery(plan.query), begin - plan.base, plan.to - begin, deadline);
    numbers.insert(numbers.end(), grown.begin(), grown.end());
  }
  return numbers;
}

void KeepPlace(SearchState& state, const StoreCursor& place) {
  if (place.position < 0 || place.position >= state.count - state.grown) return;
  state.lastPage = place;
  if ((place.position + 1) % SearchState::kPlaceEvery == 0) state.places[place.position] = place;
}

} // namespace zav::server
