/*
 * Checks how a search template becomes a query for the store: the expression turns into full-text
 * match text, the from and to times into UTC seconds. TranslateSearch answers with a variant,
 * either a StoreQuery or a QueryError that carries a text and a position, and the tests tell the
 * two apart by the alternative it holds. The current time is passed in, so no result depends on
 * the clock. Positions count from 1 in UTF-16 units while the expressions are UTF-8 bytes, which
 * is why umlauts and emoji are among the cases.
 */
#include "server/query/SearchQuery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

using namespace zav::server;

namespace {

constexpr std::int64_t kNewYearNoon = 1767225600 + 12 * 3600; // 2026-01-01 12:00 UTC

// Sets the expression alone; sources, sections and times keep their defaults, so the match text
// holds nothing but the translated expression.
QueryResult Translate(const std::string& expression) {
  SearchTemplate search;
  search.expression = expression;
  return TranslateSearch(search, kNewYearNoon);
}

TEST(SearchQueryTest, ExpressionsBecomeQuotedFts5) {
  // The match text is compared exactly, brackets included. UND binds tighter than ODER, so a ODER
  // b UND c gets its inner brackets around b and c. NICHT groups from the left; a bracketed right
  // side, as in a NICHT (b NICHT c), has to keep its brackets or the meaning changes. The star of
  // Klima* goes outside the quotes, since FTS5 would not read it as a prefix mark inside them. An
  // empty expression is no error and gives an empty match.
  const struct {
    const char* expression;
    const char* match;
  } cases[] = {
      {"Merkel", "\"Merkel\""},
      {"Merkel Macron", "(\"Merkel\" AND \"Macron\")"},
      // Chains of one operator stay in one pair of brackets.
      {"a b c UND d", "(\"a\" AND \"b\" AND \"c\" AND \"d\")"},
      {"a ODER b ODER c", "(\"a\" OR \"b\" OR \"c\")"},
      {"a NICHT b NICHT c", "(\"a\" NOT \"b\" NOT \"c\")"},
      {"a (b ODER c) d", "(\"a\" AND (\"b\" OR \"c\") AND \"d\")"},
      {"a NICHT (b NICHT c)", "(\"a\" NOT (\"b\" NOT \"c\"))"},
      {"Merkel und Macron", "(\"Merkel\" AND \"Macron\")"},
      {"a ODER b UND c", "(\"a\" OR (\"b\" AND \"c\"))"},
      {"(a OR b) NOT c", "((\"a\" OR \"b\") NOT \"c\")"},
      {"\"Europäische Union\"", "\"Europäische Union\""},
      {"Klima*", "\"Klima\" *"},
      {"TITEL=Wahl", "title : \"Wahl\""},
      {"text=\"grüne Welle\"", "body : \"grüne Welle\""},
      {"QUELLE=DPA RESSORT=POL", "(source : \"DPA\" AND section : \"POL\")"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const QueryResult result = Translate(c.expression);
    // Fatal, because std::get in the next line throws when the result holds the other alternative.
    ASSERT_TRUE(std::holds_alternative<StoreQuery>(result)) << c.expression;
    EXPECT_EQ(std::get<StoreQuery>(result).match, c.match) << c.expression;
  }
}

TEST(SearchQueryTest, UnreadableExpressionsGiveATextAndThePosition) {
  // An emoji takes two UTF-16 units: in "😀 x)" it fills 1 and 2, the space is 3, x is 4 and the
  // stray bracket 5. The ö of "Köln)" is two bytes but one unit, so its bracket is at 5 too. An
  // operator without its operand is reported at the operator (8 in "Berlin ODER"), an unreadable
  // value at the value (8 in "DATUM>=2026").
  const struct {
    const char* expression;
    std::uint16_t position;
  } cases[] = {
      {"(Berlin", 1},       {"Berlin)", 7},      {"Berlin ODER", 8},   {"NICHT Berlin", 1},
      {"a (", 3},           {"x UND ", 3},       {"😀 (x", 4},         {"😀 x)", 5},
      {"Ber*lin", 1},       {"a \"b", 3},        {"FARBE=rot", 1},     {"DATUM>=2026", 8},
      {"TITEL>=x", 1},      {"a (DATUM=20260101 OR b)", 4},            {"()", 2},       {"Köln)", 5},
  };
  for (const auto& c : cases) {
    const QueryResult result = Translate(c.expression);
    ASSERT_TRUE(std::holds_alternative<QueryError>(result)) << c.expression;
    EXPECT_FALSE(std::get<QueryError>(result).text.empty());
    EXPECT_EQ(std::get<QueryError>(result).position, c.position) << c.expression;
    EXPECT_LE(std::get<QueryError>(result).position, Utf16Units(c.expression, std::strlen(c.expression)))
        << c.expression;
  }
}

// The limits name themselves, and every position lies inside the text, in the
// client's UTF-16 characters.
TEST(SearchQueryTest, LimitsAreNamedAndPositionsLieInsideTheText) {
  // Each word brings its trailing space, so the text's size plus 1 is where the next word would
  // start: terms(3) is "w0 w1 w2 " with 9 characters, and a fourth word begins at 10.
  auto terms = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "w" + std::to_string(i) + " ";
    return text;
  };
  auto brackets = [](int depth) { return std::string(depth, '(') + "x" + std::string(depth, ')'); };
  auto length = [](const std::string& text) { return Utf16Units(text, text.size()); };
  std::string umlauts;
  // Two bytes but one UTF-16 unit per round, so the text has exactly the permitted characters and
  // twice as many bytes.
  for (std::size_t i = 0; i < kMaxSearchCharacters; ++i) umlauts += "ä";

  // Exactly at each limit the search is still accepted; the cases below go one step beyond and
  // expect the position of that one step.
  EXPECT_TRUE(std::holds_alternative<StoreQuery>(Translate(terms(kMaxSearchTerms))));
  EXPECT_TRUE(std::holds_alternative<StoreQuery>(Translate(brackets(kMaxSearchDepth))));
  EXPECT_TRUE(std::holds_alternative<StoreQuery>(Translate(umlauts))) << "the limit counts characters, not bytes";

  const struct {
    std::string expression;
    std::string limit;       // named in the text
    std::uint16_t position;  // of the first thing beyond the limit
  } cases[] = {
      {terms(kMaxSearchTerms + 1), std::to_string(kMaxSearchTerms),
       static_cast<std::uint16_t>(terms(kMaxSearchTerms).size() + 1)},
      {brackets(kMaxSearchDepth + 1), std::to_string(kMaxSearchDepth), static_cast<std::uint16_t>(kMaxSearchDepth + 1)},
      {umlauts + "ö", std::to_string(kMaxSearchCharacters), static_cast<std::uint16_t>(kMaxSearchCharacters + 1)},
  };
  for (const auto& c : cases) {
    const QueryResult result = Translate(c.expression);
    ASSERT_TRUE(std::holds_alternative<QueryError>(result)) << c.expression.substr(0, 40);
    const QueryError& error = std::get<QueryError>(result);
    EXPECT_NE(error.text.find("höchstens " + c.limit), std::string::npos) << error.text;
    EXPECT_EQ(error.position, c.position) << error.text;
    EXPECT_LE(error.position, length(c.expression));
  }
}

TEST(SearchQueryTest, DeepOrLongExpressionsAreRefusedNotRecursed) {
  // Far more brackets than the depth limit allows: a parser that went one call deeper for each of
  // them could exhaust the stack before it answered.
  EXPECT_TRUE(std::holds_alternative<QueryError>(Translate(std::string(100000, '('))));
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "w ";
  EXPECT_TRUE(std::holds_alternative<QueryError>(Translate(many)));
}

TEST(SearchQueryTest, TemplateFiltersAndTimesJoinTheExpression) {
  SearchTemplate search;
  search.expression = "Wahl";
  // The quote inside the second source must come out doubled, or it would end the quoted string
  // early and the rest would be read as query syntax. Values of one filter are joined with OR, the
  // filters and the expression with AND.
  search.sources = {"DPA", "A\"FP"};
  search.sections = {"POL"};
  search.from = WireTime{'A', "20251231", "0800"};
  search.to = WireTime{'R', "JETZT", ""};
  const auto query = std::get<StoreQuery>(TranslateSearch(search, kNewYearNoon));
  EXPECT_EQ(query.match, "\"Wahl\" AND source : (\"DPA\" OR \"A\"\"FP\") AND section : (\"POL\")");
  // 31 December 08:00 UTC: one day back from New Year's midnight, then eight hours on.
  EXPECT_EQ(query.from, 1767225600 - 86400 + 8 * 3600);
  EXPECT_EQ(query.to, kNewYearNoon + 59);  // to the end of the minute it names

  search.from = WireTime{'R', "HEUTE", ""};
  search.to = WireTime{'R', "GESTB", ""};
  const auto today = std::get<StoreQuery>(TranslateSearch(search, kNewYearNoon));
  EXPECT_EQ(today.from, 1767225600);
  // The end is 23:59 of the day before plus 59 seconds, 1767225599, one second before the start
  // above. A start after the end is thus still translated, not refused.
  EXPECT_EQ(today.to, 1767225600 - 60 + 59);
  search.from = WireTime{'R', "heute", ""};  // keywords are case-sensitive
  EXPECT_TRUE(std::holds_alternative<QueryError>(TranslateSearch(search, kNewYearNoon)));

  // Month 13 and day 40: a date with the right number of digits is still checked against the
  // calendar.
  search.from = WireTime{'A', "20261340", ""};
  EXPECT_TRUE(std::holds_alternative<QueryError>(TranslateSearch(search, kNewYearNoon)));
  search.from = WireTime{'R', "ÜBERMORGEN", ""};
  EXPECT_TRUE(std::holds_alternative<QueryError>(TranslateSearch(search, kNewYearNoon)));
}

// Every keyword as a start on Friday, 1 March 2024 at 00:10 UTC: the same
// points the client's search times resolve to at that moment.
TEST(SearchQueryTest, RelativeTimesAreTheKeywordsOfTheSearchTimes) {
  // Ten minutes past midnight on the first of a month, right after a leap day, so that small steps
  // back cross the day and the month: V30MI lands on 29 February 23:40.
  const std::int64_t friday = 1709251200 + 10 * 60;
  const std::pair<const char*, const char*> cases[] = {
      {"ENDEB", "2037-12-31 23:59"}, {"ENDEA", "2037-12-31 00:00"}, {"JAHEN", "2024-12-31 23:59"},
      {"JETZT", "2024-03-01 00:10"}, {"JETZA", "2024-03-01 00:10"}, {"ZULET", "2024-03-01 00:10"},
      {"V30MI", "2024-02-29 23:40"}, {"V1STD", "2024-02-29 23:10"}, {"V2STD", "2024-02-29 22:10"},
      {"HEUTE", "2024-03-01 00:00"}, {"GESTV", "2024-02-29 00:00"}, {"VORGV", "2024-02-28 00:00"},
      {"LE7TA", "2024-02-23 00:00"}, {"MONBE", "2024-03-01 00:00"}, {"LE30T", "2024-01-31 00:00"},
      {"LE90T", "2023-12-02 00:00"}, {"JAHBE", "2024-01-01 00:00"}, {"VJABE", "2023-01-01 00:00"},
      {"BEGIN", "1902-01-01 00:00"}, {"GESTB", "2024-02-29 23:59"}, {"VORGB", "2024-02-28 23:59"},
      {"MONEN", "2024-03-31 23:59"}, {"NAMNT", "2024-04-01 00:00"}, {"UNSON", "2024-03-10 23:59"},
      {"NA7TA", "2024-03-08 23:59"}, {"NAMTG", "2024-03-04 00:00"}, {"UEMOB", "2024-03-03 23:59"},
      {"MORGB", "2024-03-02 23:59"}, {"MORGV", "2024-03-02 00:00"}, {"NASON", "2024-03-03 23:59"},
      {"EVJAH", "2023-12-31 23:59"}, {"BVMON", "2024-02-01 00:00"}, {"EVMON", "2024-02-29 23:59"},
      {"LE5J", "2019-01-01 00:00"},  {"LE10J", "2014-01-01 00:00"}, {"BNMOB", "2024-04-01 23:59"},
  };
  for (const auto& [keyword, expected] : cases) {
    SearchTemplate search;
    search.expression = "Wahl";
    search.from = WireTime{'R', keyword, ""};
    const auto query = std::get<StoreQuery>(TranslateSearch(search, friday));
    // The start is optional; without this check a keyword that set none would be dereferenced
    // below.
    ASSERT_TRUE(query.from) << keyword;
    std::tm fields{};
    const std::time_t at = static_cast<std::time_t>(*query.from);
    // Broken down in UTC, so the machine's time zone does not matter. The value may be negative:
    // BEGIN lies in 1902, before the epoch.
    gmtime_r(&at, &fields);
    char text[32];
    // Formatted to the minute, so the seconds of a start are not compared here.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &fields);
    EXPECT_EQ(std::string(text), expected) << keyword;
  }
}

} // namespace
