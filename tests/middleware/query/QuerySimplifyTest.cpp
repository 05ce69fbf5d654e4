// Simplification of query trees and their distribution by field.
#include "QueryTreeSupport.h"

#include "middleware/query/QuerySimplify.h"

#include <gtest/gtest.h>

namespace {

using namespace querytest;

// Runs each simplification step on small hand-built trees and compares the result as a one-line
// string from Show. Steps come in two styles: the negation, merge and Simplify functions consume a
// tree and return the new one, while FactorOut, Absorb and DropConstants rewrite the caller's tree
// and report whether they changed it. Simplify chains such steps, and CollectByField reads a
// finished tree and appends new nodes to a list.
TEST(QuerySimplifyTest, NegationsMoveDownAndUp) {
  Node up = PullNegationsUp(And(N(T(u"a")), N(T(u"b"))));
  EXPECT_EQ(Show(*up), "!(a ODER b)");
  // The tree is moved in, so "up" must not be used after this line.
  EXPECT_EQ(Show(*PushNegationsDown(std::move(up))), "(!a UND !b)");
  // Negating one side is enough for XOR: !(a XOR b) equals !a XOR b, whereas UND and ODER swap and
  // negate both sides.
  EXPECT_EQ(Show(*PushNegationsDown(N(B(u"XOR", T(u"a"), T(u"b"))))), "(!a XOR b)");
  EXPECT_EQ(Show(*PushNegationsDown(N(N(T(u"a"))))), "a");
  EXPECT_EQ(Show(*PushNegationsDown(N(Or(T(u"a"), N(T(u"b")))))), "(!a UND b)");
  // One negated operand of XOR moves above it; two cancel.
  EXPECT_EQ(Show(*PullNegationsUp(B(u"XOR", N(T(u"a")), T(u"b")))), "!(a XOR b)");
  EXPECT_EQ(Show(*PullNegationsUp(B(u"XOR", N(T(u"a")), N(T(u"b"))))), "(a XOR b)");
}

TEST(QuerySimplifyTest, ComparisonsOnOneFieldMerge) {
  struct Case {
    const char* name;
    Node tree;
    bool range; // MergeRange, else MergeChoice
    // Field, operator and value run together: "FRANGE10|20" is field F, operator RANGE, bounds 10
    // and 20. An empty side of the bar is an open end.
    const char* shape;
  };
  // Crossing bounds (from 30, up to 20) still become two half-open ranges but are not joined. The
  // value 5 with a lower bound of 3 narrows to the range from 5 to 5.
  Case cases[] = {
      {"choice", Or(Or(F(u"F", u"=", u"1"), F(u"F", u"=", u"2")), F(u"F", u"=", u"3")), false, "FCHOICE1|2|3"},
      {"choice needs one field", Or(F(u"F", u"=", u"1"), F(u"G", u"=", u"2")), false, "(F=1 ODER G=2)"},
      {"relational comparisons are no choice", Or(F(u"F", u"=", u"1", true), F(u"F", u"=", u"2", true)), false,
       "(F=1r ODER F=2r)"},
      {"range", And(F(u"F", u">=", u"10", true), F(u"F", u"<=", u"20", true)), true, "FRANGE10|20"},
      {"crossing bounds", And(F(u"F", u">=", u"30", true), F(u"F", u"<=", u"20", true)), true,
       "(FRANGE30| UND FRANGE|20)"},
      {"exclusive bound", F(u"F", u">", u"5", true), true, "FRANGE^5|"},
      {"equal and lower bound", And(F(u"F", u"=", u"5", true), F(u"F", u">=", u"3", true)), true, "FRANGE5|5"},
  };
  // The loop variable is not const because each tree is moved out of its row; only the name and
  // shape are read afterwards.
  for (Case& c : cases) {
    Node merged = c.range ? MergeRange(std::move(c.tree), CString()) : MergeChoice(std::move(c.tree), CString());
    EXPECT_EQ(Show(*merged), c.shape) << c.name;
  }
  // A choice keeps the fuzziness markers of its values, shifted into place.
  Node fuzzy = MergeChoice(Or(F(u"F", u"=", u"~a", false, {0}), F(u"F", u"=", u"b~", false, {1})), CString());
  // The joined text is "~a", a separator, then "b~". The second value starts at index 3, so its
  // marker moves from 1 to 3 + 1 = 4.
  EXPECT_EQ(fuzzy->FuzzyPositions(), (std::vector<long>{0, 4}));
}

TEST(QuerySimplifyTest, FactoringAbsorptionAndConstants) {
  Node factored = Or(And(T(u"a"), T(u"b")), And(T(u"a"), T(u"c")));
  EXPECT_TRUE(FactorOut(factored));
  EXPECT_EQ(Show(*factored), "(a UND (b ODER c))");
  // The mirrored case, with the shared operand on the right of both sides; it is still found and
  // comes out in front.
  Node second = And(Or(T(u"x"), T(u"a")), Or(T(u"y"), T(u"a")));
  EXPECT_TRUE(FactorOut(second));
  EXPECT_EQ(Show(*second), "(a ODER (x UND y))");

  // a UND (a ODER x) is true exactly when a is, so x can go.
  Node absorbed = And(T(u"a"), Or(T(u"a"), T(u"x")));
  EXPECT_TRUE(Absorb(absorbed));
  EXPECT_EQ(Show(*absorbed), "a");
  Node twice = Or(T(u"a"), T(u"a"));
  EXPECT_TRUE(Absorb(twice));
  EXPECT_EQ(Show(*twice), "a");
  Node unrelated = And(T(u"a"), Or(T(u"b"), T(u"x")));
  // Without a shared operand nothing is absorbed, and the result must say so.
  EXPECT_FALSE(Absorb(unrelated));

  // "a ODER !a" is always true and therefore has no effect inside UND.
  Node tautology = And(T(u"x"), Or(T(u"a"), N(T(u"a"))));
  EXPECT_TRUE(DropConstants(tautology));
  EXPECT_EQ(Show(*tautology), "x");
  // "!a UND a" is always false and drops out of ODER; here the negated operand comes first, so
  // both orders are covered.
  Node contradiction = Or(And(N(T(u"a")), T(u"a")), T(u"y"));
  EXPECT_TRUE(DropConstants(contradiction));
  EXPECT_EQ(Show(*contradiction), "y");
}

TEST(QuerySimplifyTest, ChainsSortByField) {
  Node chain = And(And(F(u"H", u"=", u"1"), F(u"F", u"=", u"2")), F(u"G", u"=", u"3"));
  // Operands move between the places of the chain, H, F, G becoming F, G, H, while the
  // left-leaning nesting stays.
  SortOperands(*chain, u"UND");
  EXPECT_EQ(Show(*chain), "((F=2 UND G=3) UND H=1)");
  // A negated "ODER" has no field to sort by: the chain stays as it is.
  Node held = And(And(F(u"H", u"=", u"1"), N(Or(T(u"a"), T(u"b")))), F(u"F", u"=", u"2"));
  SortOperands(*held, u"UND");
  EXPECT_EQ(Show(*held), "((H=1 UND !(a ODER b)) UND F=2)");
  Node other = Or(F(u"H", u"=", u"1"), F(u"F", u"=", u"2"));
  // The named operator does not match the tree's ODER, so nothing is sorted.
  SortOperands(*other, u"UND");
  EXPECT_EQ(Show(*other), "(H=1 ODER F=2)");
}

TEST(QuerySimplifyTest, PipelineFoldsWhatItCan) {
  // Pushing the outer negation down cancels both inner ones and turns ODER into UND, which leaves
  // two bounds on F that merge into one range.
  Node tree = N(Or(N(F(u"F", u">=", u"10", true)), N(F(u"F", u"<=", u"20", true))));
  EXPECT_EQ(Show(*Simplify(std::move(tree))), "FRANGE10|20");
  // Factored first, then absorbed: ((a UND b) ODER (a UND c)) ODER a is a.
  Node mixed = Or(Or(And(T(u"a"), T(u"b")), And(T(u"a"), T(u"c"))), T(u"a"));
  EXPECT_EQ(Show(*Simplify(std::move(mixed))), "a");
  // Operands of one field fold into one comparison on it.
  Node same = And(F(u"TITEL", u"=", u"x"), F(u"TITEL", u"=", u"y"));
  // No parentheses in the output: this is a single comparison whose value is "x UND y", not a
  // binary node.
  EXPECT_EQ(Show(*Simplify(std::move(same))), "TITEL=x UND y");
}

TEST(QuerySimplifyTest, ConjunctionDistributesByField) {
  std::vector<Node> list;
  Node tree = And(And(F(u"F", u"=", u"1"), F(u"G", u"=", u"2")), Or(T(u"x"), T(u"y")));
  // The list gets one node for each field and a last one for the text without a field. G comes
  // before F here, so the order is not that of the query.
  CollectByField(*tree, list, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Show(*list[0]), "G=2");
  EXPECT_EQ(Show(*list[1]), "F=1");
  // Shown without parentheses, so the whole ODER branch has become the text of one term.
  EXPECT_EQ(Show(*list[2]), "x ODER y");

  std::vector<Node> joined;
  // The tree is a temporary that dies with this statement, so the collected nodes must not point
  // into it.
  CollectByField(*And(And(F(u"F", u"=", u"1"), T(u"a")), And(F(u"F", u"=", u"2"), T(u"b"))), joined, false);
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(Show(*joined[0]), "F=(1 UND 2)");
  EXPECT_EQ(Show(*joined[1]), "a UND b");

  std::vector<Node> ranges;
  // Two half-open ranges on one field join into a closed one instead of being listed as two
  // values.
  CollectByField(*And(F(u"D", u"RANGE", u"10\u00BF"), F(u"D", u"RANGE", u"\u00BF20")), ranges, false);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(Show(*ranges[0]), "DRANGE10|20");

  std::vector<Node> text;
  // With true as the last argument, fields are not split: the whole tree becomes one term with the
  // field written in its text.
  CollectByField(*And(F(u"F", u"=", u"1"), T(u"a")), text, true);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(Show(*text[0]), "F=1 UND a");
}

} // namespace
