#pragma once
// Reading a page of a search's hits: the numbers of hits [from, to) come
// from the kept first block, from the store's result of the search as it ran
// (from the nearest place the search keeps before the page, so a page deep in
// a large result costs no more than the first), and from the hits that came
// after it ran. A search by time (by relevance) has its result read newest
// (best) first and its hits counted from the oldest (least relevant): the
// page's places in the result run backwards from its hits. The plan is made under the session's lock, the page read
// without it, and what the read learnt is kept under the lock again.
#include <cstdint>
#include <optional>
#include <vector>

#include "server/query/SearchState.h"
#include "server/store/NewsStore.h"

namespace zav::server {

struct PagePlan {
  std::int64_t from = 0, to = 0; // hit indexes [from, to), within the search's count
  std::optional<std::vector<std::int64_t>> kept; // the page, when the first block holds it
  StoreQuery query;             // the result as the search ran
  std::int64_t base = 0;        // its hits; later ones follow
  bool againstHitOrder = false;     // the result's order runs against the hit indexes
  // The page's hits of the result as it ran: the places [place, place + places) of its order.
  std::int64_t place = 0, places = 0;
  std::optional<StoreCursor> start; // a place before them
};

// The plan of hits [from, to), cut to the search's count.
PagePlan PlanPage(const SearchState& state, std::int64_t from, std::int64_t to);
// The page's numbers in hit order (fewer when messages went meanwhile).
std::vector<std::int64_t> ReadPage(CNewsStore& store, const PagePlan& plan, StoreDeadline deadline);
// Where a walk through the result goes on after a page of `hits` hits whose
// first and last hit had these numbers and time stamps: the place of the hit
// last in the result's order. None when the page read no place of the result
// or not the whole page.
std::optional<StoreCursor> PageEnd(const PagePlan& plan, std::int64_t hits, const StoreCursor& first,
                                   const StoreCursor& last);
// Keeps the place of hit `position` (its number and time stamp) when the
// search keeps places there, and as the end of the last page read.
void KeepPlace(SearchState& state, const StoreCursor& place);

// The query of the hits that came after a search ran (in order of their numbers).
StoreQuery GrownQuery(const StoreQuery& query);

} // namespace zav::server
