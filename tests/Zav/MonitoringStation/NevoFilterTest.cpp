// The filter pane of a station page against zavserver: a term narrows the
// page's lists with a search of the folder on the runner, the yellow status
// row and the yellow tab show it, an empty Go or Alt+Left gives the lists
// their own searches back, and a close or a second Go drops the answer of
// the search before.
#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "MonitoringStation/DlgNevoFilter.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Handed to SignIn as the id of its answer; the window below goes by the result's type and the
// number 1 instead.
constexpr UINT WM_FILTER_SIGNED_IN = 0xA604;

// Checks the pure layout function without a server or a window. At 800 wide the term ends at 752
// and Go starts at 760, a gap of 8. An active filter moves the row from 6 down to 32 to make room
// for the status row.
TEST(NevoFilterLayoutTest, TheInputsFillTheWidthUpToGoAndTheChoicesStayNarrow) {
  struct Case {
    int cx, mode;
    bool active;
    int inputRight, goLeft, top;
  };
  const NevoFilterSizes sizes;
  // Worked out from the same sizes the function gets, so a changed label or mode width moves the
  // expectation along with it.
  const int inputLeft = sizes.labelLeft + sizes.labelWidth + 4 + sizes.modeWidth + 8;
  for (const Case& c : std::vector<Case>{
           {800, 0, false, 800 - 16 - 32, 800 - 32 - 8, 6},          // the term to the Go button
           {800, 1, false, inputLeft + 240, inputLeft + 240 + 8, 6}, // a source at most 240 wide, Go beside it
           {800, 2, true, inputLeft + 240, inputLeft + 240 + 8, 32}, // below the status row
           {400, 1, false, 400 - 16 - 32, 400 - 32 - 8, 6},          // narrower than 240: up to Go
       }) {
    SCOPED_TRACE(testing::Message() << c.cx << " wide, mode " << c.mode << (c.active ? ", active" : ""));
    const NevoFilterLayout l = NevoFilterLayoutFor(c.cx, c.mode, c.active, sizes);
    // The three inputs share one place; only the rectangle of the current mode is checked.
    const zui::Rect& input = c.mode == 0 ? l.term : c.mode == 1 ? l.source : l.category;
    EXPECT_EQ(input.left, inputLeft);
    EXPECT_EQ(input.right, c.inputRight);
    EXPECT_EQ(l.go.left, c.goLeft);
    EXPECT_EQ(l.mode.top, c.top);
    EXPECT_EQ(l.go.top, c.top - 4);
    EXPECT_EQ(l.status.right, c.cx - 8);
    // Whatever the width, the input must not run under the Go button.
    EXPECT_LE(input.right, l.go.left);
  }
}

