// Stories for hit lists: a page's messages with their other versions, read
// in one snapshot and handed on straight from the rows.
#include "server/store/MessageBounds.h"
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"
#include "server/store/RecordKinds.h"

#include <algorithm>

namespace zav::server {
namespace {

// The lead's statement for each choice of previews: unread columns come back
// as empty texts, so that every reading has the same column layout.
const char* LeadSql(StoryColumns columns) {
  static constexpr const char* kSql[2][2] = {
      {"SELECT number, ts, source, section, language, title, '', '', attributes FROM docs WHERE number = ?1",
       "SELECT number, ts, source, section, language, title, '', preview2, attributes FROM docs WHERE number = ?1"},
      {"SELECT number, ts, source, section, language, title, preview, '', attributes FROM docs WHERE number = ?1",
       "SELECT number, ts, source, section, language, title, preview, preview2, attributes FROM docs WHERE number = ?1"}};
  return kSql[columns.preview ? 1 : 0][columns.preview2 ? 1 : 0];
}

// Variants come from the story index alone (it holds every column they show).
constexpr const char* kVariantSql =
    "SELECT number, ts, source, section, language, title, '', '', attributes FROM docs "
    "WHERE title = ?1 AND source = ?2 AND number <> ?3 ORDER BY ts DESC, number DESC LIMIT ?4";

// The texts within a message's bounds: a message stored before them may be longer.
StoredHeader HeaderOf(const CSqliteStatement& row, bool withPreviews) {
  StoredHeader h;
  h.number = row.Int(0);
  h.timestamp = row.Int(1);
  h.source = row.TextBytes(2);
  h.section = row.TextBytes(3);
  h.language = row.TextBytes(4);
  h.title = LeadingUtf8(row.TextBytes(5), kMaxTitleBytes);
  if (withPreviews) {
    h.preview = LeadingUtf8(row.TextBytes(6), kMaxPreviewBytes);
    h.preview2 = LeadingUtf8(row.TextBytes(7), kMaxPreviewBytes);
  }
  const StoredAttributes stored = SplitStoredAttributes(row.TextBytes(8));
  h.attributes = stored.fields;
  h.kind = stored.kind;
  h.variant = LeadingUtf8(stored.variant, kMaxTitleBytes);
  return h;
}

// Hands a message and its pictures on; `listed`: the message is on the list
// of those with pictures. Only those are looked up: most messages have none,
// and a probe costs as much as the rest of their reading.
template <typename Hand>
void HandOn(StoredHeader& header, bool listed, CSqliteStatement& pictures, CStoryReader& reader, Hand hand) {
  if (listed) {
    pictures.Rewind();
    pictures.Bind(1, header.number);
    header.hasPictures = pictures.Step();
  }
  (reader.*hand)(header);
  if (!header.hasPictures) return;
  do reader.PictureSized(pictures.TextBytes(0), pictures.TextBytes(1), pictures.Int(2), pictures.TextBytes(3));
  while (pictures.Step());
}

// Collects what a reading hands on as stories.
class CStoryCollector : public CStoryReader {
 public:
  explicit CStoryCollector(std::vector<NewsStory>& stories) : m_stories(stories) {}
  void Lead(const StoredHeader& lead) override {
    m_stories.push_back(NewsStory{Document(lead), {}});
    m_last = &m_stories.back().lead;
  }
  void Variant(const StoredHeader& variant) override {
    m_stories.back().variants.push_back(Document(variant));
    m_last = &m_stories.back().variants.back();
  }
  void Picture(std::string_view mimeType, std::string_view caption) override {
    m_last->pictures.push_back(NewsPicture{std::string(mimeType), std::string(caption), {}});
  }

 private:
  static NewsDocument Document(const StoredHeader& h) {
    NewsDocument d;
    d.number = h.number;
    d.timestamp = h.timestamp;
    d.source = h.source;
    d.section = h.section;
    d.language = h.language;
    d.title = h.title;
    d.preview = h.preview;
    d.preview2 = h.preview2;
    ForEachLine(h.attributes, [&](std::string_view line) { d.attributes.emplace_back(line); });
    d.kind = h.kind;
    d.variant = h.variant;
    return d;
  }

