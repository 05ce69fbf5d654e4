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

  bool Within(std::int64_t time) const {
    return (!validFrom || time >= *validFrom) && (!validTo || time <= *validTo);
  }
  // A message counts when its own time or its arrival falls within the
  // validity: one dated a little before the save (an agency's backlog, a late
  // message) that arrives after it raises the alarm all the same.
  bool Valid(std::int64_t timestamp, std::int64_t arrived) const { return Within(timestamp) || Within(arrived); }
};

// The filters of the stored templates, in their order; a template whose
// records cannot be read or whose term the server cannot translate is left out.
std::vector<AlarmFilter> ReadAlarmFilters(const std::vector<StoredTemplate>& stored);

} // namespace zav::server
