// The hit-list dialog's rules between hits and rows (pure), and the dialog
// itself offscreen: removals through the old-to-new map, the full view
// keeping the list's positions, and a mode whose presentation is missing.
#include "CommandBars/RightToolBar.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/Control/HitIndexRules.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ListToolbar.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/TLPaintManager.h"
#include "FrameManager/TrefferListeHost.h"
#include "HitListFixture.h"
#include "support/UiTest.h"
#include "PictureListFixture.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using namespace zuitest;

// The kind decides between the two lists in mode 1 only, as far as the table goes: mode 2 gives
// List2, modes 6 and 7 give List. Modes 0 and 9 name no presentation, and Unchanged leaves the
// present one in place.
TEST(HitIndexRules, EachDisplayModeHasItsPresentation) {
  struct Case {
    int kind, mode;
    TLPresentation shown;
  } cases[] = {{1, 1, TLPresentation::List},         {2, 1, TLPresentation::List2},
               {2, 2, TLPresentation::List2},        {1, 7, TLPresentation::List},
               {2, 6, TLPresentation::List},         {2, 3, TLPresentation::PictureList},
               {1, 4, TLPresentation::PictureList},  {2, 5, TLPresentation::FullView},
               {2, 8, TLPresentation::FullView},     {2, 0, TLPresentation::Unchanged},
               {1, 9, TLPresentation::Unchanged}};
  for (const Case& c : cases) EXPECT_EQ(PresentationForMode(c.kind, c.mode), c.shown) << c.kind << "/" << c.mode;
}

// One function serves both directions, hit to row and row to hit: of 10 hits, hit 3 is row 6 and
// row 6 is hit 3. The round trip must hold even for a count of -1.
TEST(HitIndexRules, NewestFirstRunsBackwardsAndIsItsOwnInverse) {
  EXPECT_EQ(NewestFirstRow(0, 10), 9);
  EXPECT_EQ(NewestFirstRow(9, 10), 0);
  for (int count : {10, -1})
    for (int hit = 0; hit < 10; ++hit) EXPECT_EQ(NewestFirstRow(NewestFirstRow(hit, count), count), hit) << count;
}

TEST(HitIndexRules, TheRemovalMapRenumbersTheKeptHits) {
  const CRemovalMap map({{2, 3}, {6, 6}});
  // The table ends with the first hit after the last removed one: hit 7, now 4. Hits further on
  // need no entry, as they all move down by the same 3: hit 8 becomes 5 and hit 9 becomes 6.
  EXPECT_EQ(map.Entries(), (std::vector<int>{0, 1, -1, -1, 2, 3, -1, 4}));
  EXPECT_EQ(map.Removed(), 3);
  std::vector<int> kept;
  for (int hit = 0; hit < 10; ++hit) kept.push_back(map.NewIndex(hit));
  EXPECT_EQ(kept, (std::vector<int>{0, 1, -1, -1, 2, 3, -1, 4, 5, 6}));
  EXPECT_EQ(map.NewIndex(100000), 100000 - 3); // beyond the map: down by the number removed

  struct Case {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> firstFive;
  } cases[] = {
      {{{6, 6}, {2, 3}}, {0, 1, -1, -1, 2}},       // any order
      {{{1, 3}, {2, 2}}, {0, -1, -1, -1, 1}},       // overlapping ranges count a hit once
      {{{3, 1}}, {0, -1, -1, -1, 1}},               // reversed bounds
      {{{-5, 0}, {-3, -1}}, {-1, 0, 1, 2, 3}},      // negative bounds
      {{}, {0, 1, 2, 3, 4}},                        // nothing removed
  };
  // Two of the cases would go wrong if range lengths were simply added up. {1, 3} with {2, 2}
  // removes three hits, not four, so hit 4 becomes 1. {-5, 0} with {-3, -1} removes hit 0 alone,
  // so hit 1 becomes 0.
  for (const Case& c : cases) {
    const CRemovalMap other(c.ranges);
    std::vector<int> got;
    for (int hit = 0; hit < 5; ++hit) got.push_back(other.NewIndex(hit));
    EXPECT_EQ(got, c.firstFive);
  }
}

