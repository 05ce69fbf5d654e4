// The index's terms under a prefix, for the display lists of search terms:
// read from the term counts kept beside the full-text index, so a prefix
// with many terms costs one range read and no walk of the index.
#include "server/store/IndexTokens.h"
#include "server/store/NewsStoreInternals.h"

namespace zav::server {

std::vector<std::pair<std::string, std::int64_t>> CNewsStore::TermsWithPrefix(const std::string& word,
                                                                               std::size_t limit) {
  std::vector<std::pair<std::string, std::int64_t>> terms;
  if (limit == 0) return terms;
  Lease lease(*this);
  // The prefix as the index holds it (case and accents folded); a word the
  // index splits into several terms has no terms of its own.
  const std::vector<std::string> tokens = CIndexTokenizer(*lease).Tokens(word, true);
  if (tokens.size() != 1 || tokens.front().empty()) return terms;
  const std::string& prefix = tokens.front();
  // Every UTF-8 continuation of the prefix sorts below the prefix followed by 0xFF.
  auto select = (*lease).Statement("SELECT term, docs FROM term_docs WHERE term >= ?1 AND term < ?2 ORDER BY term "
                                   "LIMIT ?3");
  select->Bind(1, prefix).Bind(2, prefix + '\xFF').Bind(3, static_cast<std::int64_t>(limit));
  while (select->Step()) terms.emplace_back(select->Text(0), select->Int(1));
  return terms;
}

} // namespace zav::server
