// The order of a search's hits as the client counts them: a search by time
// has its oldest hit at index 0 and its newest at the end (messages that join
// it later follow the newest: GrowingSearchTest), a cap on the hits keeps the
// newest, and the searches made of its hits (a topic cluster, a stretch of its
// time, its sources) list theirs the same way. A search by relevance counts
// up to its best hit the same way, so a list with new messages on top shows
// the best first.
#include "ServerTestSupport.h"
#include "server/query/SearchPaging.h"
#include "server/store/CorpusGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

struct Hit {
  std::int64_t number = 0;
  std::int64_t timestamp = 0;
};

// Hits first..last as the client reads them.
std::vector<Hit> Hits(CTestClient& c, WORD search, DWORD first, DWORD last) {
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  EXPECT_EQ(c.reche.r_GetTreffer(c.session, search, first, last, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
  EXPECT_TRUE(!status || status->Code == 0) << Result(0, status).text;
  std::vector<Hit> out;
  for (auto* h = hits; h; h = h->pNext) out.push_back({std::stoll(Field(h, "MELDUNGSKEY")), std::stoll(Field(h, "TSTAMP"))});
  return out;
}

std::vector<std::int64_t> NumbersOf(const std::vector<Hit>& hits) {
  std::vector<std::int64_t> numbers;
  for (const Hit& h : hits) numbers.push_back(h.number);
  return numbers;
}

// The generated store numbers its messages in the order of their time: hits first..last are these.
std::vector<std::int64_t> MessagesFrom(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

bool OldestFirst(const std::vector<Hit>& hits) {
  return std::is_sorted(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return std::pair(a.timestamp, a.number) < std::pair(b.timestamp, b.number);
  });
}

// Walks hits [0, count) the way a list with the newest hit on top asks for
// them as the user scrolls down from the top: blocks of 35 from the end.
std::vector<std::int64_t> WalkFromTheNewest(CTestClient& c, WORD search, DWORD count) {
  std::vector<std::int64_t> walked;
  for (std::int64_t last = std::int64_t(count) - 1; last >= 0; last -= 35) {
    const DWORD first = static_cast<DWORD>(std::max<std::int64_t>(0, last - 34));
    const std::vector<std::int64_t> page = NumbersOf(Hits(c, search, first, static_cast<DWORD>(last)));
    walked.insert(walked.begin(), page.begin(), page.end());
  }
  return walked;
}

// A search by time read from its newest end down, as a list with the newest
// hit on top asks as the user scrolls: the kept block, then the store from the
// places the walk keeps; each page oldest first.
TEST(HitOrderTest, ASearchByTimeCountsItsHitsOldestFirstFromTheKeptBlockAndTheStore) {
  constexpr int kMessages = 2500; // beyond the block a search keeps and past its first kept place
  CTestServer server(false, [](ServerOptions& o) { o.generate = kMessages; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult all = Search(c, "");
  ASSERT_EQ(all.count, DWORD(kMessages));
  EXPECT_EQ(WalkFromTheNewest(c, all.searchId, all.count), MessagesFrom(1, kMessages));
  // Jumps as the scroll bar makes them: the oldest end, the middle, the newest end.
  EXPECT_EQ(NumbersOf(Hits(c, all.searchId, 0, 34)), MessagesFrom(1, 35));
  EXPECT_EQ(NumbersOf(Hits(c, all.searchId, 1230, 1264)), MessagesFrom(1231, 1265));
  EXPECT_EQ(NumbersOf(Hits(c, all.searchId, kMessages - 1, kMessages - 1)), MessagesFrom(kMessages, kMessages));
}

// The store cuts a result at its cap in the result's order, newest first; the
// search then counts the hits it kept from the oldest of them. A walk from the
// newest end down goes on from the places it keeps, past the kept block.
TEST(HitOrderTest, ACapKeepsTheNewestHitsAndHitZeroIsTheOldestKept) {
  TempHome home;
  CNewsStore store((home.Root() / "news.db").string());
  CorpusOptions corpus;
  corpus.count = 5000;
  store.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 1000, sink); });
  StoreQuery word;
  word.match = "\"die\"";
  StoreQuery all;
  struct Case {
    const char* name;
    StoreQuery query;
  } cases[] = {{"by the index's numbers", word}, {"by time stamp", all}};
  constexpr std::int64_t kCap = 2200, kBlock = 1000;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.query.numberUpTo = store.MaxNumber();
    const std::int64_t matching = store.CountHits(c.query);
    ASSERT_GT(matching, kCap);
    const SearchSummary summary = store.Summarize(c.query, kBlock, kCap);
    ASSERT_EQ(summary.count, kCap);
    SearchState state;
    state.query = c.query;
    state.count = summary.count;
    state.period = summary.period;
    state.first = summary.first;
    state.againstHitOrder = SearchState::ReadsAgainstHitOrder(c.query);
    ASSERT_TRUE(state.againstHitOrder);
    // The kept hits oldest first: the newest kCap of the result, turned round.
    std::vector<std::int64_t> expected = store.Numbers(c.query, 0, kCap);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(*store.TimestampOf(expected.front()), summary.period.oldest) << "hit 0 is the oldest kept";
    EXPECT_EQ(*store.TimestampOf(expected.back()), summary.period.newest);
    std::int64_t seeks = 0;
    for (std::int64_t to = kCap; to > 0; to -= 35) {
      const std::int64_t from = std::max<std::int64_t>(0, to - 35);
      const PagePlan plan = PlanPage(state, from, to);
      if (plan.start) ++seeks;
      const std::vector<std::int64_t> page = ReadPage(store, plan, {});
      ASSERT_EQ(page, std::vector<std::int64_t>(expected.begin() + from, expected.begin() + to)) << from;
      const auto first = StoreCursor{0, page.front(), *store.TimestampOf(page.front())};
      const auto last = StoreCursor{0, page.back(), *store.TimestampOf(page.back())};
      if (const auto end = PageEnd(plan, static_cast<std::int64_t>(page.size()), first, last)) KeepPlace(state, *end);
    }
    EXPECT_GT(seeks, (kCap - kBlock) / 35 - 2) << "the pages beyond the kept block go on from the last";
  }
}

