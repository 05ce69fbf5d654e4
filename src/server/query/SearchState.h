#pragma once
// What the server keeps of one search of a session: its query (later hits are
// read again from the store when asked for), how many hits it has, their
// period, the first block of message numbers, the hits that came after it
// ran, and a few places in its result order that later pages start from.
//
// Hit indexes (what the client asks for) and the result order (how the store
// reads and cuts a result) run against each other for a search by time and
// one by relevance: the store reads the newest, or the best, first, so that a
// cap keeps those, while the client counts its hits up to them and adds later
// ones at the end, where a list with new messages on top shows them first.
// Hit 0 is then the oldest (or least relevant) hit kept, the newest (or best)
// at the search's run is hit count - grown - 1, and the hits that came after
// it follow in the order of their numbers.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/analysis/ResultClustering.h"
#include "server/query/ClusteringRun.h"
#include "server/auth/PinBudget.h"
#include "server/store/NewsStore.h"

namespace zav::server {

struct SearchState {
  StoreQuery query;
  std::int64_t count = 0;             // hits the client may ask for
  // Of those, the hits that came after the search ran, at the end in order
  // of their numbers (the query keeps its result to the numbers there were).
  std::int64_t grown = 0;
  TimePeriod period;
  std::vector<std::int64_t> first;    // numbers of the first hits, in result order
  bool alarm = false;
  // The alarm search's evaluation of the user's alarms (alarm searches only).
  std::shared_ptr<class CAlarmWatch> alarmWatch;
  char product = 0;                   // 'A' agency, 'C' cross, 'T' event dates; 0: none named (templates of every product)
  bool byRelevance = false;
  std::string costCentre;             // what the search and its texts are charged to ("" none)
  // `first` and the places hold the store's order (newest or best first),
  // the reverse of the hit indexes (a search of the store by time or by
  // relevance; not one that lists its numbers, which are kept in hit order).
  bool againstHitOrder = false;
  CPinBudget::Lease pin;              // the share of the overall budget that `first` holds
  bool events = false;               // `first` numbers events of the calendar, not messages
  std::string folder;                 // the monitoring storage the search stands for ("" none)
  std::int64_t ablage = 0;            // the user's storage folder the search shows (0 none)
  // The station storage whose messages `first` holds, all of them in arrival
  // order (0 none); a search within it keeps its hits and does not grow.
  std::int64_t stationFolder = 0;
  bool stationSearch = false;
  // Places in the result order a page can begin from: one in every
  // kPlaceEvery hits, and where the last page read ended. Bounded by the
  // count, so a search never keeps its whole hit list.
  static constexpr std::int64_t kPlaceEvery = 1024;
  std::map<std::int64_t, StoreCursor> places;
  std::optional<StoreCursor> lastPage;
  // The topic clustering of the search's first hits, once started (shared
  // with the calls that read it, never changed after it is made).
  std::shared_ptr<const ClusteredResult> clustering;
  // The clustering under way (cancelled when the search goes), and why the
  // last one made nothing ("" when it did or none ran).
  CClusteringTicket clusteringRun;
  // Raised by a cancel: the store search of this research running now ends at its next look.
  std::shared_ptr<std::atomic<bool>> searchCancel = std::make_shared<std::atomic<bool>>(false);
  std::string clusteringFailure;
  // The display list of the session's last display request: terms and their hits.
  std::vector<std::pair<std::string, std::int64_t>> display;

  // Whether the store reads the query's result against the hit order: newest
  // first by time, best first by relevance (not in the order of its numbers).
  static bool ReadsAgainstHitOrder(const StoreQuery& query) { return !query.byNumber; }

  // The hits of the search as it ran (those that came later follow them).
  std::int64_t Base() const { return std::max<std::int64_t>(0, count - grown); }

  // The kept numbers of the places [from, to) of the result order; nullopt
  // when the range leaves the first block.
  std::optional<std::vector<std::int64_t>> Kept(std::int64_t from, std::int64_t to) const {
    if (from >= to) return std::vector<std::int64_t>{};
    if (from < 0 || to > static_cast<std::int64_t>(first.size())) return std::nullopt;
    return std::vector<std::int64_t>(first.begin() + from, first.begin() + to);
  }

  // The first `most` kept numbers of the result order (the newest of a search
  // by time, the best by relevance), in hit order.
  std::vector<std::int64_t> KeptInHitOrder(std::size_t most) const {
    std::vector<std::int64_t> kept(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(std::min(most, first.size())));
    if (againstHitOrder) std::reverse(kept.begin(), kept.end());
    return kept;
  }
};

} // namespace zav::server
