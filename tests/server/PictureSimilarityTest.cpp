// The picture similarity search: the fingerprint of generated pictures, the
// store's search over them (scope, order, old stores) and the procedure over
// the real wire, which answers only over the caller's own search.
#include "ServerTestSupport.h"
#include "server/store/PictureHash.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

const std::vector<std::uint8_t> kUndecodable = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5};

TEST(PictureHashTest, AlikePicturesDifferInFewBitsOthersInMany) {
  // Each case is measured against the fingerprint of this one picture, pattern 1 in its default
  // size.
  const std::vector<std::uint8_t> original = Bmp(CellPattern(1));
  const std::optional<std::uint64_t> reference = PictureHash(original);
  ASSERT_TRUE(reference);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> picture;
    bool alike;
  };
  const Case cases[] = {
      {"identical", original, true},
      {"brighter and noisy", Bmp(SlightlyChanged(CellPattern(1))), true},
      {"two cells changed", Bmp(SlightlyChanged(CellPattern(1, 8, 2))), true},
      {"twice the size", Bmp(CellPattern(1, 16)), true},
      {"another pattern", Bmp(CellPattern(2)), false},
      {"a third pattern", Bmp(CellPattern(3)), false},
  };
  for (const Case& c : cases) {
    const std::optional<std::uint64_t> hash = PictureHash(c.picture);
    ASSERT_TRUE(hash) << c.name;
    // Tests both directions at once: an alike picture beyond the bound fails, and so does a
    // foreign one within it.
    EXPECT_EQ(PictureDistance(*hash, *reference) <= kMaxPictureDistance, c.alike)
        << c.name << ": distance " << PictureDistance(*hash, *reference);
  }
  EXPECT_EQ(PictureDistance(*PictureHash(original), *reference), 0);
  // Alike must not mean equal: a changed picture keeps a distance above 0, which is what lets the
  // store list exact copies ahead of changed ones.
  EXPECT_GT(PictureDistance(*PictureHash(Bmp(CellPattern(1, 8, 2))), *reference), 0);
  std::vector<std::uint8_t> truncated = original;
  truncated.resize(60);
  // Bytes that are no picture, a picture cut short and no bytes at all must give an empty result,
  // not a fingerprint of whatever could be read.
  for (const auto& bad : {kUndecodable, truncated, std::vector<std::uint8_t>{}})
    EXPECT_FALSE(PictureHash(bad)) << bad.size() << " bytes";
}

// The word "Bilderprobe" in each title is what the wire tests search for. They pass number 0 and
// read the number back after the insert, so messages are told apart by number, not by title.
NewsDocument Message(std::int64_t number, std::int64_t ts, const std::string& source,
                     std::vector<std::vector<std::uint8_t>> pictures) {
  NewsDocument d;
  d.number = number;
  d.timestamp = ts;
  d.source = source;
  d.section = "POL";
  d.language = "de";
  d.title = "Bilderprobe " + std::to_string(number);
  d.text = "Eine Meldung mit Bild.";
  // The position in the list is the picture's `seq` in the store: with {b, a}, b is picture 0 and
  // a is picture 1.
  for (auto& bytes : pictures) d.pictures.push_back(NewsPicture{"image/bmp", "", std::move(bytes)});
  return d;
}

class PictureStoreTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kDay = 86400;
  // A fixed start instead of the clock, with the messages whole days apart, so that order, period
  // and scope can be checked against exact values.
  static constexpr std::int64_t kStart = 1767225600;

  void SetUp() override {
    const auto a = Bmp(CellPattern(1));
    const auto b = Bmp(CellPattern(2));
    // Pattern 1 is in messages 1 and 5 and, changed, in 2; pattern 2 is in 3 and 5. Message 4 has
    // a picture without a fingerprint and 6 has none. The expected lists below follow from this
    // table.
    std::vector<NewsDocument> documents = {
        Message(1, kStart, "AFP", {a}),
        Message(2, kStart + kDay, "DPA", {Bmp(SlightlyChanged(CellPattern(1, 8, 2)))}),
        Message(3, kStart + 2 * kDay, "AFP", {b}),
        Message(4, kStart + 3 * kDay, "AFP", {kUndecodable}),
        Message(5, kStart + 4 * kDay, "RTR", {b, a}), // alike by its second picture
        Message(6, kStart + 5 * kDay, "AFP", {}),
    };
    Open();
    m_store->Insert(documents);
  }
  // The assignment builds the new store before it destroys the old one, so a test that reopens the
  // file has to reset `m_store` first.
  void Open() { m_store = std::make_unique<CNewsStore>((m_home.Root() / "news.db").string()); }

  // Empty sources and absent times leave the search unrestricted; limit and fill budget keep the
  // defaults of the query.
  PictureMatches Like(std::int64_t number, std::int64_t seq, std::vector<std::string> sources = {},
                      std::optional<std::int64_t> from = {}, std::optional<std::int64_t> to = {}) {
    PictureQuery query;
    query.number = number;
    query.seq = seq;
    query.sources = std::move(sources);
    query.from = from;
    query.to = to;
    return m_store->SimilarPictures(query);
  }

  TempHome m_home;
  std::unique_ptr<CNewsStore> m_store;
};

using Numbers = std::vector<std::int64_t>;

TEST_F(PictureStoreTest, FindsThePictureItselfFirstThenTheAlikeNewestFirstWithinScope) {
  PictureMatches all = Like(1, 0);
  EXPECT_TRUE(all.known);
  // 5 and 1 hold the same picture, and 5 is four days newer. 2 is newer than 1 but comes last,
  // because distance goes before time.
  EXPECT_EQ(all.numbers, (Numbers{5, 1, 2})); // distance 0 (newest first), then the changed one
  EXPECT_EQ(all.period.oldest, kStart);
  // The period spans the hits, not the store: message 6 is a day newer still but is no hit.
  EXPECT_EQ(all.period.newest, kStart + 4 * kDay);
  // Only the picture asked for counts. Picture 0 of message 5 is pattern 2, so 3 is found, and 1
  // is not, although 5 holds its picture too.
  EXPECT_EQ(Like(5, 0).numbers, (Numbers{5, 3}));

  // Sources match regardless of case. Of the three alike messages only 1 is from AFP; 5 is RTR and
  // 2 is DPA.
  EXPECT_EQ(Like(1, 0, {"afp"}).numbers, (Numbers{1}));
  // The scope holds for the message asked about as well: 1 is AFP and drops out of its own result.
  EXPECT_EQ(Like(1, 0, {"DPA", "RTR"}).numbers, (Numbers{5, 2}));
  // The lower bound is inclusive, as message 2 lies exactly on it; 1 is a day too early and 5 a
  // day too late.
  EXPECT_EQ(Like(1, 0, {}, kStart + kDay, kStart + 3 * kDay).numbers, (Numbers{2}));

  PictureQuery limited;
  limited.number = 1;
  limited.limit = 2;
  EXPECT_EQ(m_store->SimilarPictures(limited).numbers, (Numbers{5, 1}));

  // A message with the picture twice is one hit, also where the limit cuts.
  std::vector<NewsDocument> twice = {Message(8, kStart + 6 * kDay, "AFP", {Bmp(CellPattern(1)), Bmp(CellPattern(1))})};
  m_store->Insert(twice);
  // The limit counts messages, not pictures. Message 8 matches twice at distance 0, so a cut after
  // two matching pictures would leave 8 alone and lose 5.
  EXPECT_EQ(m_store->SimilarPictures(limited).numbers, (Numbers{8, 5}));
  EXPECT_EQ(Like(1, 0).numbers, (Numbers{8, 5, 1, 2}));
}

