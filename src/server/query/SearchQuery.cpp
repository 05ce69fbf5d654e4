/*
 * Builds a store query from a search template, driven by TranslateSearch. The parser turns the
 * expression into a tree of Nodes, TakeTimes cuts the date conditions out of it into the query's
 * time range, and Render writes what is left as FTS5 text. TakeTimes has to run before Render,
 * which refuses a date condition still in the tree. Source and section filters, exclusions and the
 * mail rule are then joined to that text, and the template's time ends narrow the range. Failures
 * below TranslateSearch are thrown as ParseFailure, and it returns them as a QueryError.
 */
#include "server/query/SearchQuery.h"

#include "middleware/rpc/wire/SearchTimeKeywords.h"
#include "platform/CivilDate.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace zav::server {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr size_t kMaxCodes = 1000;

bool AllDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// YYYYMMDD → start of that day (UTC); nullopt when it is no valid date.
std::optional<std::int64_t> ParseDay(const std::string& date) {
  if (date.size() != 8 || !AllDigits(date)) return std::nullopt;
  const int y = std::stoi(date.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(date.substr(4, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(date.substr(6, 2)));
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return zav::civil::DaysFromCivil(y, static_cast<int>(m), static_cast<int>(d)) * kDay;
}

// HHMMSS or HHMM → seconds of the day.
std::optional<std::int64_t> ParseClock(const std::string& time, bool end) {
  // A bound without a clock covers its whole day: a start falls on second 0, an end on second
  // 86399.
  if (time.empty()) return end ? kDay - 1 : 0;
  if ((time.size() != 4 && time.size() != 6) || !AllDigits(time)) return std::nullopt;
  const int h = std::stoi(time.substr(0, 2));
  const int mi = std::stoi(time.substr(2, 2));
  // An end given as HHMM runs to the last second of its minute: 1430 gives 52200 as a start and
  // 52259 as an end.
  const int s = time.size() == 6 ? std::stoi(time.substr(4, 2)) : (end ? 59 : 0);
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return h * 3600 + mi * 60 + s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// --- expression syntax tree -------------------------------------------------------
struct Node {
  // Time uses from and to, Term uses fts and plain, the other kinds use left and right. Not is
  // binary here: left without right.
  enum Kind { Term, And, Or, Not, Time } kind = Term;
  std::string fts;      // Term: the finished FTS5 phrase, with column filter
  std::string plain;    // Term: its text when it has neither column filter nor wildcard
  std::unique_ptr<Node> left, right;
  std::optional<std::int64_t> from, to; // Time
  std::uint16_t position = 0;
};
using NodePtr = std::unique_ptr<Node>;

struct ParseFailure {
  QueryError error;
};

// Recursive descent with one method per level: ODER binds loosest, then UND, adjacency and NICHT
// on one level from left to right, then single terms and brackets. So a ODER b c is a ODER (b UND
// c), and a NICHT b c is (a NICHT b) UND c. The parse methods below Parse return a node or throw,
// never null. An object serves one call of Parse, as the read position is not reset.
class CExpressionParser {
 public:
  CExpressionParser(const std::string& text) : m_text(text) {}

  NodePtr Parse() {
    SkipSpace();
    if (AtEnd()) return nullptr;
    NodePtr node = ParseOr();
    SkipSpace();
    if (!AtEnd()) Fail(m_text[m_pos] == ')' ? "Klammer ohne öffnendes Gegenstück" : "Unerwartetes Zeichen");
    return node;
  }

 private:
  [[noreturn]] void Fail(const std::string& text) { Fail(text, m_pos); }
  [[noreturn]] void Fail(const std::string& text, size_t at) {
    throw ParseFailure{QueryError{text, CharacterPosition(at)}};
  }
  std::uint16_t CharacterPosition(size_t byte) const {
    // The +1 makes positions start at 1, and the cap keeps a far position from wrapping in 16
    // bits. In für x the space has four bytes but three units before it, so its position is 4.
    return static_cast<std::uint16_t>(std::min<size_t>(Utf16Units(m_text, byte) + 1, 65535));
  }
  bool AtEnd() const { return m_pos >= m_text.size(); }
  void SkipSpace() {
    while (!AtEnd() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
  }
  static bool IsWordChar(char c) {
    return !std::isspace(static_cast<unsigned char>(c)) && c != '(' && c != ')' && c != '"' && c != '=' &&
           c != '<' && c != '>';
  }
  // The operator word at the read position, without consuming it.
  std::string PeekKeyword() {
    size_t end = m_pos;
    while (end < m_text.size() && IsWordChar(m_text[end])) ++end;
    const std::string word = Upper(m_text.substr(m_pos, end - m_pos));
    // A name directly before a comparison sign is a field, even if it spells an operator.
    if (end < m_text.size() && (m_text[end] == '=' || m_text[end] == '<' || m_text[end] == '>')) return {};
    if (word == "UND" || word == "AND") return "AND";
    if (word == "ODER" || word == "OR") return "OR";
    if (word == "NICHT" || word == "NOT") return "NOT";
    return {};
  }
  void SkipKeyword() {
    // Remembered for ParsePrimary: with a UND and nothing after it, the error points at the U,
    // position 3, instead of past the end.
    m_operatorAt = m_pos;
    while (!AtEnd() && IsWordChar(m_text[m_pos])) ++m_pos;
  }

  NodePtr Combine(Node::Kind kind, NodePtr left, NodePtr right) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    // Read before left is moved away in the next line; afterwards the pointer is null.
    node->position = left->position;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  NodePtr ParseOr() {
    NodePtr left = ParseAnd();
    for (;;) {
      SkipSpace();
      if (AtEnd() || PeekKeyword() != "OR") return left;
      SkipKeyword();
      left = Combine(Node::Or, std::move(left), ParseAnd());
    }
  }

  NodePtr ParseAnd() {
    NodePtr left = ParseUnary();
    for (;;) {
      SkipSpace();
      if (AtEnd() || m_text[m_pos] == ')') return left;
      const std::string keyword = PeekKeyword();
      if (keyword == "OR") return left;
      if (keyword == "AND") {
        SkipKeyword();
        left = Combine(Node::And, std::move(left), ParseUnary());
      } else if (keyword == "NOT") {
        SkipKeyword();
        left = Combine(Node::Not, std::move(left), ParsePrimary());
      } else {
        left = Combine(Node::And, std::move(left), ParsePrimary());
      }
    }
  }

  NodePtr ParseUnary() {
    SkipSpace();
    // FTS5 has NOT only as an operator between two operands, so an exclusion at the head of a
    // chain has nothing to subtract from.
    if (!AtEnd() && PeekKeyword() == "NOT")
      Fail("NICHT braucht einen Begriff davor, der eingeschlossen wird");
    return ParsePrimary();
  }

  NodePtr ParsePrimary() {
    SkipSpace();
    // At the operator or bracket that waits for its term: a position inside the text.
    if (AtEnd()) Fail("Der Suchbegriff endet mitten in einem Ausdruck", m_operatorAt);
    const size_t start = m_pos;
    const char c = m_text[m_pos];
    if (c == '(') {
      if (++m_depth > kMaxSearchDepth)
        Fail("Zu viele Klammerebenen (höchstens " + std::to_string(kMaxSearchDepth) + ")");
      m_operatorAt = m_pos++;
      NodePtr inner = ParseOr();
      --m_depth;
      SkipSpace();
      if (AtEnd() || m_text[m_pos] != ')') Fail("Klammer wird nicht geschlossen", start);
      ++m_pos;
      return inner;
    }
    if (c == ')') Fail("Leere Klammer oder fehlender Begriff");
    // Has to come before ReadWord, which would take UND as a search term. In quotes the word stays
    // searchable, as a quote never begins an operator.
    if (!PeekKeyword().empty()) Fail("Operator ohne Begriff");
    if (c == '"') return Term(ReadPhrase(), "", start);
    if (!IsWordChar(c)) Fail("Unerwartetes Zeichen");
    const std::string word = ReadWord();
    // The sign must touch the name: in TITEL = x the word TITEL becomes a plain term and the lone
    // = is then refused.
    if (!AtEnd() && (m_text[m_pos] == '=' || m_text[m_pos] == '<' || m_text[m_pos] == '>'))
      return FieldCondition(Upper(word), start);
    return WordTerm(word, "", start);
  }

  std::string ReadWord() {
    const size_t start = m_pos;
    while (!AtEnd() && IsWordChar(m_text[m_pos])) ++m_pos;
    return m_text.substr(start, m_pos - start);
  }

  std::string ReadPhrase() {
    const size_t start = m_pos++;
    const size_t close = m_text.find('"', m_pos);
    if (close == std::string::npos) Fail("Anführungszeichen wird nicht geschlossen", start);
    std::string phrase = m_text.substr(m_pos, close - m_pos);
    m_pos = close + 1;
    if (!HasLetterOrDigit(phrase)) Fail("Leere Phrase", start);
    return phrase;
  }

  static bool HasLetterOrDigit(const std::string& s) {
    for (unsigned char c : s)
      if (std::isalnum(c) || c >= 0x80) return true;
    return false;
  }

  NodePtr Term(const std::string& phrase, const std::string& column, size_t at, bool prefix = false) {
    Count(at);
    auto node = std::make_unique<Node>();
    node->kind = Node::Term;
    node->position = CharacterPosition(at);
    // TITEL=Klima* becomes title : "Klima" * here. The star has to stand outside the quotes, where
    // FTS5 reads it as a prefix mark; inside it would be text.
    node->fts = (column.empty() ? "" : column + " : ") + Fts5Quote(phrase) + (prefix ? " *" : "");
    if (column.empty() && !prefix) node->plain = phrase;
    return node;
  }

  NodePtr WordTerm(std::string word, const std::string& column, size_t at) {
    bool prefix = false;
    if (!word.empty() && word.back() == '*') {
      prefix = true;
      word.pop_back();
    }
    // One star at the end is already gone, so Kli*ma, Klima** and Klima? fail here, while a lone *
    // leaves an empty word that fails below.
    if (word.find_first_of("*?") != std::string::npos) Fail("Platzhalter sind nur am Wortende erlaubt", at);
    if (!HasLetterOrDigit(word)) Fail("Begriff ohne Buchstaben oder Ziffern", at);
    return Term(word, column, at, prefix);
  }

  NodePtr FieldCondition(const std::string& field, size_t at) {
    std::string op(1, m_text[m_pos++]);
    // Only < and > take a following =. With == the second sign stays unread, and the value then
    // comes out empty and is refused.
    if (!AtEnd() && m_text[m_pos] == '=' && op != "=") op += m_text[m_pos++];
    if (field == "DATUM" || field == "DATE") return TimeCondition(op, at);
    std::string column;
    if (field == "TITEL" || field == "TITLE") column = "title";
    // The store keeps no keyword line of its own: a message's keywords are its headline's words.
    else if (field == "STICHWORT" || field == "KEYWORD") column = "title";
    else if (field == "TEXT") column = "body";
    // A station's filter names the source by its short code, as QUELLE does.
    else if (field == "QUELLE" || field == "SOURCE" || field == "DOCSRC") column = "source";
    else if (field == "RESSORT" || field == "SECTION") column = "section";
    else Fail("Unbekanntes Feld", at);
    if (op != "=") Fail("Dieses Feld kennt nur den Vergleich =", at);
    if (AtEnd()) Fail("Feldbedingung ohne Wert", at);
    const size_t valueAt = m_pos;
    if (m_text[m_pos] == '"') return Term(ReadPhrase(), column, valueAt);
    const std::string value = ReadWord();
    if (value.empty()) Fail("Feldbedingung ohne Wert", at);
    return WordTerm(value, column, valueAt);
  }

  NodePtr TimeCondition(const std::string& op, size_t at) {
    const size_t valueAt = m_pos;
    const std::string value = ReadWord();
    const auto day = ParseDay(value);
    if (!day) Fail("Datum muss die Form JJJJMMTT haben", valueAt);
    Count(at);
    auto node = std::make_unique<Node>();
    node->kind = Node::Time;
    node->position = CharacterPosition(at);
    // Both ends are inclusive seconds. For 19700102, whose day starts at 86400: = gives 86400 to
    // 172799, >= and > start at 86400 and 172800, <= and < end at 172799 and 86399.
    if (op == "=" || op == ">=") node->from = *day;
    if (op == "=" || op == "<=") node->to = *day + kDay - 1;
    if (op == ">") node->from = *day + kDay;
    if (op == "<") node->to = *day - 1;
    return node;
  }

  // Bounds keep the syntax tree (and every walk over it) small and the
  // rendered expression within what the full-text index's parser takes.
  void Count(size_t at) {
    // Date conditions count as well as terms; the 64th passes and the 65th fails with its own
    // position.
    if (++m_terms > kMaxSearchTerms)
      Fail("Der Suchbegriff hat zu viele Begriffe (höchstens " + std::to_string(kMaxSearchTerms) + ")", at);
  }

  const std::string& m_text;
  size_t m_pos = 0;
  size_t m_operatorAt = 0; // where the last operator or bracket began
  int m_depth = 0;
  int m_terms = 0;
};

// Collects the time conditions of the top-level UND chain; a time condition
// anywhere else cannot be expressed and is refused.
void TakeTimes(NodePtr& node, StoreQuery& query) {
  if (!node) return;
  // A child that was a date condition comes back null, and the And node gives way to the other
  // child. With a DATUM>=… DATUM<=… just a remains; with dates alone the tree becomes null. Or and
  // Not are not entered, so a date below them stays for Render to refuse.
  if (node->kind == Node::And) {
    TakeTimes(node->left, query);
    TakeTimes(node->right, query);
    if (!node->left) node = std::move(node->right);
    else if (!node->right) node = std::move(node->left);
    return;
  }
  if (node->kind == Node::Time) {
    if (node->from) query.from = query.from ? std::max(*query.from, *node->from) : *node->from;
    if (node->to) query.to = query.to ? std::min(*query.to, *node->to) : *node->to;
    node.reset();
  }
}

std::string Render(const Node& node);

// The operands of a chain of one operator: AND and OR chains in either
// direction, NOT chains on their left (a NOT b NOT c).
void ChainOperands(const Node& node, Node::Kind kind, std::vector<const Node*>& operands) {
  if (node.kind != kind) {
    operands.push_back(&node);
    return;
  }
  ChainOperands(*node.left, kind, operands);
  // The right side of NICHT stays one operand: a NOT (b NOT c) is not a NOT b NOT c, so it must
  // keep its own brackets.
  if (kind == Node::Not) operands.push_back(node.right.get());
  else ChainOperands(*node.right, kind, operands);
}

// A chain in one pair of brackets. Nesting brackets per operator would put a
// level on the index parser's stack for every term, and it takes about a
// hundred levels only.
std::string Chain(const Node& node, const char* op) {
  std::vector<const Node*> operands;
  ChainOperands(node, node.kind, operands);
  std::string text = "(";
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (i) text += op;
    // An operand of another kind opens brackets of its own: a ODER b c gives ("a" OR ("b" AND
    // "c")).
    text += Render(*operands[i]);
  }
  text += ')';
  return text;
}

std::string Render(const Node& node) {
  switch (node.kind) {
    case Node::Term: return node.fts;
    case Node::And: return Chain(node, " AND ");
    case Node::Or: return Chain(node, " OR ");
    case Node::Not: return Chain(node, " NOT ");
    case Node::Time: break;
  }
  throw ParseFailure{QueryError{"Datumsbedingung ist nur mit UND verknüpft erlaubt", node.position}};
}

std::string AnyOf(const char* column, const std::vector<std::string>& codes) {
  // DPA and AFP give source : ("DPA" OR "AFP"). The list must not be empty, or the brackets would
  // hold no term.
  std::string filter = std::string(column) + " : (";
  for (size_t i = 0; i < codes.size(); ++i) filter += (i ? " OR " : "") + Fts5Quote(codes[i]);
  return filter + ")";
}

// The calendar fields of a UTC time, as the keyword table reads a clock.
zav::rpc::ClockReading UtcReading(std::int64_t now) {
  // Floor division keeps the rest in 0 to 86399 before 1970 too: -1 is day -1, second 86399, thus
  // 23:59:59.
  const std::int64_t days = zav::civil::FloorDiv(now, kDay);
  const zav::civil::YearMonthDay date = zav::civil::CivilFromDays(days);
  const std::int64_t second = now - days * kDay;
  zav::rpc::ClockReading reading;
  reading.year = static_cast<int>(date.year);
  reading.month = date.month;
  reading.day = date.day;
  reading.hour = static_cast<int>(second / 3600);
  reading.minute = static_cast<int>(second / 60 % 60);
  reading.second = static_cast<int>(second % 60);
  reading.weekday = zav::civil::WeekdayFromDays(days) + 1;
  return reading;
}

// One end of the template's time range; nullopt for no bound.
std::optional<std::int64_t> WireBound(const WireTime& t, bool end, std::int64_t now) {
  // A date without a kind does not count as no bound; it falls through to the error at the end, as
  // an unresolved keyword does.
  if (t.kind == 0 && t.date.empty()) return std::nullopt;
  if (t.kind == 'A') {
    const auto day = ParseDay(t.date);
    const auto clock = ParseClock(t.time, end);
    if (!day || !clock) throw ParseFailure{QueryError{"Ungültige Suchzeit", 0}};
    return *day + *clock;
  }
  if (t.kind == 'R') {
    // The keywords of the protocol, resolved against the server's clock (UTC):
    // a start means the minute it names, an end the whole of that minute.
    const auto resolved = zav::rpc::ResolveSearchTimeKeyword(std::string_view(t.date), UtcReading(now));
    if (resolved) {
      const std::int64_t minute =
          zav::civil::DaysFromCivil(resolved->year, static_cast<int>(resolved->month), static_cast<int>(resolved->day)) *
              kDay +
                                  resolved->hour * 3600 + resolved->minute * 60;
      return end ? minute + 59 : minute;
    }
  }
  throw ParseFailure{QueryError{"Unbekannte Suchzeit", 0}};
}

} // namespace

std::size_t Utf16Units(const std::string& text, std::size_t bytes) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a character and add nothing: a three-byte € counts 1, a
    // four-byte emoji 2.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1; // four bytes: a surrogate pair
  }
  return units;
}

