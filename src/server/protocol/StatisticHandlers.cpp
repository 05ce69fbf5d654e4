// A search's hits counted by source group and source, and by time interval,
// from the store's index (no hit is read); and the searches of a group's
// sources and of a stretch of time, made from the search's own query.
#include "server/protocol/DerivedSearches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"

#include "server/analysis/TimeBuckets.h"
#include "server/auth/SessionTable.h"
#include "server/query/SearchPaging.h"
#include "server/query/SearchQuery.h"
#include "server/store/ValueListCatalogue.h"

#include <algorithm>
#include <map>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxSlices = 100000; // as many as a client takes of one distribution
constexpr std::size_t kMaxSourceCodes = 500;

// The hits of a search per source: counted by the index, or from the numbers it keeps.
std::map<std::string, std::int64_t> CountBySource(CServerCore& core, const SearchView& view) {
  // A kept number list is counted header by header. Otherwise the index counts the query, and a
  // search that has grown adds a second count over GrownQuery. The two results are summed per
  // source, so the two queries must not overlap, or a hit matched by both would count twice.
  std::map<std::string, std::int64_t> counts;
  if (view.listed) {
    for (const NewsDocument& header : ListedHeaders(core, *view.listed)) ++counts[header.source];
    return counts;
  }
  for (const auto& [source, count] : core.Store().CountBySource(view.query, SearchBudgetDeadline(core)))
    counts[source] += count;
  if (view.grown > 0)
    for (const auto& [source, count] : core.Store().CountBySource(GrownQuery(view.query), SearchBudgetDeadline(core)))
      counts[source] += count;
  return counts;
}

// Folds only A to Z. The bytes of multi-byte UTF-8 characters stay as they are, so the result does
// not depend on the locale, and codes that differ in the case of an umlaut stay different.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The counts under the catalogue's spelling of each source: messages carry
// their source code as the feed wrote it ("dpa"), the catalogue as it names
// it ("DPA"), and a client finds a source only by the catalogue's code.
std::map<std::string, std::int64_t> UnderCatalogueCodes(const CatalogueContent& catalogue,
                                                        const std::map<std::string, std::int64_t>& counts) {
  // Lower-case code to catalogue spelling. emplace keeps the first entry, so of two catalogue
  // codes that differ only in case the earlier one gives the spelling.
  std::map<std::string, std::string> spelled;
  for (const CatalogueSource& source : catalogue.sources) spelled.emplace(AsciiLower(source.code), source.code);
  std::map<std::string, std::int64_t> named;
  for (const auto& [code, count] : counts) {
    const auto known = spelled.find(AsciiLower(code));
    // Adds instead of assigning, because several spellings can fall on one code: with "DPA" in the
    // catalogue, counts of 3 for "dpa" and 4 for "DPA" become 7 under "DPA". A code the catalogue
    // does not know keeps its own spelling and is not lost.
    named[known != spelled.end() ? known->second : code] += count;
  }
  return named;
}

// One node of the statistic. A source is a leaf with its single code in sources and no children; a
// source group holds the codes of its members that have hits, and count is their sum.
struct Group {
  std::string name;
  std::int64_t count = 0;
  std::vector<std::string> sources;
  std::vector<Group> children;
};

// The product's source groups: agency searches the agency groups, others the cross groups.
const CatalogueGroup* ProductGroups(const CatalogueContent& catalogue, char product) {
  // The result points into the catalogue passed in and is valid only as long as that is. Null when
  // the catalogue has no such group; StatisticTree then lists the sources at the top.
  const std::string kuerzel = product == 'A' ? "AGTQG" : "CROSS";
  for (const CatalogueGroup& group : catalogue.groups)
    if (group.kuerzel == kuerzel) return &group;
  return nullptr;
}

// Compares the code exactly, so it expects the catalogue's spelling. A source that is unknown or
// has no name is shown by its code.
std::string SourceName(const CatalogueContent& catalogue, const std::string& code) {
  for (const CatalogueSource& source : catalogue.sources)
    if (source.code == code && !source.name.empty()) return source.name;
  return code;
}

// Most hits first, equal counts by name, so that the same counts come out in the same order each
// time.
void ByCount(std::vector<Group>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return a.count != b.count ? a.count > b.count : a.name < b.name;
  });
}