TEST_F(PictureStoreTest, AnUndecodableOrMissingPictureFindsNothing) {
  const PictureMatches undecodable = Like(4, 0);
  // `known` tells a picture that exists but cannot be compared from one that does not exist; both
  // give an empty list.
  EXPECT_TRUE(undecodable.known);
  EXPECT_TRUE(undecodable.numbers.empty());
  // Three ways to miss: a second picture where the message has one, a message without pictures,
  // and a number not in the store.
  for (const auto& [number, seq] : {std::pair{1, 1}, std::pair{6, 0}, std::pair{99, 0}}) {
    const PictureMatches missing = Like(number, seq);
    EXPECT_FALSE(missing.known) << number << "/" << seq;
    EXPECT_TRUE(missing.numbers.empty());
  }
}

// A store written before fingerprints: each search computes a share of them
// (here the least, one picture), its own picture's at once.
TEST_F(PictureStoreTest, AStoreWithoutFingerprintsGetsThemAShareASearchAndNewPicturesCount) {
  // The store lets go of the file before the table is dropped through a connection of the test's
  // own; the reopened store then has to cope with the missing table.
  m_store.reset();
  const std::string path = (m_home.Root() / "news.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE picture_hashes", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Open();
  PictureQuery query;
  query.number = 2;
  // No time for filling in, so each search adds only the least share and the test can watch the
  // result grow.
  query.fillBudget = std::chrono::milliseconds(0);
  const PictureMatches first = m_store->SimilarPictures(query);
  ASSERT_TRUE(first.known);
  // Three messages are alike; finding all of them at once would mean that the first search had not
  // kept to its budget.
  EXPECT_LT(first.numbers.size(), 3u);
  EXPECT_NE(std::find(first.numbers.begin(), first.numbers.end(), 2), first.numbers.end());
  Numbers found;
  // Messages 1 to 5 hold six pictures, so eight further searches are enough even at one
  // fingerprint each. The loop ends early once all three alike messages are found.
  for (int search = 0; search < 8 && found.size() < 3; ++search) found = m_store->SimilarPictures(query).numbers;
  // Seen from message 2 its own picture is at distance 0; 5 and 1 hold the same picture, hence the
  // same distance, and the newer comes first.
  EXPECT_EQ(found, (Numbers{2, 5, 1}));

  std::vector<NewsDocument> later = {Message(7, kStart + 6 * kDay, "KNA", {Bmp(CellPattern(1, 16))})};
  m_store->Insert(later);
  // Message 7 is found without any filling searches in between. It stands before 5, which is at
  // distance 0, so the picture at twice the size has the very same fingerprint.
  EXPECT_EQ(Like(1, 0).numbers, (Numbers{7, 5, 1, 2}));
}

// --- over the wire -----------------------------------------------------------------------------

class ImageSearchServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::int64_t now = std::time(nullptr);
    std::vector<NewsDocument> documents = {
        Message(0, now - 300, "AFP", {Bmp(CellPattern(1))}),
        Message(0, now - 200, "DPA", {Bmp(SlightlyChanged(CellPattern(1, 8, 2)))}),
        Message(0, now - 100, "AFP", {Bmp(CellPattern(2))}),
    };
    server.Core().Store().Insert(documents);
    // Insert has replaced the 0 in each document with the number it assigned. `numbers` keeps the
    // order of the list above: the original, the changed one, the other pattern.
    for (const NewsDocument& d : documents) numbers.push_back(d.number);
    ASSERT_EQ(client.Login("demo", "geheim").code, 0);
  }

  // The hit index of a message in a search of the client.
  static DWORD IndexOf(CTestClient& c, WORD searchId, DWORD count, std::int64_t number) {
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    // The range is given by first and last index, so `count` must be at least 1: 0 - 1 would wrap
    // round in a DWORD.
    EXPECT_EQ(c.reche.r_GetTreffer(c.session, searchId, 0, count - 1, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
    DWORD index = 0;
    for (auto* h = hits; h; h = h->pNext, ++index)
      if (Field(h, "MELDUNGSKEY") == std::to_string(number)) return index;
    // Marks the test as failed but does not stop it; the caller goes on with index 0.
    ADD_FAILURE() << "message " << number << " is no hit";
    return 0;
  }

  struct ImageAnswer {
    CallResult status;
    WORD searchId = 0;
    DWORD count = 0;
    std::vector<std::int64_t> hits;
  };
  ImageAnswer Image(CTestClient& c, WORD searchId, DWORD hitIndex, DWORD picture) {
    auto& b = c.Builder();
    wire::_CSuchvorlageCrossRe body{};
    body.SearchTime.From = wire::_CDateTime{'R', b.Text("BEGIN"), nullptr};
    body.SearchTime.To = wire::_CDateTime{'R', b.Text("JETZT"), nullptr};
    ImageAnswer answer;
    wire::_CSuchzeit* period = nullptr;
    wire::_CErrorStatus* status = nullptr;
    const int rc = c.reche.r_DoRechercheImage(c.session, searchId, hitIndex, picture, &body, 0, 1, &answer.searchId,
                                              &answer.count, &period, &status);
    answer.status = Result(rc, status);
    // Besides errors this catches an empty result, for which the last index `count - 1` below
    // would wrap round.
    if (rc != 0 || answer.status.code != 0 || answer.count == 0) return answer;
    wire::_CTrefferListe* hits = nullptr;
    EXPECT_EQ(c.reche.r_GetTreffer(c.session, answer.searchId, 0, answer.count - 1, 0, 0, u"", u"", 0, 1, &hits,
                                   &status),
              0);
    for (auto* h = hits; h; h = h->pNext) answer.hits.push_back(std::stoll(Field(h, "MELDUNGSKEY")));
    return answer;
  }

  // Members are built in the order of declaration and destroyed in reverse: the client needs the
  // server in its initializer and has to be gone before it.
  CTestServer server;
  CTestClient client{server};
  std::vector<std::int64_t> numbers;
};

TEST_F(ImageSearchServiceTest, APictureOfAHitFindsItselfAndTheAlikeAsANewSearch) {
  const SearchResult found = Search(client, "Bilderprobe");
  ASSERT_EQ(found.count, 3u);
  const ImageAnswer answer = Image(client, found.searchId, IndexOf(client, found.searchId, 3, numbers[0]), 0);
  ASSERT_EQ(answer.status.code, 0) << answer.status.text;
  EXPECT_NE(answer.searchId, found.searchId);
  EXPECT_EQ(answer.count, 2u);
  // Counted up to the closest, the picture's own hit, which a list with new messages on top shows first.
  EXPECT_EQ(answer.hits, (std::vector<std::int64_t>{numbers[1], numbers[0]}));
}

TEST_F(ImageSearchServiceTest, OnlyAPictureOfAHitOfTheCallersOwnSearchIsSearched) {
  const SearchResult found = Search(client, "Bilderprobe");
  ASSERT_EQ(found.count, 3u);
  // A valid hit index, so that the cases below go wrong in just one argument each.
  const DWORD hit = IndexOf(client, found.searchId, 3, numbers[0]);
  // Another user's session with more searches than this one has.
  CTestClient other(server);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  WORD theirs = 0;
  // Search numbers are counted per session. The third number here is higher than the client's only
  // one; an equal number would name the client's own search and prove nothing.
  for (int i = 0; i < 3; ++i) theirs = Search(other, "Bilderprobe").searchId;
  ASSERT_GT(theirs, found.searchId);

  struct Case {
    const char* name;
    WORD searchId;
    DWORD hit, picture;
    const char* text;
  };
  const Case refused[] = {
      {"another session's search", theirs, hit, 0, "nicht bekannt"},
      {"no hit of the list", found.searchId, 0xFFFFFFFF, 0, "gehört nicht zu dieser Recherche"},
      {"no such picture", found.searchId, hit, 1, "gibt es dieses Bild nicht"},
  };
  // The refusal is an error status on a call that itself returns 0. The text is checked too, since
  // it shows which of the three checks refused.
  for (const Case& c : refused) {
    const ImageAnswer answer = Image(client, c.searchId, c.hit, c.picture);
    EXPECT_EQ(answer.status.rc, 0) << c.name;
    EXPECT_NE(answer.status.code, 0) << c.name;
    EXPECT_NE(answer.status.text.find(c.text), std::string::npos) << c.name << ": " << answer.status.text;
  }
}

} // namespace
