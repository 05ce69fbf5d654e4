// The search-tab panes with searches of a server of the test: the
// statistics tree of a search with its source groups, built, updated in
// place and kept when the user clicks; the visualisation's host taking the
// hit list's searches and refusing selections outside them; the top-terms
// pane passing clicks on only while it is not greyed out, and the start
// page showing the server's top terms in two of them.
#include "SearchControls/SearchControlMessages.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "support/PlainHostView.h"
#include "SearchPanes/DlgStatistics.h"
#include "SearchControls/DlgTopBegriffe.h"
#include "SearchPanes/DlgVisualisation.h"
#include "SearchPanes/SucheRefs.h"
#include "StartPage/DlgStartTopItems.h"
#include "app/helpers/TopTerms.h"
#include "FrameManager/AppServices.h"
#include "PaneSearches.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace zuitest;

// Drives the statistics tree, the visualisation's host and the top-terms panes with searches of a
// server that each test starts anew. A search goes in through SetSuche; the statistics pane has
// its groups read by a worker and builds the tree when the answer is handled as a message, so the
// tests pump messages before they look at it. The visualisation sorts its two searches by kind
// within the call. Frame and application services are set for the whole program, so the tests that
// install their own take them out again.
class SearchPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    suche = Search(u"");
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&hits), S_OK);
    // The expected root text is made from this count, and the tests of the groups need a search
    // that found something.
    ASSERT_GT(hits, 0);
  }
  CComPtr<IZavSuche> Search(const char16_t* term) { return AgencySearch(*server, session, term); }
  std::unique_ptr<CDlgStatistics> MakeStatistics() {
    auto pane = std::make_unique<CDlgStatistics>();
    pane->CreateDlg(nullptr);
    pane->resize(320, 260);
    pane->show();
    return pane;
  }
  // Parents come before their children and siblings in their order, so two lists can be compared
  // to see whether a tree's texts have changed.
  static QStringList Texts(QTreeWidgetItem* item) {
    QStringList texts{item->text(0)};
    for (int i = 0; i < item->childCount(); ++i) texts += Texts(item->child(i));
    return texts;
  }
  // The item itself counts, so a leaf gives 1.
  static int Count(QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += Count(item->child(i));
    return n;
  }
  // The pane's posted statistics reads are all handled.
  static bool Settled(CDlgStatistics* pane) {
    // For changes that leave no mark in the tree to wait for, such as a read that is dropped.
    return pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(pane)) == 0; });
  }
  static CComPtr<IZavSuche> Branch(IZavSuche* search, LONG index) {
    CComPtr<IZavSuche> branch;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the latter; a
    // failed call gives back an empty pointer.
    EXPECT_EQ(search->get_m_StatistikBranch(index, &branch), S_OK);
    return branch;
  }

  // Declared first and so destroyed last, after the session and the searches made from it.
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG hits = 0;
};

TEST_F(SearchPanesTest, TheStatisticsTreeShowsTheSearchAndItsSourceGroupsFullyExpanded) {
  auto pane = MakeStatistics();
  // The second argument is the search the first was reached from; null makes the search the root
  // of its own tree.
  pane->SetSuche(suche.get(), nullptr, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1; })) << "the build is posted";
  QTreeWidgetItem* root = pane->Tree()->topLevelItem(0);
  EXPECT_EQ(root->text(0), QStringLiteral("  %1 Treffer gesamt").arg(hits));
  EXPECT_EQ(pane->SucheOf(root), suche.get());
  EXPECT_EQ(pane->Tree()->currentItem(), root) << "the shown search is the caret";
  LONG groups = 0;
  suche->get_m_NrOfStatistikBranches(&groups);
  ASSERT_EQ(root->childCount(), groups);
  // Without groups the loop below would check nothing.
  ASSERT_GT(groups, 0);
  EXPECT_TRUE(pane->HasStatistics());
  for (int g = 0; g < root->childCount(); ++g) {
    QTreeWidgetItem* group = root->child(g);
    CComBSTR description;
    // The groups stand in the order of the server's branches, so the same index serves for both.
    Branch(suche, g)->get_m_Description(&description);
    EXPECT_EQ(group->text(0), QString::fromStdU16String(std::u16string(description.view())));
    EXPECT_TRUE(group->isExpanded());
    EXPECT_GT(group->childCount(), 0) << "the sources of the group";
  }
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("searchpanes_statistics")).isEmpty());
}

