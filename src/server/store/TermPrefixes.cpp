// The index's terms under a prefix, for the display lists of search terms:
// read from the term counts kept beside the full-text index, so a prefix
// with many terms costs one range read and no walk of the index.
#include "server/store/IndexTokens.h"
#include "server/store/NewsStoreInternals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zav::server {

namespace {

// The prefix as the index holds it (case and accents folded); a word the
// index splits into several terms has no terms of its own (empty).
std::string IndexPrefix(CSqliteConnection& db, const std::string& word) {
  const std::vector<std::string> tokens = CIndexTokenizer(db).Tokens(word, true);
  return tokens.size() == 1 ? tokens.front() : std::string();
}

// Edit distance of two words (insert, delete, replace, swap of neighbours),
// given up past the bound.
std::size_t EditDistance(const std::u32string& a, const std::u32string& b, std::size_t bound) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > bound) return bound + 1;
  std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    std::size_t rowMinimum = current[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
      rowMinimum = std::min(rowMinimum, current[j]);
    }
    if (rowMinimum > bound) return bound + 1;
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

std::u32string Utf32(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t value = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(value);
    i += length;
  }
  return out;
}

// At most this many candidates are compared for one word.
constexpr std::int64_t kNearestCandidates = 20000;

} // namespace

std::optional<std::string> CNewsStore::NearestTerm(const std::string& word) {
  Lease lease(*this);
  const std::vector<std::string> tokens = CIndexTokenizer(*lease).Tokens(word, true);
  if (tokens.size() != 1 || tokens.front().empty()) return std::nullopt;
  const std::string& folded = tokens.front();
  if (store_detail::PlainWordHits(*lease, folded).value_or(0) > 0) return std::nullopt;
  const std::u32string target = Utf32(folded);
  const std::size_t bound = target.size() <= 5 ? 1 : 2;
  const unsigned char lead = static_cast<unsigned char>(folded.front());
  const std::size_t leadLength = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
  const std::string first = folded.substr(0, std::min(leadLength, folded.size()));
  const auto shortest = static_cast<std::int64_t>(target.size() > bound ? target.size() - bound : 1);
  const auto longest = static_cast<std::int64_t>(target.size() + bound);
  auto select = (*lease).Statement("SELECT term FROM term_docs WHERE term >= ?1 AND term < ?2 AND docs > 0 AND "
                                   "length(term) BETWEEN ?3 AND ?4 ORDER BY docs DESC, term LIMIT ?5");
  select->Bind(1, first).Bind(2, first + '\xFF').Bind(3, shortest).Bind(4, longest).Bind(5, kNearestCandidates);
  std::optional<std::string> nearest;
  std::size_t best = bound + 1;
  while (select->Step()) {
    std::string term = select->Text(0);
    const std::size_t distance = EditDistance(target, Utf32(term), std::min(bound, best - 1));
    if (distance < best) {
      best = distance;
      nearest = std::move(term);
      if (best == 1) break; // nothing nearer than one edit is left (the word itself is not there)
    }
  }
  return nearest;
}

std::vector<std::pair<std::string, std::int64_t>> CNewsStore::TermsWithPrefix(const std::string& word,
                                                                               std::size_t limit) {
  std::vector<std::pair<std::string, std::int64_t>> terms;
  if (limit == 0) return terms;
  Lease lease(*this);
  const std::string prefix = IndexPrefix(*lease, word);
  if (prefix.empty()) return terms;
  // Every UTF-8 continuation of the prefix sorts below the prefix followed by 0xFF.
  auto select = (*lease).Statement("SELECT term, docs FROM term_docs WHERE term >= ?1 AND term < ?2 ORDER BY term "
                                   "LIMIT ?3");
  select->Bind(1, prefix).Bind(2, prefix + '\xFF').Bind(3, static_cast<std::int64_t>(limit));
  while (select->Step()) terms.emplace_back(select->Text(0), select->Int(1));
  return terms;
}

CNewsStore::TermCompletions CNewsStore::FrequentTermsWithPrefix(const std::string& word, std::size_t limit) {
  TermCompletions out;
  if (limit == 0) return out;
  Lease lease(*this);
  out.prefix = IndexPrefix(*lease, word);
  if (out.prefix.empty()) return out;
  auto select = (*lease).Statement("SELECT term, docs FROM term_docs WHERE term >= ?1 AND term < ?2 "
                                   "ORDER BY docs DESC, term LIMIT ?3");
  select->Bind(1, out.prefix).Bind(2, out.prefix + '\xFF').Bind(3, static_cast<std::int64_t>(limit));
  while (select->Step()) out.terms.emplace_back(select->Text(0), select->Int(1));
  return out;
}

} // namespace zav::server
