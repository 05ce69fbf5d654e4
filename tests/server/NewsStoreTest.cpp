/*
 * Runs the news store against a corpus that can be generated again at will, so that answers from
 * the index can be compared with a plain scan of the same messages. The fixture fills a fresh
 * store with 300 messages before each test; searches pass through TranslateSearch and the
 * resulting StoreQuery goes to the store. Later tests add messages that are out of time order,
 * break or reopen the file, and spend a deadline, then check that the answers still agree. A store
 * has to be closed before its file is opened by another, which is why several tests reset m_store
 * first.
 */
#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/NewsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace zav::server;

namespace {

// A fixed moment, 40 days after the base value, is handed to every translation in place of the
// clock, so a test gives the same result on any day it runs.
constexpr std::int64_t kNow = 1767225600 + 40 * 86400;

// Each test gets its own instance, so messages added or files damaged by one test are not seen by
// the next.
class NewsStoreTest : public ::testing::Test {
 protected:
  // The options are set before the corpus is generated and stay unchanged afterwards: Expected and
  // the tests call GenerateMessage with the same m_options to rebuild exactly what was stored
  // here.
  void SetUp() override {
    m_options.count = 300;
    m_options.days = 10;
    m_store = std::make_unique<CNewsStore>((m_home.Root() / "news.db").string());
    GenerateCorpus(m_options, 100, [&](std::vector<NewsDocument>& batch) { m_store->Insert(batch); });
  }

  // Translates and runs an expression that must be valid. A refused expression is reported as a
  // failure and gives an empty list, so the caller goes on; EXPECT is used because ASSERT needs a
  // function returning void.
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
    // Scans by index, not by number: message i carries number i + 1, so index 299 is number 300.
    // Counting down gives the newest first without sorting, which works only because generated
    // times do not fall as the index rises. Messages a test inserts itself are not covered.
    std::vector<std::int64_t> numbers;
    for (std::int64_t i = m_options.count - 1; i >= 0; --i) {
      const NewsDocument d = GenerateMessage(m_options, i);
      if (keep(d)) numbers.push_back(d.number);
    }
    return numbers;
  }

  // Declared before m_store on purpose: members are destroyed in reverse order, so the store
  // closes its file before the directory holding it goes.
  zavtest::TempHome m_home;
  CorpusOptions m_options;
  std::unique_ptr<CNewsStore> m_store;
};

// Compares bytes, so case and accents matter and a match inside a longer word counts, unlike the
// index, which matches words.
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
    // Whole division turns seconds into a day number, so all messages of one UTC day fall together
    // and the set ends up with one entry per day.
    days.insert(d.timestamp / 86400);
    // The sources are agencies: no company record among them, which would show without a date.
    EXPECT_NE(d.kind, 'F') << i;
  }
  EXPECT_EQ(languages.size(), 2u);
  EXPECT_EQ(sources.size(), CorpusSources().size());
  EXPECT_EQ(days.size(), 10u);
  EXPECT_EQ(m_store->Count(), 300);
}

TEST_F(NewsStoreTest, TermsPhrasesWildcardsAndSourcesFindExactlyTheGeneratedMessages) {
  // Only the title is checked here although a plain word is also found in the text. The two lists
  // agree as long as the generator never puts the city in the text alone.
  EXPECT_EQ(Find("Berlin"), Expected([](const NewsDocument& d) { return Contains(d.title, "Berlin"); }));
  EXPECT_EQ(Find("\"den Streik\""), Expected([](const NewsDocument& d) { return Contains(d.text, "den Streik"); }));
  EXPECT_EQ(Find("Hamb*"), Expected([](const NewsDocument& d) { return Contains(d.text, "Hamburg"); }));
  EXPECT_EQ(Find("Berlin ODER Hamburg"), Expected([](const NewsDocument& d) {
              return Contains(d.text, "Berlin") || Contains(d.text, "Hamburg");
            }));
  // NICHT takes away the hits of its right side, so this is "and not", where ODER above joins both
  // sides.
  EXPECT_EQ(Find("Berlin NICHT Streik"), Expected([](const NewsDocument& d) {
              return Contains(d.text, "Berlin") && !Contains(d.text, "Streik");
            }));
  EXPECT_EQ(Find("TITEL=Berlin UND QUELLE=DPA"),
            Expected([](const NewsDocument& d) { return Contains(d.title, "Berlin") && d.source == "DPA"; }));
  // An empty expression leaves the source list as the only condition, and a message passes if it
  // has any one of the sources.
  EXPECT_EQ(Find("", {"AFP", "RTR"}),
            Expected([](const NewsDocument& d) { return d.source == "AFP" || d.source == "RTR"; }));
}

