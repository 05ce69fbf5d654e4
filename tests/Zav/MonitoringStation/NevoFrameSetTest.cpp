// The station's pane factory and frame sets: which frame ids are made once
// and shared by both layouts, which are new for every layout, and where each
// layout places the panes, in both editions.
#include "MonitoringStation/NevoFrameSet.h"
#include "MonitoringStation/NevoView.h"

#include "support/UiTest.h"

#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

using F = CNevoDialogFactory;

// The keep settles how CreateFrame and DestroyFrame treat an id, as the next test shows: a counted
// pane is made once and deleted with its last use, the shared header comes from outside and is
// never deleted, a fresh frame is new for each call, and None yields a null pointer.
TEST(NevoFrameSetTest, EachFrameIdIsCountedSharedFreshOrNone) {
  const std::map<int, NevoFrameKeep> cases = {
      {F::kText, NevoFrameKeep::Counted},         {F::kMainList, NevoFrameKeep::Counted},
      {F::kNewList, NevoFrameKeep::Counted},      {F::kFilter, NevoFrameKeep::Counted},
      {F::kHeader, NevoFrameKeep::Shared},        {F::kDummy, NevoFrameKeep::Fresh},
      {F::kListsSplitter, NevoFrameKeep::Fresh},  {F::kRechercheSplitter, NevoFrameKeep::Fresh},
      {F::kRootSplitter, NevoFrameKeep::Fresh},   {F::kFilterSplitter, NevoFrameKeep::Fresh},
      {F::kClipSplitter, NevoFrameKeep::Fresh},   {143, NevoFrameKeep::None},
      {775, NevoFrameKeep::None},                 {0, NevoFrameKeep::None},
  };
  for (const auto& [frameId, keep] : cases) EXPECT_EQ(NevoFrameKeepOf(frameId), keep) << frameId;
  // The kind decides which folders pass splitter positions on to each other. Folders 3 and 200 are
  // both kind 2, folder 2 stands alone as kind 3 here, and 0 and 1 share kind 1. The view test at
  // the end relies on 3 and 4 being alike and 0 being different.
  for (const auto& [folder, kind] : std::map<int, int>{{0, 1}, {1, 1}, {2, 3}, {3, 2}, {200, 2}})
    EXPECT_EQ(NevoFrameSetKind(folder), kind) << folder;
}

// A folder's panes as the window makes them: plain widgets named by frame id,
// none for the new messages unless the folder is the inbox.
struct Panes {
  explicit Panes(bool inbox) : inbox(inbox) {}
  // The makers capture this, so a Panes must stay where it is and outlive the factory or frame set
  // built from it. The tests declare it first for that reason: locals are destroyed in reverse
  // order.
  NevoPaneMakers Makers() {
    NevoPaneMakers makers;
    makers.makePane = [this](int frameId) -> QWidget* {
      // The null is returned before the counter is raised, so made counts only panes that really
      // exist.
      if (frameId == F::kNewList && !inbox) return nullptr;
      ++made[frameId];
      auto* pane = new QWidget;
      pane->setObjectName(QString::number(frameId));
      return pane;
    };
    makers.header = [this] { return header.get(); };
    return makers;
  }
  bool inbox;
  std::map<int, int> made;
  // The header is owned here and handed out as a plain pointer. A factory or frame set that
  // deleted it would cause a second delete when this pointer goes.
  std::unique_ptr<QWidget> header = std::make_unique<QWidget>();
};