// Holds the sign-in's answer for SetUp, which pumps until it is there; OpenWith later builds the
// station window from the same value.
class FilterSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// Signs in to a fresh station server for each test. A test calls OpenWith to fill the inbox and
// open the station window, acts on the filter, and waits with Settled before it looks at the
// lists.
class NevoFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_FILTER_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    // Every option reads as 0 and writes are dropped, so no saved setting changes what the window
    // shows. Set before OpenWith hands the host to the frame.
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
  }
  void TearDown() override {
    // The frame works on the session, so it goes before the sign-out. It is null when a test never
    // opened it or has closed it itself.
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  // The casts are unchecked: they hold only for panes that ShownLists() returns on the station's
  // pages.
  static CNevoTrefferListeDlg& List(IListPane* pane) { return static_cast<CDlgNevoListNew*>(pane)->NevoList(); }
  // Sums over all lists of the page, so a test need not know which list a message appears in.
  int Rows() {
    int rows = 0;
    for (IListPane* pane : frame->ShownLists()) rows += List(pane).GetTrefferCount();
    return rows;
  }
  // The titles the page's lists show.
  QStringList Titles() {
    QStringList titles;
    for (IListPane* pane : frame->ShownLists()) {
      CNevoTrefferListeDlg& list = List(pane);
      CComPtr<IZavSuche> suche = list.GetHostSuche();
      // A list without a search gives no titles. A hit that cannot be read adds an empty title, so
      // it shows up as a difference instead of being passed over.
      for (int index = 0; suche && index < list.GetTrefferCount(); ++index) {
        CComPtr<IZavTreffer> hit;
        CComBSTR title;
        if (SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
        titles << QString::fromStdU16String(std::u16string(title.view()));
      }
    }
    // Sorted, because the order of the lists and of their rows is not what the tests compare.
    titles.sort();
    return titles;
  }
  // The messages arrive before the window is made, so its first load can find them all. Returns
  // after the rows have reached that number; the result can be null, so callers check it.
  CDlgNevoFilter* OpenWith(const std::vector<std::string>& titles) {
    for (const std::string& title : titles) server->Arrive(title);
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(1000, 700);
    frame->show();
    EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == static_cast<int>(titles.size()); }, 30000));
    return frame->ShownFilter();
  }
  // No job pending means only that the runner is done; its answers may still be in the event loop.
  // Hence the extra 100 ms of pumping, with the comma operator turning it into true. On a timeout
  // the pump is skipped and the result is false. Needs an open frame that shows a filter.
  bool Settled() {
    return zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0 && !frame->ShownFilter()->Searching(); }, 30000) &&
           (zuitest::pump(100), true);
  }
  // Looked up by type in the frame on each call; null if there is no tab group.
  CNevoTabGroupDlg* Tabs() { return frame->findChild<CNevoTabGroupDlg*>(); }

  // The order of these members counts: the session is built from the server, and the frame,
  // declared last, is destroyed first.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  FilterSignInWindow window;
  CNevoSession session{server->Main()};
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
};

TEST_F(NevoFilterTest, ATermNarrowsTheListsShowsTheYellowRowAndAnEmptyGoGivesThemBack) {
  CDlgNevoFilter* filter = OpenWith({"Bahn Alpha", "Bahn Beta", "Bahn Gamma"});
  ASSERT_TRUE(filter);
  ASSERT_TRUE(Tabs());
  EXPECT_EQ(filter->height(), kNevoFilterCollapsed);
  EXPECT_FALSE(filter->StatusText()->isVisible());

  // Ctrl+F: the term mode with the focus in its edit.
  filter->SetMode(2);
  // The mode was put on 2 just before, so finding 0 afterwards shows that the command switched it.
  ASSERT_TRUE(frame->onCommand(CDlgNevoFilter::kShowFilterCommand));
  EXPECT_EQ(filter->Mode(), 0);
  EXPECT_TRUE(filter->TermEdit()->isVisible());
  EXPECT_FALSE(filter->CategoryCombo()->isVisible());

  filter->TermEdit()->setText(u"Beta"_qs);
  // The search answers later. Nothing is pumped between this call and the next checks, so they see
  // the state before any result.
  filter->OnGo();
  // On at once; the yellow row comes with the found rows, so the lists are
  // not drawn once more under it with their own.
  EXPECT_TRUE(filter->IsActive());
  EXPECT_EQ(filter->height(), kNevoFilterCollapsed);
  EXPECT_FALSE(Tabs()->IsTabFiltered(Tabs()->currentIndex()));
  ASSERT_TRUE(Settled());
  // The title is compared, not just the number of rows: one row would also be left if the wrong
  // message had been found.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Titles() == QStringList{u"Bahn Beta"_qs}; }, 30000)) << Titles().join(u", "_qs).toStdString();
  EXPECT_TRUE(filter->IsActive());
  EXPECT_EQ(filter->height(), kNevoFilterExpanded);
  EXPECT_TRUE(filter->StatusText()->isVisible());
  EXPECT_TRUE(filter->StatusText()->text().contains(u"nach dem Suchbegriff \"Beta\""_qs)) << filter->StatusText()->text().toStdString();
  EXPECT_TRUE(Tabs()->IsTabFiltered(Tabs()->currentIndex())) << "the folder's tab is yellow";
  zuitest::saveArtefact(zuitest::grabWidget(frame.get()), u"nevo-filter-active"_qs);
  // The pixel three in from the right and three down lies in the status band, clear of its text.
  const QImage shot = filter->grab().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() - 3, 3), CDlgNevoFilter::GetFilterColor()) << "the yellow band";

  // An empty term is no search for nothing: Go then removes the filter and the lists show their
  // own three rows again.
  filter->TermEdit()->clear();
  filter->OnGo();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == 3; }, 30000));
  EXPECT_FALSE(filter->IsActive());
  EXPECT_EQ(filter->height(), kNevoFilterCollapsed);
  EXPECT_FALSE(Tabs()->IsTabFiltered(Tabs()->currentIndex()));
}