// The statistic: a record per source group of the product that has hits,
// with a record per source below; a source in no group stands alone at the top.
std::vector<Group> StatisticTree(const CatalogueContent& catalogue, char product,
                                 const std::map<std::string, std::int64_t>& counts) {
  std::vector<Group> top;
  std::set<std::string> grouped;
  if (const CatalogueGroup* root = ProductGroups(catalogue, product)) {
    for (const CatalogueGroup& members : root->groups) {
      Group group{members.name, 0, {}, {}};
      for (const std::string& code : members.sources) {
        const auto it = counts.find(code);
        if (it == counts.end() || it->second == 0) continue;
        // A source that belongs to two groups counts in full in both: 5 hits add 5 to each. The
        // counts at the top can therefore add up to more than the search has hits.
        group.count += it->second;
        group.sources.push_back(code);
        group.children.push_back(Group{SourceName(catalogue, code), it->second, {code}, {}});
        // Remembered across the groups, so that the loop over the counts below does not list the
        // source a second time at the top.
        grouped.insert(code);
      }
      if (group.count == 0) continue;
      ByCount(group.children);
      top.push_back(std::move(group));
    }
  }
  for (const auto& [code, count] : counts)
    if (count > 0 && !grouped.count(code)) top.push_back(Group{SourceName(catalogue, code), count, {code}, {}});
  // Sorted only after the lone sources have joined, so groups and single sources stand in one
  // common order by count.
  ByCount(top);
  return top;
}

// Builds the siblings of one level and calls itself for their children. An empty list gives null,
// which ends the recursion at the leaves.
wire::_CQuellenStatistic* StatisticToWire(CWireBuilder& b, const std::vector<Group>& groups) {
  wire::_CQuellenStatistic* head = nullptr;
  wire::_CQuellenStatistic* tail = nullptr;
  for (const Group& group : groups) {
    auto* node = b.New<wire::_CQuellenStatistic>();
    node->Name = b.Text(group.name);
    // The wire field has 32 bits. Without the cap a count of 4294967296 would arrive as 0.
    node->Count = static_cast<DWORD>(std::min<std::int64_t>(group.count, 0xFFFFFFFF));
    node->Sources = b.TextList(group.sources);
    node->pChild = StatisticToWire(b, group.children);
    CWireBuilder::Append(head, tail, node);
  }
  return head;
}

// Returns 0 on failure as well; a store failure is reported through the status, and the out
// argument is then not set. Counts pass through UnderCatalogueCodes before the tree is built,
// since StatisticTree looks them up by the codes the catalogue's groups name.
LONG GetQuellenStatistic(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto view = ViewSearch(call, session, call.In(1).u16);
  if (!view) return 0;
  std::map<std::string, std::int64_t> counts;
  try {
    counts = CountBySource(core, *view);
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die Quellenstatistik kann nicht ermittelt werden.");
    return 0;
  }
  const auto catalogue = core.Catalogue().Content();
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0),
              StatisticToWire(b, StatisticTree(*catalogue, view->product, UnderCatalogueCodes(*catalogue, counts))));
  return 0;
}

