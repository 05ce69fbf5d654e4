// The query tree's text forms, fuzziness markers, equality and dumps.
#include "QueryTreeSupport.h"

#include "../../support/TempHome.h"

#include <gtest/gtest.h>


namespace {

using namespace querytest;

// Checks what a query node can do by itself: write its text, carry fuzziness markers, compare,
// list its terms, be copied and be dumped to a file. Trees come from the short builders of the
// support header. Text and marker positions belong together, so joining or shortening the text has
// to adjust both.
TEST(QueryTreeTest, RendersOperatorsAroundTermsAndComparisons) {
  const Node both = And(T(u"a"), F(u"F", u"=", u"1"));
  EXPECT_EQ(both->GetText(false), u"a UND F=1");
  // Without fields a comparison contributes its value alone.
  EXPECT_EQ(both->GetText(true), u"a UND 1");
  EXPECT_EQ(N(T(u"a b"))->GetText(), u"NICHT (a b)");
  // Only nested operators get parentheses; the outermost one stays bare.
  EXPECT_EQ(Or(And(T(u"a"), T(u"b")), T(u"c"))->GetText(), u"(a UND b) ODER c");
  // Merged values are written with the builder's own separator.
  EXPECT_EQ(F(u"F", u"CHOICE", u"1\u00BF2\u00BF3")->GetText(), u"(F=1 ODER F=2 ODER F=3)");
  EXPECT_EQ(F(u"F", u"RANGE", u"10\u00BF20")->GetText(), u"(F>=10 UND F<=20)");
  // U+00BE in front of a bound makes it exclusive, so ">" replaces ">=". The empty side writes no
  // comparison at all.
  EXPECT_EQ(F(u"F", u"RANGE", u"\u00BE5\u00BF")->GetText(), u"F>5");
  EXPECT_EQ(F(u"F", u"RANGE", u"\u00BF\u00BE9")->GetText(), u"F<9");
}

TEST(QueryTreeTest, FuzzinessMarkersTravelWithTheText) {
  const Node tree = And(T(u"~ab", {0}), T(u"c~d", {1}));
  std::vector<long> positions;
  const CString text = tree->GetText(positions, false);
  EXPECT_EQ(text, u"~ab UND c~d");
  // The right operand starts at index 8, after "~ab UND ", so its marker moves from 1 to 9.
  EXPECT_EQ(positions, (std::vector<long>{0, 9}));
  EXPECT_TRUE(tree->HasFuzzyPositions());
  // Takes the marker characters out of the text as well as the positions, unlike
  // ClearFuzzyPositions below, which forgets the positions and leaves the tilde in place.
  tree->RemoveFuzziness();
  EXPECT_EQ(tree->GetText(), u"ab UND cd");
  EXPECT_FALSE(tree->HasFuzzyPositions());

  // A relational comparison never has fuzziness to take back.
  EXPECT_FALSE(F(u"F", u"=", u"~x", true, {0})->HasFuzzyPositions());
  const Node kept = T(u"~x", {0});
  kept->ClearFuzzyPositions();
  EXPECT_EQ(kept->GetText(), u"~x");
}

TEST(QueryTreeTest, EqualityAndTerms) {
  struct Case {
    Node a, b;
    bool equal;
  };
  // Equality is structural, not logical: node kind, operator and operand order all count, so "a
  // UND b" differs from "b UND a".
  Case cases[] = {
      {F(u"F", u"=", u"1"), F(u"F", u"=", u"1"), true},
      {F(u"F", u"=", u"1"), F(u"F", u">=", u"1"), false},
      {T(u"1"), F(u"F", u"=", u"1"), false},
      {T(u"a"), T(u"a"), true},
      {N(T(u"a")), N(T(u"a")), true},
      {N(T(u"a")), T(u"a"), false},
      {And(T(u"a"), T(u"b")), And(T(u"a"), T(u"b")), true},
      {And(T(u"a"), T(u"b")), Or(T(u"a"), T(u"b")), false},
      {And(T(u"a"), T(u"b")), And(T(u"b"), T(u"a")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << Show(*c.a) << " / " << Show(*c.b);

  std::vector<CString> terms;
  EXPECT_TRUE(Or(N(T(u"a")), And(F(u"F", u"=", u"1"), T(u"b")))->CollectTerms(terms));
  // Terms come from left to right. A comparison adds its value without the field, and a negated
  // term is listed like any other.
  EXPECT_EQ(terms, (std::vector<CString>{u"a", u"1", u"b"}));

  const Node original = Or(N(F(u"F", u">=", u"2", true)), T(u"x", {0}));
  const Node copy = CopyQuery(*original);
  EXPECT_TRUE(copy->IsEqual(*original));
  // The trailing "r" shows that the relational flag was copied too.
  EXPECT_EQ(Show(*copy), "(!F>=2r ODER x)");
}

// Gives each dump test its own temporary directory, as the test framework builds a new fixture
// object for each test.
class QueryDumpTest : public ::testing::Test {
 protected:
  std::string Dumped() { return zavtest::ReadFile(path); }
  zavtest::TempHome home;
  // Initialised from home, so it must stay declared after it.
  std::string path = (home.Root() / "dump.txt").string();
};

TEST_F(QueryDumpTest, TermLines) {
  T(u"wort")->Dump(path, 0);
  // The second dump appends to the same file. Positions are printed as given: 7 lies beyond this
  // six-character text and still appears.
  F(u"TITEL", u"=", u"a~bc~d", false, {3, 7})->Dump(path, 1);
  EXPECT_EQ(Dumped(), "wort \n  TITEL = a~bc~d Fuzzy-Positions:3,7\n");
}

TEST_F(QueryDumpTest, TwoLevelTreeIndentsEachLevel) {
  // LEFT and RIGHT stand at the level of their operator and the operands one level, two spaces,
  // deeper. A negation has no label for its single operand.
  Or(And(T(u"a"), N(T(u"b"))), T(u"c"))->DumpTree(path, 0);
  EXPECT_EQ(Dumped(),
            "ODER\n"
            "LEFT:\n"
            "  UND\n"
            "  LEFT:\n"
            "    a \n"
            "  RIGHT:\n"
            "    NICHT\n"
            "      b \n"
            "RIGHT:\n"
            "  c \n");
}

} // namespace
