/*
 * Checks how frame-set objects find panes in a layout tree, cache them, and search again once the
 * caches are cleared or the pane is gone. It also covers switching the list and text arrangement,
 * and swapping sets of panes in and out of one layout. ResultLayout supplies the created tree, and
 * its factory's counters reveal which panes were built a second time.
 */
#include "FrameFixture.h"

#include "FrameManager/ZavFrameSetInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fmtest {
namespace {

// A search result: the message splitter (185, stacked) of the list/text
// splitter (181) and the statistics (145).
struct ResultLayout {
  // The member order matters: destruction runs backwards, so the nodes go first, then the host,
  // then the factory.
  Factory factory;
  HostView host;
  std::unique_ptr<CFMFrameInfoSplitter> root;
  ResultLayout() {
    FMSelectTheme(0);
    host.resize(800, 600);
    auto* listText = new CFMFrameInfoSplitter(2, "ListeUndText", &factory, 181, 0, 3,
                                              new CFMFrameInfoDialog(3, "List", &factory, 143),
                                              new CFMFrameInfoDialog(4, "Text", &factory, 144), Title("Liste"),
                                              Title("Text"));
    root = std::make_unique<CFMFrameInfoSplitter>(1, "Message", &factory, 185, 1, 3, listText,
                                                  new CFMFrameInfoDialog(5, "Stats", &factory, 145));
    host.root = root.get();
    root->Create(root.get(), &host);
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, 800, 600));
  }
};

TEST(FrameSetInfo, TypedAccessorsCheckTheClassAndCache) {
  ResultLayout layout;
  CZavFrameSetInfo info(layout.root.get());
  CDlgList* list = info.GetDlgList<CDlgList>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(info.HasCachedList());
  EXPECT_EQ(info.GetDlgStatistics<CDlgStatistics>(), layout.root->FindByFrameId(145)->GetWindow());
  // Frame 144 exists, but its pane is a CDlgText, so asking for another class gives null instead
  // of a wrongly typed pointer.
  EXPECT_EQ(info.GetDlgText<CDlgList>(), nullptr); // the text pane is no list
  EXPECT_NE(info.GetSplitterListeUndText<CSplitterListeUndText>(), nullptr);
  EXPECT_EQ(info.GetSplitterSearchResult<CZavSplitterBase>(), nullptr);

  // With create off no windows are made; only the factory of this layout is used, for the single
  // node below.
  Layout startPage(600, 400, false); // 177 / 181 / 143 ...: use a tree without 143
  CFMFrameInfoDialog lonely(1, "Login", &startPage.factory, 144);
  CZavFrameSetInfo start(&lonely);
  EXPECT_EQ(start.GetDlgList<CDlgList>(), nullptr);
  EXPECT_FALSE(start.HasCachedList());
  CZavFrameSetInfo none;
  EXPECT_EQ(none.GetDlgText<CDlgText>(), nullptr);
}

TEST(FrameSetInfo, ClearCachesMakesTheNextLookupSearchAgain) {
  ResultLayout layout;
  CZavFrameSetInfo info(layout.root.get());
  CDlgText* before = info.GetDlgText<CDlgText>();
  ASSERT_NE(before, nullptr);
  auto* node = dynamic_cast<CFMFrameInfoDialog*>(layout.root->FindByFrameId(144));
  // Recreate puts a new dialog into the node and returns the old one, which the caller then has to
  // delete.
  CFMDialogBase* old = node->Recreate();
  // The old pane is still alive at this point, so the info has no reason to drop it and keeps
  // returning it.
  EXPECT_EQ(info.GetDlgText<CDlgText>(), before); // still cached
  CZavFrameSetInfoManager::Instance().ClearCaches();
  EXPECT_EQ(info.GetDlgText<CDlgText>(), node->GetDialog());
  delete old;
}

TEST(FrameSetInfo, ACachedPaneThatIsDestroyedIsLookedUpAgain) {
  ResultLayout layout;
  CZavFrameSetInfo info(layout.root.get());
  ASSERT_NE(info.GetDlgText<CDlgText>(), nullptr);
  auto* node = dynamic_cast<CFMFrameInfoDialog*>(layout.root->FindByFrameId(144));
  // Here the old pane dies at once. The info must notice that by itself and return the node's new
  // dialog, not the dangling pointer.
  delete node->Recreate(); // no ClearCaches: the caller forgot it
  EXPECT_EQ(info.GetDlgText<CDlgText>(), node->GetDialog());
}