TEST_F(NewsStoreTest, TimeRangesCountWholeDays) {
  // The corpus starts on 1 January, so adding two days gives the start of 3 January, the lower
  // bound used below.
  const std::int64_t day2 = m_options.firstTimestamp + 2 * 86400;
  SearchTemplate search;
  search.from = WireTime{'A', "20260103", ""};
  // The upper bound includes its last second, 23:59:59 on 4 January, which equals the half-open
  // range of two days from day2 in the check. A date without a time in DATUM<= must likewise take
  // in that whole day.
  search.to = WireTime{'A', "20260104", "235959"};
  const auto numbers = m_store->Search(std::get<StoreQuery>(TranslateSearch(search, kNow)));
  EXPECT_EQ(numbers, Expected([&](const NewsDocument& d) { return d.timestamp >= day2 && d.timestamp < day2 + 2 * 86400; }));
  EXPECT_EQ(Find("DATUM>=20260103 UND DATUM<=20260104"), numbers);
}

// Older messages added later ("late") keep the fast search by number: they are
// merged in by time. Every search must still give what sorting by time gives.
TEST_F(NewsStoreTest, LateMessagesAreMergedInByTimeAndKeepTheFastSearch) {
  std::vector<NewsDocument> all;
  for (std::int64_t i = 0; i < m_options.count; ++i) all.push_back(GenerateMessage(m_options, i));
  std::vector<NewsDocument> late;
  // Offsets from the first message: one lies a day before the whole corpus, the others fall inside
  // it. The numbers 100000 to 100003 are higher than every stored number, so number order and time
  // order now disagree.
  const std::int64_t spread[] = {-86400, 3 * 86400 + 17, 5 * 86400, 9 * 86400 + 1};
  for (std::size_t k = 0; k < std::size(spread); ++k) {
    NewsDocument d = GenerateMessage(m_options, static_cast<std::int64_t>(k));
    d.number = 100000 + static_cast<std::int64_t>(k);
    d.timestamp = m_options.firstTimestamp + spread[k];
    d.title = "Berlin: ein Nachzügler " + std::to_string(k);
    d.source = "NEU";
    late.push_back(d);
  }
  late.push_back(GenerateMessage(m_options, 7));
  late.back().number = 0; // the next free number, with an old time
  late.back().title = "Berlin: ohne eigene Nummer";
  // Asks for the sources before the insert, so that a list already kept by the store would show up
  // as stale in the check after it. Only NEU is new, hence one more.
  EXPECT_EQ(m_store->Sources().size(), CorpusSources().size());
  m_store->Insert(late);
  // Insert writes the number it gave back into the caller's vector: the highest so far is 100003,
  // so the message that came with 0 gets 100004.
  EXPECT_EQ(late.back().number, 100004);
  EXPECT_EQ(m_store->Sources().size(), CorpusSources().size() + 1) << "an insert renews the kept source list";
  EXPECT_TRUE(m_store->NumbersFollowTime()) << "a few late messages keep the fast search";
  // Must follow the insert, since only then does the last message carry its real number; copied
  // earlier, it would be expected as number 0.
  all.insert(all.end(), late.begin(), late.end());

  // The reference answer, found without the store: filter by title and by a period that includes
  // both ends, then sort by time and, at equal times, by number, both descending. The pointers
  // stay valid because all is no longer changed.
  auto expected = [&](std::int64_t from, std::int64_t to) {
    std::vector<const NewsDocument*> hits;
    for (const NewsDocument& d : all)
      if (Contains(d.title, "Berlin") && d.timestamp >= from && d.timestamp <= to) hits.push_back(&d);
    std::sort(hits.begin(), hits.end(), [](const NewsDocument* a, const NewsDocument* b) {
      return std::pair(a->timestamp, a->number) > std::pair(b->timestamp, b->number);
    });
    std::vector<std::int64_t> numbers;
    for (const NewsDocument* d : hits) numbers.push_back(d->number);
    return numbers;
  };
  EXPECT_EQ(Find("TITEL=Berlin"), expected(INT64_MIN, INT64_MAX));
  SearchTemplate ranged;
  ranged.expression = "TITEL=Berlin";
  ranged.from = WireTime{'A', "20260104", ""};
  ranged.to = WireTime{'A', "20260106", "235959"};
  StoreQuery query = std::get<StoreQuery>(TranslateSearch(ranged, kNow));
  const auto inRange = expected(*query.from, *query.to);
  EXPECT_EQ(m_store->Search(query), inRange);
  query.limit = 3;
  // Needs at least three hits in the period. Two are late ones: 100001, 17 seconds into 4 January,
  // and 100002, at the start of 6 January. A limit applied before the merge by time could drop
  // them.
  EXPECT_EQ(m_store->Search(query), std::vector<std::int64_t>(inRange.begin(), inRange.begin() + 3));
  const TimePeriod period = m_store->Period({1, 100000, 100003});
  // Oldest and newest go by time stamp, not by number: 100000 is the oldest here although number 1
  // is smaller.
  EXPECT_EQ(period.oldest, m_options.firstTimestamp - 86400);
  EXPECT_EQ(period.newest, m_options.firstTimestamp + 9 * 86400 + 1);

  // Ranking may put the hits in another order, so both lists are sorted by number and compared
  // only for holding the same messages.
  auto byRank = Find("TITEL=Berlin", {}, true);
  auto byTime = Find("TITEL=Berlin");
  std::sort(byRank.begin(), byRank.end());
  std::sort(byTime.begin(), byTime.end());
  EXPECT_EQ(byRank, byTime);

  // Beyond the bound of late messages the store sorts by time stamp instead.
  std::vector<NewsDocument> many;
  // The loop runs to kMaxLate inclusive and so adds one message more than the bound, all with the
  // time of the first message. Their titles lack Berlin, so the expected list for TITEL=Berlin
  // stays as it was.
  for (std::size_t k = 0; k <= CNewsStore::kMaxLate; ++k) {
    NewsDocument d = GenerateMessage(m_options, 0);
    d.number = 200000 + static_cast<std::int64_t>(k);
    d.title = "Flut " + std::to_string(k);
    many.push_back(d);
  }
  m_store->Insert(many);
  EXPECT_FALSE(m_store->NumbersFollowTime());
  EXPECT_EQ(Find("TITEL=Berlin"), expected(INT64_MIN, INT64_MAX));
}

