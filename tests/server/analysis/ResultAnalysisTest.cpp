// The server's analyses of a result: topic clusters of titles and leads,
// entities of the attributes, calendar buckets and the store's counts per
// bucket, which must equal counting queries over the same hits.
#include "server/analysis/MessageEntities.h"
#include "server/analysis/TimeBuckets.h"
#include "server/analysis/TopicClustering.h"
#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/NewsStore.h"
#include "server/store/PlaceCoordinates.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zav::server;

namespace {

// Collects the cluster labels in their given order, for whole-label counts and for failure
// messages.
std::vector<std::string> Labels(const std::vector<TopicCluster>& clusters) {
  std::vector<std::string> labels;
  for (const TopicCluster& c : clusters) labels.push_back(c.label);
  return labels;
}

// Matches the whole label, not a part of it. The pointer goes into the caller's vector, so it
// holds only while that vector lives unchanged; nullptr means no such label.
const TopicCluster* Named(const std::vector<TopicCluster>& clusters, const std::string& label) {
  for (const TopicCluster& c : clusters)
    if (c.label == label) return &c;
  return nullptr;
}

// The loops number the messages 1 to 8 (Windkraft), 9 to 14 (Bahn) and 15 to 19 (merger), so the
// expected member lists follow from the loop counts.
TEST(TopicClusteringTest, PhrasesSharedByManyMessagesAreTopicsWithoutStopWordsOrTheSourceCode) {
  std::vector<ClusterDocument> documents;
  std::int64_t number = 1;
  // Three stories; every message names its source in the lead, and a word that all share.
  for (int i = 0; i < 8; ++i)
    documents.push_back({number++, "de", "DPA", "Der Ausbau der Windkraft stockt", "Berlin (DPA) - Meldung"});
  for (int i = 0; i < 6; ++i)
    documents.push_back({number++, "de", "DPA", "Die Bahn plant den Streik", "Hamburg (DPA) - Meldung"});
  for (int i = 0; i < 5; ++i)
    documents.push_back({number++, "en", "AFP", "The union rejects the merger", "London (AFP) - Meldung"});
  const std::vector<TopicCluster> clusters = ClusterTopics(documents);
  const std::vector<std::string> labels = Labels(clusters);
  // Each word is compared with entire labels: a stop word, a source code or the lead word common
  // to all 19 messages must not stand alone as a topic.
  for (const char* absent : {"der", "die", "the", "DPA", "AFP", "Meldung"})
    EXPECT_EQ(std::count(labels.begin(), labels.end(), absent), 0) << absent;
  // Words of one story join one cluster; largest first.
  ASSERT_FALSE(clusters.empty());
  // The Windkraft story has 8 messages against 6 and 5, so it has to come first.
  EXPECT_EQ(clusters.front().members.size(), 8u);
  EXPECT_NE(clusters.front().label.find("Windkraft"), std::string::npos) << clusters.front().label;
  // Searched by a part of the label, because the label may be a longer phrase around the word.
  const TopicCluster* merger = nullptr;
  for (const TopicCluster& c : clusters)
    if (c.label.find("merger") != std::string::npos) merger = &c;
  ASSERT_TRUE(merger) << ::testing::PrintToString(labels);
  EXPECT_EQ(merger->members, (std::vector<std::int64_t>{15, 16, 17, 18, 19}));
  // The five merger messages have identical titles and leads, which is expected to give the
  // cohesion 1000.
  EXPECT_EQ(merger->cohesion, 1000);
}

// Messages 1 to 4 differ from 5 to 30 only in their first word, while "meldet Streik" runs through
// all 30. The four must still come out as a cluster of their own and not vanish in the larger
// topic.
TEST(TopicClusteringTest, ASmallTopicInsideALargeOneKeepsItsOwnCluster) {
  std::vector<ClusterDocument> documents;
  for (std::int64_t n = 1; n <= 30; ++n) {
    const bool police = n <= 4;
    documents.push_back({n, "de", "DPA", police ? "Polizei meldet Streik" : "Gewerkschaft meldet Streik", ""});
  }
  // A second, unrelated topic of 30 messages whose titles are all the same; its complete title is
  // expected as the label.
  for (std::int64_t n = 31; n <= 60; ++n) documents.push_back({n, "de", "DPA", "Museum zeigt Ausstellung", ""});
  const std::vector<TopicCluster> clusters = ClusterTopics(documents);
  const auto police = std::find_if(clusters.begin(), clusters.end(),
                                   [](const TopicCluster& c) { return c.label.find("Polizei") != std::string::npos; });
  // Must be an ASSERT: the next check dereferences the iterator, which would be end() if no label
  // held the word.
  ASSERT_NE(police, clusters.end()) << ::testing::PrintToString(Labels(clusters));
  EXPECT_EQ(police->members, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_TRUE(Named(clusters, "Museum zeigt Ausstellung"));
}

TEST(TopicClusteringTest, NoDocumentsOrNoSharedPhraseGiveNoClusters) {
  EXPECT_TRUE(ClusterTopics({}).empty());
  // Two messages with one different word each: there is text, but no phrase that occurs in both.
  EXPECT_TRUE(ClusterTopics({{1, "de", "", "Eins", ""}, {2, "de", "", "Zwei", ""}}).empty());
}

TEST(MessageEntitiesTest, AttributesNamePersonsPlacesAndOrganisationsOnceEach) {
  // Covers the special inputs in one list: SPRACHE yields no entity, PERSON is split at the
  // semicolon and the blank after it dropped, the repeated ORT=Berlin counts once and the empty
  // ORT= gives nothing. The result keeps the order of first appearance.
  const std::vector<MessageEntity> entities =
      EntitiesOf({"SPRACHE=de", "ORT=Berlin", "PERSON=Anna Muster; Ben Beispiel", "ORT=Berlin", "FIRMA=Bahn", "ORT="});
  EXPECT_EQ(entities, (std::vector<MessageEntity>{{"O", "Berlin"},
                                                  {"P", "Anna Muster"},
                                                  {"P", "Ben Beispiel"},
                                                  {"G", "Bahn"}}));
  // Three messages: Bonn is named by two of them, Köln and Anna by one each. Anna still leads,
  // since the type is ordered before the count; Bonn then precedes Köln by 2 to 1.
  const std::vector<EntityCount> counts = CountEntities({{{"O", "Köln"}, {"P", "Anna"}}, {{"O", "Bonn"}},
                                                         {{"O", "Bonn"}}});
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].entity, (MessageEntity{"P", "Anna"})) << "persons first";
  EXPECT_EQ(counts[1].entity, (MessageEntity{"O", "Bonn"})) << "the most named first";
  EXPECT_EQ(counts[1].messages, 2);
}

