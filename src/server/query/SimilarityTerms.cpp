/*
 * Cuts text into words byte by byte, without decoding UTF-8, and makes an ODER expression from a
 * document. WordsOf splits the text, then SimilarityExpression filters, deduplicates and ranks the
 * words and writes each through QuotedValue.
 */
#include "server/query/SimilarityTerms.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace zav::server::terms {
namespace {

// A separator line of dashes is no word of a document, and the expression
// language refuses a term without a letter or digit.
bool HasLetterOrDigit(const std::string& word) {
  return std::any_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || byte >= 0x80;
  });
}

} // namespace

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80 || c == '_' || c == '-'; }

std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : text) {
    if (IsWordByte(static_cast<unsigned char>(ch))) {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string QuotedValue(std::string value) {
  // Quotes are dropped, as the expression language has no escape for them. A star does not force
  // quoting, so it still works as a wildcard.
  std::erase(value, '"');
  const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return IsWordByte(static_cast<unsigned char>(c)) || c == '*';
  });
  return plain ? value : "\"" + value + "\"";
}

std::string SimilarityExpression(const std::string& document) {
  std::vector<std::string> words;
  std::set<std::string> seen;
  // Lengths are bytes, so für passes with four. Klima and KLIMA count once, in the first spelling;
  // Über and über count twice, as AsciiUpper leaves umlauts alone.
  for (std::string& word : WordsOf(document))
    if (word.size() >= 4 && HasLetterOrDigit(word) && seen.insert(AsciiUpper(word)).second)
      words.push_back(std::move(word));
  std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  // Twelve words stay well under the parser's limit of 64 terms; words of equal length keep the
  // text's order.
  if (words.size() > kSimilarWords) words.resize(kSimilarWords);
  std::string expression;
  for (const std::string& word : words) expression += (expression.empty() ? "" : " ODER ") + QuotedValue(word);
  return expression;
}

} // namespace zav::server::terms