TEST_F(NewsStoreTest, TheLastMessageNumberEndsNumberingWithAnError) {
  std::vector<NewsDocument> last = {GenerateMessage(m_options, 1)};
  // Takes the highest number an int64 can hold, so there is no next number for a message that
  // leaves the choice to the store.
  last[0].number = INT64_MAX;
  m_store->Insert(last);
  std::vector<NewsDocument> next = {GenerateMessage(m_options, 2)};
  next[0].number = 0;
  try {
    m_store->Insert(next);
    // FAIL leaves the test by returning, not by throwing, so a missing exception cannot end up in
    // the catch below.
    FAIL() << "no number is left";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("no message number is left"), std::string::npos) << e.what();
  }
  // The 300 of the corpus plus the one with the highest number; the refused write has added
  // nothing.
  EXPECT_EQ(m_store->Count(), 301);
  next[0].number = 5000;
  EXPECT_NO_THROW(m_store->Insert(next)) << "numbers of their own still go";
}

TEST_F(NewsStoreTest, ASecondStoreOnTheSameFileIsRefused) {
  const std::string path = (m_home.Root() / "news.db").string();
  try {
    // m_store still has the file open at this point, which is what makes the constructor throw.
    CNewsStore second(path);
    FAIL() << "two stores on one file";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  m_store.reset();
  CNewsStore again(path);
  EXPECT_EQ(again.Count(), 300) << "once the first is closed, the file opens";
}

TEST_F(NewsStoreTest, ADamagedFileIsNamedWithTheFirstDamage) {
  const std::string path = (m_home.Root() / "news.db").string();
  m_store.reset(); // the log goes into the file
  {
    // Opening for both reading and writing keeps the existing bytes; writing alone would empty the
    // file. The enclosing block closes the stream, so the noise is written out before the store
    // opens the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Starts 24576 bytes in and overwrites 12288 bytes. The SQLite header at the front stays
    // whole, so the file still looks like a database.
    file.seekp(6 * 4096);
    const std::string noise(3 * 4096, '\x5A');
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  try {
    CNewsStore damaged(path);
    // The damage may be noticed on opening or only by this check; either is accepted, provided the
    // error names the file.
    damaged.CheckIntegrity();
    FAIL() << "the damage goes unnoticed";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // Replaces the whole content, header included, so here the constructor itself has to throw.
  zavtest::WriteFile(path, std::string(8192, 'x'));
  try {
    CNewsStore notAStore(path);
    FAIL() << "a file of other bytes is taken";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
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
  // Stops the test here if the message is missing, because the lines below dereference the result.
  ASSERT_TRUE(d);
  const NewsDocument expected = GenerateMessage(m_options, 0);
  EXPECT_EQ(d->title, expected.title);
  EXPECT_EQ(d->attributes, expected.attributes);
  ASSERT_EQ(d->pictures.size(), 1u);
  EXPECT_EQ(d->pictures[0].bytes, SamplePicturePng());
  EXPECT_TRUE(m_store->Get(2)->pictures.empty());
  EXPECT_FALSE(m_store->Get(99999));
  // The numbers are given out of order on purpose. The oldest is number 2, which is index 1, and
  // the newest is number 9, which is index 8.
  const TimePeriod period = m_store->Period({5, 2, 9});
  EXPECT_EQ(period.oldest, GenerateMessage(m_options, 1).timestamp);
  EXPECT_EQ(period.newest, GenerateMessage(m_options, 8).timestamp);
}

TEST_F(NewsStoreTest, StoriesGroupTheNewestOtherVersionsOfTheSameTitleAndSource) {
  // Four later versions of message 1 (one from another source, which is no
  // variant); the story of message 1 holds the newest three of its source,
  // with their fields and pictures but without previews or text.
  const NewsDocument lead = *m_store->Get(1);
  std::vector<NewsDocument> versions;
  for (std::int64_t k = 1; k <= 5; ++k) {
    NewsDocument v = GenerateMessage(m_options, 0);
    v.number = 1000 + k;
    // The offsets are 100, 200, 1, 400 and 500 seconds. 1005 drops out for its other source,
    // leaving 1004, 1002, 1001 and 1003 by time, and the limit of three cuts off 1003. Ordering by
    // number would wrongly keep 1003 and lose 1001.
    v.timestamp = lead.timestamp + (k == 3 ? 1 : 100 * k);  // 1003 is the oldest
    // Marks each version, so the check below can tell that the fields belong to the number they
    // come with.
    v.section = "V" + std::to_string(k);
    if (k == 5) v.source = lead.source + "X";
    versions.push_back(v);
  }
  m_store->Insert(versions);

  const auto stories = m_store->GetStories({1, 2}, 3);
  ASSERT_EQ(stories.size(), 2u);
  EXPECT_EQ(stories[0].lead.preview, lead.preview);
  std::vector<std::int64_t> numbers;
  for (const NewsDocument& v : stories[0].variants) {
    numbers.push_back(v.number);
    EXPECT_EQ(v.title, lead.title);
    EXPECT_EQ(v.section, "V" + std::to_string(v.number - 1000));
    EXPECT_EQ(v.attributes, lead.attributes);
    EXPECT_EQ(v.pictures.size(), 1u);
    EXPECT_TRUE(v.preview.empty() && v.preview2.empty() && v.text.empty());
  }
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{1004, 1002, 1001}));
  EXPECT_TRUE(stories[1].variants.empty());
}

// A story's pictures are found however the message came in: written, after
// the store is opened again, at a number beyond the small ones, and never for
// a number whose write with pictures was rolled back.
TEST_F(NewsStoreTest, StoriesFindThePicturesOfEveryMessageAndNoneOfARolledBackWrite) {
  // Starts from a generated message but replaces its pictures, so the flag alone decides whether
  // there is one. A title of its own keeps the message from becoming a variant of another.
  auto message = [&](std::int64_t number, bool picture) {
    NewsDocument d = GenerateMessage(m_options, 1);
    d.number = number;
    d.title = "Bildtest " + std::to_string(number); // a story of its own
    d.pictures.clear();
    if (picture) d.pictures.push_back(NewsPicture{"image/gif", "Karte", {1, 2, 3}});
    return d;
  };
  // The 1 is widened before the shift, since shifting a 32-bit int by 40 is undefined.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  std::vector<NewsDocument> written{message(5000, true), message(kFar, true), message(5001, false)};
  m_store->Insert(written);
  // 6000 is written with a picture in a write that fails on a number in use.
  std::vector<NewsDocument> failing{message(6000, true), message(1, false)};
  // Number 1 is already stored, so the whole write is undone, including 6000 and its picture. The
  // next insert can therefore use 6000 again, this time without a picture.
  EXPECT_THROW(m_store->Insert(failing), StoreError);
  std::vector<NewsDocument> later{message(6000, false)};
  m_store->Insert(later);

  const std::vector<std::int64_t> numbers{5000, kFar, 5001, 6000, 11, 12};
  // Each lead's flag and the pictures handed on after it, as a hit page reads them.
  struct Leads : CStoryReader {
    std::vector<std::pair<bool, int>> seen;
    void Lead(const StoredHeader& lead) override { seen.emplace_back(lead.hasPictures, 0); }
    void Variant(const StoredHeader&) override {}
    void Picture(std::string_view, std::string_view) override { ++seen.back().second; }
  };
  auto pictures = [&] {
    Leads leads;
    m_store->ReadStories(numbers, 3, StoryColumns{}, leads);
    return leads.seen;
  };
  // Takes an index, so generated(10) stands for number 11 and generated(11) for number 12 in the
  // list above.
  auto generated = [&](std::int64_t index) {
    const auto n = static_cast<int>(GenerateMessage(m_options, index).pictures.size());
    return std::pair<bool, int>(n > 0, n);
  };
  const std::vector<std::pair<bool, int>> expected{{true, 1}, {true, 1}, {false, 0}, {false, 0}, generated(10),
                                                   generated(11)};
  EXPECT_EQ(pictures(), expected);
  // The old store must be closed first. The assignment alone would build the new store while the
  // old one still holds the file, and the constructor would refuse it.
  m_store.reset();
  m_store = std::make_unique<CNewsStore>((m_home.Root() / "news.db").string());
  EXPECT_EQ(pictures(), expected) << "opened again";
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
    // The filter values carry quotes and colons too, since they reach the query by another way
    // than the expression.
    search.sources = {"DPA\" OR \"AFP", "x:y"};
    const QueryResult result = TranslateSearch(search, kNow);
    // Both outcomes are allowed: a translated query must run without an error, and a refused one
    // must explain itself and give a position counted from 1.
    if (const auto* query = std::get_if<StoreQuery>(&result)) {
      EXPECT_NO_THROW(m_store->Search(*query)) << expression;
    } else {
      const QueryError& error = std::get<QueryError>(result);
      EXPECT_FALSE(error.text.empty()) << expression;
      EXPECT_GE(error.position, 1) << expression;
    }
  }
  // All messages are still there, so none of the texts ran as a statement.
  EXPECT_EQ(m_store->Count(), 300);
}

} // namespace