// Both entity lists of a demo search fill, and every message can be put on
// the map at its place; a newspaper's second edition names who the first did.
TEST(MessageEntitiesTest, TheDemoCorpusNamesPersonsAndPlacesWithThePlacesCoordinates) {
  const CorpusOptions options;
  std::vector<std::vector<MessageEntity>> perMessage;
  // The entities of each message are stored before the comparison further down, so entry i - 1 is
  // there when message i is checked.
  for (std::int64_t i = 0; i < 200; ++i) {
    const NewsDocument d = GenerateMessage(options, i);
    perMessage.push_back(EntitiesOf(d.attributes));
    std::string place, map;
    for (const std::string& a : d.attributes) {
      // The offsets are the lengths of the prefixes, 4 for "ORT=" and 14 for "GOOGLEMAPSURL=".
      // Without such an attribute the string stays empty and the checks below fail.
      if (a.starts_with("ORT=")) place = a.substr(4);
      if (a.starts_with("GOOGLEMAPSURL=")) map = a.substr(14);
    }
    SCOPED_TRACE(d.title);
    const auto point = CoordinatesOf(place);
    ASSERT_TRUE(point.has_value()) << place;
    EXPECT_EQ(map, MapAddressOf(*point));
    // Messages 4, 24, 44 and so on are the second editions; each must name the same entities as
    // the message just before it, for example 24 as 23.
    if (i % 20 == 4) {
      EXPECT_EQ(EntitiesOf(d.attributes), perMessage[static_cast<std::size_t>(i - 1)]);
      EXPECT_EQ(d.variant, "S\u00fcd");
    }
  }
  const std::vector<EntityCount> counts = CountEntities(perMessage);
  const auto persons = std::count_if(counts.begin(), counts.end(), [](const EntityCount& c) { return c.entity.type == "P"; });
  const auto places = std::count_if(counts.begin(), counts.end(), [](const EntityCount& c) { return c.entity.type == "O"; });
  EXPECT_GE(persons, 20);
  // CountEntities gives one row per distinct entity, so this counts different places, not
  // mentions.
  EXPECT_EQ(places, 20);
  // Pins the format of the address: six decimals are written even for 52.52, and a western
  // longitude keeps its minus sign.
  EXPECT_EQ(MapAddressOf({52.52, -0.1278}), "/OpenLayers/zav-map.html?lat=52.520000&lon=-0.127800&zoom=10&marker=1");
}