TEST(NevoFrameSetTest, TheFactoryMakesAPaneOnceAndDeletesItWhenTheLastHolderGivesItBack) {
  Panes panes(true);
  F factory(panes.Makers());
  QWidget* text = factory.CreateFrame(F::kText);
  ASSERT_TRUE(text);
  EXPECT_EQ(factory.CreateFrame(F::kText), text) << "the same pane for the second layout";
  EXPECT_EQ(factory.Uses(F::kText), 2);
  EXPECT_EQ(panes.made[F::kText], 1);
  QPointer<QWidget> watched(text);
  factory.DestroyFrame(text, F::kText);
  EXPECT_TRUE(watched) << "the other layout still holds it";
  factory.DestroyFrame(text, F::kText);
  // No event loop runs between the last DestroyFrame and this check, so the pane has to be deleted
  // at once; a deferred delete would leave the pointer set.
  EXPECT_FALSE(watched);
  factory.DestroyFrame(nullptr, F::kText); // a pane that is not there: nothing happens
  // The count stays at 0 and does not sink to -1 after the extra call with a null pane. A negative
  // count would upset the next CreateFrame.
  EXPECT_EQ(factory.Uses(F::kText), 0);

  EXPECT_EQ(factory.CreateFrame(F::kHeader), panes.header.get());
  factory.DestroyFrame(panes.header.get(), F::kHeader); // never taken back
  EXPECT_EQ(factory.CreateFrame(F::kHeader), panes.header.get());
  EXPECT_EQ(factory.CreateFrame(143), nullptr);

  QWidget* first = factory.CreateFrame(F::kListsSplitter);
  QWidget* second = factory.CreateFrame(F::kListsSplitter);
  ASSERT_TRUE(qobject_cast<QSplitter*>(first));
  EXPECT_NE(first, second) << "a splitter for every layout";
  EXPECT_EQ(first->objectName(), u"DlgIdNevoSplLists"_qs);
  QPointer<QWidget> splitter(first);
  // Each fresh splitter has to be given back by itself, since no count ties the two together. The
  // first one is watched to see that giving it back deletes it.
  factory.DestroyFrame(first, F::kListsSplitter);
  factory.DestroyFrame(second, F::kListsSplitter);
  EXPECT_FALSE(splitter);

  Panes named(false);
  F folder(named.Makers());
  EXPECT_EQ(folder.CreateFrame(F::kNewList), nullptr) << "a named folder has no new messages";
  // A maker's null is not counted as a use, so a layout without the pane has nothing to give back
  // later.
  EXPECT_EQ(folder.Uses(F::kNewList), 0);
}

TEST(NevoFrameSetTest, EachLayoutPlacesTheListsTheTextAndTheNewMessages) {
  struct Case {
    int mode;
    bool kiv;
    Qt::Orientation recherche;
    std::array<int, 2> rechercheFrames, listFrames; // 0 for the lists' splitter
  } const cases[] = {
      // "Standard": the inbox above the new messages, the text beside both.
      {1, false, Qt::Horizontal, {0, F::kText}, {F::kMainList, F::kNewList}},
      {1, true, Qt::Horizontal, {0, F::kText}, {F::kMainList, F::kNewList}},
      // "Redaktion": the list, its text below it, the new messages at the bottom.
      {0, false, Qt::Vertical, {0, F::kNewList}, {F::kMainList, F::kText}},
      {0, true, Qt::Vertical, {0, F::kNewList}, {F::kMainList, F::kText}},
  };
  // Each case gets its own panes and frame set, so no splitter or use count carries over from one
  // mode or edition to the next.
  for (const Case& c : cases) {
    Panes panes(true);
    CNevoFrameSet set(panes.Makers(), c.kiv);
    ASSERT_TRUE(set.Attach(c.mode)) << c.mode;
    QSplitter* recherche = set.Splitter(c.mode, F::kRechercheSplitter);
    QSplitter* lists = set.Splitter(c.mode, F::kListsSplitter);
    QSplitter* clip = set.Splitter(c.mode, F::kClipSplitter);
    ASSERT_TRUE(recherche && lists);
    EXPECT_EQ(clip != nullptr, c.kiv) << "the Kiv edition's text stands in a splitter of its own";
    // Turns an expected entry into the widget that should stand there. In mode 1 the entries {0,
    // kText} mean the lists' splitter at index 0 and the text at index 1; with kiv set, index 1 is
    // the clip splitter instead, because the text sits one level deeper.
    const auto placeOf = [&](int frameId) -> QWidget* {
      if (frameId == 0) return lists;
      QWidget* pane = set.Pane(frameId);
      return frameId == F::kText && clip ? clip : pane;
    };
    EXPECT_EQ(recherche->orientation(), c.recherche) << c.mode << c.kiv;
    for (int at : {0, 1}) {
      EXPECT_EQ(recherche->widget(at), placeOf(c.rechercheFrames[at])) << c.mode << c.kiv << at;
      EXPECT_EQ(lists->widget(at), placeOf(c.listFrames[at])) << c.mode << c.kiv << at;
    }
    // HolderOf looks past the clip splitter: in the Kiv edition too it names the splitter of the
    // layout that the text belongs to, not the text's direct parent.
    EXPECT_EQ(set.HolderOf(c.mode, F::kText), c.mode == 1 ? recherche : lists);
    EXPECT_EQ(set.HolderOf(c.mode, F::kNewList), c.mode == 1 ? lists : recherche);
    if (clip) {
      EXPECT_EQ(clip->widget(0)->objectName(), u"DlgIdDummyDialog"_qs);
      EXPECT_EQ(clip->widget(1), set.Pane(F::kText));
    }
    // The header heads the layout, the filter above the lists.
    auto* root = qobject_cast<QSplitter*>(set.LayoutWindow(c.mode));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->objectName(), u"DlgIdNevoSplRoot"_qs);
    EXPECT_EQ(root->widget(0), panes.header.get());
    EXPECT_EQ(set.Splitter(c.mode, F::kFilterSplitter)->widget(0), set.Pane(F::kFilter));
  }
  Panes panes(true);
  CNevoFrameSet set(panes.Makers(), false);
  // For a mode that has no layout, existed becomes true although the result is null. A caller
  // therefore has to test the pointer and cannot take existed as proof of a layout.
  for (int mode : {-1, 2, 8}) {
    bool existed = false;
    EXPECT_EQ(set.GetLayout(mode, &existed), nullptr) << mode;
    EXPECT_TRUE(existed);
    EXPECT_FALSE(set.Attach(mode));
  }
}