namespace {

// Whatever the road (numbers following time or not), a search's summary holds
// what the full list of its hits would: their count (up to the cap), their
// period and their first numbers; later numbers are read block by block.
TEST_F(NewsStoreTest, SummariesAndBlocksAgreeWithTheFullListOfHits) {
  const struct {
    const char* expression;
    std::vector<std::string> sources;
    bool relevance;
    const char* from = ""; // the template's period (YYYYMMDD), as a client sends it
    const char* to = "";
  } searches[] = {
      {"Berlin", {}, false},          {"berlin", {}, true},        {"\"den Streik\"", {}, false},
      {"Berlin ODER Hamburg", {}, false}, {"Hamb*", {}, false},    {"", {"AFP", "RTR"}, false},
      {"DATUM>=20260103 UND DATUM<=20260105", {}, false},         {"Köln DATUM>=20260104", {}, false},
      {"", {}, false},                {"Nummer NICHT Berlin", {}, true},
      // A plain word in a period that holds most of the store, one bound of
      // it, and a narrow one.
      {"Berlin", {}, false, "20260102", "20260109"}, {"Berlin", {}, false, "20260102"},
      {"Berlin", {}, false, "", "20260108"},          {"Berlin", {}, false, "20260103", "20260106"},
  };
  auto check = [&](const char* road) {
    for (const auto& s : searches) {
      SearchTemplate search;
      search.expression = s.expression;
      search.sources = s.sources;
      search.byRelevance = s.relevance;
      // Looks at the first character: an empty string means that this bound is left open.
      if (*s.from) search.from = WireTime{'A', s.from, ""};
      if (*s.to) search.to = WireTime{'A', s.to, ""};
      const StoreQuery query = std::get<StoreQuery>(TranslateSearch(search, kNow));
      const std::vector<std::int64_t> all = m_store->Search(query);
      // More than seven hits are needed by the slices below: the first seven numbers, and
      // positions 3 to 6 of the full list. ASSERT leaves only this lambda, not the test.
      ASSERT_GT(all.size(), 7u) << s.expression << " " << s.from << "-" << s.to;
      for (const std::int64_t cap : {std::int64_t(1000), std::int64_t(5)}) {
        const SearchSummary summary = m_store->Summarize(query, 7, cap);
        // The cap cuts the list before anything is derived from it. With 40 hits, a cap of 1000
        // gives count 40 and seven first numbers; a cap of 5 gives count 5, five first numbers and
        // the period of those five alone.
        const std::vector<std::int64_t> kept(all.begin(), all.begin() + std::min<std::int64_t>(cap, all.size()));
        EXPECT_EQ(summary.count, static_cast<std::int64_t>(kept.size())) << road << " " << s.expression;
        EXPECT_EQ(summary.first, std::vector<std::int64_t>(kept.begin(), kept.begin() + std::min<std::size_t>(7, cap)))
            << road << " " << s.expression;
        const TimePeriod period = m_store->Period(kept);
        EXPECT_EQ(summary.period.oldest, period.oldest) << road << " " << s.expression << " cap " << cap;
        EXPECT_EQ(summary.period.newest, period.newest) << road << " " << s.expression << " cap " << cap;
      }
      // Skips three hits and reads four, so it has to return positions 3, 4, 5 and 6 of the full
      // list.
      EXPECT_EQ(m_store->Numbers(query, 3, 4), std::vector<std::int64_t>(all.begin() + 3, all.begin() + 7));
    }
  };
  check("by number");
  std::vector<NewsDocument> late = {GenerateMessage(m_options, 5)};
  late[0].number = 100000;
  late[0].timestamp = m_options.firstTimestamp - 86400;
  m_store->Insert(late);
  // Makes sure the next round really takes the intended road; without it, the same searches could
  // pass without testing the merge of late messages.
  ASSERT_TRUE(m_store->NumbersFollowTime());
  check("by number with a late message");
  std::vector<NewsDocument> many;
  for (std::size_t k = 0; k <= CNewsStore::kMaxLate; ++k) {
    many.push_back(GenerateMessage(m_options, 6));
    many.back().number = 200000 + static_cast<std::int64_t>(k);
  }
  m_store->Insert(many);
  ASSERT_FALSE(m_store->NumbersFollowTime());
  check("by time");
}

// A plain word's count comes from the term counts kept beside the index: they
// follow inserts, fold case and accents as the index does, and a store written
// before they existed gets them when it is opened.
TEST_F(NewsStoreTest, TermCountsAgreeWithTheIndex) {
  // Counts a word in two ways, by listing the hits and by the summary, and returns the number. The
  // cap of 100000 is far above the store's size, so it cannot hide a difference. The calls whose
  // result is unused are there for these checks.
  auto hits = [&](const std::string& word) {
    SearchTemplate search;
    search.expression = word;
    const StoreQuery query = std::get<StoreQuery>(TranslateSearch(search, kNow));
    EXPECT_EQ(query.plainWord, word);
    const auto all = static_cast<std::int64_t>(m_store->Search(query).size());
    EXPECT_EQ(m_store->Summarize(query, 1, 100000).count, all) << word;
    return all;
  };
  const std::int64_t berlin = hits("Berlin");
  EXPECT_GT(berlin, 1);
  EXPECT_EQ(hits("BERLIN"), berlin);
  hits("Köln");
  EXPECT_EQ(hits("koln"), hits("Köln"));
  hits("Nummer");

  std::vector<NewsDocument> more = {GenerateMessage(m_options, 1), GenerateMessage(m_options, 2)};
  more[0].number = m_options.count + 1;
  // The word stands twice in the title, yet the count may rise by only one for this message:
  // messages are counted, not occurrences. Together with the second message that makes berlin + 2.
  more[0].title = "Berlin und noch einmal Berlin";
  more[1].number = m_options.count + 2;
  more[1].text = "Ein Zeppelin über Berlin";
  m_store->Insert(more);
  EXPECT_EQ(hits("Berlin"), berlin + 2);
  EXPECT_EQ(hits("Zeppelin"), 1);

  // As a store of an older version: no counts at all.
  const std::string path = (m_home.Root() / "news.db").string();
  m_store.reset();
  {
    // Opened only after the store has been closed, and closed by the end of the block before the
    // store opens the file again. Both the table and its entry in meta go, so no trace says that
    // counts exist.
    CSqliteConnection db(path, false);
    db.Execute("DROP TABLE term_docs; DELETE FROM meta WHERE key='term_docs'");
  }
  m_store = std::make_unique<CNewsStore>(path);
  EXPECT_EQ(hits("Berlin"), berlin + 2);
}

// A store loaded in one go answers as one written message by message, and its
// index passes the full-text engine's own check.
TEST_F(NewsStoreTest, ALoadedStoreMatchesOneWrittenMessageByMessage) {
  CNewsStore loaded((m_home.Root() / "loaded.db").string());
  // Load hands its callback a sink, and the generator feeds its batches straight into it, so the
  // corpus never has to be held as one list here.
  loaded.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(m_options, 70, sink); });
  EXPECT_EQ(loaded.Count(), m_store->Count());
  EXPECT_TRUE(loaded.NumbersFollowTime());
  for (const char* expression : {"Berlin", "\"den Streik\"", "Hamb*", "Nummer NICHT Berlin", "QUELLE=DPA"}) {
    SearchTemplate search;
    search.expression = expression;
    const StoreQuery query = std::get<StoreQuery>(TranslateSearch(search, kNow));
    EXPECT_EQ(loaded.Search(query), m_store->Search(query)) << expression;
    EXPECT_EQ(loaded.Summarize(query, 10, 1000).count, m_store->Summarize(query, 10, 1000).count) << expression;
  }
  EXPECT_EQ(loaded.GetStories({1, 2, 3}, 3).size(), 3u);
  EXPECT_EQ(loaded.Get(11, true)->pictures.size(), 1u);
  CSqliteConnection db((m_home.Root() / "loaded.db").string(), false);
  // An FTS5 command in the form of an insert: naming the table as its own column stores no row but
  // compares the index with its content, and reports an error if they differ.
  EXPECT_NO_THROW(db.Execute("INSERT INTO docs_fts(docs_fts) VALUES('integrity-check')"));
  // The callback supplies nothing, so the error can come only from the store already holding
  // messages.
  EXPECT_THROW(loaded.Load([](const CNewsStore::DocumentSink&) {}), StoreError) << "only an empty store is loaded";
}