// The pane's height outlives it: read from the settings with its first
// search, followed while the pane is higher than its minimum, and written
// when the pane closes.
TEST_F(SearchPanesTest, ThePanesHeightIsReadOnceAndStoredWhenItCloses) {
  CDefaultFrameServices settings;
  // Only the address is handed over, so the services are taken out again before this local object
  // goes; the inner block ends the pane's life before that.
  SetFrameServices(&settings);
  settings.PutDlgPlacementValue(0, QStringLiteral("StatisticFrame"), QStringLiteral("Height"), 140);
  {
    auto pane = MakeStatistics();
    pane->SetSuche(suche.get(), nullptr, 0);
    EXPECT_EQ(pane->StoredHeight(), 140);
    // Changed behind the pane's back: a second read would bring 90 in place of 140.
    settings.PutDlgPlacementValue(0, QStringLiteral("StatisticFrame"), QStringLiteral("Height"), 90);
    pane->SetSuche(suche.get(), nullptr, 0);
    EXPECT_EQ(pane->StoredHeight(), 140) << "read once per pane";
    pane->resize(320, 180);
    EXPECT_EQ(pane->StoredHeight(), 180);
    // The pane goes on remembering 180, the last height above its minimum.
    pane->resize(320, 12);
    EXPECT_EQ(pane->StoredHeight(), 180) << "a height at the minimum is no height to come back to";
    EXPECT_TRUE(pane->OnChangePaneState(0));
    // Closed at a height of 12 the pane writes nothing, so the 90 put there above is still found;
    // closed at 200 it writes 200.
    EXPECT_EQ(settings.GetDlgPlacementValue(0, QStringLiteral("StatisticFrame"), QStringLiteral("Height")), 90u);
    pane->resize(320, 200);
    EXPECT_TRUE(pane->OnChangePaneState(0));
    EXPECT_EQ(settings.GetDlgPlacementValue(0, QStringLiteral("StatisticFrame"), QStringLiteral("Height")), 200u);
  }
  SetFrameServices(nullptr);
}

// A new search puts the pane into the state the user last chose for the
// tab's kind, open or closed; not while the layout's titles decide, not for
// a search from the full text, and not for a search without groups.
TEST_F(SearchPanesTest, ANewSearchPutsThePaneIntoItsStoredOpenOrClosedState) {
  // Makes the windows of a small layout by number: 145 the statistics, 143 a plain dialog in the
  // list's place, 177 the splitter around both. Other numbers get no window.
  class Factory : public IFrameFactory {
   public:
    QWidget* CreateFrame(int frameId) override {
      if (frameId == 145) return new CDlgStatistics;
      if (frameId == 143) return new CFMDialogBase;
      return frameId == 177 ? new CFMSplitterBase : nullptr;
    }
    void DestroyFrame(QWidget* object, int) override { delete object; }
  } factory;
  CDefaultFrameServices settings;
  SetFrameServices(&settings);
  FMSelectTheme(0);
  auto* statsNode = new CFMFrameInfoDialog(2, "Statistics", &factory, 145);
  auto root = std::make_unique<CFMFrameInfoSplitter>(1, "StatsUndListe", &factory, 177, 1, 3, statsNode,
                                                     new CFMFrameInfoDialog(3, "List", &factory, 143));
  // The statistics start closed beside an open list.
  root->SetPaneStates(0, 1);
  zuitest::PlainHostView host;
  host.root = root.get();
  host.resize(600, 400);
  CFMFrameBase* frame = root->Create(root.get(), &host);
  host.show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host.width(), host.height()));
  auto* pane = dynamic_cast<CDlgStatistics*>(statsNode->GetWindow());
  ASSERT_TRUE(pane);
  ASSERT_EQ(pane->GetPaneState(), 0);
  CComPtr<IZavSuche> none = Search(u"Quxbrzlfoo");

  // The state before each case is the opposite of the stored one wherever the two could be
  // confused, so a pane that merely stays as it was does not pass for one that followed the
  // setting.
  struct Case {
    const char* what;
    DWORD stored, titleStatus;
    IZavSuche* search;
    int kind, before, after;
  } cases[] = {
      {"stored open opens", 1, 0, suche.get(), 0, 0, 1},
      {"stored closed closes", 0, 0, suche.get(), 0, 1, 0},
      {"the layout's titles decide", 0, 1, suche.get(), 0, 1, 1},
      {"a search from the full text", 0, 0, suche.get(), CDlgStatistics::kKindFromFullText, 1, 1},
      {"nothing to show", 1, 0, none.get(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the settings are written, so that the stored value of the case is the one in
    // force when the search arrives.
    pane->SetPaneState(c.before, false);
    ASSERT_EQ(pane->GetPaneState(), c.before);
    settings.PutDlgPlacement(0, QStringLiteral("Statistics"), c.stored);
    settings.PutDWORD(kOptionTitleStatus, c.titleStatus);
    pane->SetSuche(c.search, nullptr, c.kind);
    // Whether a search has groups is known only once its statistics have arrived, so the state is
    // looked at after that.
    ASSERT_TRUE(Settled(pane));
    EXPECT_EQ(pane->GetPaneState(), c.after);
  }
  // The windows go while the frame services are still installed.
  root.reset();
  SetFrameServices(nullptr);
}

TEST_F(SearchPanesTest, ASearchWithoutGroupsIsTheRootAloneAndHasNoStatistics) {
  CComPtr<IZavSuche> none = Search(u"Quxbrzlfoo");
  ASSERT_TRUE(none);
  auto pane = MakeStatistics();
  pane->SetSuche(none.get(), nullptr, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1; }));
  EXPECT_EQ(pane->Tree()->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(pane->Tree()->topLevelItem(0)->text(0), QStringLiteral("  0 Treffer gesamt"));
  EXPECT_FALSE(pane->HasStatistics());
  // Opening is refused for a search without groups, as the return value tells.
  EXPECT_FALSE(pane->OnChangePaneState(1)) << "nothing to open for";
  pane->SetSuche(nullptr, nullptr, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 0; })) << "no search, an empty tree";
  EXPECT_FALSE(pane->HasStatistics());
}