// The input may be unsorted and may hold duplicates. 7, 3, 4, 5, 9 is put in order first and gives
// 3 to 5, 7 and 9; the double 2 in the second line neither splits the run nor makes a second one.
// Both ends of a run belong to it.
TEST(HitIndexRules, SelectedIndexesGoToTheSearchAsRuns) {
  EXPECT_EQ(ConsecutiveRuns({7, 3, 4, 5, 9}), (std::vector<std::pair<int, int>>{{3, 5}, {7, 7}, {9, 9}}));
  EXPECT_EQ(ConsecutiveRuns({2, 2, 3}), (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_TRUE(ConsecutiveRuns({}).empty());
}

// Keeps the order of the items, so a comparison with its result checks the order of the buttons as
// well as their presence.
std::vector<UINT> Shown(const std::vector<TLToolbarItem>& items) {
  std::vector<UINT> ids;
  for (const TLToolbarItem& item : items)
    if (!item.recordOnly) ids.push_back(item.id);
  return ids;
}

// Takes a plain function pointer, which a lambda without captures turns into. Each table row thus
// starts from the default inputs and names only what differs.
TLToolbarInputs With(void (*set)(TLToolbarInputs&)) {
  TLToolbarInputs in;
  set(in);
  return in;
}

// An item that is merely on record counts as absent, so a command in a case's "without" list may
// still be listed, as long as it is not shown.
bool Has(const std::vector<TLToolbarItem>& items, UINT id) {
  return std::any_of(items.begin(), items.end(), [id](const TLToolbarItem& item) { return item.id == id && !item.recordOnly; });
}

TEST(ListToolbar, EachDisplayModeShowsItsCommands) {
  using namespace tlcmd;
  // The default inputs allow no folders, so both switches are set to get the full set of the
  // ordinary view. The first comparison is exact, order included; the table further down checks
  // single commands only.
  TLToolbarInputs news;
  news.foldersAllowed = true;
  news.sendFoldersAllowed = true;
  const std::vector<TLToolbarItem> items = RightToolbarCommands(news);
  EXPECT_EQ(Shown(items), (std::vector<UINT>{ScrollTop, ScrollEnd, Copy, CopyArticle, Save, Print, TitleView, FilmView,
                                             GalleryView, JumpToNewest, MarkNew, PinnedOnly, LinkedArticles, Edition,
                                             Folder, SendArticle}));
  // Similar documents is listed but never shown; the groups begin where the rule says.
  EXPECT_NE(std::find(items.begin(), items.end(), TLToolbarItem{SimilarDocuments, false, true}), items.end());
  // These places count the items on record too, so putting such an item further forward would
  // shift them.
  EXPECT_TRUE(items[2].beginGroup && items[6].beginGroup && items[9].beginGroup);

  struct Case {
    const char* what;
    TLToolbarInputs in;
    std::vector<UINT> with, without;
  } cases[] = {
      {"appointments", With([](TLToolbarInputs& i) { i.displayMode = 7; i.foldersAllowed = false; }), {OutlookEvent}, {TitleView, FilmView, GalleryView}},
      {"archive kind", With([](TLToolbarInputs& i) { i.rechercheType = 1; i.foldersAllowed = false; }), {Properties}, {PinnedOnly}},
      {"gallery", With([](TLToolbarInputs& i) { i.displayMode = 4; i.foldersAllowed = false; }), {Properties}, {PinnedOnly}},
      {"mail", With([](TLToolbarInputs& i) { i.foldersAllowed = false; i.mailSend = true; }), {SendByMail}, {}},
      {"alert pane", With([](TLToolbarInputs& i) { i.paneType = 2; i.foldersAllowed = true; i.sendFoldersAllowed = true; }), {}, {Folder, SendArticle}},
      {"folder view", With([](TLToolbarInputs& i) { i.paneType = 5; i.foldersAllowed = true; i.fullViewFlags = 0x50; }), {Folder, RemoveFromFolder, SendFolder}, {DeleteArticle}},
      {"editorial profile", With([](TLToolbarInputs& i) { i.profileOutputs = 0; i.foldersAllowed = false; }), {CopyArticle}, {Copy, Save, Print}},
      {"no connection", TLToolbarInputs{}, {Edition}, {Folder, SendArticle}},
      {"full view", With([](TLToolbarInputs& i) { i.displayMode = 5; i.fullViewFlags = 1; }), {PreviousPicture, RotateLeft, SavePicture, FtpUpload}, {ScrollTop}},
      {"full view, second switch", With([](TLToolbarInputs& i) { i.displayMode = 5; i.secondSwitch = true; }), {FtpUpload}, {SavePicture}},
      {"attachments", With([](TLToolbarInputs& i) { i.displayMode = 8; }), {AttachmentPictures}, {ScrollTop}},
  };
  for (const Case& c : cases) {
    // A case names only the commands it is about. Others may come and go in the result without
    // failing it.
    const std::vector<TLToolbarItem> got = RightToolbarCommands(c.in);
    for (UINT id : c.with) EXPECT_TRUE(Has(got, id)) << c.what << " " << id;
    for (UINT id : c.without) EXPECT_FALSE(Has(got, id)) << c.what << " " << id;
  }
  const std::vector<TLToolbarItem> mail = RightToolbarCommands(With([](TLToolbarInputs& i) { i.foldersAllowed = false; i.mailSend = true; }));
  EXPECT_TRUE(std::find_if(mail.begin(), mail.end(), [](auto& i) { return i.id == SendByMail; })->beginGroup);
  // The equality covers the group flag and the record flag as well: the appointment command is
  // last, opens a group of its own and is shown.
  EXPECT_EQ(RightToolbarCommands(With([](TLToolbarInputs& i) { i.displayMode = 7; i.foldersAllowed = false; })).back(), (TLToolbarItem{OutlookEvent, true}));
  EXPECT_TRUE(RightToolbarCommands(With([](TLToolbarInputs& i) { i.displayMode = 3; })).empty());
}

// The ids count up from 33350. Of 250 folders 199 stay, so the last has place 198 and id 33350 +
// 198 = 33548; the command for a new folder makes the 200th entry.
TEST(ListToolbar, FolderCommandsAreCutAt199AndSkipTheShownFolder) {
  std::vector<QString> many;
  for (int i = 0; i < 250; ++i) many.push_back(u"Ablage %1"_qs.arg(i));
  std::vector<TLFolderEntry> entries = AblageMenuEntries(many, {});
  ASSERT_EQ(entries.size(), 200u);
  EXPECT_EQ(entries[198].id, 33548u);
  EXPECT_EQ(entries.back().id, tlcmd::NewFolder);
  EXPECT_TRUE(entries.back().beginGroup);

  entries = AblageMenuEntries({}, {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].beginGroup); // no separator before the only entry

  // Leaving out the shown folder B leaves no gap in the ids: C takes 33351, the next free one. An
  // id therefore gives the place among the entries offered, not the place in the list passed in.
  entries = AblageMenuEntries({u"A"_qs, u"B"_qs, u"C"_qs}, u"B"_qs);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (TLFolderEntry{u"A"_qs, 33350, false}));
  EXPECT_EQ(entries[1], (TLFolderEntry{u"C"_qs, 33351, false}));
}

TEST(ListToolbar, MonitoringFolderCommandsStartAfterTheFixedListsAndSkipTheShownOne) {
  std::vector<QString> many;
  for (int i = 0; i < 250; ++i) many.push_back(u"Ordner %1"_qs.arg(i));
  std::vector<TLFolderEntry> entries = NevoAblageMenuEntries(many, {});
  // The first three places hold the fixed lists and are left out, yet the ids still begin at
  // 33350. The cut goes by place and not by the number of entries: without "Ordner 4" there are
  // 195, and "Ordner 199" does not move up to fill the gap.
  ASSERT_EQ(entries.size(), 196u); // places 3 to 198
  EXPECT_EQ(entries.front(), (TLFolderEntry{u"Ordner 3"_qs, 33350, false}));
  EXPECT_EQ(entries.back().caption, u"Ordner 198"_qs);
  EXPECT_EQ(NevoAblageMenuEntries(many, u"Ordner 4"_qs).size(), 195u);
  EXPECT_EQ(NevoAblageMenuEntries(many, u"Ordner 4"_qs)[1], (TLFolderEntry{u"Ordner 5"_qs, 33351, false}));
  EXPECT_TRUE(NevoAblageMenuEntries({u"Eingang"_qs, u"Eingangsablage"_qs, u"Erledigt"_qs}, {}).empty()) << "no new folder either";
}

// The full view stand-in: one row, the hit it was given and the calls it saw.
class CFullViewStandIn : public QWidget, public ITLHostedPresentation {
 public:
  // Counts the calls besides keeping the value, so a test can tell a switch that was carried out
  // again from one that was ignored.
  void SetTrefferCount(int count) override {
    rows = count;
    ++counts;
  }
  int GetTrefferCount() override { return rows; }
  void RemoveRowStyle(int) override {}
  void OnUpdateCmdUI(zui::CmdUI&) override {}
  // This query and the ones after it know of no hit and no selection. A focus hit that is right
  // after the full view was shown can therefore not have come from this view.
  CComPtr<IZavTreffer> GetSelectedTreffer(int, bool, bool, int*) override { return nullptr; }
  int GetSelectedIndex(int, bool) override { return -1; }
  CComPtr<IZavTreffer> GetFocusTreffer() override { return nullptr; }
  CComPtr<IZavTreffer> GetTreffer(int, bool) override { return nullptr; }
  int FindTrefferIndex(IZavTreffer*, int) override { return -1; }
  QWidget* GetWnd() override { return this; }
  void SetItem(int, IZavTreffer*) override {}
  void RemoveHits(const CRemovalMap& map) override { removed += map.Removed(); }

  int rows = 0, counts = 0, removed = 0;
};

// The parent is declared before the dialog and so destroyed after it. The other way round, the
// parent would delete its child widget and the unique_ptr would delete it again.
class ListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    parent.resize(500, 400);
    dialog = std::make_unique<CZavTrefferListeDlg>(&parent);
    dialog->resize(500, 400);
    auto view = std::make_unique<CFullViewStandIn>();
    // The plain pointer is taken before ownership moves to the dialog. It is valid as long as that
    // dialog lives, so a test that makes a new dialog must not use it afterwards.
    fullView = view.get();
    dialog->InstallFullView(std::move(view));
  }
  // The row order and the view are settled before the count arrives, so the rows are laid out
  // once, in the presentation that shows them. Kind 1 is the list with a header, kind 2 the one
  // without.
  void ShowHits(int kind, int count, bool newestFirst) {
    dialog->SetNewestFirst(newestFirst);
    dialog->SwitchTrefferListenView(kind, 1);
    dialog->SetTrefferCount(count);
  }

  QWidget parent;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
  CFullViewStandIn* fullView = nullptr;
};

