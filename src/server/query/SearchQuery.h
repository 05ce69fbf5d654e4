#pragma once
// Turns a client's search expression and the filters of its search template
// into a store query. The expression language is the client's:
//
//   words and "phrases"            Merkel "Europäische Union"
//   trailing wildcard              Klima*            (prefix index)
//   operators (either language)    UND/AND, ODER/OR, NICHT/NOT, brackets, and
//                                  adjacency meaning UND
//   field conditions               TITEL=…, TEXT=…, QUELLE=…, RESSORT=…,
//                                  DATUM>=YYYYMMDD, DATUM<=…, DATUM=…
//
// Every word reaches the full-text index as an FTS5 string in double quotes
// (inner quotes doubled), so no outside text is ever read as FTS5 syntax, and
// the store binds the whole expression as a parameter. Anything the server
// cannot read gives an error with a German text and the position (from 1, in
// the client's UTF-16 characters, always inside the text).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/store/MailOwner.h"
#include "server/store/NewsStore.h"

namespace zav::server {

// Limits of an expression, named in the texts of their errors. Terms and
// bracket levels are bounded so that the worst expression within them still
// fits the full-text index's parser.
inline constexpr std::size_t kMaxSearchCharacters = 8000;
inline constexpr int kMaxSearchTerms = 64;
inline constexpr int kMaxSearchDepth = 10;

struct QueryError {
  std::string text;
  std::uint16_t position = 0; // character position in the expression, from 1; 0 = the template
};

// One end of a search-time range as the wire carries it: kind 'A' (absolute:
// date YYYYMMDD, time HHMMSS or HHMM) or 'R' (relative keyword as the date).
struct WireTime {
  char kind = 0;
  std::string date;
  std::string time;
};

struct SearchTemplate {
  std::string expression;
  std::vector<std::string> sources;  // empty: all
  std::vector<std::string> sections; // empty: all
  WireTime from;
  WireTime to;
  bool byRelevance = false;
  // Sources the search never looks in, whatever it names (the external
  // providers' messages, which only the external search finds), and the
  // sources there are, which bound a search that names nothing else.
  std::vector<std::string> excludedSources;
  std::vector<std::string> knownSources;
  bool externSources = false; // the external search, which looks in the providers' sources
  // The store holds mail hits: the search finds only the viewer's own (none
  // without a viewer). knownSources must then be given.
  bool mailHits = false;
  std::string viewer;
};

using QueryResult = std::variant<StoreQuery, QueryError>;

// `now` is the server's clock (seconds since 1970, UTC) for relative times.
QueryResult TranslateSearch(const SearchTemplate& search, std::int64_t now);

// Keeps the search to the viewer's own mail hits when the store holds any
// (an empty viewer: to none). Every search a user or station runs goes through it.
void ScopeMailHits(SearchTemplate& search, CNewsStore& store, const std::string& viewer);
// The index's words hold the mails' words too: a word the index offers
// (a completion, a suggestion, a wildcard's terms) is shown to a viewer only
// when a search of theirs finds it.
bool ViewerFindsWord(CNewsStore& store, const std::string& viewer, const std::string& word);

// UTF-16 units of the first `bytes` bytes of UTF-8 text (the client's characters).
std::size_t Utf16Units(const std::string& text, std::size_t bytes);

// An FTS5 string for one word or phrase: double-quoted, inner quotes doubled.
std::string Fts5Quote(const std::string& text);


} // namespace zav::server