// The largest expressions the limits let through (every term, every bracket
// level, operators mixed at each level, all template filters) reach the index
// and are taken by its parser.
TEST_F(NewsStoreTest, TheLargestExpressionsWithinTheLimitsAreTaken) {
  std::vector<std::string> expressions;
  std::string nested = "x";
  int terms = 1;
  for (int level = 0; level < kMaxSearchDepth; ++level) {
    // Each round wraps the previous text in one more bracket and adds the three terms a, b* and c.
    // After one round it reads "a ODER TITEL=b* UND c NICHT (x)", with four terms.
    nested = "a ODER TITEL=b* UND c NICHT (" + nested + ")";
    terms += 3;
  }
  // Fills up with plain words until the term limit is met exactly, so one expression reaches both
  // limits at once.
  for (; terms < kMaxSearchTerms; ++terms) nested += " Berlin";
  expressions.push_back(nested);
  for (const char* op : {" ", " ODER ", " NICHT "}) {
    std::string chain = "Berlin";
    // Starts at 1 because Berlin is already the first term. Prefixes and phrases alternate, and a
    // phrase counts as a single term.
    for (int i = 1; i < kMaxSearchTerms; ++i) chain += op + std::string(i % 2 ? "Hamb*" : "\"den Streik\"");
    expressions.push_back(chain);
  }
  for (const std::string& expression : expressions) {
    SearchTemplate search;
    search.expression = expression;
    for (int i = 0; i < 1000; ++i) search.sources.push_back("Q" + std::to_string(i));
    search.sections = search.sources;
    const QueryResult result = TranslateSearch(search, kNow);
    // The error text is read only when the check fails, so std::get does not throw for an accepted
    // expression.
    ASSERT_TRUE(std::holds_alternative<StoreQuery>(result)) << std::get<QueryError>(result).text;
    EXPECT_NO_THROW(m_store->Summarize(std::get<StoreQuery>(result), 10, 1000)) << expression.substr(0, 60);
  }
}

