// The expert search's split of a term into field conditions and its
// composition back: what is taken out, what stays, and that a composed term
// splits into the same conditions again and is one the search reads.
#include "server/protocol/ExpertTerms.h"
#include "server/query/SearchQuery.h"

#include <gtest/gtest.h>

using namespace zav::server;

namespace {

const std::vector<ExpertField>& ExpertTestFields() {
  static const std::vector<ExpertField> fields = {
      {"RESSORT", "Ressort", "T", {{"POL", "Politik"}, {"WI", "Wirtschaft"}}},
      {"TITEL", "Titel", "T", {}},
      {"DATUM", "Datum", "N", {}},
      {"MUTATION", "Ausgabe", "T", {{"STADT", "Stadtausgabe"}}},
  };
  return fields;
}

std::string ShowSplit(const ExpertSplit& split) {
  std::string text;
  for (const ExpertCondition& c : split.conditions)
    text += c.field + " " + c.op + " " + c.value + (c.fuzzy ? " ~" : "") + "; ";
  return text + "rest " + split.rest + (split.restFuzzy ? " ~" : "");
}

std::string ComposeSplit(const ExpertSplit& split) {
  std::string error;
  const auto term = ComposeExpertTerm(split.rest, split.restFuzzy, split.conditions, error);
  EXPECT_TRUE(term) << error;
  return term.value_or(error);
}

TEST(ExpertTermsTest, SplitsTopLevelConditionsAndComposesAFixedPoint) {
  struct Case {
    const char* term;
    bool takeFuzzy;
    const char* split;
    const char* composed;
  } cases[] = {
      {"Merkel TITEL=Berlin", false, "TITEL = Berlin; rest Merkel", "Merkel UND TITEL=Berlin"},
      {"titel:\"Große Koalition\" Wahl", false, "TITEL = \"Große Koalition\"; rest Wahl",
       "Wahl UND TITEL=\"Große Koalition\""},
      // Bounds of one field become a range; "¾" marks an exclusive bound.
      {"DATUM>=20240101 Wahl DATUM<=20241231", false, "DATUM RANGE 20240101|20241231; rest Wahl",
       "Wahl UND DATUM>=20240101 UND DATUM<=20241231"},
      {"DATUM>20240101 Wahl", false, "DATUM > 20240101; rest Wahl", "Wahl UND DATUM>20240101"},
      {"DATUM>20240101 DATUM<20240301", false, "DATUM RANGE \xC2\xBE" "20240101|\xC2\xBE" "20240301; rest ",
       "DATUM>20240101 UND DATUM<20240301"},
      // A bracket of one field's codes joined by ODER is a choice; by UND, words of one text.
      {"(RESSORT=POL ODER RESSORT=WI) Bahn", false, "RESSORT CHOICE POL|WI; rest Bahn",
       "Bahn UND (RESSORT=POL ODER RESSORT=WI)"},
      {"(TITEL=Bahn UND TITEL=Streik)", false, "TITEL = (Bahn Streik); rest ", "(TITEL=Bahn TITEL=Streik)"},
      // A field's value as a word; a field the store does not search stays a word.
      {"Wirtschaft Stadtausgabe Bahn", false, "RESSORT = WI; MUTATION = STADT; rest Bahn",
       "Bahn UND RESSORT=WI UND STADT"},
      // Operators: an ODER chain is one whole; NICHT keeps its operand and the chain's first.
      {"TITEL=Bahn ODER Streik", false, "rest TITEL=Bahn ODER Streik", "(TITEL=Bahn ODER Streik)"},
      {"TITEL=Bahn UND Streik NICHT TITEL=Post", false, "rest TITEL=Bahn UND Streik NICHT TITEL=Post",
       "TITEL=Bahn UND Streik NICHT TITEL=Post"},
      {"Streik UND TITEL=Bahn NICHT Post", false, "TITEL = Bahn; rest Streik NICHT Post",
       "Streik NICHT Post UND TITEL=Bahn"},
      {"(Bahn ODER Zug) TITEL=Streik", false, "TITEL = Streik; rest (Bahn ODER Zug)",
       "(Bahn ODER Zug) UND TITEL=Streik"},
      // Fuzzy: a starred field value is a fuzzy condition; a starred rest the fuzzy flag, when asked.
      {"TITEL=Bahn* Streik* Zug*", true, "TITEL = Bahn ~; rest Streik Zug ~", "Streik* Zug* UND TITEL=Bahn*"},
      {"Streik* Zug", true, "rest Streik* Zug", "Streik* Zug"},
      {"Streik*", false, "rest Streik*", "Streik*"},
      // Unknown fields and broken brackets are left to the search to report.
      {"FOO=1 Bahn", false, "rest FOO=1 Bahn", "FOO=1 Bahn"},
      {"(TITEL=Bahn Streik", false, "rest (TITEL=Bahn Streik", "(TITEL=Bahn Streik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const ExpertSplit split = SplitExpertTerm(c.term, ExpertTestFields(), c.takeFuzzy);
    EXPECT_EQ(ShowSplit(split), c.split);
    const std::string composed = ComposeSplit(split);
    EXPECT_EQ(composed, c.composed);
    // Split again, the composed term gives the same conditions and composes to itself.
    const ExpertSplit again = SplitExpertTerm(composed, ExpertTestFields(), true);
    EXPECT_EQ(ComposeSplit(again), composed);
    SearchTemplate search;
    search.expression = composed;
    const bool readable = composed.find("FOO") == std::string::npos && composed != "(TITEL=Bahn Streik";
    if (readable) {
      EXPECT_FALSE(std::holds_alternative<QueryError>(TranslateSearch(search, 1735689600)));
    }
  }
}

TEST(ExpertTermsTest, ComposesTheValuesOfEveryRowKind) {
  struct Case {
    ExpertCondition condition;
    const char* composed;
  } cases[] = {
      {{"RESSORT", "CHOICE", "POL|WI", false}, "(RESSORT=POL ODER RESSORT=WI)"},
      {{"RESSORT", "CHOICE", "POL", false}, "RESSORT=POL"},
      {{"DATUM", "RANGE", "20240101|", false}, "DATUM>=20240101"},
      {{"DATUM", "RANGE", "|20240101", false}, "DATUM<=20240101"},
      {{"DATUM", "RANGE", "\xC2\xBE" "20240101|", false}, "DATUM>20240101"},
      {{"TITEL", "=", "(Müller Meier)", false}, "(TITEL=Müller TITEL=Meier)"},
      {{"TITEL", "=", "(Bahn ODER Zug)", false}, "(TITEL=Bahn ODER TITEL=Zug)"},
      {{"TITEL", "=", "Müller", true}, "TITEL=Müller*"},
      {{"TITEL", "=", "Bahn\xC2\xBFZug", false}, "(TITEL=Bahn ODER TITEL=Zug)"},
      {{"TITEL", "=", "", false}, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ComposeExpertTerm("", false, {c.condition}, error).value_or("<" + error + ">"), c.composed)
        << c.condition.value;
  }
  std::string error;
  EXPECT_FALSE(ComposeExpertTerm("", false, {{"TITEL", ">=", "A", false}}, error));
  EXPECT_NE(error.find("nur den Vergleich ="), std::string::npos);
  EXPECT_FALSE(ComposeExpertTerm("", false, {{"DATUM", "LIKE", "2024", false}}, error));
  EXPECT_NE(error.find("Datum nicht möglich"), std::string::npos);
}

} // namespace