TEST_F(NevoFilterTest, ASecondGoOrACloseDropsTheSearchBeforeAndAltLeftCloses) {
  CDlgNevoFilter* filter = OpenWith({"Bahn Alpha", "Bahn Beta", "Bahn Gamma"});
  ASSERT_TRUE(filter);
  // A second Go before the first answered: only the second's result shows.
  filter->TermEdit()->setText(u"Alpha"_qs);
  // No event is processed before the second Go, so the first search cannot have been answered in
  // the window when it is replaced.
  filter->OnGo();
  filter->TermEdit()->setText(u"Gamma"_qs);
  filter->OnGo();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Titles() == QStringList{u"Bahn Gamma"_qs}; }, 30000)) << Titles().join(u", "_qs).toStdString();
  EXPECT_TRUE(filter->StatusText()->text().contains(u"Gamma"_qs));

  // Go while a filter is on replaces it: the folder is searched again, so a
  // message the shown rows do not hold is found.
  filter->TermEdit()->setText(u"Beta"_qs);
  filter->OnGo();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Titles() == QStringList{u"Bahn Beta"_qs}; }, 30000)) << Titles().join(u", "_qs).toStdString();

  // Alt+Left closes; a search asked just before it leaves the lists their own.
  filter->TermEdit()->setText(u"Alpha"_qs);
  filter->OnGo();
  // The same object is asked twice: enabled while a filter is on, disabled at the end of the test
  // when there is nothing left to close.
  zui::CmdUI close(CDlgNevoFilter::kCloseFilterCommand);
  ASSERT_TRUE(frame->onUpdateCommand(close));
  EXPECT_TRUE(close.enabled());
  // Again without pumping after Go, so the search for "Alpha" is still unanswered when the filter
  // is closed.
  ASSERT_TRUE(frame->onCommand(CDlgNevoFilter::kCloseFilterCommand));
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == 3; }, 30000));
  // Three rows could be seen before a late answer arrives; the longer pump gives it time to do
  // harm before the count is checked again.
  zuitest::pump(200);
  EXPECT_EQ(Rows(), 3) << "the dropped search's answer changed nothing";
  EXPECT_FALSE(filter->IsActive());
  ASSERT_TRUE(frame->onUpdateCommand(close));
  EXPECT_FALSE(close.enabled());
}

// A search that keeps the runner waiting shows the yellow row meanwhile; a
// close before it answered leaves the lists their own searches untouched.
TEST_F(NevoFilterTest, ASlowSearchShowsTheRowMeanwhileAndACloseBeforeItsAnswerLeavesTheLists) {
  CDlgNevoFilter* filter = OpenWith({"Bahn Alpha", "Bahn Beta"});
  ASSERT_TRUE(filter);
  // The lists must have finished loading, or the searches remembered next might still be replaced
  // by the load itself.
  ASSERT_TRUE(Settled());
  std::vector<IListPane*> lists = frame->ShownLists();
  std::vector<CComPtr<IZavSuche>> own;
  // Holding a reference keeps each search alive, so a new one cannot get the same address and the
  // comparison of pointers at the end is reliable.
  for (IListPane* list : lists) own.emplace_back(static_cast<CHitListPane*>(list)->ListDialog().GetHostSuche());
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  // The flag is set under the mutex that the waiting job holds when it tests it, so the wake-up
  // cannot be missed.
  auto unblock = [&] {
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    changed.notify_all();
  };
  // A failed check below still lets the runner go on.
  const struct Unblock {
    // Runs unblock when the test leaves early through an ASSERT. After a normal run it is the
    // second call, which only sets the flag again.
    std::function<void()> run;
    ~Unblock() { run(); }
  } unblockAtEnd{unblock};
  // This job occupies the runner until the flag is set, so the search posted by Go has to wait
  // behind it. The predicate also covers a release that comes before the wait starts.
  ASSERT_TRUE(session.Jobs().Post([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return release; });
  }));
  filter->TermEdit()->setText(u"Beta"_qs);
  filter->OnGo();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return filter->height() == kNevoFilterExpanded; }, 30000)) << "no row while it searches";
  EXPECT_TRUE(Tabs()->IsTabFiltered(Tabs()->currentIndex()));
  // The close takes effect at once, while the search is still stuck behind the blocked job; its
  // answer comes only after unblock().
  filter->CloseFilter();
  EXPECT_EQ(filter->height(), kNevoFilterCollapsed);
  unblock();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(Rows(), 2) << "the dropped answer changed nothing";
  // Equal pointers mean that the list kept its search object throughout. Equal row counts alone
  // would also be seen if it had been bound to a new search with the same hits.
  for (std::size_t i = 0; i < lists.size(); ++i)
    EXPECT_EQ(static_cast<CHitListPane*>(lists[i])->ListDialog().GetHostSuche(), own[i]) << "the list was bound again";
  EXPECT_FALSE(Tabs()->IsTabFiltered(Tabs()->currentIndex()));
}

