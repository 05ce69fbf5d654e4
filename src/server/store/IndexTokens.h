#pragma once
// The tokens the store's full-text index makes of a text, from the index's own
// tokenizer (so that they are exactly the index's terms).
#include <string>
#include <string_view>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

// The tokenizer of the full-text index, as its table declares it.
inline constexpr const char* kIndexTokenizer = "unicode61 remove_diacritics 2";

class CIndexTokenizer {
 public:
  explicit CIndexTokenizer(CSqliteConnection& db); // throws StoreError
  ~CIndexTokenizer();
  CIndexTokenizer(const CIndexTokenizer&) = delete;
  CIndexTokenizer& operator=(const CIndexTokenizer&) = delete;

  // The tokens of a stored text (document) or of a search term (query), in order.
  std::vector<std::string> Tokens(std::string_view text, bool query) const;

 private:
  fts5_tokenizer m_functions{};
  Fts5Tokenizer* m_tokenizer = nullptr;
};

} // namespace zav::server