TEST(TimeBucketsTest, BucketsFollowTheCalendarInUtc) {
  // Thursday, 2026-05-14 13:37:20 UTC.
  const std::int64_t t = 1778765840;
  struct Case {
    const char* keyword;
    const char* start;
    const char* next;
  };
  // Each case gives the start of the bucket that holds t and the start of the one after. WOCHE
  // begins on Monday, so Thursday the 14th falls to the 11th; VIERTELSTUNDE takes 13:37 down to
  // 13:30.
  for (const Case& c : {Case{"JAHR", "202601010000", "202701010000"}, Case{"HALBJAHR", "202601010000", "202607010000"},
                        Case{"QUARTAL", "202604010000", "202607010000"}, Case{"MONAT", "202605010000", "202606010000"},
                        Case{"WOCHE", "202605110000", "202605180000"}, Case{"TAG", "202605140000", "202605150000"},
                        Case{"STUNDE", "202605141300", "202605141400"},
                        Case{"VIERTELSTUNDE", "202605141330", "202605141345"}}) {
    SCOPED_TRACE(c.keyword);
    const auto unit = TimeUnitOf(c.keyword);
    ASSERT_TRUE(unit);
    const std::int64_t start = BucketStart(t, *unit);
    EXPECT_EQ(BucketText(start), c.start);
    EXPECT_EQ(BucketText(NextBucket(start, *unit)), c.next);
  }
  // Keywords are matched with their case, and an unknown or empty one gives no unit.
  EXPECT_FALSE(TimeUnitOf("tag"));
  EXPECT_FALSE(TimeUnitOf(""));
  // December's next month is January of the next year.
  EXPECT_EQ(BucketText(NextBucket(BucketStart(1796126400, TimeUnit::Month), TimeUnit::Month)), "202701010000");
  // From the 14th to the 17th at 13:37 the range touches four days, though it is only three days
  // long. With a limit of 3 the list is empty, not cut short.
  EXPECT_EQ(BucketStarts(t, t + 3 * 86400, TimeUnit::Day, 10).size(), 4u);
  EXPECT_TRUE(BucketStarts(t, t + 3 * 86400, TimeUnit::Day, 3).empty()) << "more than the limit: none";
}