TEST_F(NevoFilterTest, TheCategoryChoiceShowsTheTagsAndCategoryZeroFindsTheUnmarked) {
  CDlgNevoFilter* filter = OpenWith({"Bahn Alpha", "Bahn Beta"});
  ASSERT_TRUE(filter);
  filter->SetMode(2);
  QComboBox* category = filter->CategoryCombo();
  // The entry without a category comes first and eight categories follow, so the index in the
  // combo is the category's number.
  ASSERT_EQ(category->count(), 9);
  EXPECT_EQ(category->itemText(0), u"Ohne Kategorie"_qs);
  EXPECT_TRUE(category->itemIcon(0).isNull());
  EXPECT_EQ(category->itemText(1), u"Rote Kategorie"_qs);
  EXPECT_FALSE(category->itemIcon(1).isNull()) << "the list's own tag";
  EXPECT_LE(category->width(), 240);
  // Category mode without a choice: every message, shown as filtered.
  NevoFilterInput input;
  ASSERT_TRUE(filter->ReadFilterInput(input));
  // -1 means no choice and is still valid input here, unlike source mode, where reading without a
  // choice fails. It must stay apart from 0, which asks for the unmarked messages.
  EXPECT_EQ(input.category, -1);
  category->setCurrentIndex(0);
  filter->OnGo();
  ASSERT_TRUE(Settled());
  // Neither message carries a category, so category 0 finds both.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == 2; }, 30000));
  EXPECT_TRUE(filter->IsActive());
  category->setCurrentIndex(1);
  filter->OnGo();
  ASSERT_TRUE(Settled());
  // The rows have to fall from 2 to 0, so this cannot pass on the result of the search before.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == 0; }, 30000)) << "no message is red";
}

} // namespace

namespace {

TEST_F(NevoFilterTest, TheSourceChoiceOffersTheListsSourcesOnceAndFiltersByTheirCode) {
  CDlgNevoFilter* filter = OpenWith({"Bahn Alpha", "Bahn Beta"});
  ASSERT_TRUE(filter);
  filter->SetMode(1);
  QComboBox* sources = filter->SourceCombo();
  // Choosing the source mode starts a read on the runner; the combo stays empty until that answer
  // is in.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return sources->count() > 0; }, 30000)) << "the sources read on the runner";
  ASSERT_TRUE(Settled());
  EXPECT_EQ(sources->count(), 1) << "both lists' messages come from one source";
  // The server's statistic names the source as its catalogue does.
  EXPECT_EQ(sources->itemText(0), u"Deutsche Nachrichtenagentur"_qs);
  NevoFilterInput input;
  // The combo does not preselect its only entry, so there is nothing to search for until one is
  // picked.
  EXPECT_FALSE(filter->ReadFilterInput(input)) << "no source chosen";
  sources->setCurrentIndex(0);
  ASSERT_TRUE(filter->ReadFilterInput(input));
  EXPECT_TRUE(input.query.startsWith(u"docsrc="_qs)) << input.query.toStdString();
  filter->OnGo();
  ASSERT_TRUE(Settled());
  // Both messages come from the one source, so the filter keeps both rows.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows() == 2; }, 30000));
  EXPECT_TRUE(filter->StatusText()->text().contains(u"nach der Quelle"_qs));
}

} // namespace