TEST_F(ListDialogTest, RemovedRangesLeaveTheKeptHitsInOrderAndTheFocusOnTheRememberedOrLastRow) {
  for (bool newestFirst : {false, true}) {
    dialog = std::make_unique<CZavTrefferListeDlg>(&parent);
    ShowHits(2, 10, newestFirst);
    CTLControl* list = dialog->ActiveList();
    ASSERT_TRUE(list);
    ASSERT_EQ(dialog->SelectTreffer(8, false), dialog->RowFromTreffer(8));
    dialog->RemoveTreffer({{2, 3}, {6, 6}});
    EXPECT_EQ(dialog->GetTrefferCount(), 7);
    // Hit 8 is row 8, or row 1 with newest first. Three of the ten hits go. Row 1 still exists and
    // takes the focus; row 8 is past the seven rows left, so the focus goes to the last, row 6.
    const int remembered = newestFirst ? 1 : 8; // the row of hit 8 before
    EXPECT_EQ(list->GetFocusTrefferIndex(), remembered < 7 ? remembered : 6) << newestFirst;
    // Hit 9, the last, is now hit 6 and keeps its place at the newest end.
    EXPECT_EQ(dialog->RowFromTreffer(6), newestFirst ? 0 : 6);
    // The numbers are those after the first removal: 0 to 6 are the seven hits left, so the list
    // ends up empty.
    dialog->RemoveTreffer({{0, 6}});
    EXPECT_EQ(dialog->GetTrefferCount(), 0);
  }
}

