/*
 * Checks how the splitters of a tab choose their class, answer whether a pane may open or close,
 * and store or restore their placement. TabLayout builds a tab with stub panes, whose fields (a
 * search, a hit, the search center's consent) stand for the program's state and are set before a
 * splitter is asked. The splitters depend on each other: 183 and 187 can open 181, and 181 changes
 * the title of 189. Placements and open states are kept in settings by name and tab type, and a
 * new tab reads its placements from there.
 */
#include "TabLayoutFixture.h"

#include "FrameManager/PaneTitleWnd.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace lytest {
namespace {

using stubs::CDlgList;
using stubs::CDlgSearchCenter;
using stubs::CDlgText;
using stubs::MakeSearch;

TEST(ProgramSplitter, FactoryMakesTheClassOfEachSplitterFrameId) {
  const std::pair<int, const char*> expected[] = {
      {177, "CZavSplitterBase"}, {115, "CSplitterSearchSettings"}, {116, "CSplitterExtraFeatures"},
      {120, "CSplitterStatsUndSImgParam"}, {121, "CSplitterMessageGeocodingSDoc"},
      {122, "CSplitterGeocodingSimilarDoc"}, {124, "CSplitterPdfViewer"}, {179, "CSplitterExtendedSearch"},
      {181, "CSplitterListeUndText"}, {183, "CSplitterSearchCenter"}, {185, "CSplitterMessage"},
      {187, "CSplitterVisualisationUndEntity"}, {189, "CSplitterStatsUndListe"}, {975, "CSplitterStartPage"}};
  for (auto [id, name] : expected) {
    // The caller owns the result, so the unique_ptr deletes it.
    std::unique_ptr<CZavSplitterBase> splitter(CreateZavSplitter(id));
    ASSERT_TRUE(splitter) << id;
    // className() gives the name of the nearest class with Q_OBJECT, so a splitter class lacking
    // that macro would appear under its base's name.
    EXPECT_STREQ(splitter->metaObject()->className(), name) << id;
    // The geocoding, statistics and PDF splitters start without a bar gap.
    EXPECT_EQ(splitter->IsSplitterBarShown(), id < 120 || id > 124) << id;
  }
  // 143 is the list pane, not a splitter, and gives null.
  EXPECT_EQ(CreateZavSplitter(143), nullptr);
}

TEST(ProgramSplitter, StoredPlacementIsAppliedAndAMalformedOneIgnored) {
  struct Case {
    const char* text;
    // The side-by-side value expected from the text, or -1 where the text must be ignored as a
    // whole: the second row lacks its last pair, the third starts with a letter.
    int expectedSideBySide;
  } cases[] = {{"40,420,(300,200),(310,210)", 420}, {"40,420,(300,200)", -1}, {"x,420,(300,200),(310,210)", -1}};
  for (const Case& c : cases) {
    // The last argument keeps the tab from being shown, so that the raw text is in the settings
    // before Show() applies it.
    TabLayout tab(0, 1000, 700, false);
    tab.services.settings.SetRawSplitterPlacement(QStringLiteral("DlgIdNewsSplListeUndText"), 0,
                                                  QString::fromLatin1(c.text));
    tab.Show();
    CFMSplitterBase* listText = tab.splitter(181);
    ASSERT_TRUE(listText);
    const CSplitterPlacement values = listText->GetPlacementValues();
    if (c.expectedSideBySide > 0) {
      EXPECT_EQ(values.sideBySide, 420) << c.text;
      EXPECT_EQ(values.first, (zui::Size{300, 200})) << c.text;
    } else {
      // With a width of 1000 this is 1000 / 2 + 2 = 502.
      EXPECT_EQ(values.sideBySide, 502) << c.text; // the layout's own W / 2 + 2
      EXPECT_NE(values.first, (zui::Size{300, 200})) << c.text;
    }
  }
}

TEST(ProgramSplitter, ClosingATabStoresItsPlacementsForTheNextTab) {
  CDefaultFrameServices store; // outlives both tabs
  {
    TabLayout tab(0, 1000, 700, true, &store);
    // Nothing is saved explicitly here; the end of this scope destroys the tab, and that writes
    // the placement to the store.
    tab.splitter(181)->SetPlacementValues({40, 430, {301, 201}, {311, 211}});
  }
  CSplitterPlacement placement;
  ASSERT_TRUE(store.GetSplitterPlacement(QStringLiteral("DlgIdNewsSplListeUndText"), placement, 0));
  EXPECT_EQ(placement, (CSplitterPlacement{40, 430, {301, 201}, {311, 211}}));
  TabLayout next(0, 1000, 700, true, &store);
  EXPECT_EQ(next.splitter(181)->GetPlacementValues().sideBySide, 430);
}

// The questions each splitter answers about its own pane state.
TEST(ProgramSplitter, OpeningAndClosingFollowTheSearchAndTheHit) {
  TabLayout tab(0);
  auto* list = tab.pane<CDlgList>(143);
  auto* text = tab.pane<CDlgText>(144);
  auto* searchCenter = tab.pane<CDlgSearchCenter>(139);
  ASSERT_TRUE(list && text && searchCenter);
  // One question to a splitter: may it go to this state (0 closed, 1 open)? The fields after it
  // are the conditions the stubs report. Closing 183 is tied to opening 181, so it is refused
  // without a search just as 181 is.
  struct Row {
    int frameId;
    int state;
    bool search, hit, centerAgrees;
    // The list's own type, not the tab's. With 3 the list/text splitter opens even without a
    // search and without the search center's consent.
    int listType;
    bool allowed;
  } rows[] = {
      {179, 0, false, false, true, 0, false}, // closing the extended search needs a search
      {179, 0, true, false, true, 0, true},
      {179, 1, false, false, true, 0, true},
      {181, 0, false, false, false, 0, true}, // closing the list/text splitter always
      {181, 1, false, false, true, 0, false},
      {181, 1, true, false, true, 0, true},
      {181, 1, true, false, false, 0, false}, // the search center refuses
      {181, 1, false, false, false, 3, true}, // field-group lists open without a search
      {189, 1, false, true, true, 0, false},
      {189, 1, true, false, true, 0, true},
      {189, 0, true, false, true, 0, false}, // closing needs a hit
      {189, 0, false, true, true, 0, true},
      {187, 1, true, false, true, 0, true},
      {187, 1, true, false, false, 0, false},
      {187, 0, false, false, false, 0, true},
      {183, 1, false, false, false, 0, true},
      {183, 0, false, false, true, 0, false}, // the list/text splitter may not open
      {183, 0, true, false, true, 0, true},
  };
  for (const Row& r : rows) {
    // All four conditions are set again for each row, so no row inherits them from the one before.
    list->search = r.search ? MakeSearch(QStringLiteral("s")) : SearchRef();
    list->rechercheType = r.listType;
    text->hasTreffer = r.hit;
    searchCenter->canClose = r.centerAgrees;
    EXPECT_EQ(tab.splitter(r.frameId)->OnChangePaneState(r.state), r.allowed)
        << r.frameId << " to " << r.state << " search " << r.search << " hit " << r.hit;
  }
}

TEST(ProgramSplitter, MessageSplitterMaximisesOnlyWithAHit) {
  TabLayout tab(0);
  CFMSplitterBase* message = tab.splitter(185);
  tab.pane<CDlgText>(144)->hasTreffer = false;
  EXPECT_FALSE(message->CheckCanMaximize(1));
  // Only the second pane, the message side, depends on a hit; the first may be maximised without
  // one.
  EXPECT_TRUE(message->CheckCanMaximize(0));
  tab.pane<CDlgText>(144)->hasTreffer = true;
  EXPECT_TRUE(message->CheckCanMaximize(1));
}

TEST(ProgramSplitter, MessageSplitterDragStoresTheAttachmentSizeAndPlacement) {
  TabLayout tab(0);
  CFMSplitterBase* message = tab.splitter(185);
  // A move reported with 0 stores no attachment size; the one reported with 1 does, exactly once.
  message->OnSplitterMoved(0);
  EXPECT_TRUE(tab.pane<stubs::CDlgAttachment>(146)->storedOrientations.empty());
  message->OnSplitterMoved(1);
  EXPECT_EQ(tab.pane<stubs::CDlgAttachment>(146)->storedOrientations, std::vector<int>{1});
  CSplitterPlacement placement;
  EXPECT_TRUE(tab.services.settings.GetSplitterPlacement(QStringLiteral("DlgIdNewsSplMessage"), placement, 0));
}

TEST(ProgramSplitter, ExtraFeaturesHeightIsUnlockedOnlyWhileDragging) {
  TabLayout tab(0);
  auto* splitter = dynamic_cast<CSplitterExtraFeatures*>(tab.splitter(116));
  ASSERT_TRUE(splitter);
  splitter->OnSplitterTrackStart();
  splitter->OnSplitterMoved(0);
  splitter->OnSplitterMoved(1);
  // Three calls leave two entries: the start of tracking unlocks the height, and the moves
  // together lock it once.
  EXPECT_EQ(tab.pane<stubs::CDlgExtraFeatures>(852)->heightLocks, (std::vector<bool>{false, true}));
  for (UINT message : {WM_FM_EXTRAFEATURES_1, WM_FM_EXTRAFEATURES_2, WM_FM_EXTRAFEATURES_3})
    EXPECT_EQ(zui::sendAppMessage(splitter, message), 1);
}

TEST(ProgramSplitter, SearchCenterOpensOnceAtFullSizeThenKeepsItsMinimum) {
  TabLayout tab(0);
  auto* searchCenter = tab.pane<CDlgSearchCenter>(139);
  auto* list = tab.pane<CDlgList>(143);
  list->search = MakeSearch(QStringLiteral("s"));
  // The list/text splitter is opened up front, since the search center's state is remembered only
  // with it open and a search present.
  tab.splitter(181)->SetPaneState(1, false);
  tab.services.settings.PutDlgPlacement(0, QStringLiteral("SearchCenterFullyOpen"), 1);
  // Building the tab may already have caused relayouts, so only the difference is checked.
  const int before = tab.host->relayouts;
  tab.splitter(183)->SetEnabled(1, 1);
  EXPECT_EQ(tab.host->relayouts, before + 1);
  ASSERT_EQ(searchCenter->minimumsSeen.size(), 1u);
  // For a single relayout the minimum is raised far beyond the tab's size, which makes the layout
  // give the pane all it can. The old minimum of 10 by 10 is put back afterwards; if it stayed
  // raised, the pane could not be made smaller again.
  EXPECT_EQ(searchCenter->minimumsSeen[0], (zui::Size{10000, 10000}));
  EXPECT_EQ(searchCenter->minimum, (zui::Size{10, 10}));
  // With the list/text splitter open and a search, the state is remembered.
  EXPECT_EQ(tab.services.settings.GetDlgPlacement(0, QStringLiteral("SearchCenter")), 1u);
  // Without the switch no relayout happens.
  tab.services.settings.PutDlgPlacement(0, QStringLiteral("SearchCenterFullyOpen"), 0);
  tab.splitter(183)->SetEnabled(1, 1);
  EXPECT_EQ(tab.host->relayouts, before + 1);
}

TEST(ProgramSplitter, ClosingTheSearchCenterOpensTheListAndText) {
  TabLayout tab(0);
  // Closing 183 without a search is refused in the table of questions above, so one is supplied.
  tab.pane<CDlgList>(143)->search = MakeSearch(QStringLiteral("s"));
  ASSERT_EQ(tab.state(181), 0);
  tab.splitter(183)->SetEnabled(0, 0);
  EXPECT_EQ(tab.state(181), 1);
}

TEST(ProgramSplitter, SearchSettingsSplitterFollowsTheTitleStatus) {
  TabLayout tab(0);
  CFMSplitterBase* settings = tab.splitter(115);
  // This writes to the record of the shared profile object, not to the tab.
  LayoutProfile().Settings().titleStatus = 2;
  EXPECT_TRUE(settings->OnChangePaneState(0));
  EXPECT_TRUE(settings->OnChangePaneState(1));
  CSplitterPlacement placement;
  // Asking alone stores nothing; the placement is written only once SetEnabled carries a change
  // out.
  ASSERT_FALSE(tab.services.settings.GetSplitterPlacement(settings->GetName(), placement, 0));
  settings->SetEnabled(1, 0);
  EXPECT_TRUE(tab.services.settings.GetSplitterPlacement(settings->GetName(), placement, 0));
  // Mode 1: the second child (the search-settings pane, whose splitter may
  // not open both) speaks; its pane keeps what its parent allows.
  LayoutProfile().Settings().titleStatus = 1;
  // The expected value comes from the child itself, so this checks that the question is passed on,
  // not what the answer is.
  EXPECT_EQ(settings->OnChangePaneState(0), settings->GetChild(1)->ChangePaneState(0));
}

TEST(ProgramSplitter, ListTextTitleShowsWhileClosedUnlessAPdfIsOpen) {
  TabLayout tab(0);
  CFMSplitterBase* listText = tab.splitter(181);
  CFMPaneTitleWnd* title = listText->GetPaneTitleWnd();
  ASSERT_TRUE(title);
  // Hidden first, so that a visible title can only be the work of SetEnabled.
  title->SetTitleVisible(false);
  listText->SetEnabled(0, 1);
  EXPECT_TRUE(title->GetProperties()->m_shown);
  tab.pane<stubs::CDlgPdfViewer>(927)->open = true;
  listText->SetEnabled(0, 1);
  EXPECT_FALSE(title->GetProperties()->m_shown);
  // Opening the list/text splitter moves the title to 189: its own disappears and that one
  // appears, so 189 also starts hidden.
  tab.splitter(189)->GetPaneTitleWnd()->SetTitleVisible(false);
  listText->SetEnabled(1, 1);
  EXPECT_FALSE(title->GetProperties()->m_shown);
  EXPECT_TRUE(tab.splitter(189)->GetPaneTitleWnd()->GetProperties()->m_shown);
  EXPECT_TRUE(tab.pane<CDlgSearchCenter>(139)->calls.contains(QStringLiteral("ShowCompact")));
}

TEST(ProgramSplitter, VisualisationSplitterOpensTheListAndRemembersItsState) {
  TabLayout tab(0);
  auto* list = tab.pane<CDlgList>(143);
  // No search is set here. SetEnabled on 187 opens 181 all the same, although 181 would answer no
  // if asked.
  list->hasVisualisation = true;
  tab.splitter(187)->SetEnabled(1, 1);
  EXPECT_EQ(tab.state(181), 1);
  EXPECT_EQ(tab.pane<stubs::CDlgVisualisation>(142)->pictureRefreshes, 1);
  // Closing writes a 0 for this tab type and disables the entity pane.
  tab.splitter(187)->SetEnabled(0, 1);
  EXPECT_EQ(tab.services.settings.GetDlgPlacement(0, QStringLiteral("Visualisation")), 0u);
  EXPECT_FALSE(tab.pane<stubs::CDlgEntity>(698)->isEnabled());
}

TEST(ProgramSplitter, MessageGeocodingBarFollowsItsPanes) {
  TabLayout tab(0);
  CFMSplitterBase* splitter = tab.splitter(121);
  // The bar is decided anew when a child asks for a size, so each change of pane states needs a
  // request after it before the bar is checked.
  auto ask = [&] { splitter->OnChildSizeRequest(splitter->GetChild(0), {10, 10}); };
  ASSERT_EQ(tab.state(146), 1);
  tab.splitter(122)->SetPaneStates(0, 0, false);
  ask();
  EXPECT_FALSE(splitter->IsSplitterBarShown()); // neither geocoding nor similar documents open
  tab.splitter(122)->SetPaneStates(1, 0, false);
  ask();
  EXPECT_TRUE(splitter->IsSplitterBarShown());
}

TEST(ProgramSplitter, TitleGetsTheLinkAppearanceOfTheSettings) {
  TabLayout tab(0);
  // The settings change after the tab was built, so UpdateAppearance has to read them again.
  // Different numbers in each colour reveal a swap of link and hover colour.
  tab.services.settings.SetColor(kColorLink, RGB(1, 2, 3));
  tab.services.settings.SetColor(kColorMouseOverLink, RGB(4, 5, 6));
  tab.services.settings.PutBool(kOptionLinkUnderline, false);
  CFMSplitterBase* listText = tab.splitter(181);
  ASSERT_TRUE(listText->UpdateAppearance());
  CFMPaneTitleWnd* title = listText->GetPaneTitleWnd();
  EXPECT_EQ(title->m_linkColor, RGB(1, 2, 3));
  EXPECT_EQ(title->m_hoverColor, RGB(4, 5, 6));
  EXPECT_FALSE(title->m_linkUnderline);
  // Switching off the link underline leaves the one under the mouse on.
  EXPECT_TRUE(title->m_hoverUnderline);
}

} // namespace
} // namespace lytest
