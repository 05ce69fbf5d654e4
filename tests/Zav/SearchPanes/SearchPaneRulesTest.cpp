// The rules of the search-tab panes without their windows: the statistics
// tree's node texts, the checks of the visualisation's selections, its tab
// states per recherche type and where the top-terms pane puts its cloud.
#include "SearchControls/DlgTopBegriffe.h"
#include "SearchPanes/StatisticsTexts.h"
#include "SearchPanes/VisualisationRules.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

// Hands plain values to the functions that decide what the panes show, and compares the texts,
// flags, lists and rectangles they return; no window and no server is made. The interface language
// is shared by the whole program, so the test of the texts sets it first and puts German back at
// its end. k45 lends its beginnings to the cases that probe where a cluster's name is cut.
const QString k45 = QStringLiteral("Wahlen in den Ländern und ihre Folgen für den Bund").left(45);

TEST(StatisticsTexts, RootAndBranchTextsInTheirOrderOfPrecedence) {
  zui::setLanguage(zui::Language::German);
  // left() gives a shorter text back whole, so the length is made sure of before the cutting cases
  // rely on it.
  ASSERT_EQ(k45.size(), 45);
  struct Case {
    const char* what;
    // The flags are asked from the left: a node that is not the root shows its description alone,
    // then a cluster wins over a period of time, that over a statistics branch, and that over a
    // chain. The cut is by length: 37 characters stay whole, while 38 become 37 and three dots.
    StatisticsNodeFacts facts;
    QString text;
  } cases[] = {
      {"a branch names itself", {false, true, true, true, SuchType::Kette, 9, QStringLiteral("dpa (3)")}, QStringLiteral("dpa (3)")},
      {"a branch without description", {false, false, false, false, SuchType::Search, 9, {}}, QString()},
      {"a cluster of 45 characters is cut after 37", {true, true, true, true, SuchType::Kette, 5, k45},
       QStringLiteral("  5 Treffer in Gruppierung \"") + k45.left(37) + QStringLiteral("...\"")},
      {"a cluster of 37 characters stays whole", {true, true, false, false, SuchType::Search, 1, k45.left(37)},
       QStringLiteral("  1 Treffer in Gruppierung \"") + k45.left(37) + QStringLiteral("\"")},
      {"a cluster of 38 characters is cut", {true, true, false, false, SuchType::Search, 2, k45.left(38)},
       QStringLiteral("  2 Treffer in Gruppierung \"") + k45.left(37) + QStringLiteral("...\"")},
      {"a period of time before a branch", {true, false, true, true, SuchType::Kette, 7, QStringLiteral("x")},
       QStringLiteral("  7 Treffer in Zeitspanne")},
      {"a statistics branch as root", {true, false, false, true, SuchType::Kette, 7, QStringLiteral("APA (7)")},
       QStringLiteral("  APA (7)")},
      {"a chain", {true, false, false, false, SuchType::Kette, 4, {}}, QStringLiteral("  4 Treffer in Verkettung")},
      {"any other search", {true, false, false, false, SuchType::Search, 0, QStringLiteral("x")},
       QStringLiteral("  0 Treffer gesamt")},
  };
  for (const Case& c : cases) EXPECT_EQ(StatisticsNodeText(c.facts), c.text) << c.what;
  zui::setLanguage(zui::Language::English);
  // English tells one article from several; the German word is the same for both.
  EXPECT_EQ(StatisticsNodeText({true, false, false, false, SuchType::Search, 1, {}}), QStringLiteral("  1 Article in total"));
  EXPECT_EQ(StatisticsNodeText({true, false, false, false, SuchType::Search, 2, {}}), QStringLiteral("  2 Articles in total"));
  EXPECT_EQ(StatisticsNodeText({true, false, false, false, SuchType::Kette, 2, {}}),
            QStringLiteral("  2 Articles in Linked articles"));
  zui::setLanguage(zui::Language::German);
}

