#pragma once
// What the server keeps of one search of a session: its query (later hits are
// read again from the store when asked for), how many hits it has, their
// period and the first block of message numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/auth/PinBudget.h"
#include "server/store/NewsStore.h"

namespace zav::server {

struct SearchState {
  StoreQuery query;
  std::int64_t count = 0;             // hits the client may ask for
  TimePeriod period;
  std::vector<std::int64_t> first;    // numbers of the first hits, in result order
  bool alarm = false;
  char product = 0;                   // 'A' agency, 'C' cross, 'T' event dates; 0: none named (templates of every product)
  bool byRelevance = false;
  CPinBudget::Lease pin;              // the share of the overall budget that `first` holds
  bool events = false;               // `first` numbers events of the calendar, not messages
  std::string folder;                 // the monitoring storage the search stands for ("" none)
  // The display list of the session's last display request: terms and their hits.
  std::vector<std::pair<std::string, std::int64_t>> display;

  // The kept numbers of hits [from, to); nullopt when the range leaves the first block.
  std::optional<std::vector<std::int64_t>> Kept(std::int64_t from, std::int64_t to) const {
    if (from >= to) return std::vector<std::int64_t>{};
    if (from < 0 || to > static_cast<std::int64_t>(first.size())) return std::nullopt;
    return std::vector<std::int64_t>(first.begin() + from, first.begin() + to);
  }
};

} // namespace zav::server
