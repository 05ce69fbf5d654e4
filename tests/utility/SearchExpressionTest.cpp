/*
 * Pins how lists joined with "|" are split and rejoined, and how fields are appended to a search
 * expression whose operators are UND, ODER and NICHT. The expression functions change the given
 * CString in place. The fuzzy tests carry a list of character positions beside it, which must move
 * with each bracket or prefix added.
 */
#include "utility/SearchExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Utf8(const std::vector<CString>& items) {
  std::vector<std::string> result;
  for (const CString& item : items) result.push_back(item.ToUtf8());
  return result;
}

using Items = std::vector<std::string>;

// Trimming comes before the test for emptiness: "a| |b" with trim and without keepEmpty loses its
// middle item. A separator at the very end yields an empty item even when empty ones are dropped,
// so "|a|" gives "a" and "". Empty text gives no item, even with keepEmpty.
TEST(ValueLists, DeTokenizeKeepsTrailingEmptyItemsAlways) {
  const struct {
    const char16_t* text;
    bool trim, keepEmpty;
    Items expected;
  } cases[] = {
      {u"a|b", false, true, {"a", "b"}},
      {u"|b", false, true, {"", "b"}},
      {u"a|", false, true, {"a", ""}},
      {u"a||b", false, true, {"a", "b"}},
      {u"|", false, true, {"", ""}},
      {u"", false, true, {}},
      {u"a| |b", true, false, {"a", "b"}},
      {u"a| |b", false, false, {"a", " ", "b"}},
      {u"|a|", true, false, {"a", ""}},
      {u" a |b", true, true, {"a", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(DeTokenizeValue(CString(c.text), GetTokenSeperator(), c.trim, c.keepEmpty)), c.expected)
        << CString(c.text).ToUtf8();
  }
  // The separator is a set of characters; a longer one never makes edge items.
  EXPECT_EQ(Utf8(DeTokenizeValue(u";a,b;", u",;", false, true)), (Items{"a", "b"}));
  EXPECT_EQ(Utf8(DeTokenizeValue(CString(u"a|b"))), (Items{"a", "b"}));
}

TEST(ValueLists, TwoItemFormAndJoining) {
  CString first(u"old");
  CString second(u"old");
  // Three items do not fit the two-item form, which then clears both outputs instead of leaving
  // "old" in them.
  DeTokenizeValue(u"x|y|z", first, second);
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_TRUE(second.IsEmpty());
  DeTokenizeValue(u"x|", first, second);
  EXPECT_EQ(first.ToUtf8(), "x");
  EXPECT_TRUE(second.IsEmpty());

  EXPECT_EQ(GetTokenSeperator().ToUtf8(), "|");
  const CString joined = TokenizeValue(u"a|b", u"c");
  EXPECT_EQ(joined.ToUtf8(), "a|b|c");
  EXPECT_EQ(DeTokenizeValue(joined).size(), 3u);
  EXPECT_EQ(TokenizeValue(std::vector<CString>{u"a", u"", u"c"}).ToUtf8(), "a||c");
  EXPECT_EQ(TokenizeValue(std::vector<CString>{u"a", u"b"}, u", ").ToUtf8(), "a, b");
  EXPECT_TRUE(TokenizeValue(std::vector<CString>{}).IsEmpty());
}

// RANGE needs two items, and an empty one drops its bound: "1|" gives Y>=1, while "|" and "1|2|3"
// leave the expression as it was. An old expression with a blank in it gets brackets before UND or
// ODER, but not before NICHT. "((a))" loses one redundant pair and ends as "(a)".
TEST(SearchExpression, ConditionsAppendWithBracketsWhereNeeded) {
  const struct {
    const char16_t* expr;
    const char16_t* field;
    const char16_t* type;
    const char16_t* value;
    const char* expected;
  } cases[] = {
      {u"T=x", u"Y", u"RANGE", u"1|5", "T=x UND (Y>=1 UND Y<=5)"},
      {u"T=(x y)", u"Y", u"RANGE", u"1|5", "(T=(x y)) UND (Y>=1 UND Y<=5)"},
      {u"", u"Y", u"RANGE", u"1|", "Y>=1"},
      {u"", u"Y", u"RANGE", u"|5", "Y<=5"},
      {u"T=x", u"Y", u"RANGE", u"|", "T=x"},
      {u"T=x", u"Y", u"RANGE", u"1|2|3", "T=x"},
      {u"", u"Q", u"CHOICE", u"a|b", "(Q=a ODER Q=b)"},
      {u"", u"Q", u"CHOICE", u"a", "Q=a"},
      {u"T=x", u"Q", u"CHOICE", u"a|b", "(T=x UND Q=a ODER Q=b)"},
      {u"", u"", u"CHOICE", u"a|b", "(a ODER b)"},
      {u"T=x", u"Q", u"CHOICE", u"", "T=x"},
      {u"", u"T", u"=", u"x y", "T=(x y)"},
      {u"", u"T", u"=", u"x", "T=x"},
      {u"a", u"", u"UND", u"b", "a UND b"},
      {u"a", u"", u"UND", u"b c", "a UND (b c)"},
      {u"", u"", u"NICHT", u"x", "NICHT x"},
      {u"a b", u"", u"NICHT", u"x", "a b NICHT x"},
      {u"a b", u"", u"ODER", u"x", "(a b) ODER x"},
      {u"a b", u"T", u"=", u"x y", "(a b) UND T=(x y)"},
      {u"", u"T", u"", u"x", "x"},
      {u"T=x", u"T", u"=", u"", "T=x"},
      {u"((a))", u"", u"", u"", "(a)"},
      {u"(a b (c))", u"", u"", u"", "(a b (c))"},
  };
  for (const auto& c : cases) {
    CString expr(c.expr);
    AddFieldToSuchbegriff(expr, c.field, c.type, c.value, nullptr);
    EXPECT_EQ(expr.ToUtf8(), c.expected) << CString(c.expr).ToUtf8() << " + " << CString(c.value).ToUtf8();
  }
}

TEST(SearchExpression, RessortChoicesTakeTheSuffixes) {
  std::vector<CString> suffixes{u"X", u"Y"};
  CString expr;
  // Both suffixes are appended to P, giving PXY, while WI stays bare; the same list has no effect
  // when the field is Q.
  AddFieldToSuchbegriff(expr, u"RESSORT", u"CHOICE", u"P|WI", &suffixes);
  EXPECT_EQ(expr.ToUtf8(), "(RESSORT=PXY ODER RESSORT=WI)");
  CString other;
  AddFieldToSuchbegriff(other, u"Q", u"CHOICE", u"P|WI", &suffixes);
  EXPECT_EQ(other.ToUtf8(), "(Q=P ODER Q=WI)");
}

TEST(SearchExpression, FuzzyPositionsFollowTheExpression) {
  // "b~c" marks its "~" at index 1 of the value.
  CString expr(u"a x");
  std::vector<long> exprPositions{2};
  std::vector<long> valuePositions{1};
  // The old position 2 becomes 3 because of the new opening bracket. The value starts at index 12
  // of the result, so its mark at 1 is appended as 13.
  AddFieldToSuchbegriff(expr, u"T", u"=", u"b~c", exprPositions, valuePositions, nullptr);
  EXPECT_EQ(expr.ToUtf8(), "(a x) UND T=b~c");
  ASSERT_EQ(exprPositions, (std::vector<long>{3, 13}));
  EXPECT_EQ(expr[3], u'x');
  EXPECT_EQ(expr[13], u'~');

  // Brackets removed by the clean-up pull later positions back.
  CString single(u"a");
  std::vector<long> singlePositions{0};
  std::vector<long> marked{1};
  AddFieldToSuchbegriff(single, u"", u"UND", u"b~", singlePositions, marked, nullptr);
  EXPECT_EQ(single.ToUtf8(), "a UND b~");
  EXPECT_EQ(singlePositions, (std::vector<long>{0, 7}));
  EXPECT_EQ(single[7], u'~');

  CString nicht;
  std::vector<long> none;
  std::vector<long> tilde{1};
  AddFieldToSuchbegriff(nicht, u"", u"NICHT", u"x~ y", none, tilde, nullptr);
  EXPECT_EQ(nicht.ToUtf8(), "NICHT (x~ y)");
  EXPECT_EQ(none, (std::vector<long>{8}));

  std::vector<long> tildeOnly{singlePositions[1]};
  RemoveUnschaerfe(single, tildeOnly);
  EXPECT_EQ(single.ToUtf8(), "a UND b");
}

TEST(SearchExpression, RemoveUnschaerfeDeletesInListOrder) {
  CString text(u"ab~c~");
  std::vector<long> positions{2, 4};
  // Positions refer to the text before the call: once the first "~" is gone, the second has slid
  // from 4 to 3, and the function allows for that.
  RemoveUnschaerfe(text, positions);
  EXPECT_EQ(text.ToUtf8(), "abc");
  EXPECT_TRUE(positions.empty());

  CString outOfRange(u"abc");
  std::vector<long> bad{-1, 7, 1};
  // -1 and 7 lie outside the text and are skipped without counting as deletions, so 1 still means
  // "b". The character goes whatever it is, not only a "~".
  RemoveUnschaerfe(outOfRange, bad);
  EXPECT_EQ(outOfRange.ToUtf8(), "ac");
}

TEST(SearchExpression, OffsetFuzzyPos) {
  std::vector<long> positions{0, 1, 2, 3, 4, 5};
  // Only positions greater than 3 move, so 3 itself stays and 4 becomes 14. The form without a
  // limit moves every entry, below zero too.
  OffsetFuzzyPos(3, 10, positions);
  EXPECT_EQ(positions, (std::vector<long>{0, 1, 2, 3, 14, 15}));
  OffsetFuzzyPos(-2, positions);
  EXPECT_EQ(positions, (std::vector<long>{-2, -1, 0, 1, 12, 13}));
}

// PI becomes P and adds _INLAND, WA becomes W and adds _AUSLAND; with neither present, both are
// added. Other entries pass unchanged, and the additions come last.
TEST(SearchExpression, VirtualRessorts) {
  const struct {
    const char16_t* choice;
    const char* expected;
  } cases[] = {{u"PI|WA|K", "P|W|K|_INLAND|_AUSLAND"},
               {u"PI", "P|_INLAND"},
               {u"WA", "W|_AUSLAND"},
               {u"", "_INLAND|_AUSLAND"},
               {u"K|XYZ", "K|XYZ|_INLAND|_AUSLAND"}};
  for (const auto& c : cases) {
    CString choice(c.choice);
    ConvertRessortsChoiceToVirtualRessorts(choice);
    EXPECT_EQ(choice.ToUtf8(), c.expected);
  }
}

TEST(SearchExpression, VersionString) { EXPECT_EQ(GetVersionString(nullptr).ToUtf8(), "6.8.2"); }

} // namespace