TEST_F(SearchPanesTest, AClickNeverMovesTheSelectionAndRemembersTheTreeForTheBranch) {
  auto pane = MakeStatistics();
  pane->SetSuche(suche.get(), nullptr, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1; }));
  QTreeWidgetItem* root = pane->Tree()->topLevelItem(0);
  QTreeWidgetItem* group = root->child(0);
  // Collapsed as a mark: if it is still collapsed when the list comes back with the branch, the
  // tree was kept and not built again, since a new build expands the groups.
  pane->Tree()->collapseItem(root->child(root->childCount() - 1));
  click(pane->Tree()->viewport(), pane->Tree()->visualItemRect(group).center());
  pump();
  EXPECT_EQ(pane->Tree()->currentItem(), root) << "the list shows the branch, not the tree";
  const CDlgStatistics::LastClick& last = CDlgStatistics::RememberedClick();
  // The click is remembered outside the pane, as the identities of the branch and of its root;
  // comparing these does not depend on which interface pointer is at hand.
  EXPECT_EQ(last.branch, IdentityOf(pane->SucheOf(group)));
  EXPECT_EQ(last.root, IdentityOf(suche));
  EXPECT_TRUE(pane->Tree()->isEnabled()) << "without a document nothing shows the branch: the tree stays usable";

  // The list comes back with the branch: the same tree, the branch as caret, the user's collapsed group kept.
  CComPtr<IZavSuche> branch(pane->SucheOf(group));
  // The branch arrives with the search it was reached from, which matches the root of the tree
  // already shown, so only the caret has to move.
  pane->SetSuche(branch.get(), suche.get(), CDlgStatistics::kKindStatisticsBranch);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->currentItem() && pane->SucheOf(pane->Tree()->currentItem()) == branch.get(); }));
  root = pane->Tree()->topLevelItem(0);
  EXPECT_EQ(pane->GetRootSuche(), suche.get());
  EXPECT_TRUE(pane->HasStatistics());
  EXPECT_FALSE(root->child(root->childCount() - 1)->isExpanded());
  // Clicking the shown branch does nothing.
  click(pane->Tree()->viewport(), pane->Tree()->visualItemRect(pane->Tree()->currentItem()).center());
  pump();
  EXPECT_EQ(pane->SucheOf(pane->Tree()->currentItem()), branch.get());

  // A deeper branch keeps the tree of the first search.
  QTreeWidgetItem* source = pane->Tree()->currentItem()->child(0);
  ASSERT_TRUE(source);
  // The second argument is now the group and not the first search. The tree is recognised all the
  // same, because the group is one of its nodes.
  pane->SetSuche(pane->SucheOf(source), branch.get(), CDlgStatistics::kKindStatisticsBranch);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->currentItem() == pane->Tree()->topLevelItem(0)->child(0)->child(0); }));
  EXPECT_EQ(pane->GetRootSuche(), suche.get());
}