TEST_F(ListDialogTest, TheFullViewShowsOneRowAndTheListGetsItsPositionsBack) {
  ShowHits(2, 50, true);
  // With 50 hits and newest first, hit 30 is row 49 - 30 = 19, so the list has rows above the
  // focus and a position worth keeping.
  ASSERT_GT(dialog->SelectTreffer(30, true), 0);
  const int top = dialog->List2().GetTopIndex();
  dialog->SwitchTrefferListenView(2, 5);
  EXPECT_EQ(dialog->Active(), fullView);
  // The full view gets a count of one whatever the search holds, since it shows a single hit;
  // being no list control, it leaves ActiveList null.
  EXPECT_EQ(fullView->rows, 1);
  EXPECT_TRUE(fullView->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->List2().isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->ActiveList(), nullptr);
  dialog->RemoveTreffer({{40, 44}}); // below the focus hit in row order: it stays hit 30
  EXPECT_EQ(fullView->removed, 5);

  dialog->SwitchTrefferListenView(2, 1);
  ASSERT_EQ(dialog->ActiveList(), &dialog->List2());
  EXPECT_EQ(dialog->GetTrefferCount(), 45);
  // Hits 40 to 44 were rows 9 to 5, in front of hit 30. Its number is lower than theirs and stays
  // the same, while its row goes from 19 to 44 - 30 = 14. The top row has to move by the same
  // five, or the list would come back scrolled to other hits.
  EXPECT_EQ(dialog->GetCurTrefferIndex(), 30);
  EXPECT_EQ(dialog->List2().GetTopIndex(), top - 5); // the rows above it that went

  // The second of the two equal switches must not hand over the count again, so the number of
  // calls grows by one and not by two.
  const int counts = fullView->counts;
  dialog->SwitchTrefferListenView(2, 5);
  dialog->SwitchTrefferListenView(2, 5); // the same again changes nothing
  EXPECT_EQ(fullView->counts, counts + 1);
}

TEST_F(ListDialogTest, AViewSwitchAtTheListsEndFillsThePaneDownToTheLastRow) {
  // The title view at the end of a long list, then the film view, whose rows
  // are of another height: the list's last row stands at the pane's bottom,
  // none past it with the pane empty below.
  parent.show();
  dialog->show();
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    ShowHits(kind, 3000, true);
    CTLControl* list = dialog->ActiveList();
    ASSERT_TRUE(list);
    // Asks for the last row at the top, which would leave the pane empty below it. Once drawn, the
    // list must have drawn this back to its largest top index.
    list->SetTopIndex(list->GetTrefferCount() - 1);
    static_cast<void>(grabWidget(dialog.get())); // drawn as the user sees it
    const int titleTop = list->GetTopIndex();
    EXPECT_EQ(titleTop, list->LargestTopIndex());
    // A top row that was right for the old row height can lie too far down for the new one, so the
    // switch has to limit it afresh.
    dialog->SwitchTrefferListenView(kind, 2);
    list = dialog->ActiveList();
    ASSERT_TRUE(list);
    const QImage shown = grabWidget(dialog.get());
    if (kind == 1) {
      EXPECT_FALSE(saveArtefact(shown, QStringLiteral("hitlist-film-at-the-end")).isEmpty());
    }
    // Together these pin the end of the list from both sides: the top row is not past its limit,
    // and the last row is in view. The check after them rules out a last row that stands almost
    // alone, as it asks for at least five rows in view.
    EXPECT_LE(list->GetTopIndex(), list->LargestTopIndex());
    EXPECT_EQ(list->LastVisibleIndex(), list->GetTrefferCount() - 1);
    EXPECT_GT(list->LastVisibleIndex() - list->GetTopIndex(), 3) << "the pane shows more than a few rows";
    dialog->SwitchTrefferListenView(kind, 1);
  }
}

