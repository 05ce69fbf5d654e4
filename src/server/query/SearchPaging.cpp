/*
 * Splits a page at the search's base: hits below it are places in the result as it ran, hits from
 * it on come from a second query over higher numbers. PlanPage copies what it needs out of the
 * state, so ReadPage works from the plan and the store alone. PageEnd turns a fully read page into
 * a cursor, and KeepPlace files such cursors where PlanPage looks for its next start.
 */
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
  plan.base = state.Base();
  plan.againstHitOrder = state.againstHitOrder;
  const std::int64_t end = std::min(plan.to, plan.base);
  if (plan.from < end) {
    // With base 100, hits [0, 20) against the order are places [80, 100), read forwards and then
    // reversed.
    plan.place = plan.againstHitOrder ? plan.base - end : plan.from;
    plan.places = end - plan.from;
  }
  if (plan.to <= plan.base) {
    plan.kept = state.Kept(plan.place, plan.place + plan.places);
    if (plan.kept && plan.againstHitOrder) std::reverse(plan.kept->begin(), plan.kept->end());
  }
  // The query stays unset here, so a reader must check `kept` first.
  if (plan.kept) return plan;
  plan.query = state.query;
  if (plan.places == 0) return plan;
  // The nearest place before the page: the last page's end or a kept place.
  auto better = [&](const StoreCursor& place) {
    if (place.position < plan.place && (!plan.start || place.position > plan.start->position)) plan.start = place;
  };
  if (state.lastPage) better(*state.lastPage);
  // The first key not below the page's place; the entry before it is the nearest kept place.
  auto it = state.places.lower_bound(plan.place);
  if (it != state.places.begin()) better(std::prev(it)->second);
  return plan;
}

std::vector<std::int64_t> ReadPage(CNewsStore& store, const PagePlan& plan, StoreDeadline deadline) {
  if (plan.kept) return *plan.kept;
  std::vector<std::int64_t> numbers;
  if (plan.places > 0) {
    numbers = store.Numbers(plan.query, plan.place, plan.places, deadline, plan.start ? &*plan.start : nullptr);
    if (plan.againstHitOrder) std::reverse(numbers.begin(), numbers.end());
  }
  if (plan.to > plan.base) {
    // With base 100, page [95, 110) takes ten later hits from offset 0.
    const std::int64_t begin = std::max(plan.from, plan.base);
    const std::vector<std::int64_t> grown =
        store.Numbers(GrownQuery(plan.query), begin - plan.base, plan.to - begin, deadline);
    numbers.insert(numbers.end(), grown.begin(), grown.end());
  }
  return numbers;
}

std::optional<StoreCursor> PageEnd(const PagePlan& plan, std::int64_t hits, const StoreCursor& first,
                                   const StoreCursor& last) {
  // With hits missing, the last one's place can't be told from the count.
  if (plan.kept || plan.places == 0 || hits != plan.to - plan.from) return std::nullopt;
  // Against the hit order the result's last place of the page is its first hit; else
  // its last, unless later hits follow it on the page.
  if (!plan.againstHitOrder && plan.to > plan.base) return std::nullopt;
  StoreCursor end = plan.againstHitOrder ? first : last;
  end.position = plan.place + plan.places - 1;
  return end;
}

void KeepPlace(SearchState& state, const StoreCursor& place) {
  if (place.position < 0 || place.position >= state.Base()) return;
  state.lastPage = place;
  // Lets a page starting at a multiple of kPlaceEvery start right behind a kept place.
  if ((place.position + 1) % SearchState::kPlaceEvery == 0) state.places[place.position] = place;
}

} // namespace zav::server