TEST_F(SearchPanesTest, TheSameRootIsUpdatedInPlaceAndTheFullTextKindKeepsTheTree) {
  auto pane = MakeStatistics();
  pane->SetSuche(suche.get(), nullptr, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1; }));
  QTreeWidgetItem* root = pane->Tree()->topLevelItem(0);
  const int items = Count(root);
  pane->Tree()->collapseItem(root->child(0));
  // A text the server never gave: it can vanish only if the update writes the texts anew.
  root->setText(0, QStringLiteral("stale"));
  ASSERT_TRUE(pane->Refresh());
  // The same item pointer after the refresh shows that the update works on the existing items; the
  // checks follow at once because it is done within the call.
  EXPECT_EQ(pane->Tree()->topLevelItem(0), root) << "no item is deleted";
  EXPECT_EQ(Count(root), items);
  EXPECT_EQ(root->text(0), QStringLiteral("  %1 Treffer gesamt").arg(hits));
  EXPECT_FALSE(root->child(0)->isExpanded()) << "nor collapsed or expanded again";

  CComPtr<IZavSuche> other = Search(u"Quxbrzlfoo");
  const QStringList before = Texts(root);
  pane->SetSuche(other.get(), nullptr, CDlgStatistics::kKindFromFullText);
  // Nothing is expected to happen, so there is no event to wait for; the time gives an unwanted
  // rebuild the chance to show itself.
  pump(50);
  EXPECT_EQ(Texts(pane->Tree()->topLevelItem(0)), before);

  pane->Rebuild(); // a new build from scratch
  ASSERT_TRUE(Settled(pane.get()));
  // The full-text search was taken although the tree did not show it: the rebuild gives its root,
  // which has no groups.
  EXPECT_EQ(pane->Tree()->topLevelItem(0)->childCount(), 0);
}

// Taking a search asks the server nothing on the user-interface thread: the
// statistics are read on a worker and the tree follows their arrival; the
// read of an earlier search that arrives after a newer one is dropped.
TEST_F(SearchPanesTest, TheStatisticsAreReadOnAWorkerAndALateReadOfAnEarlierSearchIsDropped) {
  auto pane = MakeStatistics();
  std::vector<std::function<void()>> held;
  // The work is kept in the order of the searches, so the test can let the second answer arrive
  // before the first.
  pane->SetWorkerRunner([&](std::function<void()> work) {
    held.push_back(std::move(work));
    return true;
  });
  const auto runOnThread = [](const std::function<void()>& work) { std::thread(work).join(); };
  // Taken as the starting value, since what matters is whether the number rises, not how many
  // calls came before.
  const std::int64_t calls = server->ServerCalls("r_GetQuellenStatistic");
  CComPtr<IZavSuche> none = Search(u"Quxbrzlfoo");

  pane->SetSuche(suche.get(), nullptr, 0);
  EXPECT_EQ(server->ServerCalls("r_GetQuellenStatistic"), calls) << "no server call on this thread";
  EXPECT_FALSE(pane->HasStatistics()) << "nothing known before the read arrives";
  pane->SetSuche(none.get(), nullptr, 0);
  ASSERT_EQ(held.size(), 2u);

  // The newer search answers first and builds the tree, which the older answer must then leave
  // alone.
  runOnThread(held[1]);
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1; }));
  EXPECT_EQ(pane->SucheOf(pane->Tree()->topLevelItem(0)), none.get());
  EXPECT_FALSE(pane->HasStatistics());

  runOnThread(held[0]); // the first search's groups, read by the server, arrive late
  EXPECT_GT(server->ServerCalls("r_GetQuellenStatistic"), calls);
  // The dropped answer changes nothing in the tree, so the wait is for the message to be handled.
  ASSERT_TRUE(Settled(pane.get()));
  EXPECT_FALSE(pane->HasStatistics()) << "the first search's read is dropped";
  EXPECT_EQ(pane->SucheOf(pane->Tree()->topLevelItem(0)), none.get());
  EXPECT_EQ(pane->Tree()->topLevelItem(0)->childCount(), 0);

  pane->SetSuche(suche.get(), nullptr, 0);
  ASSERT_EQ(held.size(), 3u);
  runOnThread(held[2]);
  // The tree still holds the root of the search before, so the number of roots alone would be true
  // at once; the groups show that the new build is done.
  ASSERT_TRUE(pumpUntil([&] { return pane->Tree()->topLevelItemCount() == 1 && pane->Tree()->topLevelItem(0)->childCount() > 0; }));
  EXPECT_TRUE(pane->HasStatistics());

  // A refused read leaves the root alone, and the build does not ask again on this thread.
  server->SetFault("status:r_GetQuellenStatistic:1:refused");
  // A new search object, because the groups of suche have been read already and might not be asked
  // for again.
  CComPtr<IZavSuche> refused = Search(u"");
  pane->SetSuche(refused.get(), nullptr, 0);
  ASSERT_EQ(held.size(), 4u);
  runOnThread(held[3]);
  // Counted after the worker's own call, so that any further call could only come from building
  // the tree.
  const std::int64_t afterRead = server->ServerCalls("r_GetQuellenStatistic");
  ASSERT_TRUE(pumpUntil([&] { return pane->SucheOf(pane->Tree()->topLevelItem(0)) == refused.get(); }));
  EXPECT_EQ(pane->Tree()->topLevelItem(0)->childCount(), 0);
  EXPECT_FALSE(pane->HasStatistics());
  EXPECT_EQ(server->ServerCalls("r_GetQuellenStatistic"), afterRead);
  server->ClearFaults();
}