// The status of a call made first (the status is only known after it).
template <class F>
CallResult Called(F&& call) {
  wire::_CErrorStatus* status = nullptr;
  const int rc = call(&status);
  return Result(rc, status);
}

// The first cluster label of a search, once its clustering is done.
std::string FirstClusterLabel(CTestClient& c, WORD search) {
  WORD wait = 0;
  EXPECT_EQ(Called([&](wire::_CErrorStatus** status) { return c.reche.r_StartThemenClustering(c.session, search, &wait, status); }).code, 0);
  wire::_CErrorStatus* status = nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  BYTE ready = 0;
  while (!ready && std::chrono::steady_clock::now() < until) {
    EXPECT_EQ(c.reche.r_PollingClustering(c.session, search, &ready, &status), 0);
    if (!ready) std::this_thread::yield();
  }
  wire::_CClusterList* clusters = nullptr;
  wire::_CEntityList* entities = nullptr;
  EXPECT_EQ(Called([&](wire::_CErrorStatus** status) {
              return c.reche.r_GetThemenCluster(c.session, search, u"TAG", 0, 1, &clusters, &entities, status);
            }).code,
            0);
  return clusters ? Utf8(clusters->Text) : std::string();
}

TEST(HitOrderTest, TheSearchesMadeOfASearchsHitsListThemOldestFirstToo) {
  CTestServer server;
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult parent = Search(c, "die");
  ASSERT_GT(parent.count, 100u);
  const std::vector<Hit> parentHits = Hits(c, parent.searchId, 0, parent.count - 1);
  EXPECT_TRUE(OldestFirst(parentHits));
  auto& b = c.Builder();
  struct Child {
    const char* name;
    WORD id = 0;
    DWORD count = 0;
  };
  std::vector<Child> children;
  wire::_CSuchzeit* period = nullptr;

  const std::string label = FirstClusterLabel(c, parent.searchId);
  ASSERT_FALSE(label.empty());
  Child cluster{"a topic cluster"};
  ASSERT_EQ(Called([&](wire::_CErrorStatus** status) {
              return c.reche.r_CreateRechercheThemenCluster(c.session, parent.searchId, b.TextList({label}), &cluster.id,
                                                            &cluster.count, &period, status);
            }).code,
            0);
  children.push_back(cluster);

  // The stretch of time of the parent's middle hits.
  const Hit& from = parentHits[parentHits.size() / 4];
  const Hit& to = parentHits[parentHits.size() * 3 / 4];
  wire::_CSuchzeit range{};
  range.From = wire::_CDateTime{'A', b.Text(UtcText(from.timestamp, "%Y%m%d")), b.Text(UtcText(from.timestamp, "%H%M%S"))};
  range.To = wire::_CDateTime{'A', b.Text(UtcText(to.timestamp, "%Y%m%d")), b.Text(UtcText(to.timestamp, "%H%M%S"))};
  Child stretch{"a stretch of time"};
  ASSERT_EQ(Called([&](wire::_CErrorStatus** status) {
              return c.reche.r_CreateRechercheSuchzeit(c.session, parent.searchId, &range, &stretch.id, &stretch.count,
                                                       &period, status);
            }).code,
            0);
  children.push_back(stretch);

  // A cluster's search keeps its hits listed: its sources' search lists them in its order.
  Child sources{"the sources of a cluster's search"};
  ASSERT_EQ(Called([&](wire::_CErrorStatus** status) {
              return c.reche.r_CreateRechercheQuellen(c.session, cluster.id, b.TextList({}), &sources.id, &sources.count,
                                                      &period, status);
            }).code,
            0);
  children.push_back(sources);

  for (const Child& child : children) {
    SCOPED_TRACE(child.name);
    ASSERT_GT(child.count, 1u);
    const std::vector<Hit> hits = Hits(c, child.id, 0, child.count - 1);
    ASSERT_EQ(hits.size(), child.count);
    EXPECT_TRUE(OldestFirst(hits));
  }
}

