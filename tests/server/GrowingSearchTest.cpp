// A running search over a store that grows: its pages come from the store
// from the places it keeps and never move when messages arrive, the messages
// that arrive join it through r_PollingRecherchen at the end of its list,
// and r_DestroyRecherche frees it.
#include "ServerTestSupport.h"
#include "server/query/SearchPaging.h"
#include "server/store/CorpusGenerator.h"

#include <gtest/gtest.h>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

// The message keys of hits first..last as the client reads them.
std::vector<std::string> Keys(CTestClient& c, WORD search, DWORD first, DWORD last, CallResult* result = nullptr) {
  wire::_CTrefferListe* hits = nullptr;
  wire::_CErrorStatus* status = nullptr;
  const int rc = c.reche.r_GetTreffer(c.session, search, first, last, 0, 0, u"", u"", 0, 1, &hits, &status);
  if (result) *result = Result(rc, status);
  std::vector<std::string> keys;
  for (auto* h = hits; h; h = h->pNext) keys.push_back(Field(h, "MELDUNGSKEY"));
  return keys;
}

struct Polled {
  WORD search;
  DWORD first, last;
  bool operator==(const Polled&) const = default;
};

std::vector<Polled> Poll(CTestClient& c) {
  wire::_CPollingRecherchenResult* list = nullptr;
  wire::_CErrorStatus* status = nullptr;
  EXPECT_EQ(c.reche.r_PollingRecherchen(c.session, &list, &status), 0);
  std::vector<Polled> polled;
  for (auto* node = list; node; node = node->pNext) polled.push_back({node->RechercheId, node->Number1, node->Number2});
  return polled;
}

// Pages of a search from the places it keeps are the pages the store counts
// off from the start, in both orders that have places, also past the first
// place and after the last page read.
TEST(GrowingSearchTest, PagesFromKeptPlacesAreThePagesCountedFromTheStart) {
  TempHome home;
  CNewsStore store((home.Root() / "news.db").string());
  CorpusOptions corpus;
  corpus.count = 5000;
  store.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 1000, sink); });
  struct Case {
    const char* name;
    StoreQuery query;
  };
  StoreQuery word;
  word.match = "\"die\"";
  StoreQuery all;
  Case cases[] = {{"by the index's numbers", word}, {"by time stamp", all}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.query.numberUpTo = store.MaxNumber();
    const std::int64_t count = store.CountHits(c.query);
    ASSERT_GT(count, 2200);
    SearchState state;
    state.query = c.query;
    state.count = count;
    std::int64_t from = 0;
    // A walk in blocks of 35, and jumps over several places.
    for (const std::int64_t to : {35, 70, 1100, 1135, 2100, 2130}) {
      PagePlan plan = PlanPage(state, from, to);
      const std::vector<std::int64_t> page = ReadPage(store, plan, {});
      EXPECT_EQ(page, store.Numbers(c.query, from, to - from)) << from;
      if (from > 35) {
        EXPECT_TRUE(plan.start) << "a page after the first starts from a place";
      }
      const std::int64_t end = page.back();
      KeepPlace(state, StoreCursor{to - 1, end, *store.TimestampOf(end)});
      // Every place of a kept step on the way is kept as well.
      for (std::int64_t p = from; p < to; ++p) {
        if ((p + 1) % SearchState::kPlaceEvery != 0) continue;
        const auto numbers = store.Numbers(c.query, p, 1);
        KeepPlace(state, StoreCursor{p, numbers[0], *store.TimestampOf(numbers[0])});
      }
      from = to;
    }
    EXPECT_LE(state.places.size(), static_cast<std::size_t>(count / SearchState::kPlaceEvery));
  }
}

