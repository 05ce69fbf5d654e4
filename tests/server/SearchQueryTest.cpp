#include "server/query/SearchQuery.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zav::server;

namespace {

constexpr std::int64_t kNewYearNoon = 1767225600 + 12 * 3600; // 2026-01-01 12:00 UTC

QueryResult Translate(const std::string& expression) {
  SearchTemplate search;
  search.expression = expression;
  return TranslateSearch(search, kNewYearNoon);
}

TEST(SearchQueryTest, ExpressionsBecomeQuotedFts5) {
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
    ASSERT_TRUE(std::holds_alternative<StoreQuery>(result)) << c.expression;
    EXPECT_EQ(std::get<StoreQuery>(result).match, c.match) << c.expression;
  }
}

TEST(SearchQueryTest, UnreadableExpressionsGiveATextAndThePosition) {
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
  auto terms = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "w" + std::to_string(i) + " ";
    return text;
  };
  auto brackets = [](int depth) { return std::string(depth, '(') + "x" + std::string(depth, ')'); };
  auto length = [](const std::string& text) { return Utf16Units(text, text.size()); };
  std::string umlauts;
  for (std::size_t i = 0; i < kMaxSearchCharacters; ++i) umlauts += "ä";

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
  EXPECT_TRUE(std::holds_alternative<QueryError>(Translate(std::string(100000, '('))));
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "w ";
  EXPECT_TRUE(std::holds_alternative<QueryError>(Translate(many)));
}

TEST(SearchQueryTest, TemplateFiltersAndTimesJoinTheExpression) {
  SearchTemplate search;
  search.expression = "Wahl";
  search.sources = {"DPA", "A\"FP"};
  search.sections = {"POL"};
  search.from = WireTime{'A', "20251231", "0800"};
  search.to = WireTime{'R', "JETZT", ""};
  const auto query = std::get<StoreQuery>(TranslateSearch(search, kNewYearNoon));
  EXPECT_EQ(query.match, "\"Wahl\" AND source : (\"DPA\" OR \"A\"\"FP\") AND section : (\"POL\")");
  EXPECT_EQ(query.from, 1767225600 - 86400 + 8 * 3600);
  EXPECT_FALSE(query.to);

  search.from = WireTime{'R', "HEUTE", ""};
  search.to = WireTime{'R', "HEUTE", ""};
  const auto today = std::get<StoreQuery>(TranslateSearch(search, kNewYearNoon));
  EXPECT_EQ(today.from, 1767225600);
  EXPECT_EQ(today.to, 1767225600 + 86399);

  search.from = WireTime{'A', "20261340", ""};
  EXPECT_TRUE(std::holds_alternative<QueryError>(TranslateSearch(search, kNewYearNoon)));
  search.from = WireTime{'R', "ÜBERMORGEN", ""};
  EXPECT_TRUE(std::holds_alternative<QueryError>(TranslateSearch(search, kNewYearNoon)));
}

} // namespace