std::string Fts5Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}


void ScopeMailHits(SearchTemplate& search, CNewsStore& store, const std::string& viewer) {
  std::vector<std::string> sources = store.Sources();
  if (std::find(sources.begin(), sources.end(), kMailHitSource) == sources.end()) return;
  search.mailHits = true;
  search.viewer = viewer;
  // A list the caller already set is kept. TranslateSearch needs one to subtract foreign mails
  // from when the search names nothing else.
  if (search.knownSources.empty()) search.knownSources = std::move(sources);
}

bool ViewerFindsWord(CNewsStore& store, const std::string& viewer, const std::string& word) {
  SearchTemplate search;
  ScopeMailHits(search, store, viewer);
  if (!search.mailHits) return true;
  // The word goes between quotes of the expression language, which has no escape, so one holding a
  // quote would end early.
  if (word.empty() || word.find('"') != std::string::npos) return false;
  search.expression = "\"" + word + "\"";
  const QueryResult translated = TranslateSearch(search, 0);
  const auto* query = std::get_if<StoreQuery>(&translated);
  if (!query) return false;
  StoreQuery first = *query;
  first.limit = 1;
  return !store.Search(first).empty();
}

QueryResult TranslateSearch(const SearchTemplate& search, std::int64_t now) {
  try {
    StoreQuery query;
    query.byRelevance = search.byRelevance;
    if (search.sources.size() > kMaxCodes || search.sections.size() > kMaxCodes)
      return QueryError{"Die Suchvorlage nennt zu viele Quellen oder Ressorts", 0};
    // Measured in UTF-16 units, like the error position, which names the first character over the
    // limit, 8001.
    if (Utf16Units(search.expression, search.expression.size()) > kMaxSearchCharacters)
      return QueryError{"Der Suchbegriff ist zu lang (höchstens " + std::to_string(kMaxSearchCharacters) + " Zeichen)",
                        static_cast<std::uint16_t>(kMaxSearchCharacters + 1)};
    CExpressionParser parser(search.expression);
    NodePtr root = parser.Parse();
    TakeTimes(root, query);
    std::vector<std::string> parts;
    if (root) parts.push_back(Render(*root));
    if (!search.sources.empty()) parts.push_back(AnyOf("source", search.sources));
    if (!search.sections.empty()) parts.push_back(AnyOf("section", search.sections));
    // With a source or section filter the match is more than the one word. The plain text of a
    // wildcard or field term is empty, so those yield no plainWord either.
    const bool plain = root && root->kind == Node::Term && parts.size() == 1;
    // NOT needs a left side, so a search naming nothing starts from the known sources. Without
    // those the excluded ones stand on both sides and nothing matches.
    if (!search.excludedSources.empty() && parts.empty())
      parts.push_back(AnyOf("source", search.knownSources.empty() ? search.excludedSources : search.knownSources));
    for (size_t i = 0; i < parts.size(); ++i) query.match += (i ? " AND " : "") + parts[i];
    // NOT binds tighter than AND in FTS5; the brackets make it cover the entire match.
    if (!search.excludedSources.empty())
      query.match = "(" + query.match + ") NOT " + AnyOf("source", search.excludedSources);
    else if (plain)
      query.plainWord = root->plain;
    if (search.mailHits) {
      if (query.match.empty()) query.match = AnyOf("source", search.knownSources);
      // Foreign mails are the mail source minus the viewer's section; without a viewer that is
      // every mail hit. Subtracting this leaves other sources untouched and lets the viewer's own
      // through.
      std::string foreign = AnyOf("source", {kMailHitSource});
      if (!search.viewer.empty()) foreign = "(" + foreign + " NOT " + AnyOf("section", {MailOwnerSection(search.viewer)}) + ")";
      query.match = "(" + query.match + ") NOT " + foreign;
      query.plainWord.clear(); // the word's count would hold the others' mails
    }
    // Has to be read before the template's end is merged into query.to below; after that the two
    // can't be told apart.
    const bool boundByTerm = query.to.has_value(); // a DATUM condition of the expression
    if (const auto from = WireBound(search.from, false, now))
      query.from = query.from ? std::max(*query.from, *from) : *from;
    if (const auto to = WireBound(search.to, true, now)) query.to = query.to ? std::min(*query.to, *to) : *to;
    // An end at the moment of the search (or none) stays open for the messages that come later.
    const bool endsNow = search.to.kind == 'R' && (search.to.date == "JETZT" || search.to.date == "JETZA" ||
                                                    search.to.date == "ZULET");
    // A DATUM end in the expression closes the range even if the template's end is open.
    query.openEnd = !boundByTerm && (endsNow || (search.to.kind == 0 && search.to.date.empty()));
    return query;
  } catch (const ParseFailure& failure) {
    return failure.error;
  }
}

} // namespace zav::server
