// What the program's history reads of a search's relations against
// zavserver: the search a cluster's selection came from, the search of a
// stretch of time slices and the one it came from; nothing for a search
// without them or for an object that is no search.
#include "PaneSearches.h"
#include "VisualisationTabFixture.h"
#include "SearchPanes/SucheRefs.h"
#include "app/startup/SucheLinks.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using SucheLinksTest = CVisualisationTabTest<zui::Language::German>;

TEST_F(SucheLinksTest, AStepsSearchLeadsBackToTheSearchItWasSelectedFrom) {
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  ASSERT_EQ(HitsOf(search), 7);
  EXPECT_FALSE(zavapp::ParentClusterOf(search)) << "a search of its own comes from no cluster";
  EXPECT_FALSE(zavapp::ParentTimeDistributionOf(search));
  EXPECT_FALSE(zavapp::ParentClusterOf(nullptr));
  EXPECT_FALSE(zavapp::SelectRangeOf(nullptr, 0, 0));

  ErrorLevel level = StopOp;
  ASSERT_EQ(search->StartClustering(Tag, &level), S_OK);
  ASSERT_EQ(level, None);
  ClusterStateType state = NotClustered;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return SUCCEEDED(search->get_m_ClusterState(&state)) && state == ClusteringAvail; }));
  ASSERT_EQ(search->ClearClusterSelection(), S_OK);
  ASSERT_EQ(search->AddClusterSelection(0), S_OK);
  CComPtr<IZavSuche> selection;
  ASSERT_EQ(search->DoClusterSelection(&selection), S_OK);
  ASSERT_TRUE(selection);
  EXPECT_TRUE(IsSameSuche(zavapp::ParentClusterOf(selection).get(), search.get()));

  ULONG slices = 0;
  ASSERT_EQ(search->FetchTimeDistribution(Viertelstunde, &slices, &level), S_OK);
  ASSERT_GE(slices, 1u);
  const SearchRef range = zavapp::SelectRangeOf(search, 0, static_cast<int>(slices) - 1);
  ASSERT_TRUE(range) << "the stretch of every slice";
  EXPECT_EQ(HitsOf(AsSuche(range).get()), 7);
  EXPECT_TRUE(IsSameSuche(zavapp::ParentTimeDistributionOf(range).get(), search.get()));
  EXPECT_FALSE(zavapp::SelectRangeOf(search, static_cast<int>(slices), static_cast<int>(slices)))
      << "a slice beyond the last gives no search";
}

} // namespace