// Gives each test its own store, filled with a generated corpus of 600 messages over 12 days, and
// a way to turn an expression into a store query.
class StoreCountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_options.count = 600;
    m_options.days = 12;
    m_store = std::make_unique<CNewsStore>((m_home.Root() / "news.db").string());
    GenerateCorpus(m_options, 200, [&](std::vector<NewsDocument>& batch) { m_store->Insert(batch); });
  }
  StoreQuery Query(const std::string& expression) {
    SearchTemplate search;
    search.expression = expression;
    // The time passed in is fixed 100 days after the first message, so results do not depend on
    // the clock. std::get throws if the translation gives anything other than a StoreQuery, which
    // fails the test.
    return std::get<StoreQuery>(TranslateSearch(search, m_options.firstTimestamp + 100 * 86400));
  }

  // Members are destroyed in reverse order, so m_store goes before m_home, whose directory holds
  // its database file. Keep this order.
  zavtest::TempHome m_home;
  CorpusOptions m_options;
  std::unique_ptr<CNewsStore> m_store;
};

TEST_F(StoreCountsTest, CountsPerBucketEqualCountingQueriesOfEachBucket) {
  for (const std::string expression : {"Berlin ODER London", "Streik", ""}) {
    SCOPED_TRACE(expression);
    const StoreQuery query = Query(expression);
    const std::vector<std::int64_t> starts =
        BucketStarts(m_options.firstTimestamp, m_options.firstTimestamp + 12 * 86400, TimeUnit::Day, 100);
    const std::vector<std::int64_t> counts = m_store->CountByTime(query, starts);
    ASSERT_EQ(counts.size(), starts.size());
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      StoreQuery day = query;
      day.from = starts[i];
      // The upper end is inclusive, hence the minus one: a day ends one second before the next
      // begins. The last bucket is open and takes everything from its start on.
      day.to = (i + 1 < starts.size() ? starts[i + 1] : INT64_MAX / 2) - 1;
      EXPECT_EQ(counts[i], m_store->CountHits(day)) << i;
      sum += counts[i];
    }
    // The buckets must neither miss a hit nor count one twice, so their sum is the total of the
    // undivided query.
    EXPECT_EQ(sum, m_store->CountHits(query));
  }
}

TEST_F(StoreCountsTest, LateMessagesAreCountedInTheBucketOfTheirTime) {
  NewsDocument late = GenerateMessage(m_options, 3);
  late.number = 100000;
  // One minute into the third day, while the number is far above the corpus size of 600: the
  // message arrives last but belongs to an early bucket.
  late.timestamp = m_options.firstTimestamp + 2 * 86400 + 60;
  late.title = "Berlin: ein Nachzügler";
  std::vector<NewsDocument> batch = {late};
  m_store->Insert(batch);
  const StoreQuery query = Query("Nachzügler");
  const std::vector<std::int64_t> starts =
      BucketStarts(m_options.firstTimestamp, m_options.firstTimestamp + 5 * 86400, TimeUnit::Day, 10);
  // Index 2 is the third day. The span of five days gives six buckets, because the one holding its
  // end is listed too.
  EXPECT_EQ(m_store->CountByTime(query, starts), (std::vector<std::int64_t>{0, 0, 1, 0, 0, 0}));
}

} // namespace

namespace {

TEST_F(StoreCountsTest, CountsBySourceEqualTheGroupedQueryAlsoAfterAnInsert) {
  for (const std::string expression : {"Berlin ODER London", "Streik", ""}) {
    SCOPED_TRACE(expression);
    const StoreQuery query = Query(expression);
    // Two ways to the same numbers: the dedicated count by source is held against the general
    // grouping by that column.
    EXPECT_EQ(m_store->CountBySource(query), m_store->CountBy(query, "source"));
  }
  NewsDocument added = GenerateMessage(m_options, 5);
  added.number = 0;
  // A source given only to this message. The counts above were already asked for once, so the
  // check below also shows that an insert after the first count is reflected.
  added.source = "NEU";
  std::vector<NewsDocument> batch = {added};
  m_store->Insert(batch);
  const StoreQuery all = Query("");
  EXPECT_EQ(m_store->CountBySource(all), m_store->CountBy(all, "source"));
}

} // namespace