TEST_F(ListDialogTest, TheToolbarTakesTheRightEdgeAndItsOptionCommandsToggle) {
  ShowHits(2, 20, false);
  CRightToolBar* bar = dialog->Toolbar2();
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->actions().isEmpty());
  // The widths of list and toolbar add up to the dialog's, so the two neither overlap nor leave a
  // gap.
  EXPECT_EQ(dialog->List2().geometry().width() + bar->geometry().width(), dialog->width());
  EXPECT_EQ(bar->geometry().right(), dialog->width() - 1);

  zui::CmdUI state(tlcmd::ShowRead);
  // True means that the dialog knows the command; whether it is enabled or checked is in the state
  // object. The option starts checked, and running the command once switches it off.
  ASSERT_TRUE(dialog->onUpdateCommand(state));
  EXPECT_EQ(state.check(), 1);
  EXPECT_TRUE(dialog->onCommand(tlcmd::ShowRead));
  EXPECT_FALSE(dialog->GetShowReadTicks());
  // An option the pane sets shows on its button at once.
  QAction* jump = nullptr;
  std::vector<UINT> shown;
  for (const TLToolbarItem& item : dialog->ToolbarItems())
    if (!item.recordOnly) shown.push_back(item.id);
  std::size_t next = 0;
  // Pairs the bar's buttons with the shown items by place. The order of the conditions matters: a
  // separator is skipped before the counter moves, and the bound is checked before the item is
  // read. The counter must move on for each button, match or not.
  for (QAction* action : bar->actions())
    if (!action->isSeparator() && next < shown.size() && shown[next++] == tlcmd::JumpToNewest) jump = action;
  ASSERT_TRUE(jump);
  // No update round is run between setting the option and reading the button, so the setter itself
  // must bring the button up to date.
  dialog->SetJumpToNewest(true);
  EXPECT_TRUE(jump->isChecked());
  dialog->SetJumpToNewest(false);
  EXPECT_FALSE(jump->isChecked());
  // The copy of a list with hits is enabled, a command whose feature is not here is not; a
  // folder id of an older menu does nothing.
  zui::CmdUI copy(tlcmd::Copy), send(tlcmd::SendFolder);
  ASSERT_TRUE(dialog->onUpdateCommand(copy));
  EXPECT_TRUE(copy.enabled());
  ASSERT_TRUE(dialog->onUpdateCommand(send));
  EXPECT_FALSE(send.enabled());
  // The command is reported as handled although no folder stands behind the id.
  EXPECT_TRUE(dialog->onCommand(tlcmd::FirstFolder + 5));

  dialog->SwitchTrefferListenView(2, 3); // the gallery alone has no buttons
  EXPECT_TRUE(bar->actions().isEmpty());
  ASSERT_TRUE(dialog->Active());
  // With no buttons left the bar gives up its space, and the gallery takes the full width of the
  // dialog.
  EXPECT_EQ(dialog->Active()->GetWnd()->geometry().width(), dialog->width());
}

TEST_F(ListDialogTest, AModeWithoutItsPresentationKeepsTheListShown) {
  ShowHits(2, 20, false);
  dialog->SelectTreffer(7, false);
  // Null takes the gallery away, so mode 3 finds nothing to switch to. The list then keeps its
  // hits and its focus; an empty pane or a lost selection would be the failure.
  dialog->InstallPictureList(nullptr);
  dialog->SwitchTrefferListenView(2, 3); // no gallery installed
  ASSERT_EQ(dialog->ActiveList(), &dialog->List2());
  EXPECT_EQ(dialog->GetTrefferCount(), 20);
  EXPECT_EQ(dialog->GetCurTrefferIndex(), 7);
}

// In the attachment pane's video view the command back to the pictures
// switches to the gallery and has the pane show its attachment (-1, the
// last); in any other view it is off and does nothing.
TEST_F(ListDialogTest, BackToThePicturesLeavesTheVideoViewForTheGalleryAndThePanesAttachment) {
  // The pane is the dialog's parent, the one link the test makes between them. It notes the hit
  // index asked of it, so both a missing call and an extra one show up.
  struct AttachmentPane : QWidget, IAttachmentPane {
    void StoreSplitSize(int) override {}
    void CloseAnimationThread() override {}
    void ShowAttachmentOfHit(int index) override { shown.push_back(index); }
    std::vector<int> shown;
  } pane;
  dialog = std::make_unique<CZavTrefferListeDlg>(&pane);
  dialog->resize(500, 400);
  ShowHits(2, 3, false);
  auto enabled = [&] {
    zui::CmdUI ui(tlcmd::AttachmentPictures);
    dialog->onUpdateCommand(ui);
    return ui.enabled();
  };
  EXPECT_FALSE(enabled());
  // The command is taken as handled even while it is off; that it did nothing shows in the
  // unchanged mode and in the pane, which was asked for no attachment.
  EXPECT_TRUE(dialog->onCommand(tlcmd::AttachmentPictures));
  EXPECT_EQ(dialog->GetDisplayMode(), 1) << "nothing happens outside the video view";
  EXPECT_TRUE(pane.shown.empty());

  dialog->SwitchTrefferListenView(2, 8);
  ASSERT_EQ(dialog->GetDisplayMode(), 8);
  EXPECT_TRUE(enabled());
  EXPECT_TRUE(dialog->onCommand(tlcmd::AttachmentPictures));
  // The mode changes but the kind stays 2, so a later return to a list finds the one in use
  // before. Once the gallery shows, the command is off again.
  EXPECT_EQ(dialog->GetDisplayMode(), 3);
  EXPECT_EQ(dialog->GetMessageListType(), 2);
  EXPECT_EQ(pane.shown, std::vector<int>{-1});
  EXPECT_FALSE(enabled());
  // Locals go before the fixture's members, so the pane would otherwise delete the dialog as its
  // child and the fixture would delete it a second time.
  dialog.reset(); // before its parent, the pane of this test, goes
}