  std::vector<NewsStory>& m_stories;
  NewsDocument* m_last = nullptr;
};

} // namespace

using namespace store_detail;

// A bit per message number up to a bound (one look-up, no search), a sorted
// list for the numbers beyond it.
struct CNewsStore::PicturedSet {
  static constexpr std::int64_t kBitLimit = std::int64_t{1} << 27; // 16 MiB of bits at most
  std::vector<std::uint64_t> bits;
  std::vector<std::int64_t> beyond;

  bool Has(std::int64_t number) const {
    if (number < 0 || number >= kBitLimit) return std::binary_search(beyond.begin(), beyond.end(), number);
    const auto word = static_cast<std::size_t>(number) >> 6;
    return word < bits.size() && (bits[word] >> (number & 63) & 1) != 0;
  }
  void Add(std::int64_t number) {
    if (number < 0 || number >= kBitLimit) {
      const auto at = std::lower_bound(beyond.begin(), beyond.end(), number);
      if (at == beyond.end() || *at != number) beyond.insert(at, number);
      return;
    }
    const auto word = static_cast<std::size_t>(number) >> 6;
    if (word >= bits.size()) bits.resize(word + 1);
    bits[word] |= std::uint64_t{1} << (number & 63);
  }
};

void CNewsStore::ReadStories(const std::vector<std::int64_t>& numbers, int variantLimit, StoryColumns columns,
                             CStoryReader& reader, StoreDeadline deadline) {
  const std::shared_ptr<const PicturedSet> pictured = Pictured();
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease); // one lock for the whole page, not one per statement
  auto leads = (*lease).Statement(LeadSql(columns));
  auto variants = (*lease).Statement(kVariantSql);
  auto pictures = (*lease).Statement("SELECT mime, caption, length(data), CASE WHEN mime IN ('video/url', 'text/x-url') "
                                     "THEN CAST(data AS TEXT) END FROM pictures WHERE number = ?1 ORDER BY seq");
  for (const std::int64_t number : numbers) {
    leads->Rewind();
    leads->Bind(1, number);
    if (!leads->Step()) continue;
    StoredHeader lead = HeaderOf(*leads, true);
    HandOn(lead, pictured->Has(lead.number), *pictures, reader, &CStoryReader::Lead);
    if (variantLimit <= 0) continue;
    // The lead's texts stay in its row while its variants are read; they go
    // by its whole title, which the header may show cut.
    variants->Rewind();
    variants->BindKept(1, leads->TextBytes(5)).BindKept(2, lead.source).Bind(3, lead.number);
    variants->Bind(4, static_cast<std::int64_t>(variantLimit));
    while (variants->Step()) {
      StoredHeader variant = HeaderOf(*variants, false);
      HandOn(variant, pictured->Has(variant.number), *pictures, reader, &CStoryReader::Variant);
    }
  }
}

std::vector<NewsStory> CNewsStore::GetStories(const std::vector<std::int64_t>& numbers, int variantLimit,
                                              StoreDeadline deadline) {
  std::vector<NewsStory> stories;
  stories.reserve(numbers.size());
  CStoryCollector collector(stories);
  ReadStories(numbers, variantLimit, StoryColumns{}, collector, deadline);
  return stories;
}

void CNewsStore::LoadPictured(CSqliteConnection& db) {
  auto set = std::make_shared<PicturedSet>();
  CSqliteStatement s(db, "SELECT DISTINCT number FROM pictures ORDER BY number");
  while (s.Step()) set->Add(s.Int(0));
  std::lock_guard lock(m_picturedMutex);
  m_pictured = std::move(set);
}

void CNewsStore::NotePictured(const std::vector<std::int64_t>& numbers) {
  if (numbers.empty()) return;
  std::lock_guard lock(m_picturedMutex);
  auto set = std::make_shared<PicturedSet>(*m_pictured);
  for (const std::int64_t number : numbers) set->Add(number);
  m_pictured = std::move(set);
}

std::shared_ptr<const CNewsStore::PicturedSet> CNewsStore::Pictured() {
  std::lock_guard lock(m_picturedMutex);
  return m_pictured;
}

} // namespace zav::server
