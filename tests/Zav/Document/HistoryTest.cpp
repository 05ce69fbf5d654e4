#include "DocumentFixture.h"

#include "FrameManager/FMSplitterBase.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QPointer>
#include <QMenu>

#include <gtest/gtest.h>

namespace doctest {
namespace {

using stubs::CDlgExtraFeatures;
using stubs::CDlgList;
using stubs::CDlgStatistics;
using stubs::CDlgVisualisation;
using stubs::MakeSearch;

// A tab whose list shows a search, ready to record steps.
struct SearchTab : Program {
  explicit SearchTab(int type = 0) {
    Open(type);
    list()->SetSuche(MakeSearch(QStringLiteral("root")), nullptr, 7, nullptr, {}, -1, -1);
  }
  // Looks the pane up on each call, because a step may have put another list into the tab. A
  // pointer kept across such a step refers to the older list.
  CDlgList* list() const { return view.pane<CDlgList>(143); }
  CSearchTab& tab() const { return *Active(); }
  std::vector<int> kinds() const {
    std::vector<int> out;
    // GetEntryFromNewest counts back from the newest entry at 0, so running k down to 0 gives the
    // kinds oldest first. With two entries, k = 1 yields the first one and k = 0 the latest.
    for (int k = tab().GetEntryCount() - 1; k >= 0; --k) out.push_back(tab().GetEntryFromNewest(k)->m_kind);
    return out;
  }
};

TEST(History, RepeatedStepsOfOneKindFormOneStep) {
  SearchTab t;
  t.doc.ShowStatisticsBranch(MakeSearch(QStringLiteral("branch 1")));
  // Both branches are steps of kind 5, so the second takes the place of the first and the history
  // stays at two entries.
  t.doc.ShowStatisticsBranch(MakeSearch(QStringLiteral("branch 2")));
  EXPECT_EQ(t.kinds(), (std::vector<int>{0, 5}));
  // The replaced step's list searched from the original search, not from branch 1.
  ASSERT_FALSE(t.list()->given.empty());
  EXPECT_EQ(t.list()->given.back().search, QStringLiteral("branch 2"));
  EXPECT_EQ(t.list()->given.back().previous, QStringLiteral("root"));
  // Only the newest entry is considered for merging. With a step of kind 1 in between, the third
  // branch is recorded as an entry of its own.
  t.doc.PushListMode1();
  t.doc.ShowStatisticsBranch(MakeSearch(QStringLiteral("branch 3")));
  EXPECT_EQ(t.kinds(), (std::vector<int>{0, 5, 1, 5}));
}

TEST(History, AFreshStepReplacesThePanesAndGoingBackBringsThemBack) {
  SearchTab t;
  CDlgList* before = t.list();
  // Building the tab has already made a list, so the check below is for one more than this count,
  // not for a fixed number.
  const int listsMade = t.view.factory.created[143];
  t.doc.ShowSearchResult(MakeSearch(QStringLiteral("next")), QStringLiteral("Titel"), 0);
  CDlgList* after = t.list();
  EXPECT_NE(after, before);
  EXPECT_EQ(t.view.factory.created[143], listsMade + 1);
  EXPECT_TRUE(before->isHidden());
  EXPECT_FALSE(before->isEnabled());
  ASSERT_EQ(after->given.size(), 1u);
  EXPECT_EQ(after->given[0].kind, 7);
  EXPECT_EQ(after->given[0].title, QStringLiteral("Titel"));
  // QPointer turns null when its object is destroyed, so it can be checked after GoBack, when a
  // plain pointer would dangle.
  QPointer<CDlgList> newer = after;
  t.doc.GoBack(kBackOneStep);
  EXPECT_EQ(t.list(), before);
  EXPECT_TRUE(before->isEnabled());
  EXPECT_TRUE(newer.isNull()); // the newer list is gone
  EXPECT_TRUE(before->calls.contains(QStringLiteral("RefreshStatus")));
  EXPECT_EQ(t.kinds(), std::vector<int>{0});
}

TEST(History, BackDropDownListsAtMostEighteenEarlierSteps) {
  SearchTab t;
  for (int i = 1; i < 25; ++i) {
    // A different caption for each step lets the text comparisons below tell an entry from its
    // neighbours.
    t.list()->caption = QStringLiteral("Schritt %1").arg(i);
    t.doc.ShowSearchResult(MakeSearch(QStringLiteral("s%1").arg(i)), {}, 0);
  }
  ASSERT_EQ(t.tab().GetEntryCount(), 25);
  QMenu menu;
  t.doc.BuildActiveBackMenu(menu);
  const QList<QAction*> items = menu.actions();
  // Of the 24 earlier entries, the 18 newest are listed (entries 23 down to 6), with ids falling
  // from 32819 to 32802. The nineteenth item, 32801, leads back to the search center.
  ASSERT_EQ(items.size(), 19);
  EXPECT_EQ(items.front()->data().toInt(), 32819);
  EXPECT_EQ(items.front()->text(), t.tab().GetEntryFromNewest(1)->m_caption); // entry 23
  EXPECT_EQ(items[17]->data().toInt(), 32802);
  EXPECT_EQ(items[17]->text(), t.tab().GetEntryFromNewest(18)->m_caption); // entry 6
  EXPECT_EQ(items.back()->data().toInt(), 32801);
  EXPECT_EQ(items.back()->text(), t.services.app.LoadBrandedString(553));
  // Copied before going back, because the entry's distance from the newest changes from 18 to 0
  // and the entries after it are dropped. Entries 0 to 6 remain, which makes seven.
  const QString entrySix = t.tab().GetEntryFromNewest(18)->m_caption;
  t.doc.GoBack(32802);
  EXPECT_EQ(t.tab().GetEntryCount(), 7);
  EXPECT_EQ(t.tab().GetEntryFromNewest(0)->m_caption, entrySix);
  // Only six earlier steps are left, too few for an id that headed a list of eighteen. The command
  // must be ignored rather than go to some other entry.
  t.doc.GoBack(32819); // stale: the menu no longer fits the history
  EXPECT_EQ(t.tab().GetEntryCount(), 7);
}

TEST(History, StorageAndAlarmTabsHaveNoSearchCenterItemAndKeepTheirList) {
  for (int type : {4, 5}) {
    SearchTab t(type);
    t.doc.ShowSearchResult(MakeSearch(QStringLiteral("next")), {}, 0);
    QMenu menu;
    t.doc.BuildActiveBackMenu(menu);
    ASSERT_EQ(menu.actions().size(), 1) << type;
    EXPECT_NE(menu.actions()[0]->data().toInt(), 32801);
    // The command still works without its menu item: it goes back to the first entry, but the list
    // keeps its search instead of being emptied.
    t.doc.GoBack(32801);
    EXPECT_EQ(t.tab().GetEntryCount(), 1);
    EXPECT_EQ(stubs::NameOf(t.list()->search), QStringLiteral("root")) << type; // left as it is
  }
}

TEST(History, BackToTheSearchCenterClearsListStatisticsAndSnapshot) {
  SearchTab t;
  t.view.focusWindow = t.list();
  // Taken first, so that its removal by the command can be seen. The tab has only one entry, so
  // the clearing must not depend on there being a step to undo.
  t.doc.SaveActiveTabState();
  ASSERT_TRUE(t.tab().HasSnapshot());
  t.doc.GoBack(32801);
  EXPECT_FALSE(t.list()->search);
  EXPECT_EQ(t.list()->given.back().kind, 0);
  auto* statistics = t.view.pane<CDlgStatistics>(145);
  ASSERT_FALSE(statistics->searches.isEmpty());
  EXPECT_TRUE(statistics->searches.back().isEmpty()); // given no search
  EXPECT_GE(statistics->rebuilds, 1);
  EXPECT_FALSE(t.tab().HasSnapshot());
}

TEST(History, UndoingATimeDistributionGivesTheChartsTheParent) {
  SearchTab t;
  t.list()->searchFlag = true;
  // The scripted parents are keyed by the search's name and the kind of parent, so "root time"
  // answers for a list that shows "root".
  t.services.app.parents[QStringLiteral("root time")] = MakeSearch(QStringLiteral("parent"));
  t.doc.ShowSearchResult(MakeSearch(QStringLiteral("child")), {}, 0); // 2 entries, the third is kind 4
  // ShowSearchResult left a list showing "child". The search is set back to "root" so that the
  // undo finds the parent scripted above.
  t.list()->search = MakeSearch(QStringLiteral("root"));
  // Fetched only now, after the step that replaced the panes; earlier pointers would refer to
  // panes no longer shown, and the undo would leave no trace in them.
  auto* visualisation = t.view.pane<CDlgVisualisation>(142);
  auto* extra = t.view.pane<CDlgExtraFeatures>(852);
  visualisation->displayValue = 5;
  t.doc.PushListMode4();
  EXPECT_EQ(t.list()->listMode, 4);
  t.doc.GoBack(kBackOneStep);
  EXPECT_EQ(t.tab().GetEntryCount(), 2);
  EXPECT_EQ(t.list()->listMode, 7); // the list mode of the entry now current
  EXPECT_EQ(visualisation->displayValue, 5); // -1 values leave the display alone
  ASSERT_EQ(visualisation->given.size(), 1u);
  EXPECT_EQ(visualisation->given[0].parent, QStringLiteral("parent"));
  EXPECT_EQ(visualisation->given[0].mode, 3);
  ASSERT_EQ(extra->given.size(), 1u);
}

TEST(History, ClusterViewIsRecordedOnceAndUndoneThroughTheParentCluster) {
  SearchTab t;
  t.services.app.parents[QStringLiteral("root cluster")] = MakeSearch(QStringLiteral("cluster parent"));
  // Showing "root" again adds an entry of kind 7 and keeps the name for which the cluster parent
  // is scripted. The two mode-1 calls that follow count as one step.
  t.doc.ShowSearchResult(MakeSearch(QStringLiteral("root")), {}, 0);
  t.doc.PushListMode1();
  t.doc.PushListMode1();
  EXPECT_EQ(t.kinds(), (std::vector<int>{0, 7, 1}));
  t.doc.GoBack(kBackOneStep);
  auto* visualisation = t.view.pane<CDlgVisualisation>(142);
  ASSERT_EQ(visualisation->clusterParents.size(), 1u);
  EXPECT_EQ(visualisation->clusterParents[0].second, QStringLiteral("cluster parent"));
}

TEST(History, SelectedRangeStoresTheChartValuesAndHandsOnTheRangeSearch) {
  SearchTab t;
  t.list()->searchFlag = true;
  // The key is made up of the search's name and the two bounds, so the search is found only if
  // ShowSelectedRange passes on exactly 3 and 9.
  t.services.app.rangeSearches[QStringLiteral("root:3-9")] = MakeSearch(QStringLiteral("range"));
  t.view.pane<CDlgVisualisation>(142)->displayValue = 2;
  t.view.pane<CDlgExtraFeatures>(852)->displayValue = 4;
  t.doc.ShowSelectedRange(3, 9);
  CHistoryEntry* newest = t.tab().GetEntryFromNewest(0);
  // The order is first, last, then the display values of the visualisation and the extra features
  // pane. Those two were set before the step, so they are read from the old panes and carried over
  // to the new ones.
  EXPECT_EQ(newest->m_values, (std::array<int, 4>{3, 9, 2, 4}));
  EXPECT_EQ(t.view.pane<CDlgVisualisation>(142)->displayValue, 2); // the fresh pane got the value
  ASSERT_EQ(t.list()->given.size(), 1u);
  EXPECT_EQ(t.list()->given[0].search, QStringLiteral("range"));
  EXPECT_EQ(t.list()->given[0].previous, QStringLiteral("root"));
  EXPECT_EQ(t.list()->given[0].first, 3);
  EXPECT_EQ(t.list()->given[0].last, 9);
}

TEST(History, RelatedSearchRecordsOnlyWhenTheListShowsASearch) {
  SearchTab t;
  const SearchRef hit = MakeSearch(QStringLiteral("4711"));
  // An empty list leaves nothing to return to, so the first related search is shown without an
  // entry. The second finds "related" in the list and is recorded. The title comes from the hit,
  // not from the new search.
  t.list()->search = SearchRef();
  t.doc.ShowRelatedSearch(MakeSearch(QStringLiteral("related")), hit);
  EXPECT_EQ(t.tab().GetEntryCount(), 1);
  EXPECT_EQ(t.list()->listMode, 9);
  EXPECT_EQ(t.list()->given.back().title, QStringLiteral("4711"));
  t.doc.ShowRelatedSearch(MakeSearch(QStringLiteral("related 2")), hit);
  EXPECT_EQ(t.tab().GetEntryCount(), 2);
  EXPECT_EQ(t.list()->displayMode, 1);
  t.doc.ShowRelatedSearch(MakeSearch(QStringLiteral("ignored")), nullptr); // without a hit nothing happens
  EXPECT_EQ(t.tab().GetEntryCount(), 2);
}

TEST(History, SnapshotRestoresFocusAndTheMaximisedPane) {
  SearchTab t;
  auto* text = t.view.pane<stubs::CDlgText>(144);
  text->hasTreffer = true;
  CFMFrameBase* message = CZavFrameSetInfo(t.tab().GetLayout()).FrameOf(185);
  // Qt reports a focus widget only for the active window, so the window is activated and the
  // events are processed before focus is checked.
  t.view.activateWindow();
  zuitest::pump();
  QWidget* searchCenter = &t.view.Header(); // a pane that is surely shown
  ASSERT_TRUE(searchCenter->isVisible());
  t.view.focusWindow = searchCenter;
  t.doc.SaveActiveTabState(); // nothing maximised
  // Focus is taken away so that the check passes only if the snapshot puts it back.
  searchCenter->clearFocus();
  t.tab().RestoreSnapshot();
  EXPECT_EQ(QApplication::focusWidget(), searchCenter);
  EXPECT_EQ(message->IsMaximized(), 0);
  // IsMaximized gives the number of the maximised pane, or 0 for none. The second save replaces
  // the first snapshot, so restoring now brings pane 1 back.
  ASSERT_TRUE(message->MaximizePane(1));
  t.doc.SaveActiveTabState();
  message->MaximizePane(0);
  t.tab().RestoreSnapshot();
  EXPECT_EQ(message->IsMaximized(), 1);
  message->MaximizePane(0);
}

TEST(History, AnEmptyOrShortSnapshotRestoresWhatItHolds) {
  SearchTab t;
  t.tab().RestoreSnapshot(); // empty: no exception, nothing changes
  EXPECT_EQ(t.tab().GetEntryCount(), 1);
}

TEST(History, ClosingATabWithKeptPanesDestroysEveryInstanceOnce) {
  SearchTab t;
  for (int i = 0; i < 3; ++i) t.doc.ShowSearchResult(MakeSearch(QStringLiteral("s%1").arg(i)), {}, 0);
  EXPECT_EQ(t.view.factory.created[143], 4);
  // The counter is shared by all lists in the process, so this holds only if earlier tests have
  // destroyed theirs. The 0 after the close catches both a leaked list and one destroyed twice.
  EXPECT_EQ(CDlgList::alive, 4); // three kept by the history, one shown
  t.view.CloseSearchTab(0, 0);
  EXPECT_EQ(CDlgList::alive, 0);
  EXPECT_FALSE(t.doc.FindSearchTab(0, 0));
}

TEST(History, HeadingAndCaptionFallBackToTheTypeTitle) {
  SearchTab t;
  t.doc.ShowSearchResult(MakeSearch(QStringLiteral("x")), {}, 0);
  // The second argument is the heading and the third the caption. Each falls back to the type's
  // title when it is empty.
  t.doc.SetActiveEntryTexts(t.list(), QString(), QString());
  EXPECT_EQ(t.doc.GetActiveCaption(), zui::loadString(541));
  EXPECT_EQ(t.doc.GetActiveHeading(), zui::loadString(541));
  t.doc.SetActiveEntryTexts(t.list(), QStringLiteral("Kopf"), QStringLiteral("Titel"));
  EXPECT_EQ(t.doc.GetActiveHeading(), QStringLiteral("Kopf"));
  EXPECT_EQ(t.doc.GetActiveCaption(), QStringLiteral("Titel"));
}

TEST(History, AttachmentViewIsUndoneByTheView) {
  SearchTab t;
  // The values describe the view before the attachment was opened. When the second step merges
  // with the first, these must survive, or going back would restore the state between the two
  // PDFs.
  t.doc.PushAttachmentView({1, 0, 0, -1});
  t.doc.PushAttachmentView({0, 1, 1, -1}); // another PDF in the same view
  EXPECT_EQ(t.kinds(), (std::vector<int>{0, 16}));
  t.doc.GoBack(kBackOneStep);
  EXPECT_EQ(t.kinds(), std::vector<int>{0});
  EXPECT_TRUE(t.view.calls.contains(QStringLiteral("RestoreAfterAttachment 1 0 0"))) << "as it was before the first";
}

TEST(History, TheBackCommandWaitsForTheImageSearchWorker) {
  SearchTab t;
  // The wait happens even here, where the single entry leaves nothing to undo.
  t.doc.GoBack(kBackOneStep);
  EXPECT_TRUE(t.services.app.calls.contains(QStringLiteral("WaitForWorker 6")));
}

} // namespace
} // namespace doctest
