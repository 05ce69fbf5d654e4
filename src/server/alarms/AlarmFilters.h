#pragma once
// A user's active alarms as the server evaluates them: each stored template
// with an active alarm becomes a store query of its term, sources and
// sections (its own period is the search's, not the alarm's) with the
// alarm's validity, resolved against the moment the alarm was saved.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/NewsStore.h"
#include "server/store/TemplateStore.h"

namespace zav::server {

struct AlarmFilter {
  std::string key;  // product, owner and name: what the evaluation keeps its place by
  std::string name; // reported with the hits as the filter's name
  char kind = 'A';  // 'A' agency, 'C' cross: reported as the filter's kind
  StoreQuery query; // without time bounds: the evaluation gives the message numbers
  // The messages the alarm reports are those of this time (none: no bound).
  std::optional<std::int64_t> validFrom;
  std::optional<std::int64_t> validTo;
  // The store's last message number when the alarm was saved.
  std::int64_t since = 0;
  // Whether a message's arrival within the validity counts as well as its own time.
  bool arrivalCounts = true;

  bool Within(std::int64_t time) const {
    return (!validFrom || time >= *validFrom) && (!validTo || time <= *validTo);
  }
  // A message counts when its own time or its arrival falls within the
  // validity: one dated a little before the save (an agency's backlog, a late
  // message) that arrives after it raises the alarm all the same.
  bool Valid(std::int64_t timestamp, std::int64_t arrived) const {
    return Within(timestamp) || (arrivalCounts && Within(arrived));
  }
};

// The filters of the stored templates, in their order; a template whose
// records cannot be read or whose term the server cannot translate is left out.
std::vector<AlarmFilter> ReadAlarmFilters(const std::vector<StoredTemplate>& stored);

// At most this many of a user's watch items raise alarms (the oldest first).
constexpr std::size_t kMaxWatchAlarms = 100;
// The name a watch item's hits are reported under: "WatchThis: " and the title.
constexpr const char* kWatchThisStamp = "WatchThis: ";

// The filters of the user's watch items: the messages after the watched one
// that its similarity search finds (in the item's sources), dated from the
// watch's save on. An item whose message is gone or has no words is left out.
std::vector<AlarmFilter> ReadWatchFilters(const std::vector<StoredWatchItem>& items, CNewsStore& store);

} // namespace zav::server
