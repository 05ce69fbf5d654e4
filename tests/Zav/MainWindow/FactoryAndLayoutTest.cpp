/*
 * Checks that CZavDialogFactory turns frame ids into the expected widget classes, and that the
 * start page and monitoring layouts nest those ids in the expected order. The layout builders
 * return trees of CFMFrameInfo nodes; FrameIds flattens a tree into a list, so a whole layout is
 * compared with one literal vector, and FindByFrameId fetches single splitters for closer checks.
 * The start page trees use the program's own factory, the monitoring trees stubs::StubFactory.
 * Each test creates Services before the factory, so the factory is gone before the services are.
 */
#include "MainWindowFixture.h"

#include "FrameLayouts/StartPageLayouts.h"
#include "FrameLayouts/ZavSplitters.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Panes/ZavDialogBase.h"
#include "View/ZavDialogFactory.h"

#include <gtest/gtest.h>

namespace mwtest {
namespace {

// Pre-order walk: the node's own id, then everything below the first child, then everything below
// the second. So 171, 138, 975, 137, 172, 989, 1429 reads as 171 holding 138 and 975, 975 holding
// 137 and 172, and 172 holding 989 and 1429. A splitter must have both children, as neither is
// checked for null.
std::vector<int> FrameIds(CFMFrameInfo* node) {
  std::vector<int> ids{node->GetFrameId()};
  if (auto* split = dynamic_cast<CFMFrameInfoSplitter*>(node)) {
    for (CFMFrameInfo* child : {split->GetFirst(), split->GetSecond()}) {
      const std::vector<int> below = FrameIds(child);
      ids.insert(ids.end(), below.begin(), below.end());
    }
  }
  return ids;
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(PaneFactory, MakesEveryKindAndAPlaceholderForPanesNotBuilt) {
  Services services;
  CZavDialogFactory factory;
  struct Case {
    int frameId;
    const char* className; // null: the factory makes nothing
  } cases[] = {{137, "CDlgStart"},           {972, "CDlgStartProducts"}, {973, "CDlgStartZavInfo"},
               {989, "CDlgStartTopItemsContainer"}, {139, "CDlgSearchCenter"}, {853, "CDlgSearchSettings"},
               {143, "CDlgList"}, {145, "CDlgStatistics"}, {142, "CDlgVisualisation"}, {1429, "CDlgWebView2Frame"},
               {921, "CDlgSimilarImageParameterPane"}, {698, "CDlgEntity"}, {923, "CDlgSimilarTreffer"}, {922, "CDlgGeocodingTreffer"},
               {181, "CSplitterListeUndText"}, {977, "CZavSplitterBase"}, {975, "CSplitterStartPage"},
               {1018, nullptr},               {4711, nullptr}};
  for (const Case& c : cases) {
    // The test owns the widget it gets, so each one is destroyed at the end of its round, while
    // the factory still lives.
    std::unique_ptr<QWidget> made(factory.CreateFrame(c.frameId));
    if (!c.className) {
      EXPECT_FALSE(made) << c.frameId; // the monitoring ids belong to its own factory
      continue;
    }
    ASSERT_TRUE(made) << c.frameId;
    // The name comes from the Qt meta-object, so a class without its own Q_OBJECT would report its
    // nearest base that has one and fail here.
    EXPECT_STREQ(made->metaObject()->className(), c.className) << c.frameId;
    if (auto* placeholder = dynamic_cast<CDlgPlaceholder*>(made.get())) {
      EXPECT_EQ(placeholder->GetKind(), CZavDialogFactory::PaneClassOf(c.frameId));
    }
  }
  // Placeholders are found by no typed accessor, so rules that need the real pane stay closed.
  EXPECT_EQ(CZavDialogFactory::PaneClassOf(143), QStringLiteral("CDlgList"));
  // The program's hit list has its editorial hand-over, so its editorial commands act.
  std::unique_ptr<QWidget> list(factory.CreateFrame(143));
  // The cast is unchecked; it relies on the table above, which expects CDlgList for 143.
  EXPECT_TRUE(static_cast<CDlgList*>(list.get())->ListDialog().zorbExport);
}

TEST(PaneFactory, SplitterBarsAndTheOneSharedHeader) {
  Services services;
  {
    // The block ends the factory's life before the last check. The widgets held by unique_ptr are
    // declared after it and so go first.
    CZavDialogFactory factory;
    // Id 976 gives a new widget per call, in contrast to 138 below.
    std::unique_ptr<QWidget> a(factory.CreateFrame(976)), b(factory.CreateFrame(976));
    EXPECT_NE(a.get(), b.get());
    std::unique_ptr<QWidget> stats(factory.CreateFrame(120)), statsList(factory.CreateFrame(189));
    EXPECT_FALSE(static_cast<CFMSplitterBase*>(stats.get())->IsSplitterBarShown());
    EXPECT_TRUE(static_cast<CFMSplitterBase*>(statsList.get())->IsSplitterBarShown());
    // A plain pointer on purpose: both calls for 138 return the same widget, whose life ends with
    // the factory, so the caller must not delete it.
    QWidget* header = factory.CreateFrame(138);
    EXPECT_EQ(factory.CreateFrame(138), header);
    factory.DestroyFrame(header, 138);
    EXPECT_EQ(CDlgHeader::ExistingInstance(), header); // giving it back destroys nothing
  }
  EXPECT_EQ(CDlgHeader::ExistingInstance(), nullptr); // the factory released its reference
}

TEST(StartPageLayout, LoginPaneOverTheWebPageUnlessSingleSignOn) {
  Services services;
  CZavDialogFactory factory;
  const auto plain = BuildStartPageLayout(&factory, false);
  const std::vector<int> ids = FrameIds(plain.get());
  EXPECT_EQ(ids, (std::vector<int>{171, 138, 975, 137, 172, 989, 1429}));
  auto* startPage = static_cast<CFMFrameInfoSplitter*>(plain->FindByFrameId(975));
  EXPECT_FALSE(startPage->IsMovable());
  EXPECT_EQ(startPage->GetPaneRules(), (std::array<bool, 4>{false, false, true, true}));
  EXPECT_EQ(startPage->GetName(), QStringLiteral("DlgIdStartSplStartPage"));
  // With single sign-on the splitter 975 and the login pane 137 both drop out, and 172 moves up to
  // be the direct partner of 138.
  const auto sso = BuildStartPageLayout(&factory, true);
  EXPECT_EQ(FrameIds(sso.get()), (std::vector<int>{171, 138, 172, 989, 1429}));
  // The top items have their place above the web page in both.
  for (CFMFrameInfo* tree : {plain.get(), sso.get()}) {
    auto* topItems = static_cast<CFMFrameInfoSplitter*>(tree->FindByFrameId(172));
    ASSERT_TRUE(topItems);
    EXPECT_EQ(topItems->GetFirst()->GetFrameId(), 989);
    EXPECT_EQ(topItems->GetSecond()->GetFrameId(), 1429);
  }
}

TEST(StartPageLayout, MonitoringVariantsAndTheKivTextPart) {
  Services services;
  stubs::StubFactory factory;
  for (int variant : {0, 1}) {
    for (bool kiv : {false, true}) {
      const auto tree = BuildNevoLayout(variant, &factory, kiv);
      const std::vector<int> ids = FrameIds(tree.get());
      EXPECT_EQ(Contains(ids, 1112), kiv) << variant;
      EXPECT_EQ(Contains(ids, 779), kiv) << variant;
      EXPECT_EQ(tree->GetName(), QStringLiteral("DlgIdNevoSplRoot"));
    }
    // Variant 0 puts the new-hits list below the other two, variant 1 below the main list.
    const auto tree = BuildNevoLayout(variant, &factory, false);
    auto* lists = static_cast<CFMFrameInfoSplitter*>(tree->FindByFrameId(771));
    // The second child of 771 tells the variants apart: 144 for variant 0, 1019 for variant 1.
    EXPECT_EQ(lists->GetSecond()->GetFrameId(), variant == 1 ? 1019 : 144);
  }
  // An unknown variant yields null, not a default tree, so callers have to check the result.
  EXPECT_EQ(BuildNevoLayout(2, &factory, false), nullptr);
}

} // namespace
} // namespace mwtest