#include "Folders/DlgAblageManager.h"
#include "uikit/MessageBox.h"

#include <QListWidget>
#include <QPointer>

#include <condition_variable>
#include <mutex>

namespace {

// The folder manager of the station window: its named folders only, and
// create, rename and delete on the runner, each seen in the tabs.
using NevoAblageManagerTest = NevoFilterTest;

TEST_F(NevoAblageManagerTest, TheManagerCreatesRenamesAndDeletesTheStationsNamedFolders) {
  ASSERT_TRUE(OpenWith({"Bahn Alpha"}));
  zui::CmdUI manager(CFrameWndNevo::ID_ABLAGE_MANAGER);
  ASSERT_TRUE(frame->onUpdateCommand(manager));
  EXPECT_TRUE(manager.enabled());
  QString answer = u"Wirtschaft"_qs;
  // Stands in for the input box, which would otherwise wait for a user. It captures the variable
  // by reference, so changing the variable later also changes the name given to the rename.
  frame->askFolderName = [&](const QString&, const QString&) -> std::optional<QString> { return answer; };
  // Joined into one string because the checks look for a name anywhere in a label; a label may
  // hold more than the folder's name.
  auto tabLabels = [&] {
    QStringList labels;
    for (int tab = 0; tab < Tabs()->count(); ++tab) labels << Tabs()->tabText(tab);
    return labels.join(u"|"_qs);
  };
  // Asks the server itself, not the window. The index starts at -1, so a name that is not found
  // comes out negative.
  auto folderIndex = [&](const QString& name) {
    LONG index = -1;
    session.Connection()->IndexRechercheNevo(CComBSTR(name.toStdU16String().c_str()), &index);
    return index;
  };
  auto listed = [](CDlgAblageManager& dialog) {
    QStringList names;
    for (int row = 0; row < dialog.List()->count(); ++row) names << dialog.List()->item(row)->text();
    return names;
  };

  CDlgAblageManager dialog(frame->StationAblageServices(), frame.get());
  EXPECT_TRUE(listed(dialog).isEmpty()) << "the fixed lists are not the manager's: " << listed(dialog).join(u", "_qs).toStdString();
  dialog.OnNew();
  // The commands run on the runner; the dialog's list and the tabs are looked at only after the
  // answer has ended the waiting.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }, 30000));
  EXPECT_EQ(listed(dialog), QStringList{u"Wirtschaft"_qs});
  EXPECT_GE(folderIndex(u"Wirtschaft"_qs), 3);
  EXPECT_TRUE(tabLabels().contains(u"Wirtschaft"_qs)) << tabLabels().toStdString();

  dialog.Select(u"Wirtschaft"_qs);
  answer = u"Finanzen"_qs;
  dialog.OnRename();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }, 30000));
  EXPECT_EQ(listed(dialog), QStringList{u"Finanzen"_qs});
  // The selection follows the folder to its new name. The deletion below relies on it, as it
  // selects nothing itself.
  EXPECT_EQ(dialog.SelectedName(), u"Finanzen"_qs);
  EXPECT_LT(folderIndex(u"Wirtschaft"_qs), 0);
  EXPECT_TRUE(tabLabels().contains(u"Finanzen"_qs)) << tabLabels().toStdString();
  int asked = 0;
  // Counts the questions and agrees to each. It stays in place until the deletion is answered, so
  // an extra box on the way would be counted too, and then the former handler is put back.
  zui::MessageBoxHandler before = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    ++asked;
    return IDOK;
  });
  dialog.OnDelete();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }, 30000));
  zui::setMessageBoxHandler(before);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(listed(dialog).isEmpty());
  EXPECT_LT(folderIndex(u"Finanzen"_qs), 0);
  EXPECT_FALSE(tabLabels().contains(u"Finanzen"_qs)) << tabLabels().toStdString();
}

