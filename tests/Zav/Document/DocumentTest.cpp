#include "DocumentFixture.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace doctest {
namespace {

using stubs::MakeSearch;
using zuitest::ScriptedMessageBoxes;

TEST(Document, TabLimitsGiveMinusOneAndWarnOnlyForSearchTypesThatAsk) {
  Program p;
  ScriptedMessageBoxes boxes;
  // Type 0 takes five tabs, numbered 0 to 4. The answer is queued only after them, because the
  // sixth attempt is the first that may show a box.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.doc.OpenSearchTab(0, -1, {}, false, true), i);
  boxes.answer(IDOK);
  EXPECT_EQ(p.doc.OpenSearchTab(0, -1, {}, false, true), -1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(577));
  // Limits are kept per type: with type 0 full, type 2 still gets its tab 0, and its second tab is
  // already one too many.
  EXPECT_EQ(p.doc.OpenSearchTab(2, -1, {}, false, true), 0);
  EXPECT_EQ(p.doc.OpenSearchTab(2, -1, {}, false, true), -1); // events never warn
  EXPECT_EQ(boxes.shown().size(), 1u);
  // The refused attempt left no half-made tab behind.
  EXPECT_EQ(p.doc.CountSearchTabs(0), 5);
}

// A display request runs in the last tab ready for a search; with "the same
// tab for email digests" in the tab the last request's search was shown in,
// even when that tab is busy with a result.
TEST(Document, ARequestRunsInTheTabOfTheLastRequestWhenItIsReused) {
  Program p;
  for (int i = 0; i < 3; ++i) p.doc.AddSearchTab(1, -1, {});
  p.doc.AddSearchTab(0, -1, {});
  EXPECT_EQ(p.doc.FindRequestTab(1, true), 2);
  // State 2 takes a tab out of those ready for a search, so the choice falls from tab 2 to tab 1.
  p.doc.FindSearchTab(1, 2)->SetWorkflowState(2);
  EXPECT_EQ(p.doc.FindRequestTab(1, true), 1);
  // Tab 0 is made busy as well, so that only its reuse flag can explain why it wins over tab 1,
  // which is still ready.
  p.doc.FindSearchTab(1, 0)->SetWorkflowState(2);
  p.doc.FindSearchTab(1, 0)->SetDigestReuse(true);
  EXPECT_EQ(p.doc.FindRequestTab(1, true), 0);
  EXPECT_EQ(p.doc.FindRequestTab(1, false), 1); // the option off: the ready tab
  EXPECT_EQ(p.doc.FindRequestTab(0, true), 0);  // another type's flag counts not
  p.doc.FindSearchTab(1, 1)->SetWorkflowState(2);
  EXPECT_EQ(p.doc.FindRequestTab(1, false), -1); // none ready: a new tab is opened
}

// The number freed by the close is given out again, but the new tab goes to the end of the header.
// The order there is therefore 0, 2, 1, and code must not take a tab's number for its position.
TEST(Document, ANewTabTakesTheSmallestFreeNumber) {
  Program p;
  for (int i = 0; i < 3; ++i) p.Open(0);
  p.view.CloseSearchTab(0, 1);
  EXPECT_FALSE(p.doc.FindSearchTab(0, 1));
  EXPECT_EQ(p.view.Header().GetTabCount(0), 2);
  EXPECT_EQ(p.doc.OpenSearchTab(0, -1, {}, false, false), 1);
  EXPECT_EQ(p.view.Header().GetTabNumbers(0), (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(p.view.Header().GetTabText(0, 1).isEmpty()); // key 1 is in the header again
}

TEST(Document, HeaderTextsOfNewTabs) {
  Program p;
  // Storage tabs: the header text carries the number, the tab's own title not.
  p.doc.AddSearchTab(5, -1, QStringLiteral("A"));
  // Two tabs fill the numbers 0 and 1, so the third gets 2 and its header text counts from one:
  // "3. Presse".
  p.doc.AddSearchTab(5, -1, QStringLiteral("B"));
  EXPECT_EQ(p.doc.AddSearchTab(5, -1, QStringLiteral("Presse")), 2);
  EXPECT_EQ(p.view.Header().GetTabText(5, 2), QStringLiteral("3. Presse"));
  EXPECT_EQ(p.doc.FindSearchTab(5, 2)->GetTitle(), QStringLiteral("Presse"));
  EXPECT_TRUE(p.doc.FindSearchTab(5, 2)->IsTitleFixed());
  // Agencies without a title: the type's title, with the new-window suffix
  // only while tabs are not single-line.
  p.doc.AddSearchTab(0, -1, {});
  EXPECT_EQ(p.view.Header().GetTabText(0, 0), zui::loadString(541));
  // Changing the setting between the two calls shows that it is looked up when a tab is added. The
  // second tab gets string 725 with the type's title filled in.
  p.services.settings.PutBool(kOptionSingleLineTabs, false);
  p.doc.AddSearchTab(0, -1, {});
  EXPECT_EQ(p.view.Header().GetTabText(0, 1), zui::FormatText(zui::loadString(725), zui::loadString(541)));
}

// Type 7 stands for the type of the active tab. It can't be resolved while nothing is active, and
// a storage tab (type 5) is not accepted as a model either; both give -1.
TEST(Document, OpeningTheActiveTypeNeedsAnActiveNonStorageTab) {
  Program p;
  EXPECT_EQ(p.doc.OpenSearchTab(7, -1, {}, false, false), -1); // nothing active
  p.Open(5, QStringLiteral("Ablage 1"));
  EXPECT_EQ(p.doc.OpenSearchTab(7, -1, {}, false, false), -1);
  p.Open(1);
  // The active tab is number 0 of type 1, so the new one becomes number 1 of that type. The return
  // value is the number, not the type.
  EXPECT_EQ(p.doc.OpenSearchTab(7, -1, {}, true, false), 1);
  zuitest::pump(); // the strip announces the selection once the click is processed
  EXPECT_EQ(p.view.activated.back(), (std::pair{1, 1})); // selected in the header, activated by the view
}

// As a search filter, type 7 matches tabs of any type, while another type restricts the search to
// its own tabs. Titles are compared case-sensitively.
TEST(Document, FindByTitleWithTypeSevenFindsAnyType) {
  Program p;
  p.doc.AddSearchTab(5, -1, QStringLiteral("Wirtschaft"));
  EXPECT_TRUE(p.doc.FindSearchTabByTitle(QStringLiteral("Wirtschaft"), 7));
  EXPECT_TRUE(p.doc.FindSearchTabByTitle(QStringLiteral("Wirtschaft"), 5));
  EXPECT_FALSE(p.doc.FindSearchTabByTitle(QStringLiteral("Wirtschaft"), 0));
  EXPECT_FALSE(p.doc.FindSearchTabByTitle(QStringLiteral("wirtschaft"), 7));
  EXPECT_TRUE(p.doc.TitleExists(5, QStringLiteral("Wirtschaft")));
}

TEST(Document, RenamingAStorageTabAsksTheServerFirst) {
  Program p;
  p.doc.AddSearchTab(5, -1, QStringLiteral("Alt"));
  CSearchTab* tab = p.doc.FindSearchTab(5, 0);
  // Setting the title the tab already has succeeds without a call to the server, which the empty
  // log confirms.
  EXPECT_TRUE(tab->SetTitle(QStringLiteral("Alt")));
  EXPECT_TRUE(p.services.app.calls.filter(QStringLiteral("RenameAblage")).isEmpty());
  // S_FALSE is a refusal without an error: SetTitle returns false. A failure code such as E_FAIL
  // is thrown as _com_error instead, so callers have to deal with both. In either case the old
  // title stays, because it is replaced only after the server has agreed.
  p.services.app.renameResult = S_FALSE;
  EXPECT_FALSE(tab->SetTitle(QStringLiteral("Neu")));
  EXPECT_EQ(tab->GetTitle(), QStringLiteral("Alt"));
  p.services.app.renameResult = E_FAIL;
  EXPECT_THROW(tab->SetTitle(QStringLiteral("Neu")), _com_error);
  EXPECT_EQ(tab->GetTitle(), QStringLiteral("Alt"));
  p.services.app.renameResult = S_OK;
  EXPECT_TRUE(tab->SetTitle(QStringLiteral("Neu")));
  EXPECT_EQ(tab->GetTitle(), QStringLiteral("Neu"));
}

TEST(Document, SessionsAreCachedPerCostCentre) {
  Program p;
  const SearchRef first = p.doc.GetRechercheCross(QStringLiteral("A"));
  const SearchRef again = p.doc.GetRechercheCross(QStringLiteral("A"));
  EXPECT_EQ(first.get(), again.get());
  // The count is taken while first, again and the cache hold the session. Asking for cost centre
  // "B" replaces the cached session, so exactly one reference goes, and first keeps the object
  // alive for the comparison.
  const ULONG held = static_cast<stubs::FakeSearch*>(first.get())->count();
  const SearchRef other = p.doc.GetRechercheCross(QStringLiteral("B"));
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(static_cast<stubs::FakeSearch*>(first.get())->count(), held - 1); // the cache let go
  EXPECT_EQ(p.services.app.calls.filter(QStringLiteral("CreateRecherche Cross")).size(), 2);
  // The Agentur session is cached apart from the Cross one: it has to be created although a Cross
  // session for "B" already exists.
  p.doc.GetRechercheAgentur(QStringLiteral("B"));
  EXPECT_EQ(p.services.app.calls.filter(QStringLiteral("CreateRecherche Agentur")).size(), 1);
}

TEST(Document, ClosingTheMainFrameAsksOnlyASignedInUser) {
  struct Case {
    bool loggedIn;
    bool automaticClose;
    int answer;
    bool ticked;
    bool mayClose;
    // In the first two rows the answer is never used, since no question comes up. The third row
    // ticks the box, which must store the automatic close, and the fourth cancels, which keeps the
    // frame open.
    bool asked;
  } cases[] = {{false, false, IDYES, false, true, false},
               {true, true, IDYES, false, true, false},
               {true, false, IDYES, true, true, true},
               {true, false, IDCANCEL, false, false, true}};
  for (const Case& c : cases) {
    Program p(c.loggedIn);
    p.services.settings.PutBool(kOptionAutomaticZavClose, c.automaticClose);
    p.services.app.messageBoxAnswer = c.answer;
    p.services.app.checkTicked = c.ticked;
    EXPECT_EQ(p.doc.CanCloseFrame(&p.view), c.mayClose);
    EXPECT_EQ(!p.services.app.calls.filter(QStringLiteral("MessageBoxCheck")).isEmpty(), c.asked);
    if (c.asked) {
      // filter matches parts of an entry, so the leading space keeps a longer number that merely
      // ends in these digits, such as 14099, from counting.
      EXPECT_EQ(p.services.app.calls.filter(QStringLiteral(" 4099")).size(), 1);
    }
    EXPECT_EQ(p.services.settings.GetBool(kOptionAutomaticZavClose), c.automaticClose || c.ticked);
  }
}

// The main view with a monitoring window beside the main frame.
class ViewWithMonitoring : public stubs::StubView {
 public:
  using StubView::StubView;
  // The window counts as present only while open is set, so the document sees the effect of
  // CloseNevoFrame as soon as it asks again. The view keeps ownership of the widget.
  QWidget* GetNevoFrame() override { return open ? &monitoring : nullptr; }
  bool HasNevoConnection() override { return true; }
  bool IsNevoCloseRequested() override { return closeRequested; }
  void ClearNevoCloseRequested() override { closeRequested = false; }
  void SetCloseAfterNevo(bool on) override { closeAfter = on; }
  // Counts each request but closes only if closesOnRequest is set, which lets a test play a window
  // that refuses.
  void CloseNevoFrame() override {
    ++closeSent;
    if (closesOnRequest) open = false;
  }
  // Puts no question of its own: asked is set to false, and the return value is whatever the test
  // has stored in nightMode.
  bool AskNevoClose(bool& asked) override {
    asked = false;
    return nightMode;
  }
  void SetNevoNightMode() override { nightSet = true; }
  void ShutdownNevo() override { shutDown = true; }

  QWidget monitoring;
  bool open = true;
  bool closeRequested = false;
  bool closesOnRequest = true;
  bool closeAfter = false;
  bool nightMode = false;
  bool nightSet = false;
  bool shutDown = false;
  int closeSent = 0;
};

// The members are built in this order and destroyed in reverse, so the document and view never
// outlive the services. No tab groups are created, as the closing tests open no tabs.
struct MonitoredProgram {
  MonitoredProgram() { services.app.loggedIn = true; }
  stubs::ScopedServices services;
  CZavDoc doc;
  ViewWithMonitoring view{doc};
};

TEST(Document, TheMainFrameClosesOnlyAfterTheMonitoringWindow) {
  struct Case {
    bool closeRequested; // the monitoring window is already closing
    bool closesOnRequest;
    int closeSent;
    bool mayClose;
    bool closeAfter;
    bool asked;
  } cases[] = {{false, true, 1, true, false, true},   // it closes: the usual question follows
               {false, false, 1, false, false, false}, // it refuses: the main frame stays
               {true, false, 0, false, true, false}};   // it is closing: the main frame follows it
  for (const Case& c : cases) {
    MonitoredProgram p;
    p.view.closeRequested = c.closeRequested;
    p.view.closesOnRequest = c.closesOnRequest;
    // Every row would answer Yes, so a refused close can only come from the state of the
    // monitoring window, not from the user.
    p.services.app.messageBoxAnswer = IDYES;
    EXPECT_EQ(p.doc.CanCloseFrame(&p.view), c.mayClose) << c.closeRequested;
    EXPECT_EQ(p.view.closeSent, c.closeSent);
    EXPECT_EQ(p.view.closeAfter, c.closeAfter);
    EXPECT_EQ(!p.services.app.calls.filter(QStringLiteral("MessageBoxCheck")).isEmpty(), c.asked);
  }
}

TEST(Document, TheMonitoringWindowAsksBeforeItCloses) {
  MonitoredProgram p;
  p.view.closeRequested = true;
  p.services.app.messageBoxAnswer = IDCANCEL;
  // Passing the monitoring widget instead of the main view makes the document decide about that
  // window.
  EXPECT_FALSE(p.doc.CanCloseFrame(&p.view.monitoring));
  // Cancelling has to withdraw the close request. If it stayed set, a later attempt to close the
  // main frame would take the window for one already closing and only wait for it.
  EXPECT_FALSE(p.view.closeRequested);
  EXPECT_FALSE(p.view.shutDown);
  p.view.nightMode = true;
  p.services.app.messageBoxAnswer = IDOK;
  p.services.app.checkTicked = true;
  EXPECT_TRUE(p.doc.CanCloseFrame(&p.view.monitoring));
  EXPECT_TRUE(p.view.nightSet && p.view.shutDown);
  EXPECT_TRUE(p.services.settings.GetBool(kOptionAutoNevoClose)); // not asked again
}

TEST(Document, ClosingTheDocumentFreesFieldGroupSearchesAndSignsOut) {
  Program p;
  p.Open(3);
  // The second tab makes the field-group tab a background one, so the release must reach more than
  // the active tab.
  p.Open(0);
  p.doc.OnCloseDocument();
  ASSERT_TRUE(p.doc.FindSearchTab(3, 0));
  CZavFrameSetInfo groups(p.doc.FindSearchTab(3, 0)->GetLayout());
  // Exactly 1: the searches are released once, not again by a second pass.
  EXPECT_EQ(dynamic_cast<stubs::CDlgFieldGroupsSearchCenter*>(groups.FrameOf(993))->freed, 1);
  EXPECT_TRUE(p.services.app.calls.contains(QStringLiteral("ResetSession 1")));
  EXPECT_TRUE(p.services.app.calls.contains(QStringLiteral("PostQuit")));
}

TEST(Document, OptionsReachTheConnectionAndEveryTab) {
  Program p;
  p.Open(0);
  // The value is stored after the tab was opened, so it can reach the connection only through
  // ApplyOptions.
  p.services.settings.PutString(kStringPdfResolution, QStringLiteral("150"));
  EXPECT_TRUE(p.doc.ApplyOptions());
  EXPECT_TRUE(p.services.app.calls.contains(QStringLiteral("PdfQuality 150")));
  EXPECT_TRUE(p.services.app.calls.contains(QStringLiteral("ReloadFonts")));
}

// An empty cost centre gives an empty text, not string 557 with a gap in it. Clearing it notifies
// the frame just as setting it does, which makes three updates together with the status info.
TEST(Document, StatusTextsNotifyTheMainFrame) {
  Program p;
  p.doc.SetCostCentre(QStringLiteral("4711"));
  EXPECT_EQ(p.doc.GetCostCentreText(), zui::FormatText(zui::loadString(557), QStringLiteral("4711")));
  p.doc.SetCostCentre({});
  EXPECT_TRUE(p.doc.GetCostCentreText().isEmpty());
  p.doc.SetStatusInfo(QStringLiteral("x"));
  EXPECT_EQ(p.view.statusUpdates, 3);
}

TEST(Document, TabsWithoutSearchCountAgainstTheHeader) {
  Program p;
  p.Open(0);
  p.Open(0);
  EXPECT_TRUE(p.doc.HasTabWithoutSearch(0, false));
  // MarkActiveTabUsed affects only the active tab, so each tab is activated before it is marked.
  p.view.ActivateSearchTab(0, 0, false);
  p.doc.MarkActiveTabUsed();
  p.view.ActivateSearchTab(0, 1, false);
  p.doc.MarkActiveTabUsed();
  EXPECT_FALSE(p.doc.HasTabWithoutSearch(0, false));
  EXPECT_TRUE(p.doc.HasTabWithoutSearch(0, true));
}

TEST(Document, TheActiveTabIsFoundByItsCurrentSearchId) {
  Program p;
  p.Open(0);
  auto* list = p.view.pane<stubs::CDlgList>(143);
  // The id is put straight into the list pane, so the tab can be found only if the lookup asks the
  // pane for its current search.
  list->search = MakeSearch(QStringLiteral("s"), 42);
  list->searchFlag = true;
  EXPECT_EQ(p.doc.FindSearchTabByRechercheId(42), p.Active());
  EXPECT_FALSE(p.doc.FindSearchTabByRechercheId(43));
}

} // namespace
} // namespace doctest
