// The editorial folder picker's filter over the kept tree.
#include "MonitoringStation/Editorial/ZorbFolderFilter.h"

#include <gtest/gtest.h>

namespace {

// Inland > Politik > {Bundestag, Landtag}; Inland > Wirtschaft; Archiv (read-only) > 2025.
CZorbFolderTree Demo() {
  return CZorbFolderTree({{u"Z1"_qs, u"Inland"_qs, false, -1},
                          {u"Z2"_qs, u"POLITIK"_qs, false, 0},
                          {u"Z3"_qs, u"Bundestag"_qs, false, 1},
                          {u"Z4"_qs, u"Landtag"_qs, false, 1},
                          {u"Z5"_qs, u"Wirtschaft"_qs, false, 0},
                          {u"Z6"_qs, u"Archiv"_qs, true, -1},
                          {u"Z7"_qs, u"2025"_qs, true, 5}});
}

TEST(ZorbFolderFilter, MatchesShowTheWayDownAndEverythingBelowButNotTheirSiblings) {
  struct Case {
    const char16_t* filter;
    bool any;
    const char* shown; // one digit per folder in tree order
  };
  const Case cases[] = {
      {u"", true, "1111111"},
      {u"politik", true, "1111000"},    // lower case finds upper case; second level: parent and all below
      {u"tag", true, "1111000"},        // two third-level matches bring their parents, not "Wirtschaft"
      {u"landtag", true, "1101000"},    // not the sibling "Bundestag"
      {u"2025", true, "0000011"},
      {u"nirgends", false, "0000000"},
  };
  const CZorbFolderTree tree = Demo();
  for (const Case& c : cases) {
    std::vector<char> shown;
    EXPECT_EQ(tree.Filter(QString::fromUtf16(c.filter), shown), c.any) << QString::fromUtf16(c.filter).toStdString();
    std::string digits;
    for (char s : shown) digits += s ? '1' : '0';
    EXPECT_EQ(digits, c.shown) << QString::fromUtf16(c.filter).toStdString();
  }
}

TEST(ZorbFolderFilter, AParentThatDoesNotComeFirstMakesATopLevelFolder) {
  const CZorbFolderTree tree({{u"A"_qs, u"A"_qs, false, 1}, {u"B"_qs, u"B"_qs, false, 7}});
  EXPECT_EQ(tree.TopLevel(), (std::vector<int>{0, 1}));
  std::vector<char> shown;
  EXPECT_TRUE(tree.Filter(u"b"_qs, shown));
  EXPECT_EQ(shown, (std::vector<char>{0, 1}));
}

} // namespace