TEST(NevoFrameSetTest, BothLayoutsHoldTheSamePanesInSplittersOfTheirOwn) {
  Panes panes(true);
  // These pointers are declared outside the block so that they can still be read after the frame
  // set is gone. QPointer turns null when its object is deleted.
  QPointer<QWidget> text, mainList, filter;
  QPointer<QSplitter> standardLists, redaktionLists;
  {
    CNevoFrameSet set(panes.Makers(), false);
    // Starts as true so that the false expected below must have been written by GetLayout.
    bool existed = true;
    ASSERT_TRUE(set.GetLayout(1, &existed));
    EXPECT_FALSE(existed);
    set.GetLayout(1, &existed);
    EXPECT_TRUE(existed);
    // GetLayoutIfAny only looks and does not create, so mode 0 still has no layout until
    // Attach(0).
    EXPECT_EQ(set.GetLayoutIfAny(0), nullptr);
    ASSERT_TRUE(set.Attach(1));
    // A widget has one parent at a time, so attaching mode 0 moves the panes out of the splitters
    // of mode 1. The use count is 2 all the same: it counts the layouts that hold a pane, not the
    // place where it stands.
    ASSERT_TRUE(set.Attach(0));
    for (int frameId : {F::kText, F::kMainList, F::kNewList, F::kFilter}) {
      EXPECT_EQ(panes.made[frameId], 1) << frameId;
      EXPECT_EQ(set.Uses(frameId), 2) << frameId;
    }
    standardLists = set.Splitter(1, F::kListsSplitter);
    redaktionLists = set.Splitter(0, F::kListsSplitter);
    EXPECT_NE(standardLists, redaktionLists);
    text = set.Pane(F::kText);
    mainList = set.Pane(F::kMainList);
    filter = set.Pane(F::kFilter);
    // Back to "Standard": the same panes move into its splitters again.
    ASSERT_TRUE(set.Attach(1));
    EXPECT_EQ(standardLists->widget(0), mainList.data());
    EXPECT_EQ(set.Splitter(1, F::kRechercheSplitter)->widget(1), text.data());
    EXPECT_EQ(set.Uses(F::kText), 2) << "placing again takes no pane anew";
  }
  // Destroying the set gives back both uses of each counted pane, which brings the counts to zero
  // and deletes the panes along with the splitters.
  EXPECT_FALSE(text);
  EXPECT_FALSE(mainList);
  EXPECT_FALSE(filter);
  EXPECT_FALSE(standardLists);
  EXPECT_FALSE(redaktionLists);
  EXPECT_TRUE(panes.header) << "the header outlives every frame set";
  EXPECT_EQ(panes.header->parentWidget(), nullptr) << "let go, not deleted with a splitter";

  // A named folder's layouts simply have no new messages.
  Panes folder(false);
  CNevoFrameSet named(folder.Makers(), false);
  ASSERT_TRUE(named.Attach(1));
  // The missing pane leaves no gap or placeholder: the main list is the splitter's only child, and
  // Attach still succeeds.
  EXPECT_EQ(named.Splitter(1, F::kListsSplitter)->count(), 1);
  EXPECT_EQ(named.HolderOf(1, F::kNewList), nullptr);
}