// The relevance scores of hits first..last as the client reads them.
std::vector<int> Scores(CTestClient& c, WORD search, DWORD first, DWORD last) {
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  EXPECT_EQ(c.reche.r_GetTreffer(c.session, search, first, last, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
  std::vector<int> scores;
  for (auto* h = hits; h; h = h->pNext) scores.push_back(h->Relevance);
  return scores;
}

TEST(HitOrderTest, ASearchByRelevanceCountsItsHitsUpToTheBest) {
  constexpr int kMessages = 2500; // more hits than the block a search keeps
  CTestServer server(false, [](ServerOptions& o) { o.generate = kMessages; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult byTime = Search(c, "die");
  const SearchResult byRelevance = Search(c, "die", {}, 2);
  ASSERT_EQ(byRelevance.count, byTime.count);
  ASSERT_GT(byRelevance.count, 1035u);
  // Read from the best down, as a list with the best on top asks for them,
  // the same hits as read from the start; each hit once, none lost.
  const std::vector<std::int64_t> walked = WalkFromTheNewest(c, byRelevance.searchId, byRelevance.count);
  // A call sends at most 1000 hits.
  auto readAll = [&](WORD search, DWORD count) {
    std::vector<std::int64_t> numbers;
    for (DWORD first = 0; first < count; first += 1000) {
      const std::vector<std::int64_t> page = NumbersOf(Hits(c, search, first, std::min(count, first + 1000) - 1));
      numbers.insert(numbers.end(), page.begin(), page.end());
    }
    return numbers;
  };
  const std::vector<std::int64_t> read = readAll(byRelevance.searchId, byRelevance.count);
  EXPECT_EQ(walked, read);
  std::vector<std::int64_t> sorted = read, all = readAll(byTime.searchId, byTime.count);
  std::sort(sorted.begin(), sorted.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(sorted, all);
  // The scores grow to the last hit, the best (1000).
  std::vector<int> scores;
  for (DWORD first = 0; first < byRelevance.count; first += 1000) {
    const std::vector<int> page = Scores(c, byRelevance.searchId, first, std::min(byRelevance.count, first + 1000) - 1);
    scores.insert(scores.end(), page.begin(), page.end());
  }
  ASSERT_EQ(scores.size(), byRelevance.count);
  EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
  EXPECT_EQ(scores.back(), 1000);
  EXPECT_EQ(scores.front(), 1);
  EXPECT_EQ(Scores(c, byRelevance.searchId, byRelevance.count - 2, byRelevance.count - 1), (std::vector<int>{999, 1000}));
}

// Every hit of a generated list carries its date with the time of day (the
// last DATUM field, the one a client takes), events among them, so no row of
// a list shows its time empty.
TEST(HitOrderTest, EveryGeneratedHitCarriesItsTimeOfDay) {
  CTestServer server(false, [](ServerOptions& o) { o.generate = 200; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult all = Search(c, "");
  ASSERT_EQ(all.count, 200u);
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(c.reche.r_GetTreffer(c.session, all.searchId, 0, all.count - 1, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
  int seen = 0, events = 0;
  for (auto* h = hits; h; h = h->pNext, ++seen) {
    std::string datum;
    for (const std::string& f : zav::server::TextListItems(h->Attributes))
      if (f.rfind("DATUM=", 0) == 0) datum = f.substr(6);
    EXPECT_EQ(datum.size(), 14u) << Field(h, "MELDUNGSKEY") << ": " << datum;
    if (Field(h, "WOCHENTAG") == "Termin") ++events;
  }
  EXPECT_EQ(seen, 200);
  EXPECT_GT(events, 0) << "the list holds events too";
}

} // namespace
