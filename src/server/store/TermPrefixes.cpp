// The index's terms under a prefix, for the display lists of search terms:
// read from the term counts kept beside the full-text index, so a prefix
// with many terms costs one range read and no walk of the index.
#include "server/store/IndexTokens.h"
#include "server/store/NewsStoreInternals.h"

namespace zav::server {

namespace {

// The prefix as the index holds it (case and accents folded); a word the
// index splits into several terms has no terms of its own (empty).
std::string IndexPrefix(CSqliteConnection& db, const std::string& word) {
  const std::vector<std::string> tokens = CIndexTokenizer(db).Tokens(word, true);
  return tokens.size() == 1 ? tokens.front() : std::string();
}

} // namespace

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
