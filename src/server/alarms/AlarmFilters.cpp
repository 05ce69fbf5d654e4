/*
 * Stored templates and watch items become AlarmFilter values by the same route: a SearchTemplate
 * is filled, TranslateSearch turns it into a StoreQuery, and the query is moved into the filter.
 * An entry that fails a step yields nullopt and is skipped, so it does not stop the ones after it.
 * The time bounds are taken out of the query on both paths; the filter carries the validity
 * itself.
 */
#include "server/alarms/AlarmFilters.h"

#include "server/protocol/StoreSearch.h"
#include "server/protocol/StoredSearch.h"
#include "server/query/SimilarityTerms.h"
#include "server/store/RecordBlob.h"
#include "utility/MemPool.h"

#include <charconv>
#include <variant>

namespace zav::server {

namespace {

std::optional<AlarmFilter> FilterOf(const StoredTemplate& stored, CMemPool& pool) {
  if (stored.product != 'A' && stored.product != 'C') return std::nullopt;
  const auto* alarm = RecordFromBlob<wire::_CAlarmfilter>(stored.alarm, pool);
  std::optional<SearchTemplate> search = alarm ? SearchOfStored(stored, pool) : std::nullopt;
  // Covers both failures: without an alarm record no search is built, so `alarm` can be
  // dereferenced below.
  if (!search) return std::nullopt;
  // The alarm's validity takes the place of the search's period; relative
  // ends count from the save ("JETZT" then), an end at that moment stays open.
  search->from = WireTimeOf(alarm->Gueltigkeit.From);
  search->to = WireTimeOf(alarm->Gueltigkeit.To);
  search->byRelevance = false;
  QueryResult translated = TranslateSearch(*search, stored.alarmSaved);
  auto* query = std::get_if<StoreQuery>(&translated);
  if (!query) return std::nullopt;
  AlarmFilter filter;
  // Product A, owner "demo" and name "Wahl" give "A\ndemo\nWahl"; watch keys start with "W\n", so
  // the two kinds cannot collide.
  filter.key = std::string(1, stored.product) + '\n' + stored.owner + '\n' + stored.name;
  filter.name = stored.name;
  filter.kind = stored.product;
  filter.validFrom = query->from;
  // An open end leaves validTo unset, which Within reads as no upper bound. The bounds must be
  // read before the query is moved and cleared.
  if (!query->openEnd) filter.validTo = query->to;
  filter.since = stored.alarmSince;
  filter.query = std::move(*query);
  filter.query.from.reset();
  filter.query.to.reset();
  filter.query.openEnd = false;
  filter.query.plainWord.clear();
  return filter;
}

constexpr std::size_t kMaxStampedTitle = 200; // bytes of the watched title in the stamp

// The title cut at a character boundary.
std::string CutTitle(const std::string& title) {
  if (title.size() <= kMaxStampedTitle) return title;
  // title[end] is the first byte dropped. If a two-byte character fills bytes 199 and 200, end
  // steps back to 199 and the whole character goes.
  std::size_t end = kMaxStampedTitle;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  return title.substr(0, end);
}

std::optional<AlarmFilter> WatchFilterOf(const StoredWatchItem& item, CNewsStore& store) {
  std::int64_t number = 0;
  const char* end = item.key.data() + item.key.size();
  // The whole key must be a positive number: "12a" stops before the end, while an empty or
  // overflowing key leaves number at 0.
  if (std::from_chars(item.key.data(), end, number).ptr != end || number <= 0) return std::nullopt;
  const std::optional<NewsDocument> watched = store.Get(number);
  if (!watched) return std::nullopt;
  SearchTemplate search;
  search.expression = terms::SimilarityExpression(watched->title + " " + watched->text);
  if (search.expression.empty()) return std::nullopt;
  search.sources = item.agencySources;
  search.sources.insert(search.sources.end(), item.newspaperSources.begin(), item.newspaperSources.end());
  search.sections = item.sections;
  QueryResult translated = TranslateSearch(search, item.created);
  auto* query = std::get_if<StoreQuery>(&translated);
  if (!query) return std::nullopt;
  AlarmFilter filter;
  filter.key = "W\n" + item.key;
  filter.name = kWatchThisStamp + CutTitle(item.title);
  filter.kind = 'C';
  filter.since = number;
  // Only messages of the watch's own time: those that came in before it was kept are not news to it.
  filter.validFrom = item.created;
  // With created at 1000, a message dated 990 that arrives at 1010 is not reported; a template's
  // alarm valid from 1000 would count it.
  filter.arrivalCounts = false;
  filter.query = std::move(*query);
  filter.query.from.reset();
  filter.query.to.reset();
  filter.query.openEnd = false;
  filter.query.plainWord.clear();
  return filter;
}

} // namespace

std::vector<AlarmFilter> ReadWatchFilters(const std::vector<StoredWatchItem>& items, CNewsStore& store) {
  std::vector<AlarmFilter> filters;
  for (const StoredWatchItem& item : items) {
    // The limit counts filters built, so skipped items take no place.
    if (filters.size() >= kMaxWatchAlarms) break;
    if (std::optional<AlarmFilter> filter = WatchFilterOf(item, store)) filters.push_back(std::move(*filter));
  }
  return filters;
}

std::vector<AlarmFilter> ReadAlarmFilters(const std::vector<StoredTemplate>& stored) {
  std::vector<AlarmFilter> filters;
  for (const StoredTemplate& one : stored) {
    // A pool for each template keeps decoded records from piling up over a long list.
    CMemPool pool;
    pool.Create(4096);
    if (std::optional<AlarmFilter> filter = FilterOf(one, pool)) filters.push_back(std::move(*filter));
  }
  return filters;
}

} // namespace zav::server