TEST_F(ListDialogTest, EscapeInItsOwnFullViewGoesBackToTheViewShownBefore) {
  dialog = std::make_unique<CZavTrefferListeDlg>(&parent); // with the full view it makes itself
  dialog->resize(500, 400);
  ShowHits(2, 5, false);
  // Mode 4 comes in between so that the mode before the full view differs from the one ShowHits
  // set. A return to mode 1 would show that Escape goes to a fixed view and not to the last one.
  dialog->SwitchTrefferListenView(2, 4);
  dialog->SwitchTrefferListenView(2, 5);
  ASSERT_TRUE(dialog->Active());
  QWidget* view = dialog->Active()->GetWnd();
  ASSERT_EQ(view->objectName(), u"VollbildView"_qs);
  EXPECT_EQ(view->geometry().width() + dialog->Toolbar2()->geometry().width(), dialog->width());
  // The key goes to the view itself, not to the dialog, as it would with the focus on the picture;
  // the switch may take effect only once messages are pumped.
  pressKey(view, Qt::Key_Escape);
  pump();
  EXPECT_EQ(dialog->GetDisplayMode(), 4);
  EXPECT_FALSE(view->isVisibleTo(dialog.get()));
}

TEST_F(ListDialogTest, AnArrivingRowFadesInOnlyWhenTheHostAsksForIt) {
  // With newest first an arriving hit becomes row 0, so whether it can be seen depends on the
  // list's scroll position.
  ShowHits(2, 20, true);
  parent.show();
  pump();
  CTLControl* list = dialog->ActiveList();
  ASSERT_TRUE(list);
  dialog->AddNewTreffers(1, true);
  EXPECT_EQ(list->AnimatedRow(), -1) << "off by default";
  dialog->SetAnimation(true);
  dialog->SetJumpToNewest(false);
  // Without the jump the view holds on to the rows it showed, and the three new ones come to stand
  // above it. The same call after the jump is switched on brings row 0 into view, and only then is
  // there a fade.
  dialog->AddNewTreffers(3, true);
  EXPECT_EQ(list->AnimatedRow(), -1) << "above the view, which stays where it was: nothing to see";
  dialog->SetJumpToNewest(true);
  dialog->AddNewTreffers(3, true);
  EXPECT_EQ(list->AnimatedRow(), 0) << "the newest, on top, scrolled into view";
  EXPECT_TRUE(pumpUntil([&] { return list->AnimatedRow() == -1; }, 2000)) << "and it ends";
  // All three arrivals count, faded in or not: 20 + 1 + 3 + 3 = 27.
  EXPECT_EQ(dialog->GetTrefferCount(), 27);
}

// A hit with a number of attachments.
class CAttachedTreffer : public hitlisttest::CFakeTreffer {
 public:
  // The returned pointer takes its own reference before the local one gives up its own, so the
  // object outlives this function.
  static CComPtr<IZavTreffer> Make(int attachments) {
    CComPtr<CComObject<CAttachedTreffer>> hit;
    zav::com::MakeObject<CAttachedTreffer>(hit);
    hit->attachments = attachments;
    return CComPtr<IZavTreffer>(hit.get());
  }
  HRESULT get_m_NrOfAttachments(LONG* out) override {
    *out = attachments;
    return S_OK;
  }
  LONG attachments = 0;
};

