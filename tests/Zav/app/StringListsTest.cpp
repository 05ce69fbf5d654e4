// Splitting keeps empty fields and is JoinStrings' inverse; tokenizing drops
// them; neither loops on an empty separator.
#include "app/helpers/StringLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the results into standard strings, so that whole lists can be compared with the expected
// ones in one step.
std::vector<std::u16string> FieldTexts(const std::vector<CString>& items) {
  std::vector<std::u16string> texts;
  for (const CString& item : items) texts.emplace_back(item.str());
  return texts;
}

// One row for both tests. SplitString takes the separator as one whole string, TokenizeString as a
// set of single characters.
struct StringListCase {
  std::u16string text, separator;
  std::vector<std::u16string> fields;
};

TEST(StringLists, SplitKeepsEveryFieldAndJoinGivesTheTextBack) {
  // An empty text has no field at all, but a lone separator has two empty ones; otherwise there is
  // always one field more than there are separators found.
  const std::vector<StringListCase> cases = {
      {u"", u";", {}},
      {u"a", u";", {u"a"}},
      {u"a;b", u";", {u"a", u"b"}},
      {u"a;;b", u";", {u"a", u"", u"b"}},
      {u";a", u";", {u"", u"a"}},
      {u"a;", u";", {u"a", u""}},
      {u";", u";", {u"", u""}},
      {u"a;b;", u";", {u"a", u"b", u""}},
      {u"x||y|z", u"||", {u"x", u"y|z"}}, // a longer separator only as a whole
      {u"a|||b", u"||", {u"a", u"|b"}},   // the search goes on behind a match
      {u"Politik / Inland / Wahl", u" / ", {u"Politik", u"Inland", u"Wahl"}},
      {u"a;b", u"", {u"a;b"}}, // an empty separator cuts nothing
  };
  for (const StringListCase& c : cases) {
    // The list starts with an old entry, which must be gone afterwards: the functions replace the
    // content and do not append.
    std::vector<CString> items{CString(u"left over")};
    const int count = SplitString(items, CString(c.text), c.separator);
    EXPECT_EQ(FieldTexts(items), c.fields) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(count, static_cast<int>(c.fields.size()));
    // The way back is checked only where a separator exists that could have cut the text.
    if (!c.separator.empty()) {
      EXPECT_EQ(JoinStrings(items, c.separator).str(), c.text);
    }
  }
  EXPECT_EQ(JoinStrings({}, u";").str(), u"");
}

TEST(StringLists, TokenizeDropsEmptyPiecesAtAnySeparatorCharacter) {
  // In " ; ; " each character is a separator, so nothing remains and the count is 0.
  const std::vector<StringListCase> cases = {
      {u"a;;b;", u";", {u"a", u"b"}},
      {u" ; ; ", u"; ", {}},
      {u"a,b;c", u",;", {u"a", u"b", u"c"}},
      {u"a;b", u"", {u"a;b"}},
  };
  for (const StringListCase& c : cases) {
    std::vector<CString> items{CString(u"left over")};
    EXPECT_EQ(TokenizeString(items, CString(c.text), c.separator), static_cast<int>(c.fields.size()));
    EXPECT_EQ(FieldTexts(items), c.fields);
  }
  std::vector<CString> items;
  EXPECT_EQ(TokenizeStringByChar(items, CString(u"12.05.2024"), u'.'), 3);
  EXPECT_EQ(FieldTexts(items), (std::vector<std::u16string>{u"12", u"05", u"2024"}));
  // The list still holds the three date parts from the call before. Only "5" may be left, and the
  // two leading dots give no empty fields.
  TokenizeStringByChar(items, CString(u"..5"), u'.');
  EXPECT_EQ(FieldTexts(items), std::vector<std::u16string>{u"5"});
}

} // namespace