// The view shows one frame set at a time: the header moves into the one on
// view and waits in the view when a frame set goes; a kind of frame set takes
// the splitters the last of its kind left in that layout.
TEST(NevoViewTest, TheHeaderFollowsTheFolderOnViewAndEachKindKeepsItsSplitters) {
  auto header = std::make_unique<QWidget>();
  // After release() the test no longer owns the header. The watch pointer only observes it and
  // would turn null if a frame set deleted it.
  QPointer<QWidget> headerWatch(header.get());
  CNevoView view(header.release(), false, [](int folder, int frameId) -> QWidget* {
    if (frameId == F::kNewList && folder > 1) return nullptr;
    return new QWidget;
  });
  view.resize(800, 600);
  view.show();
  view.SetLayoutMode(1); // "Standard": the lists beside the text in 772
  ASSERT_TRUE(view.ShowFolder(3));
  CNevoFrameSet* first = view.Current();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->hasOwnList);
  EXPECT_TRUE(view.ShownRoot()->isAncestorOf(headerWatch));
  QSplitter* recherche = first->Splitter(1, F::kRechercheSplitter);
  ASSERT_TRUE(recherche);
  // The layout has to settle before setSizes, since a later resize would spread the width anew.
  zuitest::pump(20);
  recherche->setSizes({600, 150});
  zuitest::pump(20);
  // QSplitter fits the requested 600 and 150 to the width it has, so later checks compare with the
  // measured value. The limit of 500 keeps it clearly apart from the inbox, which must come out
  // below 500.
  const int listsWidth = recherche->sizes().value(0);
  ASSERT_GT(listsWidth, 500);

  // The positions are saved before the next folder is shown, so that folder 4, of the same kind,
  // has something to take over.
  view.SaveAllSplitterStates();
  // Asks the view for its current frame set at each call, so the same lambda measures whichever
  // folder was shown last, once pending layout work is done.
  const auto shownListsWidth = [&] {
    zuitest::pump(20);
    return view.Current()->Splitter(1, F::kRechercheSplitter)->sizes().value(0);
  };
  ASSERT_TRUE(view.ShowFolder(4));
  EXPECT_NEAR(shownListsWidth(), listsWidth, 2) << "a named folder as the last one left it";
  ASSERT_TRUE(view.ShowFolder(0));
  EXPECT_LT(shownListsWidth(), 500) << "the inbox is another kind";
  EXPECT_FALSE(view.Current()->hasOwnList);
  EXPECT_TRUE(view.ShownRoot()->isAncestorOf(headerWatch));

  // Dropping the folder on view selects no other one: Current() stays null until the next
  // ShowFolder. The header must leave the root before the frame set is deleted, or it would be
  // deleted as its child.
  view.DropFolder(0);
  EXPECT_EQ(view.Current(), nullptr);
  ASSERT_TRUE(headerWatch) << "the header outlives the frame set";
  EXPECT_EQ(headerWatch->parentWidget(), &view);
  EXPECT_TRUE(headerWatch->isHidden());
  EXPECT_EQ(view.Folders(), (std::vector<int>{3, 4}));
  ASSERT_TRUE(view.ShowFolder(3));
  EXPECT_EQ(view.Current(), first) << "kept while its folder is there";
  EXPECT_TRUE(view.ShownRoot()->isAncestorOf(headerWatch));
  // Drops the remaining frame sets together; the header again ends up as a child of the view and
  // not with the last root.
  view.OnFrameDestroy();
  EXPECT_TRUE(view.Folders().empty());
  EXPECT_EQ(headerWatch->parentWidget(), &view);
}

} // namespace
