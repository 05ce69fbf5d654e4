#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/NewsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zav::server;

namespace {

constexpr std::int64_t kNow = 1767225600 + 40 * 86400;

class NewsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_options.count = 300;
    m_options.days = 10;
    m_store = std::make_unique<CNewsStore>((m_home.Root() / "news.db").string());
    GenerateCorpus(m_options, 100, [&](std::vector<NewsDocument>& batch) { m_store->Insert(batch); });
  }

  std::vector<std::int64_t> Find(const std::string& expression, std::vector<std::string> sources = {},
                                 bool relevance = false) {
    SearchTemplate search;
    search.expression = expression;
    search.sources = std::move(sources);
    search.byRelevance = relevance;
    const QueryResult result = TranslateSearch(search, kNow);
    EXPECT_TRUE(std::holds_alternative<StoreQuery>(result)) << expression;
    return std::holds_alternative<StoreQuery>(result) ? m_store->Search(std::get<StoreQuery>(result))
                                                      : std::vector<std::int64_t>{};
  }

  // Every message whose generated fields satisfy the predicate, newest first.
  template <typename Predicate>
  std::vector<std::int64_t> Expected(Predicate keep) {
    std::vector<std::int64_t> numbers;
    for (std::int64_t i = m_options.count - 1; i >= 0; --i) {
      const NewsDocument d = GenerateMessage(m_options, i);
      if (keep(d)) numbers.push_back(d.number);
    }
    return numbers;
  }

  zavtest::TempHome m_home;
  CorpusOptions m_options;
  std::unique_ptr<CNewsStore> m_store;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(NewsStoreTest, GeneratorIsDeterministicAndMixesLanguagesSourcesAndDays) {
  const NewsDocument a = GenerateMessage(m_options, 17);
  const NewsDocument b = GenerateMessage(m_options, 17);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.text, b.text);
  std::set<std::string> languages, sources;
  std::set<std::int64_t> days;
  for (int i = 0; i < 300; ++i) {
    const NewsDocument d = GenerateMessage(m_options, i);
    languages.insert(d.language);
    sources.insert(d.source);
    days.insert(d.timestamp / 86400);
  }
  EXPECT_EQ(languages.size(), 2u);
  EXPECT_EQ(sources.size(), CorpusSources().size());
  EXPECT_EQ(days.size(), 10u);
  EXPECT_EQ(m_store->Count(), 300);
}

TEST_F(NewsStoreTest, TermsPhrasesWildcardsAndSourcesFindExactlyTheGeneratedMessages) {
  EXPECT_EQ(Find("Berlin"), Expected([](const NewsDocument& d) { return Contains(d.title, "Berlin"); }));
  EXPECT_EQ(Find("\"den Streik\""), Expected([](const NewsDocument& d) { return Contains(d.text, "den Streik"); }));
  EXPECT_EQ(Find("Hamb*"), Expected([](const NewsDocument& d) { return Contains(d.text, "Hamburg"); }));
  EXPECT_EQ(Find("Berlin ODER Hamburg"), Expected([](const NewsDocument& d) {
              return Contains(d.text, "Berlin") || Contains(d.text, "Hamburg");
            }));
  EXPECT_EQ(Find("Berlin NICHT Streik"), Expected([](const NewsDocument& d) {
              return Contains(d.text, "Berlin") && !Contains(d.text, "Streik");
            }));
  EXPECT_EQ(Find("TITEL=Berlin UND QUELLE=DPA"),
            Expected([](const NewsDocument& d) { return Contains(d.title, "Berlin") && d.source == "DPA"; }));
  EXPECT_EQ(Find("", {"AFP", "RTR"}),
            Expected([](const NewsDocument& d) { return d.source == "AFP" || d.source == "RTR"; }));
}