TEST(GrowingSearchTest, FedMessagesJoinARunningSearchAtItsEndThroughPolling) {
  constexpr int kMessages = 1500;
  CTestServer server(false, [](ServerOptions& o) { o.generate = kMessages; });
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult running = Search(c, "");
  ASSERT_EQ(running.count, DWORD(kMessages));
  const std::vector<std::string> before = Keys(c, running.searchId, 1200, 1234);
  EXPECT_TRUE(Poll(c).empty()) << "nothing new yet";

  ASSERT_EQ(server.Server().Feed().AddNow(3), 3);
  EXPECT_EQ(Poll(c), (std::vector<Polled>{{running.searchId, DWORD(kMessages), DWORD(kMessages + 2)}}));
  EXPECT_TRUE(Poll(c).empty()) << "reported once";
  // The fed messages follow the search's newest hit, oldest first; its own hits stay where they were.
  EXPECT_EQ(Keys(c, running.searchId, kMessages, kMessages + 10),
            (std::vector<std::string>{std::to_string(kMessages + 1), std::to_string(kMessages + 2),
                                      std::to_string(kMessages + 3)}));
  EXPECT_EQ(Keys(c, running.searchId, kMessages - 1, kMessages - 1), std::vector<std::string>{std::to_string(kMessages)});
  EXPECT_EQ(Keys(c, running.searchId, 0, 0), std::vector<std::string>{"1"});
  EXPECT_EQ(Keys(c, running.searchId, 1200, 1234), before);
  ASSERT_EQ(server.Server().Feed().AddNow(2), 2);
  EXPECT_EQ(Poll(c), (std::vector<Polled>{{running.searchId, DWORD(kMessages + 3), DWORD(kMessages + 4)}}));

  // A search whose end lies before now takes none of them.
  WORD closed = 0;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(c.reche.r_CreateRechercheAgentur(c.session, u"", &closed, &status), 0);
  auto& b = c.Builder();
  auto* body = b.New<wire::_CSuchvorlageAgentur>();
  body->Text1 = b.Text("");
  body->SearchTime.From = wire::_CDateTime{'R', b.Text("BEGIN"), nullptr};
  body->SearchTime.To = wire::_CDateTime{'A', b.Text("20000101"), b.Text("0000")};
  DWORD count = 0;
  wire::_CSuchzeit* period = nullptr;
  char16_t* suggestion = nullptr;
  WORD position = 0, polling = 0;
  ASSERT_EQ(c.reche.r_DoRechercheAgentur(c.session, closed, 0, 0, u"", body, 1, u"", 0, 1, &count, &period,
                                         &suggestion, &position, &polling, &status),
            0);
  ASSERT_EQ(server.Server().Feed().AddNow(1), 1);
  const std::vector<Polled> polled = Poll(c);
  ASSERT_EQ(polled.size(), 1u);
  EXPECT_EQ(polled[0].search, running.searchId) << "the search that ended in 2000 is left alone";
}

TEST(GrowingSearchTest, ADestroyedSearchIsGoneAndAnotherSessionsSearchIsRefused) {
  CTestServer server;
  CTestClient owner(server), other(server);
  ASSERT_EQ(owner.Login("demo", "geheim").code, 0);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  const SearchResult search = Search(owner, "");
  ASSERT_GT(search.count, 0u);
  CallResult refused;
  EXPECT_TRUE(Keys(other, search.searchId, 0, 5, &refused).empty());
  EXPECT_EQ(refused.code, 1) << "another user's list id names nothing of theirs";

  WORD searches = 0, alarms = 0;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(owner.reche.r_DestroyRecherche(owner.session, search.searchId, &searches, &alarms, &status), 0);
  EXPECT_EQ(Result(0, status).code, 0);
  EXPECT_EQ(searches, server.Core().Settings().pollingIntervalSeconds);
  EXPECT_EQ(alarms, server.Core().Settings().alarmPollingSeconds);
  CallResult gone;
  EXPECT_TRUE(Keys(owner, search.searchId, 0, 5, &gone).empty());
  EXPECT_EQ(gone.code, 1);
  EXPECT_NE(gone.text.find("nicht bekannt"), std::string::npos) << gone.text;
  ASSERT_EQ(owner.reche.r_DestroyRecherche(owner.session, search.searchId, &searches, &alarms, &status), 0);
  EXPECT_EQ(Result(0, status).code, 1) << "destroyed once";
}

} // namespace