// A search that has spent its processor time stops with StoreTimeout, however
// much of it the index does inside one step; the connection then serves the
// next search.
TEST_F(NewsStoreTest, ADeadlineStopsASearchAndLeavesTheStoreUsable) {
  std::string expression;
  // Builds "a* ODER b* ODER ... z*", which matches every message, and ranking then has to weigh
  // all of them.
  for (char letter = 'a'; letter < 'a' + 26; ++letter) expression += std::string(letter == 'a' ? "" : " ODER ") + letter + "*";
  SearchTemplate search;
  search.expression = expression;
  search.byRelevance = true;
  const StoreQuery heavy = std::get<StoreQuery>(TranslateSearch(search, kNow));
  // A deadline of zero is already spent when the search starts, so the result does not depend on
  // how fast the machine is.
  EXPECT_THROW(m_store->Summarize(heavy, 10, 1000, CWorkDeadline::After(std::chrono::nanoseconds(0))), StoreTimeout);
  std::vector<std::int64_t> page;
  for (std::int64_t n = 1; n <= m_options.count; ++n) page.push_back(n);
  EXPECT_THROW(m_store->GetStories(page, 3, CWorkDeadline::After(std::chrono::microseconds(1))), StoreTimeout);
  // The same query without a deadline must give the full count, which shows that the stopped
  // search left nothing behind on the connection.
  EXPECT_EQ(m_store->Summarize(heavy, 10, 1000).count, m_options.count);
  EXPECT_EQ(m_store->GetStories({1, 2, 3}, 3).size(), 3u);
}

} // namespace

