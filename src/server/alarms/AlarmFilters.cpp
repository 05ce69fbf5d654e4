#include "server/alarms/AlarmFilters.h"

#include "server/protocol/StoreSearch.h"
#include "server/protocol/StoredSearch.h"
#include "server/store/RecordBlob.h"
#include "utility/MemPool.h"

#include <variant>

namespace zav::server {

namespace {

std::optional<AlarmFilter> FilterOf(const StoredTemplate& stored, CMemPool& pool) {
  if (stored.product != 'A' && stored.product != 'C') return std::nullopt;
  const auto* alarm = RecordFromBlob<wire::_CAlarmfilter>(stored.alarm, pool);
  std::optional<SearchTemplate> search = alarm ? SearchOfStored(stored, pool) : std::nullopt;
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
  filter.key = std::string(1, stored.product) + '\n' + stored.owner + '\n' + stored.name;
  filter.name = stored.name;
  filter.kind = stored.product;
  filter.validFrom = query->from;
  if (!query->openEnd) filter.validTo = query->to;
  filter.since = stored.alarmSince;
  filter.query = std::move(*query);
  filter.query.from.reset();
  filter.query.to.reset();
  filter.query.openEnd = false;
  filter.query.plainWord.clear();
  return filter;
}

} // namespace

std::vector<AlarmFilter> ReadAlarmFilters(const std::vector<StoredTemplate>& stored) {
  std::vector<AlarmFilter> filters;
  for (const StoredTemplate& one : stored) {
    CMemPool pool;
    pool.Create(4096);
    if (std::optional<AlarmFilter> filter = FilterOf(one, pool)) filters.push_back(std::move(*filter));
  }
  return filters;
}

} // namespace zav::server
