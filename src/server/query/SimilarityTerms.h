#pragma once
// The words of a text as the expression language reads them, and the
// expression a similarity search makes of a whole document: its longest
// words, any of them, ranked by relevance, find the documents like it. The
// similar-documents search and the WatchThis alarms use the same one.
#include <cstddef>
#include <string>
#include <vector>

namespace zav::server::terms {

constexpr std::size_t kSimilarWords = 12; // words of a document that make its similarity search

std::string AsciiUpper(std::string text);
bool IsWordByte(unsigned char c);
// The words of a text (letters, digits and every non-ASCII character).
std::vector<std::string> WordsOf(const std::string& text);
// A value as one word of the expression language: quoted when it holds more.
std::string QuotedValue(std::string value);
// "A ODER B ODER …" of the document's longest distinct words; empty for a text without one.
std::string SimilarityExpression(const std::string& document);

} // namespace zav::server::terms