// A pane that answers a row's request as the real ones do: a loaded hit at
// once, a hit the search lacks as missing, any other one later (its block).
class CServingHost : public QWidget, public ITrefferListeHost, public zui::AppMessageHandler {
 public:
  enum class Answer { Hit, Missing, NullHit, Later };
  int HostRechercheTyp() override { return paneType; }
  int HostTrefferCount() override { return static_cast<int>(hits.size()); }
  CComPtr<IZavTreffer> HostLoadedTreffer(int index) override { return hits.at(static_cast<std::size_t>(index)).second; }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == WM_TL_CHAINSEARCH) chainSearches.push_back(static_cast<int>(message.lParam));
    // The host may be asked while no dialog is set yet, for example during the dialog's making; it
    // then answers 0, as for a message it does not handle.
    if (message.message != WM_TL_NEEDDATA || !dialog) return 0;
    const int index = static_cast<int>(message.lParam);
    // Noted before the range check, so a request for a hit that does not exist shows up in the
    // tests too.
    asked.push_back(index);
    if (index < 0 || index >= HostTrefferCount()) return 1;
    // The answer is given from inside the request, before it returns, which is what lets a caller
    // use the hit straight away. Later takes the request on but delivers nothing, so the row is
    // still without its hit when the call comes back.
    switch (hits[static_cast<std::size_t>(index)].first) {
      case Answer::Hit: dialog->SetItem(index, hits[static_cast<std::size_t>(index)].second); break;
      case Answer::Missing: dialog->SetItemMissing(index); break;
      case Answer::NullHit: dialog->SetItem(index, nullptr); break;
      case Answer::Later: break;
    }
    return 1;
  }
  std::vector<std::pair<Answer, CComPtr<IZavTreffer>>> hits;
  std::vector<int> asked, chainSearches;
  CZavTrefferListeDlg* dialog = nullptr;
  int paneType = 2;
};

// The host is the dialog's parent and also answers its requests. It is declared first, so it
// outlives the dialog, and it learns of the dialog only when that is fully made.
class ListDialogHostTest : public ::testing::Test {
 protected:
  using Answer = CServingHost::Answer;
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    host.resize(500, 400);
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->resize(500, 400);
    host.dialog = dialog.get();
  }
  void Show(std::vector<std::pair<Answer, CComPtr<IZavTreffer>>> hits, bool newestFirst, int kind = 2) {
    // The hits must be in place before the count is set, as the list may ask for rows as soon as
    // it has some. What was asked on the way is cleared at the end, so a test sees its own
    // requests only.
    host.hits = std::move(hits);
    dialog->SetNewestFirst(newestFirst);
    dialog->SwitchTrefferListenView(kind, 1);
    dialog->SetTrefferCount(static_cast<int>(host.hits.size()));
    host.asked.clear();
  }
  CServingHost host;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
};

TEST_F(ListDialogHostTest, TheAttachmentProbeAsksThePaneForTheRowsHitAndAnswersOnlyWhatItGot) {
  Show({{Answer::Hit, CAttachedTreffer::Make(2)},
        {Answer::Hit, CAttachedTreffer::Make(0)},
        {Answer::Later, CAttachedTreffer::Make(3)},
        {Answer::Missing, nullptr},
        {Answer::NullHit, nullptr}},
       true);
  // Hit 0 comes twice, with a hit without attachments in between: the probe must ask again and not
  // keep its last answer. Hit 2 does have three attachments, but as none of it arrived in time the
  // answer is no.
  struct Case {
    int hit;
    bool has;
  } cases[] = {{0, true}, {1, false}, {0, true}, {2, false}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    host.asked.clear();
    EXPECT_EQ(dialog->HasAttachments(dialog->RowFromTreffer(c.hit)), c.has) << c.hit;
    EXPECT_EQ(host.asked, std::vector<int>{c.hit}) << "newest first: the row's hit is asked for";
  }
  host.asked.clear();
  // The nearest rows outside the five, one on either side.
  for (int row : {-1, 5}) EXPECT_FALSE(dialog->HasAttachments(row));
  EXPECT_TRUE(host.asked.empty()) << "a row outside the list asks nothing";

  // The block of the hit that was not there yet comes later: it fills its
  // row and is no answer to a probe that has ended.
  dialog->SetItem(2, host.hits[2].second);
  host.hits[2].first = Answer::Hit;
  EXPECT_TRUE(dialog->HasAttachments(dialog->RowFromTreffer(2)));
  EXPECT_FALSE(dialog->HasAttachments(dialog->RowFromTreffer(1)));
}

TEST_F(ListDialogHostTest, LinkedArticlesOfTheSelectionAskOnlyForTheOneChainedHit) {
  CComPtr<IZavTreffer> plain = picturetest::CFakeGalleryHit::Make(u"Einzeln"_qs, {});
  CComPtr<IZavTreffer> chained = picturetest::CFakeGalleryHit::Make(u"Kette"_qs, {});
  static_cast<picturetest::CFakeGalleryHit*>(chained.p)->chain = 'K';
  Show({{Answer::Hit, plain}, {Answer::Hit, chained}}, false);
  // The rows get their hits beforehand, so the command can see from the selection whether a hit
  // has a chain.
  for (int hit : {0, 1}) dialog->SetItem(hit, host.hits[static_cast<std::size_t>(hit)].second);
  struct Case {
    std::vector<int> selected;
    bool asks;
  } cases[] = {{{0}, false}, {{1}, true}, {{0, 1}, false}};
  for (const Case& c : cases) {
    // Index -1 stands for all rows here, so this clears the selection of the case before; the
    // count checked below would otherwise be too high.
    dialog->SetSelection(-1, false);
    for (int hit : c.selected) dialog->ActiveList()->SetSelected(dialog->RowFromTreffer(hit), true);
    ASSERT_EQ(dialog->GetSelectedCount(), static_cast<int>(c.selected.size()));
    host.chainSearches.clear();
    // Handled in all three cases, so the number of searches asked of the host is what tells them
    // apart. In the last case the chained hit is selected too, but not alone, and no search
    // follows.
    EXPECT_TRUE(dialog->onCommand(tlcmd::LinkedOfSelected));
    EXPECT_EQ(host.chainSearches.size(), c.asks ? 1u : 0u) << c.selected.size() << c.selected.front();
  }
}