namespace {

// The grouped counts of a search are those of its generated messages, and
// only the message columns a field stands for can be counted.
TEST_F(NewsStoreTest, HitsCountByTheirSourceAndSection) {
  const QueryResult result = TranslateSearch(SearchTemplate{"Bahn", {}, {}, {}, {}, false, {}, {}, false, false, {}}, kNow);
  ASSERT_TRUE(std::holds_alternative<StoreQuery>(result));
  const StoreQuery& query = std::get<StoreQuery>(result);
  const auto hits = m_store->Search(query);
  ASSERT_FALSE(hits.empty());
  // Pairs each column name with the matching member of NewsDocument, so one loop body can count
  // both through d.*field.
  for (const auto& [column, field] : {std::pair{"source", &NewsDocument::source},
                                      std::pair{"section", &NewsDocument::section}}) {
    std::map<std::string, std::int64_t> expected;
    for (std::int64_t i = 0; i < m_options.count; ++i) {
      const NewsDocument d = GenerateMessage(m_options, i);
      // The hits come from the store, but the values counted come from the generator, so a wrong
      // value in a stored column shows up as a difference.
      if (std::find(hits.begin(), hits.end(), d.number) != hits.end()) ++expected[d.*field];
    }
    std::map<std::string, std::int64_t> counted;
    // Copied into a map because the order in which CountBy returns its groups does not matter
    // here.
    for (const auto& [value, count] : m_store->CountBy(query, column)) counted[value] = count;
    EXPECT_EQ(counted, expected) << column;
  }
  EXPECT_THROW(m_store->CountBy(query, "title"), StoreError);
}

} // namespace