// The buckets of a search's hits from its oldest to its newest, counted by
// the index (or from the numbers it keeps); a search without hits has the
// one empty bucket of its end.
LONG GetTimeSlices(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto view = ViewSearch(call, session, call.In(1).u16);
  if (!view) return 0;
  const auto unit = TimeUnitOf(Utf8(call.In(2).text));
  if (!unit) {
    SetStatus(call, kLevelShowUser, "Das Zeitintervall ist nicht bekannt.");
    return 0;
  }
  std::vector<std::int64_t> starts;
  std::vector<std::int64_t> counts;
  try {
    std::vector<std::int64_t> times;
    TimePeriod period = view->period;
    if (view->listed) {
      for (const NewsDocument& header : ListedHeaders(core, *view->listed)) times.push_back(header.timestamp);
      // For a kept list the buckets span the headers' own times, not the period stored with the
      // search.
      if (!times.empty()) period = {*std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end())};
    } else if (view->grown > 0) {
      period.newest = std::max(period.newest, core.Now()); // the hits that joined it since
    }
    // Both ends become the same moment, which gives the one bucket. A kept list whose headers
    // yield no times counts as empty too, whatever its count says.
    if (view->count == 0 || (view->listed && times.empty())) {
      const std::int64_t end = view->query.to.value_or(core.Now());
      period = {end, end};
    }
    // An empty list is answered as an interval too short for the period. Past this check there is
    // at least one bucket.
    starts = BucketStarts(period.oldest, period.newest, *unit, kMaxSlices);
    if (starts.empty()) {
      SetStatus(call, kLevelShowUser, "Das Zeitintervall ist für diese Suche zu kurz; bitte ein längeres wählen.");
      return 0;
    }
    // Zeros, one for each start, remain as the answer when the search has no hits.
    counts.assign(starts.size(), 0);
    if (view->listed) {
      for (const std::int64_t t : times) CountIntoBuckets(starts, t, counts);
    } else if (view->count > 0) {
      counts = core.Store().CountByTime(view->query, starts, SearchBudgetDeadline(core));
      if (view->grown > 0) {
        const std::vector<std::int64_t> grown =
            core.Store().CountByTime(GrownQuery(view->query), starts, SearchBudgetDeadline(core));
        // Both counts were taken over the same starts, so equal positions mean the same bucket: 4,
        // 0, 2 and 0, 0, 3 give 4, 0, 5.
        for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += grown[i];
      }
    }
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die zeitliche Verteilung kann nicht ermittelt werden.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  wire::_CTrefferTimeSlices* head = nullptr;
  wire::_CTrefferTimeSlices* tail = nullptr;
  // Buckets without hits are sent too, so the client gets the distribution without gaps. counts
  // must be as long as starts here.
  for (std::size_t i = 0; i < starts.size(); ++i) {
    auto* node = b.New<wire::_CTrefferTimeSlices>();
    node->Text = b.Text(BucketText(starts[i]));
    node->Number = static_cast<DWORD>(std::min<std::int64_t>(counts[i], 0xFFFFFFFF));
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// Narrows the parent search to the named sources. A kept list is filtered by its headers and stays
// a list; a query gets a further condition and is searched anew.
LONG CreateRechercheQuellen(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto parent = ViewSearch(call, session, call.In(1).u16);
  if (!parent) return 0;
  const std::vector<std::string> codes = TextListItems(call.InRecord<wire::_CTextList>(2));
  if (codes.size() > kMaxSourceCodes) {
    SetStatus(call, kLevelShowUser, "Die Auswahl nennt zu viele Quellen.");
    return 0;
  }
  // No source named: the parent's hits as they are.
  if (parent->listed) {
    std::vector<std::int64_t> numbers;
    try {
      for (const NewsDocument& header : ListedHeaders(core, *parent->listed))
        if (codes.empty() || std::find(codes.begin(), codes.end(), header.source) != codes.end())
          numbers.push_back(header.number);
    } catch (const StoreError&) {
      SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
      return 0;
    }
    return AnswerListedSearch(call, core, session, *parent, std::move(numbers));
  }
  StoreQuery query = parent->query;
  if (!codes.empty()) {
    std::string filter = "source : (";
    for (std::size_t i = 0; i < codes.size(); ++i) filter += (i ? " OR " : "") + Fts5Quote(codes[i]);
    filter += ")";
    // The parent's term needs its brackets because AND binds tighter than OR in FTS5: without
    // them, a OR b with the filter would let every hit of a through, whatever its source. A parent
    // without a term is searched by the filter alone.
    query.match = query.match.empty() ? filter : "(" + query.match + ") AND " + filter;
    // The term now holds more than the parent's word, so the word must not stay beside it.
    query.plainWord.clear();
  }
  return AnswerQuerySearch(call, core, session, *parent, query);
}

LONG CreateRechercheSuchzeit(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto parent = ViewSearch(call, session, call.In(1).u16);
  if (!parent) return 0;
  const auto* range = call.InRecord<wire::_CSuchzeit>(2);
  SearchTemplate times;
  if (range) {
    times.from = WireTimeOf(range->From);
    times.to = WireTimeOf(range->To);
  }
  // A template with nothing but the times is translated only to read its bounds, so wire times are
  // understood here as in any other search. bounds points into translated.
  const QueryResult translated = TranslateSearch(times, core.Now());
  const auto* bounds = std::get_if<StoreQuery>(&translated);
  if (!range || !bounds || !bounds->from || !bounds->to) {
    SetStatus(call, kLevelShowUser, "Der Zeitraum ist nicht lesbar.");
    return 0;
  }
  if (parent->listed) {
    std::vector<std::int64_t> numbers;
    try {
      // Both ends belong to the stretch.
      for (const NewsDocument& header : ListedHeaders(core, *parent->listed))
        if (header.timestamp >= *bounds->from && header.timestamp <= *bounds->to) numbers.push_back(header.number);
    } catch (const StoreError&) {
      SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
      return 0;
    }
    return AnswerListedSearch(call, core, session, *parent, std::move(numbers));
  }
  StoreQuery query = parent->query;
  // The new stretch can only narrow the parent's. A parent of 100 to 500 and a range of 300 to 900
  // give 300 to 500; a bound the parent lacks is taken from the range.
  query.from = query.from ? std::max(*query.from, *bounds->from) : *bounds->from;
  query.to = query.to ? std::min(*query.to, *bounds->to) : *bounds->to;
  // The query now has a fixed end, even if the parent's was open.
  query.openEnd = false;
  return AnswerQuerySearch(call, core, session, *parent, query);
}

} // namespace

// The handlers are local to this file and are reached only through these registrations.
// WithSession supplies the session they take as their last parameter.
void AddRecheStatisticHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_GetQuellenStatistic, WithSession(core, GetQuellenStatistic));
  Register(d, core, ProcedureId::Reche_r_GetTimeSlices, WithSession(core, GetTimeSlices));
  Register(d, core, ProcedureId::Reche_r_CreateRechercheQuellen, WithSession(core, CreateRechercheQuellen));
  Register(d, core, ProcedureId::Reche_r_CreateRechercheSuchzeit, WithSession(core, CreateRechercheSuchzeit));
}

} // namespace zav::server