TEST_F(ListDialogHostTest, TickingWorksOnTheHitsOfTheListWithoutHeaderOnly) {
  // None of the hits is ever delivered: ticks belong to the places in the list and must work
  // before a hit is loaded.
  std::vector<std::pair<Answer, CComPtr<IZavTreffer>>> hits(5, {Answer::Later, nullptr});
  Show(hits, true);
  CTLControl& list2 = dialog->List2();
  EXPECT_FALSE(dialog->IsTrefferTicked(-1));
  dialog->SetTrefferTicked(1, true);
  EXPECT_TRUE(dialog->IsTrefferTicked(1));
  // Five hits, so hit 1 is row 4 - 1 = 3. Hit 3 is row 1 and stays without a tick; mixing up hit
  // and row would tick the wrong one.
  EXPECT_TRUE(list2.IsPinned(3)) << "hit 1 is row 3 with the newest first";
  EXPECT_FALSE(dialog->IsTrefferTicked(3));
  // 5 is one past the last hit. -2 is tried because -1 has a meaning of its own, all hits, which
  // other negative numbers must not share.
  for (int hit : {5, -2}) {
    dialog->SetTrefferTicked(hit, true);
    EXPECT_FALSE(dialog->IsTrefferTicked(hit)) << hit;
  }
  EXPECT_EQ(list2.GetPinnedCount(), 1) << "a hit outside the search ticks nothing";
  dialog->SetTrefferTicked(-1, true);
  EXPECT_TRUE(dialog->IsTrefferTicked(-1));
  EXPECT_EQ(list2.GetPinnedCount(), 5);
  dialog->SetTrefferTicked(-1, false);
  EXPECT_EQ(list2.GetPinnedCount(), 0);

  dialog->SetTrefferTicked(4, true);
  dialog->SwitchTrefferListenView(1, 1); // the list with header shows no check boxes
  // With the header list active the tick must reach neither list: not the one shown, and not the
  // hidden one, where hit 4 keeps the tick made before.
  dialog->SetTrefferTicked(0, true);
  EXPECT_FALSE(dialog->IsTrefferTicked(4));
  EXPECT_FALSE(dialog->List().IsPinned(dialog->RowFromTreffer(0)));
  dialog->SwitchTrefferListenView(2, 1);
  EXPECT_TRUE(dialog->IsTrefferTicked(4)) << "the tick survives the switch";
  EXPECT_FALSE(dialog->IsTrefferTicked(0));

  Show({}, false);
  EXPECT_TRUE(dialog->IsTrefferTicked(-1)) << "every row of an empty list counts as ticked";
}

// Ctrl+wheel over a list zooms its fonts: a station list's are the
// station's own, so zooming it never changes the program's fonts.
TEST(ListZoomFonts, AStationListZoomsTheStationsFontsOnly) {
  struct Case {
    bool withHeader, station;
    std::vector<int> fonts;
  } const cases[] = {
      {true, false, {7, 6}},   // the program's column fonts
      {false, false, {3, 5}},  // the program's block fonts
      {true, true, {10, 9}},   // the station's counterparts of the column fonts
      {false, true, {}},       // the block fonts are the program's: left alone
  };
  for (const Case& c : cases) EXPECT_EQ(ListZoomFontIds(c.withHeader, c.station), c.fonts) << c.withHeader << c.station;
}

TEST_F(ListDialogHostTest, OnlyTheMonitoringListPaintsWithTheMonitoringRules) {
  // The fixture's host calls itself pane type 2, so its dialog has the ordinary manager.
  EXPECT_EQ(dynamic_cast<CNevoTLPaintManager*>(&dialog->GetPaintManager()), nullptr);
  for (int pane : {6, 2}) {
    // The type has to be set before the dialog is made, and a dialog made earlier keeps its
    // manager. Type 2 after 6 shows that the choice is not carried over to the next dialog.
    host.paneType = pane;
    CZavTrefferListeDlg fresh(&host); // the lists ask for their manager while it is made
    EXPECT_EQ(dynamic_cast<CNevoTLPaintManager*>(&fresh.GetPaintManager()) != nullptr, pane == 6) << pane;
    EXPECT_EQ(fresh.GetRechercheType(), pane);
  }
  for (int pane : {0, 1, 2, 5, 6}) {
    host.paneType = pane;
    CZavTrefferListeDlg fresh(&host);
    // Of the types tried, 0 and 1 allow the drag and 2, 5 and 6 do not.
    EXPECT_EQ(fresh.AllowsPictureDrag(), pane <= 1) << "pictures are dragged out of search panes only: " << pane;
  }
}

} // namespace