TEST_F(NewsStoreTest, TimeRangesCountWholeDays) {
  const std::int64_t day2 = m_options.firstTimestamp + 2 * 86400;
  SearchTemplate search;
  search.from = WireTime{'A', "20260103", ""};
  search.to = WireTime{'A', "20260104", "235959"};
  const auto numbers = m_store->Search(std::get<StoreQuery>(TranslateSearch(search, kNow)));
  EXPECT_EQ(numbers, Expected([&](const NewsDocument& d) { return d.timestamp >= day2 && d.timestamp < day2 + 2 * 86400; }));
  EXPECT_EQ(Find("DATUM>=20260103 UND DATUM<=20260104"), numbers);
}

TEST_F(NewsStoreTest, OutOfOrderNumbersFallBackToSortingByTime) {
  const auto before = Find("Berlin");
  std::vector<NewsDocument> late = {GenerateMessage(m_options, 0)};
  late[0].number = 100000;
  late[0].timestamp = m_options.firstTimestamp - 86400; // older than everything, highest number
  late[0].title = "Berlin: ein Nachzügler";
  late[0].source = "NEU";
  EXPECT_EQ(m_store->Sources().size(), CorpusSources().size());
  m_store->Insert(late);
  EXPECT_EQ(m_store->Sources().size(), CorpusSources().size() + 1) << "an insert renews the kept source list";
  EXPECT_FALSE(m_store->NumbersFollowTime());
  auto after = Find("Berlin");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), 100000);
  after.pop_back();
  EXPECT_EQ(after, before);
}

TEST_F(NewsStoreTest, RelevanceOrderHoldsTheSameMessages) {
  auto byTime = Find("Berlin Streik");
  auto byRank = Find("Berlin Streik", {}, true);
  std::sort(byTime.begin(), byTime.end());
  std::sort(byRank.begin(), byRank.end());
  EXPECT_EQ(byTime, byRank);
}

TEST_F(NewsStoreTest, MessagesComeBackWithAttributesAndPictures) {
  const auto d = m_store->Get(1, true);
  ASSERT_TRUE(d);
  const NewsDocument expected = GenerateMessage(m_options, 0);
  EXPECT_EQ(d->title, expected.title);
  EXPECT_EQ(d->attributes, expected.attributes);
  ASSERT_EQ(d->pictures.size(), 1u);
  EXPECT_EQ(d->pictures[0].bytes, SamplePicturePng());
  EXPECT_TRUE(m_store->Get(2)->pictures.empty());
  EXPECT_FALSE(m_store->Get(99999));
  const TimePeriod period = m_store->Period({5, 2, 9});
  EXPECT_EQ(period.oldest, GenerateMessage(m_options, 1).timestamp);
  EXPECT_EQ(period.newest, GenerateMessage(m_options, 8).timestamp);
}

// Text that means something to FTS5 or SQL stays a plain word: it is either
// refused with a text or searched literally, and the store never fails on it.
TEST_F(NewsStoreTest, HostileExpressionsNeverReachTheIndexAsSyntax) {
  const char* hostile[] = {"title:Berlin",  "NEAR(Berlin Hamburg)", "Berlin^",       "'; DROP TABLE docs; --",
                           "\"a\"\"b\"",     "{title}:x",            "Berlin + -",    "\"",
                           "a\"b",          "x OR",                 "((Berlin)",     "Berlin)",
                           "*",             "Ber*lin",              "QUELLE=\"DPA\" OR rowid", "DATUM>=2026",
                           "NICHT Berlin",  "\x01\x02",             "Köln*",         "ÄÖÜ ß"};
  for (const char* expression : hostile) {
    SearchTemplate search;
    search.expression = expression;
    search.sources = {"DPA\" OR \"AFP", "x:y"};
    const QueryResult result = TranslateSearch(search, kNow);
    if (const auto* query = std::get_if<StoreQuery>(&result)) {
      EXPECT_NO_THROW(m_store->Search(*query)) << expression;
    } else {
      const QueryError& error = std::get<QueryError>(result);
      EXPECT_FALSE(error.text.empty()) << expression;
      EXPECT_GE(error.position, 1) << expression;
    }
  }
  EXPECT_EQ(m_store->Count(), 300);
}

} // namespace
