#include "server/protocol/SuggestedQuery.h"

#include "server/query/SearchQuery.h"
#include "server/store/NewsStore.h"

#include <cctype>

namespace zav::server {

namespace {

bool IsOperator(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "UND" || word == "AND" || word == "ODER" || word == "OR" || word == "NICHT" || word == "NOT";
}

// A word the index may hold as one term: letters and digits only (a
// wildcard, a field condition, a bracket or a quote is left alone).
bool IsPlainWord(const std::string& word) {
  if (word.empty() || IsOperator(word)) return false;
  for (char c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && !std::isalnum(u)) return false;
  }
  return true;
}

// At most this many words are looked up for one suggestion.
constexpr int kMaxSuggestedWords = 8;

} // namespace

std::string SuggestQuery(CNewsStore& store, const std::string& expression, const std::string& viewer) {
  std::string out;
  bool changed = false;
  int looked = 0;
  std::size_t i = 0;
  const std::size_t n = expression.size();
  auto separator = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')'; };
  while (i < n) {
    if (separator(expression[i])) {
      out += expression[i++];
      continue;
    }
    if (expression[i] == '"') { // a phrase stays as it is
      const std::size_t end = expression.find('"', i + 1);
      const std::size_t stop = end == std::string::npos ? n : end + 1;
      out += expression.substr(i, stop - i);
      i = stop;
      continue;
    }
    const std::size_t start = i;
    while (i < n && !separator(expression[i]) && expression[i] != '"') ++i;
    const std::string word = expression.substr(start, i - start);
    if (IsPlainWord(word) && looked < kMaxSuggestedWords) {
      ++looked;
      if (const std::optional<std::string> nearest = store.NearestTerm(word);
          nearest && ViewerFindsWord(store, viewer, *nearest)) {
        out += *nearest;
        changed = true;
        continue;
      }
    }
    out += word;
  }
  return changed ? out : std::string();
}

} // namespace zav::server
