// The picture similarity search: every decodable picture's fingerprint, its
// message's time and source, kept in memory and compared bit by bit. The
// fingerprints are written with the pictures; a store written before them
// gets them on its first similarity search.
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zav::server {

using namespace store_detail;

struct CNewsStore::PictureIndex {
  struct Entry {
    std::uint64_t hash;
    std::int64_t number;
    std::int64_t ts;
    std::uint32_t source; // index into sources
  };
  std::vector<Entry> entries;
  std::vector<std::string> sources;
  bool complete = false; // every picture of the store has its fingerprint
};

namespace {

std::string SourceKey(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Fingerprints for the pictures that have none, as many as the time allows
// (at least one); true when none is left.
bool FillPictureHashes(CSqliteConnection& db, StoreClock::time_point until) {
  std::vector<std::pair<std::int64_t, std::int64_t>> missing;
  {
    CSqliteStatement s(db, "SELECT p.number, p.seq FROM pictures p WHERE NOT EXISTS "
                           "(SELECT 1 FROM picture_hashes h WHERE h.number = p.number AND h.seq = p.seq)");
    while (s.Step()) missing.emplace_back(s.Int(0), s.Int(1));
  }
  if (missing.empty()) return true;
  CSqliteTransaction transaction(db);
  CSqliteStatement read(db, "SELECT data FROM pictures WHERE number = ?1 AND seq = ?2");
  CSqliteStatement write(db, kInsertPictureHash);
  CPictureHasher hasher;
  std::size_t done = 0;
  for (const auto& [number, seq] : missing) {
    if (done > 0 && StoreClock::now() >= until) break;
    ++done;
    read.Reset();
    read.Bind(1, number).Bind(2, seq);
    if (!read.Step()) continue;
    const std::optional<std::uint64_t> hash = hasher(read.Blob(0));
    write.Reset();
    BindPictureHash(write, number, seq, hash).Step();
  }
  transaction.Commit();
  return done == missing.size();
}

// The fingerprint of one picture (computed now when the store lacks it):
// none when the message has no such picture, 0 in `decoded` when it cannot be decoded.
std::optional<std::pair<std::uint64_t, bool>> FingerprintOf(CSqliteConnection& db, std::int64_t number,
                                                            std::int64_t seq) {
  auto s = db.Statement("SELECT hash, decoded FROM picture_hashes WHERE number = ?1 AND seq = ?2");
  s->Bind(1, number).Bind(2, seq);
  if (s->Step()) return std::pair{static_cast<std::uint64_t>(s->Int(0)), s->Int(1) != 0};
  auto read = db.Statement("SELECT data FROM pictures WHERE number = ?1 AND seq = ?2");
  read->Bind(1, number).Bind(2, seq);
  if (!read->Step()) return std::nullopt;
  const std::optional<std::uint64_t> hash = PictureHash(read->Blob(0));
  auto write = db.Statement(kInsertPictureHash);
  BindPictureHash(*write, number, seq, hash).Step();
  return std::pair{hash.value_or(0), hash.has_value()};
}

} // namespace

std::shared_ptr<const CNewsStore::PictureIndex> CNewsStore::Pictures(std::chrono::milliseconds fillBudget) {
  std::lock_guard lock(m_pictureMutex);
  if (m_pictures && m_pictures->complete) return m_pictures;
  Lease lease(*this);
  CSqliteConnection& db = *lease;
  auto index = std::make_shared<PictureIndex>();
  // A store written before fingerprints gets them a share at a time; until
  // then its pictures without one are found by no search.
  index->complete = FillPictureHashes(db, StoreClock::now() + fillBudget);
  std::unordered_map<std::string, std::uint32_t> sourceIndex;
  CSqliteStatement s(db, "SELECT h.hash, h.number, d.ts, d.source FROM picture_hashes h "
                         "JOIN docs d ON d.number = h.number WHERE h.decoded = 1");
  while (s.Step()) {
    const auto [at, added] = sourceIndex.try_emplace(s.Text(3), static_cast<std::uint32_t>(index->sources.size()));
    if (added) index->sources.push_back(at->first);
    index->entries.push_back({static_cast<std::uint64_t>(s.Int(0)), s.Int(1), s.Int(2), at->second});
  }
  m_pictures = std::move(index);
  return m_pictures;
}

void CNewsStore::ForgetPictures() {
  std::lock_guard lock(m_pictureMutex);
  m_pictures.reset();
}

PictureMatches CNewsStore::SimilarPictures(const PictureQuery& query) {
  std::uint64_t target = 0;
  PictureMatches matches;
  {
    Lease lease(*this);
    const auto fingerprint = FingerprintOf(*lease, query.number, query.seq);
    if (!fingerprint) return matches;
    matches.known = true;
    // A picture that cannot be decoded is like no other.
    if (!fingerprint->second) return matches;
    target = fingerprint->first;
  }
  const std::shared_ptr<const PictureIndex> index = Pictures(query.fillBudget);
  std::vector<char> sourceWanted(index->sources.size(), query.sources.empty() ? 1 : 0);
  if (!query.sources.empty()) {
    std::unordered_set<std::string> wanted;
    for (const std::string& code : query.sources) wanted.insert(SourceKey(code));
    for (std::size_t i = 0; i < index->sources.size(); ++i) sourceWanted[i] = wanted.count(SourceKey(index->sources[i]));
  }
  struct Match {
    int distance;
    std::int64_t ts, number;
  };
  std::vector<Match> found;
  for (const PictureIndex::Entry& e : index->entries) {
    const int distance = PictureDistance(e.hash, target);
    if (distance > kMaxPictureDistance || !sourceWanted[e.source]) continue;
    if ((query.from && e.ts < *query.from) || (query.to && e.ts > *query.to)) continue;
    found.push_back({distance, e.ts, e.number});
  }
  const auto closer = [](const Match& a, const Match& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.ts != b.ts) return a.ts > b.ts;
    return a.number > b.number;
  };
  // Only the first hits are kept: those are put in order, the rest only
  // when a message's other pictures took places among them.
  std::size_t ordered = std::min(found.size(), query.limit + query.limit / 4);
  const auto cut = found.begin() + static_cast<std::ptrdiff_t>(ordered);
  if (cut != found.end()) std::nth_element(found.begin(), cut, found.end(), closer);
  std::sort(found.begin(), cut, closer);
  // A message with several alike pictures is one hit, at its closest picture.
  std::unordered_set<std::int64_t> taken;
  for (std::size_t i = 0; i < found.size() && matches.numbers.size() < query.limit; ++i) {
    if (i == ordered) {
      std::sort(found.begin() + static_cast<std::ptrdiff_t>(ordered), found.end(), closer);
      ordered = found.size();
    }
    const Match& m = found[i];
    if (!taken.insert(m.number).second) continue;
    matches.numbers.push_back(m.number);
    matches.period.oldest = matches.numbers.size() == 1 ? m.ts : std::min(matches.period.oldest, m.ts);
    matches.period.newest = matches.numbers.size() == 1 ? m.ts : std::max(matches.period.newest, m.ts);
  }
  return matches;
}

} // namespace zav::server