TEST_F(SearchPanesTest, TheVisualisationFollowsTheListsSearchesByKind) {
  CDlgVisualisation pane;
  pane.CreateDlg(nullptr);
  pane.resize(500, 300);
  CComPtr<IZavSuche> range = Search(u"Die");
  const int from = 2, to = 5;
  // For kind 3 the first search is the cut-out and the second the one it was cut from. The ends
  // come as pointers, null for no selection; 2 and 5 select the four slices 2, 3, 4 and 5.
  pane.SetSuche(range.get(), suche.get(), 3, &from, &to);
  EXPECT_EQ(pane.GetTimeDistSearch(), suche.get()) << "the time distribution shows the search it was cut from";
  EXPECT_EQ(pane.GetTimeSelection(), (std::vector<long>{2, 3, 4, 5}));
  EXPECT_EQ(pane.Control()->GetTimeLast(), 5);
  EXPECT_EQ(pane.GetClusterSearch(), range.get());
  pane.SetSuche(range.get(), suche.get(), 4, nullptr, nullptr);
  EXPECT_TRUE(pane.GetTimeSelection().empty());
  // Kind 2 turns the roles round: the clusters keep the search the selection was made in, while
  // the time distribution shows the selected part.
  pane.SetSuche(range.get(), suche.get(), 2, nullptr, nullptr);
  EXPECT_EQ(pane.GetClusterSearch(), suche.get()) << "a cluster selection shows the clustered search";
  EXPECT_EQ(pane.GetTimeDistSearch(), range.get());
  pane.SetSuche(suche.get(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(pane.GetClusterSearch(), suche.get());
  EXPECT_EQ(pane.GetLastSucheKind(), 0);
  // suche stands in the cluster views from the kind 0 call just before, so finding it there still
  // shows that they were left alone, while the time distribution moves on to the new search.
  pane.SetSuche(range.get(), nullptr, 25, nullptr, nullptr);
  EXPECT_EQ(pane.GetClusterSearch(), suche.get()) << "kinds from 20 on leave the cluster views alone";
  EXPECT_EQ(pane.GetTimeDistSearch(), range.get());
  EXPECT_EQ(pane.Control()->GetState().finestTimeInterval, Viertelstunde)
      << "without a search center the charts count down to quarter hours";
  pane.Control()->SelectTabNotify(pane.Control()->TabOfKind(VisTab::ClusterList));
  EXPECT_TRUE(pane.PlaceholderText().isEmpty()) << "the list tab shows the cluster list, no placeholder";
  // Without a search both views are emptied, so neither keeps showing hits of a list that is gone.
  pane.SetSuche(nullptr, nullptr, 1, nullptr, nullptr);
  EXPECT_FALSE(pane.GetClusterSearch());
  EXPECT_FALSE(pane.GetTimeDistSearch());

  // False tells that the mode changed no tab; mode 2 then switches the four cluster tabs off, and
  // mode 0 brings them back.
  EXPECT_FALSE(pane.SetDisplayMode(4)) << "alarms keep their tabs";
  EXPECT_TRUE(pane.SetDisplayMode(2));
  // A tab that is switched off can still be chosen here; it shows the notice in place of its view.
  pane.Control()->SelectTabNotify(pane.Control()->TabOfKind(VisTab::Landscape));
  EXPECT_TRUE(pane.PlaceholderText().contains(zui::loadString(540)));
  for (VisTab tab : {VisTab::Landscape, VisTab::ClusterList, VisTab::Web, VisTab::ThreeD})
    EXPECT_FALSE(pane.Control()->IsTabEnabled(tab)) << "events cannot be clustered";
  EXPECT_TRUE(pane.Control()->IsTabEnabled(VisTab::TimeDistribution));
  EXPECT_TRUE(pane.SetDisplayMode(0));
  EXPECT_TRUE(pane.Control()->IsTabEnabled(VisTab::Landscape));
}

TEST_F(SearchPanesTest, SelectionsOutsideTheSearchAreRefused) {
  CDlgVisualisation pane;
  pane.CreateDlg(nullptr);
  // A null request is answered with 0, as is a selection that is refused, so callers need not
  // check it first.
  EXPECT_EQ(pane.ClusterSelected(nullptr), 0);
  EXPECT_EQ(pane.ShowTimeSliceRange(nullptr), 0);
  CDlgVisualisation::ClusterRequest request;
  EXPECT_EQ(pane.ShowClusterSelection(&request), 1) << "an empty selection steps back (no document here)";
  request.indices = {0, 1};
  EXPECT_EQ(pane.ClusterSelected(&request), 0) << "no search";
  request.search = suche;
  EXPECT_EQ(pane.ClusterSelected(&request), 0) << "the search is not clustered: no cluster 0";
  EXPECT_EQ(pane.ShowClusterSelection(&request), 0);
  ULONG slices = 0;
  // The range is checked against the number of day slices, which is fetched first; at least five
  // are needed for the range -1 to 4 to fit.
  ErrorLevel level = StopOp;
  ASSERT_EQ(suche->FetchTimeDistribution(Tag, &slices, &level), S_OK);
  ASSERT_GE(slices, 5u);
  request.indices = {-1, 4};
  EXPECT_EQ(pane.ShowTimeSliceRange(&request), 1);
  // The number of slices is itself one past the last index, so it is refused as an end.
  request.indices = {0, static_cast<long>(slices)};
  EXPECT_EQ(pane.ShowTimeSliceRange(&request), 0);
  request.indices = {3};
  EXPECT_EQ(pane.ShowTimeSliceRange(&request), 0);
}

TEST(DlgTopBegriffe, AGreyedPaneStillReportsTheButtonButPassesNoTerm) {
  CDlgTopBegriffe pane;
  // Set before the window is made; in this mode the cloud sorts by the last word, so Carl Adler
  // goes before Anna Berger.
  pane.SetPersonMode(true);
  pane.CreateDlg(nullptr);
  pane.resize(300, 200);
  pane.show();
  EXPECT_TRUE(pane.Cloud()->m_sortByLastWord);
  // The cloud takes what is left below the 30 pixels of the band's end: 200 - 30 = 170.
  EXPECT_EQ(pane.Cloud()->geometry(), QRect(0, 30, 300, 170));
  pane.SetMinWeight(1);
  pane.SetMaxWeight(9);
  pane.SetItems({{QStringLiteral("Anna Berger"), 9}, {QStringLiteral("Carl Adler"), 1}});
  std::vector<int> clicked;
  int presses = 0;
  pane.onTermClicked = [&](int index) { clicked.push_back(index); };
  pane.onButtonDown = [&] { ++presses; };
  // The last argument of the message is the index of the term clicked, and the pane hands it on
  // unchanged.
  zui::sendAppMessage(&pane, WM_TAGCLOUD_CLICKED, 0, 1);
  EXPECT_EQ(clicked, std::vector<int>{1});
  pane.SetDisabled(true);
  EXPECT_EQ(pane.BackgroundColour(), CDlgTopBegriffe::kBackgroundDisabled);
  EXPECT_EQ(pane.BandTextColour(), CDlgTopBegriffe::kBandTextDisabled);
  zui::sendAppMessage(&pane, WM_TAGCLOUD_CLICKED, 0, 0);
  EXPECT_EQ(clicked, std::vector<int>{1}) << "greyed out: no term passed on";
  // The button is reported by a way of its own, apart from the clicked term, so greying out does
  // not silence it.
  mousePress(pane.Cloud()->viewport(), QPoint(20, 10));
  mouseRelease(pane.Cloud()->viewport(), QPoint(20, 10));
  EXPECT_EQ(presses, 1);
  pane.SetTitle(QStringLiteral("Top-Personen der letzten Tage aus allen Quellen des Dienstes"));
  // A title too long for the width ends in an ellipsis character; with 2000 pixels it is shown
  // unchanged.
  EXPECT_TRUE(pane.ShownTitle(120).endsWith(QChar(0x2026))) << pane.ShownTitle(120).toStdString();
  EXPECT_EQ(pane.ShownTitle(2000), pane.GetTitle());
  pane.Clear();
  EXPECT_TRUE(pane.Cloud()->ShownItems().empty());
}

// The application as the start page sees it before the login: a connection
// to the server of the test and the start request a click leaves.
class StartPageApp : public CDefaultAppServices {
 public:
  // Puts itself in as the application's services and takes itself out when destroyed, so it has to
  // outlive the windows that use it. The connection is only borrowed.
  explicit StartPageApp(IZavConnection* connection) : m_connection(connection) { SetAppServices(this); }
  ~StartPageApp() override { SetAppServices(nullptr); }
  bool HasConnection() override { return true; }
  QString GetUserName() override { return QStringLiteral("demo"); }
  std::vector<TopTerm> TopTerms(const QString& user) override { return ReadTopTerms(m_connection, user); }
  // Keeps the requests in their order instead of starting anything, so a test can count them.
  void SetPendingStart(int state, int type, const QString& term) override { pending.push_back({state, type, term}); }
  struct Start {
    int state, type;
    QString term;
  };
  std::vector<Start> pending;

 private:
  IZavConnection* m_connection;
};

TEST_F(SearchPanesTest, TheStartPageShowsTheServersTopTermsInTopTermsPanes) {
  // Declared before the start page and so destroyed after it.
  StartPageApp app(server->Connection());
  CDlgStartTopItemsContainer start;
  start.CreateDlg(nullptr);
  start.resize(800, 240);
  start.show();
  CDlgTopBegriffe* topics = start.Topics();
  CDlgTopBegriffe* persons = start.Persons();
  ASSERT_TRUE(topics && persons);
  EXPECT_EQ(topics->GetTitle(), zui::loadString(369));
  EXPECT_EQ(persons->GetTitle(), zui::loadString(573));
  EXPECT_TRUE(persons->Cloud()->m_sortByLastWord);
  // Of 800 pixels 30 stay free at either side and 4 between the panes: (800 - 60 - 4) / 2 = 368,
  // so the second begins at 30 + 368 + 4 = 402.
  EXPECT_EQ(topics->geometry(), QRect(30, 0, 368, 240));
  EXPECT_EQ(persons->geometry(), QRect(402, 0, 368, 240));
  // The server names topics only; their words fill the left cloud once they are read.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !topics->Cloud()->ShownItems().empty(); }));
  EXPECT_TRUE(persons->Cloud()->ShownItems().empty());

  // Before the login a click greys the pane and leaves the term for the first search.
  const QString term = topics->GetItem(0).text;
  ASSERT_FALSE(term.isEmpty());
  // Sent straight to the pane as the cloud would send it, so the test need not know where the word
  // is drawn.
  zui::sendAppMessage(topics, WM_TAGCLOUD_CLICKED, 0, 0);
  ASSERT_EQ(app.pending.size(), 1u);
  EXPECT_EQ(app.pending[0].term, term);
  EXPECT_EQ(app.pending[0].state, 1);
  EXPECT_EQ(app.pending[0].type, 1);
  EXPECT_TRUE(topics->IsDisabled());
  // Another term this time; the number of requests stays at one, so the first choice is neither
  // doubled nor replaced.
  zui::sendAppMessage(topics, WM_TAGCLOUD_CLICKED, 0, 1);
  EXPECT_EQ(app.pending.size(), 1u) << "greyed: the next click waits for the login";
  // Loading again is what ends the greyed state, and it does so once the terms have arrived, hence
  // the wait.
  start.LoadTopItems();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !topics->IsDisabled(); })) << "filled again, the pane takes clicks again";
}

} // namespace