// Holds the station's runner until released: a change asked meanwhile is
// still in flight when the test closes a window.
class RunnerGate {
 public:
  // Returns only when the runner is inside the job, so whatever a test asks afterwards has to
  // queue behind it.
  explicit RunnerGate(CStationJobs& jobs) {
    // The job holds its own share of the state, so the mutex and the condition stay valid even if
    // it wakes up after the gate is destroyed.
    jobs.Post([state = m_state] {
      std::unique_lock lock(state->mutex);
      state->entered = true;
      state->changed.notify_all();
      // Waiting gives the mutex free; without that neither the constructor nor Open() could get
      // it.
      state->changed.wait(lock, [&] { return state->open; });
    });
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return m_state->entered; });
  }
  // Leaving the scope releases the runner, also when a failed ASSERT ends the test early.
  ~RunnerGate() { Open(); }
  void Open() {
    std::lock_guard lock(m_state->mutex);
    m_state->open = true;
    m_state->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

TEST_F(NevoAblageManagerTest, AManagerWaitsDisabledForItsChangeAndOneClosedMeanwhileLeavesTheTabsToFollowIt) {
  ASSERT_TRUE(OpenWith({"Bahn Alpha"}));
  frame->askFolderName = [](const QString&, const QString&) -> std::optional<QString> { return u"Wirtschaft"_qs; };
  auto hasTab = [&](const QString& name) {
    for (int tab = 0; tab < Tabs()->count(); ++tab)
      if (Tabs()->tabText(tab).contains(name)) return true;
    return false;
  };
  // Created with new because the test deletes it in the middle of its own command.
  auto* dialog = new CDlgAblageManager(frame->StationAblageServices(), frame.get());
  {
    // The gate closes with this block, after the dialog is deleted, so the change is made and
    // answered when its dialog no longer exists.
    RunnerGate gate(session.Jobs());
    dialog->OnNew();
    EXPECT_TRUE(dialog->Waiting());
    EXPECT_FALSE(dialog->isEnabled()) << "no second command while the first is on its way";
    dialog->OnNew(); // ignored while waiting
    zuitest::pump(50);
    EXPECT_TRUE(dialog->Waiting());
    delete dialog; // closed before the answer
  }
  // The tab must come from the frame's own handling of the answer, as there is no dialog left to
  // pass it on.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return hasTab(u"Wirtschaft"_qs); }, 30000));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));

  // A manager opened afterwards is not answered by an older manager's change.
  CDlgAblageManager next(frame->StationAblageServices(), frame.get());
  // The new manager reads the folder that was made in the meantime and starts out ready, not
  // waiting.
  EXPECT_EQ(next.List()->count(), 1);
  EXPECT_TRUE(next.isEnabled());
  EXPECT_FALSE(next.Waiting());
}

TEST_F(NevoAblageManagerTest, AStationWindowClosedWhileTheManagersChangeRunsDropsTheAnswer) {
  ASSERT_TRUE(OpenWith({"Bahn Alpha"}));
  frame->askFolderName = [](const QString&, const QString&) -> std::optional<QString> { return u"Wirtschaft"_qs; };
  // The dialog is a child of the frame and is deleted with it; the QPointer turns null then, which
  // a plain pointer would not show.
  QPointer<CDlgAblageManager> dialog = new CDlgAblageManager(frame->StationAblageServices(), frame.get());
  {
    RunnerGate gate(session.Jobs());
    dialog->OnNew();
    ASSERT_TRUE(dialog->Waiting());
    // Closed while the gate still holds the runner, so the change has not run yet. TearDown copes
    // with the frame already gone.
    frame->PrepareClose();
    frame.reset();
    EXPECT_TRUE(dialog.isNull());
  }
  // The gate has opened at the end of the block. The job belongs to the session, not to the frame,
  // so it still runs to its end.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));
  zuitest::pump(100); // the answer, posted to a window that is gone, is dropped
  LONG index = -1;
  session.Connection()->IndexRechercheNevo(CComBSTR(u"Wirtschaft"), &index);
  EXPECT_GE(index, 3) << "the change itself was made";
}

} // namespace
