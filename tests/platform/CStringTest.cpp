/*
 * Pins what CString returns for slicing, searching, trimming, case mapping, splitting and
 * conversion, with positions and lengths counted in UTF-16 units.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

TEST(CString, SliceAndSearch) {
  const CString s(u"Hello, World");
  EXPECT_EQ(s.Mid(7), u"World");
  EXPECT_EQ(s.Mid(7, 100), u"World");
  // A negative start counts as 0 and the length is not shortened for it, so two characters come
  // back.
  EXPECT_EQ(s.Mid(-3, 2), u"He");
  EXPECT_EQ(s.Left(5), u"Hello");
  EXPECT_EQ(s.Right(5), u"World");
  EXPECT_EQ(s.Right(50), s);
  EXPECT_EQ(s.Find(u'o'), 4);
  // The result counts from the start of the string, not from the start position 5.
  EXPECT_EQ(s.Find(u'o', 5), 8);
  EXPECT_EQ(s.Find(u"World"), 7);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.ReverseFind(u'o'), 8);
  // The earliest hit of either character wins: the comma at 5 comes before the W at 7.
  EXPECT_EQ(s.FindOneOf(u",W"), 5);
  EXPECT_EQ(s.SpanExcluding(u","), u"Hello");
}

TEST(CString, TrimReplaceCase) {
  CString s(u"  \tx y \r\n");
  EXPECT_EQ(s.Trim(), u"x y");
  CString q(u"\"quoted\"");
  EXPECT_EQ(q.Trim(u'"'), u"quoted");
  CString r(u"a-b-c");
  EXPECT_EQ(r.Replace(u"-", u"--"), 2);
  EXPECT_EQ(r, u"a--b--c");
  // Works on the result of Replace, "a--b--c", which holds four dashes.
  EXPECT_EQ(r.Remove(u'-'), 4);
  CString u(u"straße äöü ÀÉ");
  EXPECT_EQ(CString(u).MakeUpper(), u"STRAßE ÄÖÜ ÀÉ"); // ß has no single-unit upper case
  EXPECT_EQ(CString(u).MakeLower(), u"straße äöü àé");
  EXPECT_EQ(CString(u"ÄBC").CompareNoCase(u"äbc"), 0);
  EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
}

TEST(CString, TokenizeLikeTheClassLibrary) {
  const CString s(u";;a;b;;c;");
  int pos = 0;
  std::vector<CString> tokens;
  // pos carries the place from call to call and turns -1 once no token is left, so it is tested
  // before t is stored. Runs of separators give no empty tokens.
  for (CString t = s.Tokenize(u";", pos); pos != -1; t = s.Tokenize(u";", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{u"a", u"b", u"c"}));
}

TEST(CString, Utf8RoundTripAndFormat) {
  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80";
  const CString s = CString::FromUtf8(utf8);
  EXPECT_EQ(s.GetLength(), 7); // the emoji is a surrogate pair
  EXPECT_EQ(s.ToUtf8(), utf8);
  EXPECT_EQ(CString::FromUtf8("\xff\xfe").GetLength(), 2); // broken bytes become U+FFFD each
  EXPECT_EQ(CString::FromBytes("\x80uro"), u"\u20acuro");
  EXPECT_EQ(CString::Formatted(u"%s=%d", s.Left(3), 5), u"Grü=5");
}