TEST(VisualisationRules, SelectionsAreCheckedAgainstTheSearch) {
  // An index must lie from 0 to one below the number of clusters, so 3 of 3 is refused. Choosing
  // nothing is valid as long as there are clusters at all.
  struct ClusterCase {
    std::vector<long> indices;
    long clusters;
    bool valid;
  } clusters[] = {{{0, 3}, 3, false}, {{0, 2}, 3, true}, {{-1, 1}, 3, false}, {{}, 3, true}, {{}, 0, false}, {{0}, 0, false}};
  for (const ClusterCase& c : clusters)
    EXPECT_EQ(ClusterIndicesValid(c.indices, c.clusters), c.valid) << c.indices.size() << " of " << c.clusters;
  // A range is exactly two indices below the number of slices. The last argument, -1, is accepted
  // as a start: -1 to 4 fits five slices but not four, and -2 fits none.
  struct RangeCase {
    std::vector<long> indices;
    unsigned long slices;
    bool valid;
  } ranges[] = {{{-1, 4}, 5, true}, {{-1, 4}, 4, false}, {{2}, 5, false}, {{0, 1, 2}, 5, false}, {{-2, 1}, 5, false}, {{0, 0}, 1, true}};
  for (const RangeCase& c : ranges) EXPECT_EQ(TimeSliceRangeValid(c.indices, c.slices, -1), c.valid) << c.slices;
  // Both ends belong to the selection; a start of -1 or a start after the end selects nothing.
  EXPECT_EQ(SelectedTimeSlices(2, 5), (std::vector<long>{2, 3, 4, 5}));
  EXPECT_TRUE(SelectedTimeSlices(-1, 5).empty());
  EXPECT_TRUE(SelectedTimeSlices(3, 2).empty());
}

TEST(VisualisationRules, EventsCannotBeClusteredAndAlarmsKeepTheirTabs) {
  EXPECT_TRUE(TabStatesFor(4).empty());
  // Type 2 leaves the time distribution alone usable, and the tabs switched off carry the notice.
  // For type 4 an empty list means that nothing is to be changed.
  for (const VisTabState& state : TabStatesFor(2)) {
    EXPECT_EQ(state.enabled, state.tab == VisTab::TimeDistribution);
    EXPECT_EQ(state.withNotice, !state.enabled);
  }
  for (int type : {0, 1, 3, 7})
    for (const VisTabState& state : TabStatesFor(type)) EXPECT_TRUE(state.enabled && !state.withNotice) << type;
}

TEST(VisualisationRules, TheChartsCountDaysOnlyWhenTheSearchCentersBandShowsDays) {
  EXPECT_EQ(DesiredTimeInterval(true, false), Tag);
  EXPECT_EQ(DesiredTimeInterval(true, true), Viertelstunde);
  EXPECT_EQ(DesiredTimeInterval(false, false), Viertelstunde) << "without a search center";
}

TEST(TopBegriffeLayout, TheCloudFillsTheRestBelowTheBandAtAnyHeight) {
  for (int height : {120, 250, 251, 600}) {
    // The band ends at 10 + 20 = 30, where the cloud begins: a height of 120 leaves it 90.
    const TopBegriffeLayout layout = LayoutTopBegriffe(300, height, true);
    EXPECT_EQ(layout.band, QRect(0, 10, 300, 20)) << height;
    EXPECT_EQ(layout.cloud, QRect(0, 30, 300, height - 30)) << height;
    EXPECT_EQ(layout.textArea.left(), 10);
    EXPECT_EQ(layout.textArea.right(), 300 - 4 - 1);
  }
  // Without the automatic height a tall pane keeps 200 pixels, a low one leaves 50 free.
  EXPECT_EQ(LayoutTopBegriffe(300, 600, false).cloud.height(), 200);
  // 200 less the 30 above and the 50 left free gives 120; at a height of 40 the same sum is
  // negative and is held at 0.
  EXPECT_EQ(LayoutTopBegriffe(300, 200, false).cloud.height(), 120);
  EXPECT_EQ(LayoutTopBegriffe(300, 40, false).cloud.height(), 0);
}

} // namespace