TEST(FrameSetInfo, TheManagerKnowsExactlyTheLiveInfos) {
  auto a = std::make_unique<CZavFrameSetInfo>();
  auto b = std::make_unique<CZavFrameSetInfo>();
  // A copy must register itself too, and destroying the info it was copied from must not remove
  // it.
  auto c = std::make_unique<CZavFrameSetInfo>(*b);
  b.reset();
  std::vector<CZavFrameSetInfo*> infos = CZavFrameSetInfoManager::Instance().Infos();
  // An info that is not found gives the position infos.size(), so the ASSERT_LT lines below test
  // for presence. The last line of code compares counts relatively, since other infos may be
  // alive.
  auto pos = [&](CZavFrameSetInfo* i) { return std::find(infos.begin(), infos.end(), i) - infos.begin(); };
  ASSERT_LT(pos(a.get()), static_cast<long>(infos.size()));
  ASSERT_LT(pos(c.get()), static_cast<long>(infos.size()));
  EXPECT_LT(pos(a.get()), pos(c.get()));
  const auto count = infos.size();
  a.reset();
  EXPECT_EQ(CZavFrameSetInfoManager::Instance().Infos().size(), count - 1);
}

TEST(FrameSetInfo, ListTextArrangementsSwitchOrientationAndMode) {
  ResultLayout layout;
  CZavFrameSetInfo info(layout.root.get());
  CFMSplitterBase* message = info.SplitterOf(185, "CSplitterMessage");
  CFMSplitterBase* listText = info.ListTextSplitter();
  ASSERT_TRUE(message && listText);
  info.SetListTextLayout(ID_LISTTEXT_HORIZONTAL, 300);
  // The two splitters lie crosswise in both plain arrangements: message 0 with list/text 1 here,
  // and the reverse for the vertical one.
  EXPECT_EQ(message->GetOrientation(), 0);
  EXPECT_EQ(listText->GetOrientation(), 1);
  EXPECT_EQ(listText->GetMode(), 0);
  info.SetListTextLayout(ID_LISTTEXT_VERTICAL, 300);
  EXPECT_EQ(message->GetOrientation(), 1);
  EXPECT_EQ(listText->GetOrientation(), 0);
  listText->SetOverlapSize(0, 222);
  // Side 1 gets -1, which counts as no stored size. The overlapping arrangement then fills only
  // that side with the passed 300 and leaves the 222 of side 0 alone.
  listText->SetOverlapSize(1, -1);
  info.SetListTextLayout(ID_LISTTEXT_OVERLAPPING, 300);
  EXPECT_EQ(listText->GetMode(), 1);
  EXPECT_EQ(listText->GetOverlapSize(0), 222); // stored earlier: kept
  EXPECT_EQ(listText->GetOverlapSize(1), 300);
  info.RestoreStackedLayout();
  EXPECT_EQ(listText->GetMode(), 0);
  EXPECT_EQ(message->GetOrientation(), 1);
}

TEST(TabPaneSet, CapturesRebindsAndReplacesPanes) {
  CTabPaneSet empty;
  // A set without panes has nothing to update and still reports success.
  EXPECT_TRUE(empty.UpdateAppearance());

  ResultLayout layout;
  CTabPaneSet captured(layout.root.get());
  EXPECT_NE(captured.Get(CTabPaneSet::List), nullptr);
  EXPECT_NE(captured.Get(CTabPaneSet::Text), nullptr);
  EXPECT_EQ(captured.Get(CTabPaneSet::Attachment), nullptr);

  // Fresh panes: no attachment pane in this layout, so the capture stops
  // after the statistics and the text.
  CTabPaneSet fresh;
  fresh.CaptureFresh(layout.root.get());
  // The first creation came from ResultLayout and the second from CaptureFresh. The list stays at
  // 1 because it is not built again.
  EXPECT_EQ(layout.factory.created[145], 2);
  EXPECT_EQ(layout.factory.created[144], 2);
  EXPECT_EQ(layout.factory.created[143], 1);
  EXPECT_NE(fresh.Get(CTabPaneSet::Statistics), captured.Get(CTabPaneSet::Statistics));

  // Going back puts the captured panes into the layout again.
  captured.Rebind(layout.root.get());
  // Created after Rebind, so its lookups cannot return anything cached from the time of the fresh
  // panes.
  CFrameSetInfo info(layout.root.get());
  EXPECT_EQ(info.GetDialog(144), captured.Get(CTabPaneSet::Text));
  EXPECT_EQ(info.GetDialog(145), captured.Get(CTabPaneSet::Statistics));
}

} // namespace
} // namespace fmtest
