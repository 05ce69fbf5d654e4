// The station window's folder tabs against zavserver: each tab shows its
// folder's hit list (the inbox tab the new messages above the inbox), the
// tabs stand inbox, named folders by name, completed; Ctrl+Tab steps round
// them; arrivals reach the inbox's list; folders are created and renamed
// from the tab strip through the station's runner.
#include "Dialogs/FindDialog.h"
#include "FrameManager/FormatText.h"
#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "Message/DlgText.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "app/desktop/TaskbarOverlay.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/Lists/NevoListPane.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Dialogs/NevoSendDlg.h"
#include "MonitoringStation/NevoDocumentHost.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/NevoView.h"
#include "MonitoringStation/DlgNevoFilter.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "GrowingSearch.h"
#include "RecordingStation.h"
#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr UINT WM_TABS_SIGNED_IN = 0xA602;

class TabsSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// The message text's services: a worker thread per fetch, and the message
// format options asked for.
class TextServices : public IMessageServices {
 public:
  ~TextServices() override { Join(); }
  void Join() {
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override {
    if (id == msgopt::MessageFormat || id == msgopt::NevoMessageFormat) formatAskedOf.insert(id);
    return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat || id == msgopt::NevoMessageFormat ? 5 : 0;
  }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    threads.emplace_back(std::move(work));
    return true;
  }
  bool OpenUrl(const QString&) override { return false; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  std::set<int> formatAskedOf;

 private:
  std::vector<std::thread> threads;
};

class FolderTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetMessageServices(&textServices);
    session.SignIn(zui::windowId(&window), WM_TABS_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
  }
  void TearDown() override {
    if (frame) frame->PrepareClose();
    frame.reset();
    textServices.Join();
    SetMessageServices(nullptr);
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  CFrameWndNevo& Open() {
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(900, 700);
    frame->show();
    return *frame;
  }
  LONG Create(const QString& name) {
    LONG index = -1;
    CComPtr<IZavRechercheNevo> folder;
    EXPECT_EQ(session.Connection()->CreateRechercheNevo(CComBSTR(name.toStdU16String().c_str()), &index, &folder), S_OK);
    return index;
  }
  std::vector<QString> FolderNames() {
    std::vector<QString> names;
    LONG count = 0;
    session.Connection()->get_m_NrOfRechercheNevo(&count);
    for (LONG i = 3; i < count; ++i) {
      CComPtr<IZavRechercheNevo> folder;
      CComBSTR name;
      if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(i, &folder)) && folder && SUCCEEDED(folder->get_m_Name(&name)))
        names.push_back(QString::fromStdU16String(std::u16string(name.view())));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  LONG HitsOf(const QString& name) {
    LONG index = -1, hits = -1;
    if (FAILED(session.Connection()->IndexRechercheNevo(CComBSTR(name.toStdU16String().c_str()), &index)) || index < 0)
      return -1;
    CComPtr<IZavRechercheNevo> folder;
    CComPtr<IZavSuche> list;
    if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(index, &folder)) && folder &&
        SUCCEEDED(folder->get_m_Suche(&list)) && list)
      list->get_m_NrOfTreffer(&hits);
    return hits;
  }
  // Waits for the station's runner and the answer it posted.
  void Settle() {
    ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));
    zuitest::pump(50);
  }
  static int Rows(IListPane* pane) { return static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount(); }

  TextServices textServices;
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  TabsSignInWindow window;
  CNevoSession session{server->Main()};
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
};

TEST_F(FolderTabsTest, EachTabShowsItsFoldersListAndCtrlTabStepsRoundThem) {
  Create(u"Sport"_qs);
  Create(u"Politik"_qs);
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoTabGroupDlg* tabs = nevo.Tabs();
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_TRUE(tabs->tabText(1).startsWith(u"Politik"_qs)) << tabs->tabText(1).toStdString();
  EXPECT_TRUE(tabs->tabText(2).startsWith(u"Sport"_qs)) << tabs->tabText(2).toStdString();
  EXPECT_EQ(nevo.FoldersOfTab(0), (std::vector<LONG>{0, 1}));
  EXPECT_EQ(nevo.FoldersOfTab(3), std::vector<LONG>{2}) << "the completed folder comes last";

  // The inbox tab: the new messages above the inbox, each bound to its folder's list.
  std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->GetDisplayMode(), kStationListKind) << "the station's own kind of list";
  zuitest::pump(50);
  const int newHeight = static_cast<CHitListPane*>(lists[0])->height(), inboxHeight = static_cast<CHitListPane*>(lists[1])->height();
  EXPECT_GT(newHeight, 50) << "the new messages show";
  EXPECT_GT(inboxHeight, newHeight * 3 / 2) << "the inbox takes the most room";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) >= 1; }, 30000));
  const int before = Rows(lists[0]) + Rows(lists[1]);
  server->Arrive("Bahn streikt wieder");
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) == before + 1; }, 30000))
      << "the arrival shows in the inbox's lists";
  // The inbox tab's caption counts both its lists, the inbox's and the new
  // messages'; the other tabs keep theirs.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return tabs->tabText(0).endsWith(QStringLiteral(" (%1/%2)").arg(Rows(lists[1])).arg(Rows(lists[0]))); }, 30000))
      << tabs->tabText(0).toStdString();
  EXPECT_EQ(tabs->tabText(1), u"Politik (0)"_qs);
  EXPECT_EQ(tabs->tabText(2), u"Sport (0)"_qs);

  // Ctrl+Tab from anywhere in the window, round the end both ways.
  QWidget* inside = nevo.Pages()->currentWidget();
  zuitest::pressKey(inside, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  ASSERT_EQ(nevo.ShownLists().size(), 1u);
  EXPECT_EQ(Rows(nevo.ShownLists()[0]), 0) << "the empty folder's own list";
  zuitest::pressKey(nevo.Pages()->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), 0);
  zuitest::pressKey(nevo.Pages()->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), 3) << "before the inbox: the completed folder";
  zuitest::pressKey(nevo.Pages()->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 0) << "after the completed folder: the inbox";
  EXPECT_EQ(nevo.ShownLists().size(), 2u) << "the inbox's page again, not a new one";
  EXPECT_EQ(nevo.ShownLists()[1], lists[1]);
}

// A station with only its three fixed folders shows two tabs: the inbox,
// named as its new messages, with the inbox's count and theirs, and the
// completed folder with its name and count; Ctrl+Tab goes round the two.
TEST_F(FolderTabsTest, AStationWithItsThreeFixedFoldersShowsTwoTabsWithTheirCounts) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoTabGroupDlg* tabs = nevo.Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(nevo.FoldersOfTab(0), (std::vector<LONG>{0, 1}));
  EXPECT_EQ(nevo.FoldersOfTab(1), std::vector<LONG>{2});
  const auto folder = [&](LONG index) {
    CComPtr<IZavRechercheNevo> stored;
    CComPtr<IZavSuche> list;
    CComBSTR name;
    LONG hits = -1;
    if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(index, &stored)) && stored) {
      stored->get_m_Name(&name);
      if (SUCCEEDED(stored->get_m_Suche(&list)) && list) list->get_m_NrOfTreffer(&hits);
    }
    return std::pair{QString::fromStdU16String(std::u16string(name.view())), hits};
  };
  ASSERT_TRUE(zuitest::pumpUntil([&] { return folder(0).second + folder(1).second >= 1; }, 30000))
      << "the arrival is in the inbox's lists";
  EXPECT_NE(folder(0).first, folder(1).first);
  const auto inboxCaption = [&] {
    return QStringLiteral("%1 (%2/%3)").arg(folder(0).first).arg(folder(1).second).arg(folder(0).second);
  };
  EXPECT_TRUE(zuitest::pumpUntil([&] { return tabs->tabText(0) == inboxCaption(); }, 30000))
      << tabs->tabText(0).toStdString() << " for " << inboxCaption().toStdString();
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("%1 (%2)").arg(folder(2).first).arg(folder(2).second));
  for (const int expected : {1, 0, 1}) {
    zuitest::pressKey(nevo.Pages()->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), expected);
  }
  zuitest::pressKey(nevo.Pages()->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(FolderTabsTest, TheLayoutsShareTheListsAndTheHeaderAndKeepTheirSplittersPerKindOfPage) {
  std::map<int, DWORD> stored;
  host.getOption = [&](int id) -> DWORD { return stored.count(id) ? stored[id] : 0; };
  host.putOption = [&](int id, DWORD value) { stored[id] = value; };
  Create(u"Politik"_qs);
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  ASSERT_EQ(nevo.LayoutMode(), 0) << "\"Redaktion\" unless the option says otherwise";
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  auto* incoming = static_cast<CHitListPane*>(lists[0]);
  auto* inbox = static_cast<CHitListPane*>(lists[1]);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) >= 1; }, 30000));
  CHitListPane* filled = Rows(lists[0]) > 0 ? incoming : inbox;
  ASSERT_TRUE(filled->ListDialog().onCommand(57642)); // select all
  ASSERT_EQ(filled->ListDialog().GetSelectedCount(), 1);
  const SearchRef search = filled->GetSearch();
  // "Redaktion": everything stacked, the new messages at the bottom; the header heads the page.
  QSplitter* recherche = nevo.RechercheSplitter();
  ASSERT_TRUE(recherche);
  EXPECT_EQ(recherche->orientation(), Qt::Vertical);
  EXPECT_EQ(recherche->indexOf(incoming), 1);
  EXPECT_EQ(nevo.ListsSplitter()->indexOf(inbox), 0);
  EXPECT_TRUE(nevo.Pages()->currentWidget()->isAncestorOf(nevo.Tabs()));
  zuitest::pump(50);
  recherche->setSizes({400, 150});
  zuitest::pump(20);
  const QList<int> redaktion = recherche->sizes();

  struct Case {
    UINT command;
    int mode;
    Qt::Orientation orientation;
    bool incomingBesideText; // the new messages below the inbox in the lists' splitter
  };
  for (const Case& c : std::vector<Case>{{CFrameWndNevo::ID_LAYOUT_STANDARD, 1, Qt::Horizontal, true},
                                         {CFrameWndNevo::ID_LAYOUT_REDAKTION, 0, Qt::Vertical, false}}) {
    ASSERT_TRUE(nevo.Router().execute(c.command));
    zuitest::pump(20);
    EXPECT_EQ(nevo.LayoutMode(), c.mode);
    EXPECT_EQ(stored[92], static_cast<DWORD>(c.mode)) << "kept for the next start";
    EXPECT_EQ(nevo.RechercheSplitter()->orientation(), c.orientation);
    EXPECT_EQ(nevo.ListsSplitter()->indexOf(incoming), c.incomingBesideText ? 1 : -1);
    EXPECT_EQ(nevo.ShownLists(), lists) << "the same panes";
    EXPECT_EQ(filled->ListDialog().GetSelectedCount(), 1) << "the selection stays";
    EXPECT_EQ(filled->GetSearch(), search) << "the search stays";
  }
  EXPECT_EQ(nevo.RechercheSplitter()->sizes(), redaktion) << "back in \"Redaktion\": its splitter as it was left";

  // A named folder's page is another kind: the header follows it there, and
  // its splitters are its own; the inbox page keeps the new messages.
  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(3));
  EXPECT_TRUE(nevo.Pages()->currentWidget()->isAncestorOf(nevo.Tabs())) << "one header, moved";
  EXPECT_EQ(nevo.ShownLists().size(), 1u);
  nevo.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(nevo.RechercheSplitter()->sizes(), redaktion);
}

// The window opens through its view: the inbox's frame set made by its
// factory, each folder's frame set when its tab first shows, the same panes
// handed to both layouts, and a folder that goes takes its frame set along.
TEST_F(FolderTabsTest, TheWindowShowsEachFolderThroughItsFrameSetAndItsFactorysPanes) {
  Create(u"Politik"_qs);
  Create(u"Sport"_qs);
  CFrameWndNevo& nevo = Open();
  CNevoView* view = nevo.View();
  ASSERT_TRUE(view);
  CNevoFrameSet* inbox = view->Current();
  ASSERT_TRUE(inbox);
  EXPECT_EQ(inbox->folderIndex, 0);
  EXPECT_FALSE(inbox->hasOwnList);
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(inbox->Pane(CNevoDialogFactory::kNewList), dynamic_cast<QWidget*>(lists[0]));
  EXPECT_EQ(inbox->Pane(CNevoDialogFactory::kMainList), dynamic_cast<QWidget*>(lists[1]));
  EXPECT_EQ(inbox->Pane(CNevoDialogFactory::kText), static_cast<QWidget*>(nevo.ShownText()));
  EXPECT_EQ(inbox->Pane(CNevoDialogFactory::kFilter), static_cast<QWidget*>(nevo.ShownFilter()));
  EXPECT_EQ(inbox->Uses(CNevoDialogFactory::kMainList), 1) << "one layout made so far";
  EXPECT_TRUE(view->ShownRoot()->isAncestorOf(nevo.Tabs()));

  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(3));
  CNevoFrameSet* named = view->GetFolderFrameSet(3);
  ASSERT_TRUE(named);
  EXPECT_EQ(view->Current(), named);
  EXPECT_TRUE(named->hasOwnList);
  EXPECT_EQ(named->Pane(CNevoDialogFactory::kNewList), nullptr) << "a named folder has no new messages";
  EXPECT_TRUE(view->ShownRoot()->isAncestorOf(nevo.Tabs())) << "the one header moved along";

  ASSERT_TRUE(nevo.Router().execute(CFrameWndNevo::ID_LAYOUT_STANDARD));
  zuitest::pump(20);
  EXPECT_EQ(named->Uses(CNevoDialogFactory::kMainList), 2) << "the second layout holds the same list";
  nevo.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(view->Current(), inbox) << "the inbox's frame set is kept";
  EXPECT_EQ(nevo.ShownLists(), lists);

  // A folder is deleted on the server: its frame set goes with its page;
  // the folder after it keeps its place, its frame set and its panes.
  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(4));
  CNevoFrameSet* sport = view->GetFolderFrameSet(4);
  ASSERT_TRUE(sport);
  QPointer<QWidget> politikList = named->Pane(CNevoDialogFactory::kMainList);
  QPointer<QWidget> sportList = sport->Pane(CNevoDialogFactory::kMainList);
  CComPtr<IZavNevoConnection> connection = session.Connection();
  auto deleted = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(session.Jobs().Post([connection, deleted] {
    connection->DeleteRechercheNevo(CComBSTR(std::u16string_view(u"Politik")));
    *deleted = true;
  }));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return deleted->load(); }, 30000));
  nevo.ReloadFolders();
  EXPECT_FALSE(politikList);
  EXPECT_EQ(view->GetFolderFrameSet(3), nullptr);
  EXPECT_EQ(view->Current(), sport) << "Sport stays on view";
  EXPECT_TRUE(sportList);
  EXPECT_EQ(nevo.ShownLists().size(), 1u);
  EXPECT_TRUE(view->ShownRoot()->isAncestorOf(nevo.Tabs())) << "the header stays, in the page on view";
  nevo.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(view->Current(), inbox);
  EXPECT_TRUE(view->ShownRoot()->isAncestorOf(nevo.Tabs()));
}

// The Kiv edition holds the message text below an empty pane, folded away,
// in both layouts; the text itself keeps its room.
TEST_F(FolderTabsTest, TheKivEditionsTextStandsBelowAnEmptyPaneInBothLayouts) {
  host.kiv = [] { return true; };
  CFrameWndNevo& nevo = Open();
  for (UINT command : {CFrameWndNevo::ID_LAYOUT_STANDARD, CFrameWndNevo::ID_LAYOUT_REDAKTION}) {
    ASSERT_TRUE(nevo.Router().execute(command));
    zuitest::pump(20);
    CDlgText* text = nevo.ShownText();
    ASSERT_TRUE(text);
    auto* clip = qobject_cast<QSplitter*>(text->parentWidget());
    ASSERT_TRUE(clip) << command;
    EXPECT_EQ(clip->objectName(), u"DlgIdClipChildrenSplitter"_qs);
    ASSERT_EQ(clip->count(), 2);
    EXPECT_EQ(clip->widget(0)->objectName(), u"DlgIdDummyDialog"_qs);
    EXPECT_EQ(clip->widget(1), text);
    EXPECT_EQ(clip->sizes().value(0), 0) << "the empty pane is folded away";
    EXPECT_GT(text->height(), 50) << command;
    EXPECT_TRUE(clip->parentWidget() == nevo.RechercheSplitter() || clip->parentWidget() == nevo.ListsSplitter());
  }
}

// The station's lists have columns of their own, and the user's layout of
// them is kept apart from the program's monitoring storage's; what their new
// hits do follows the station's options by folder.
TEST_F(FolderTabsTest, TheStationsListsKeepTheirOwnColumnsAndFollowTheOptionsOfTheirFolder) {
  CDefaultHitListSettings settings;
  settings.PutListLayout(6, 1, u"Titel;4048"_qs); // the program's monitoring storage
  SetHitListSettings(&settings);
  // Newest first in the completed folder only; every list jumps to its newest hit.
  host.nevoOption = [](int id) -> LONG { return id == 28 || id == 29 || id == 30 || id == 31 ? 1 : 0; };
  Create(u"Politik"_qs);
  CFrameWndNevo& nevo = Open();
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  auto* inbox = static_cast<CHitListPane*>(lists[1]);
  const QString layout = inbox->ListDialog().GetColumnLayout();
  EXPECT_TRUE(layout.contains(zui::loadString(32))) << "the note column of the station: " << layout.toStdString();
  EXPECT_TRUE(layout.contains(u"Meldung"_qs)) << layout.toStdString();
  // A layout the user changes is kept for the station's lists only.
  zui::sendAppMessage(inbox, WM_TL_COLUMNSCHANGED, static_cast<WPARAM>(zui::windowId(&inbox->ListDialog())), 1);
  EXPECT_EQ(settings.GetListLayout(8, 1), layout);
  EXPECT_EQ(settings.GetListLayout(6, 1), u"Titel;4048"_qs) << "the storage's layout is untouched";

  // The new messages have their own pane; every other folder's list is the
  // main list pane, the inbox's with the inbox-tab flag. All are of the
  // station's kind and fade their new rows in as the option asks.
  struct Case {
    LONG folder;
    bool newestFirst;
    bool mainPane;
    bool inboxTab;
  } const cases[] = {{0, false, false, false}, {1, false, true, true}, {2, true, true, false}, {3, false, true, false}};
  for (const Case& c : cases) {
    nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(c.folder));
    CHitListPane* list = nullptr;
    for (IListPane* pane : nevo.ShownLists())
      if (static_cast<CHitListPane*>(pane)->objectName() == QStringLiteral("nevoList%1").arg(c.folder))
        list = static_cast<CHitListPane*>(pane);
    ASSERT_TRUE(list) << c.folder;
    EXPECT_EQ(list->ListDialog().GetNewestFirst(), c.newestFirst) << c.folder;
    EXPECT_TRUE(list->ListDialog().GetJumpToNewest()) << c.folder;
    auto* main = dynamic_cast<CDlgNevoListMain*>(list);
    EXPECT_EQ(main != nullptr, c.mainPane) << c.folder;
    EXPECT_TRUE(dynamic_cast<CDlgNevoListNew*>(list)) << c.folder;
    EXPECT_EQ(main && main->IsInboxTab(), c.inboxTab) << c.folder;
    EXPECT_EQ(list->ListDialog().GetRechercheType(), kStationListKind) << c.folder;
    EXPECT_TRUE(list->ListDialog().GetAnimation()) << c.folder;
  }
  nevo.PrepareClose();
  frame.reset();
  SetHitListSettings(nullptr);
}

// A row opened in a list shows its message in the page's text, fetched off
// this thread: below the list in "Redaktion", beside the lists in "Standard",
// the same text pane in both; each folder's page has its own.
TEST_F(FolderTabsTest, AnOpenedRowShowsItsMessageInTheTextBelowOrBesideTheLists) {
  Create(u"Politik"_qs);
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  auto* incoming = static_cast<CHitListPane*>(lists[0]);
  auto* inbox = static_cast<CHitListPane*>(lists[1]);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) >= 1; }, 30000));
  CHitListPane* filled = Rows(lists[0]) > 0 ? incoming : inbox;
  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);
  // The station's own display, not the alarm inbox's with its logo.
  EXPECT_NE(text->Display()->Logo(), CDlgText::LogoForMode(displaymode::MonitoringInbox));
  // (A list that takes the keyboard may show its current row by itself.)
  const unsigned asked = text->RequestGeneration();

  // What the list control sends for a click or Enter on its first row.
  TLTrefferAction open;
  open.values[0] = 0;
  open.values[3] = 1;
  zui::sendAppMessage(filled, WM_TL_TREFFERACTION, static_cast<WPARAM>(zui::windowId(&filled->ListDialog())),
                      reinterpret_cast<LPARAM>(&open));
  EXPECT_GT(text->RequestGeneration(), asked) << "the message is asked of a worker";
  ASSERT_TRUE(zuitest::pumpUntil(
      [&] { return text->HasTreffer() && text->Display()->TextControl()->toPlainText().contains(u"Bahn streikt"_qs); },
      30000))
      << text->Display()->TextControl()->toPlainText().toStdString();
  EXPECT_EQ(textServices.formatAskedOf, std::set<int>{msgopt::NevoMessageFormat}) << "the station's own message format";

  // "Redaktion": the inbox, its text below it, the new messages at the bottom.
  zuitest::pump(20);
  EXPECT_EQ(nevo.ListsSplitter()->indexOf(inbox), 0);
  EXPECT_EQ(nevo.ListsSplitter()->indexOf(text), 1);
  EXPECT_EQ(nevo.RechercheSplitter()->indexOf(incoming), 1);
  const auto top = [](QWidget* pane) { return pane->mapTo(pane->window(), QPoint()).y(); };
  const auto left = [](QWidget* pane) { return pane->mapTo(pane->window(), QPoint()).x(); };
  EXPECT_LT(top(inbox), top(text));
  EXPECT_LT(top(text), top(incoming));
  EXPECT_GT(text->height(), 50);

  // "Standard": the lists on the left, the same text beside them, still showing the message.
  ASSERT_TRUE(nevo.Router().execute(CFrameWndNevo::ID_LAYOUT_STANDARD));
  zuitest::pump(20);
  EXPECT_EQ(nevo.ShownText(), text);
  EXPECT_EQ(nevo.RechercheSplitter()->indexOf(text), 1);
  EXPECT_EQ(nevo.ListsSplitter()->indexOf(incoming), 1);
  EXPECT_GT(left(text), left(inbox) + inbox->width() - 10);
  EXPECT_GT(text->width(), 200);
  EXPECT_TRUE(text->HasTreffer());

  // A named folder's page has a text of its own, empty at first.
  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(3));
  ASSERT_TRUE(nevo.ShownText());
  EXPECT_NE(nevo.ShownText(), text);
  EXPECT_FALSE(nevo.ShownText()->HasTreffer());
  nevo.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(nevo.ShownText(), text);
}

TEST_F(FolderTabsTest, WithTheVisualAlarmEveryFoldersListIsThereFromTheStart) {
  host.nevoOption = [](int id) -> LONG { return id == 7 ? 1 : 0; };
  int made = 0;
  host.makeList = [&](QWidget* parent, IZavNevoConnection* station, CStationJobs* jobs) {
    ++made;
    return MakeNevoHitList(parent, station, jobs);
  };
  Create(u"Sport"_qs);
  Create(u"Politik"_qs);
  CFrameWndNevo& nevo = Open();
  EXPECT_EQ(made, 4) << "the inbox's two lists and one each of the named folders";
  EXPECT_EQ(nevo.Tabs()->currentIndex(), 0) << "it ends on the inbox";
  EXPECT_EQ(nevo.ShownLists().size(), 2u);
  // Looking at a folder again makes no list.
  nevo.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(made, 4);
}

TEST_F(FolderTabsTest, TheListsReachTheButtonBarWhileTheWindowIsOpen) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  ASSERT_EQ(NevoBar(), static_cast<INevoBar*>(nevo.ButtonBar()));
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) >= 1; }, 30000));
  CHitListPane* filled = static_cast<CHitListPane*>(Rows(lists[0]) > 0 ? lists[0] : lists[1]);
  filled->ListDialog().setFocus();
  ASSERT_TRUE(filled->ListDialog().onCommand(57642)); // select all
  EXPECT_TRUE(zuitest::pumpUntil([&] { return nevo.StatusPane(0)->text() == zui::FormatText(zui::loadString(6), 1); }))
      << "the selection on the status bar: " << nevo.StatusPane(0)->text().toStdString();
  std::unique_ptr<QMenu> menu;
  const auto sendEntry = [&]() -> QAction* {
    menu = filled->ListDialog().BuildContextMenu();
    for (QAction* action : menu->actions())
      if (action->data().toUInt() == CNevoDlgBar::ID_SEND_TO) {
        EXPECT_TRUE(action->text().startsWith(zui::loadString(34257)));
        EXPECT_TRUE(action->isEnabled());
        return action;
      }
    return nullptr;
  };
  QAction* entry = sendEntry();
  ASSERT_TRUE(entry) << "the station's send entry";
  // The entry opens the station's own send dialog.
  QString caption;
  zuitest::whenModalShows([&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<CNevoSendDlg*>(modal)) {
      caption = dialog->windowTitle();
      dialog->reject();
    }
  }, 30000);
  entry->trigger();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !caption.isEmpty() && !nevo.SendDialog(); }, 30000));
  nevo.PrepareClose();
  EXPECT_EQ(NevoBar(), nullptr);
  EXPECT_FALSE(sendEntry()) << "a closing station offers no sending";
}

// The view follows the focus among the panes of the page on view: the text
// wins the focus pane, the list the user worked in last stays the active
// list while the keyboard is elsewhere, and a page entered anew offers its
// own list. On shutting down every list lets go of its search.
TEST_F(FolderTabsTest, TheViewFollowsTheFocusAmongItsPanesAndTheListsLetGoOnShutDown) {
  Create(u"Sport"_qs);
  CFrameWndNevo& nevo = Open();
  nevo.activateWindow();
  CNevoView* view = nevo.View();
  ASSERT_TRUE(view);
  const std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  auto* newMessages = static_cast<CHitListPane*>(lists[0]);
  auto* inbox = static_cast<CHitListPane*>(lists[1]);
  EXPECT_EQ(view->GetActiveListPane(), inbox) << "before any focus: the inbox";

  newMessages->ListDialog().setFocus();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return view->GetActiveListPane() == newMessages; }));
  EXPECT_EQ(view->GetFocusPane(), nullptr) << "the focus pane is taken over only when a command commits it";
  view->CommitFocusPane();
  EXPECT_EQ(view->GetFocusPane(), newMessages);

  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);
  text->setFocus();
  ASSERT_TRUE(zuitest::pumpUntil([&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == text || text->isAncestorOf(focus));
  }));
  view->CommitFocusPane();
  EXPECT_EQ(view->GetFocusPane(), text) << "the text wins over the lists";
  EXPECT_EQ(view->GetActiveListPane(), newMessages) << "the list worked in last stays the active one";

  nevo.Tabs()->setFocus();
  zuitest::pump(20);
  view->CommitFocusPane();
  EXPECT_EQ(view->GetFocusPane(), nullptr) << "the tab strip is no pane";
  EXPECT_EQ(view->GetActiveListPane(), newMessages);

  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(3));
  const std::vector<IListPane*> folderLists = nevo.ShownLists();
  ASSERT_EQ(folderLists.size(), 1u);
  EXPECT_EQ(view->GetActiveListPane(), static_cast<CHitListPane*>(folderLists[0])) << "a folder's page offers its list";

  nevo.ShutDown();
  EXPECT_EQ(newMessages->GetSearch(), nullptr);
  EXPECT_EQ(inbox->GetSearch(), nullptr);
  EXPECT_EQ(folderLists[0]->GetSearch(), nullptr);
  nevo.CreateFolderNamed(u"Zu spät"_qs);
  Settle();
  EXPECT_EQ(HitsOf(u"Zu spät"_qs), -1) << "a closing window creates no folder";
}

TEST_F(FolderTabsTest, RenamingATabRenamesItsFolderOrRefusesWithTheReason) {
  struct Case {
    const char* what;
    QString text;
    bool otherExists;   // a folder of that name is there
    bool otherHasHits;  // and holds a message
    int answer;         // to the replace question (0: none asked)
    UINT shown;         // the message shown, 0 for none
    bool renamed;
  };
  const std::vector<Case> cases = {
      {"a free name", u"Ausland"_qs, false, false, 0, 0, true},
      {"letters, a slash and letters", u"Sport/Ski"_qs, false, false, 0, 0, true},
      {"a colon", u"Sport:Ski"_qs, false, false, 0, 583, false},
      {"an empty name", u"  "_qs, false, false, 0, 583, false},
      {"an empty folder replaced", u"Alt"_qs, true, false, IDYES, 0, true},
      {"replacing declined", u"Alt2"_qs, true, false, IDNO, 0, false},
      {"a folder with messages is not replaced", u"Voll"_qs, true, true, IDYES, 845, false},
      {"a name of 4,000 bytes", QString(4000, u'n'), false, false, 0, 0, true},
      {"a name of 4,001 bytes", QString(3999, u'n') + u"\u00e4"_qs, false, false, 0, 583, false},
  };
  CFrameWndNevo& nevo = Open();
  int round = 0;
  for (const Case& c : cases) {
    ++round;
    // New folders each round: the one renamed and, when asked for, the other.
    const QString from = QStringLiteral("Umbenannt%1").arg(round);
    const LONG index = Create(from);
    if (c.otherExists) Create(c.text);
    if (c.otherHasHits) {
      ASSERT_TRUE(server->FillFolder(c.text.toStdString(), "Eine Meldung"));
      ASSERT_TRUE(zuitest::pumpUntil([&] { return HitsOf(c.text) == 1; }, 30000)) << c.what;
    }
    nevo.ReloadFolders();
    const int tab = nevo.TabOfFolder(index);
    ASSERT_TRUE(nevo.CanRenameTab(tab)) << c.what;
    zuitest::ScriptedMessageBoxes boxes;
    if (c.answer) boxes.answer(c.answer);
    if (c.shown) boxes.answer(IDOK);
    nevo.RenameTab(tab, c.text);
    Settle();
    const std::vector<QString> names = FolderNames();
    const auto has = [&](const QString& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_EQ(has(from), !c.renamed) << c.what;
    if (!c.text.trimmed().isEmpty()) {
      EXPECT_EQ(has(c.text), c.renamed || c.otherExists) << c.what;
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), c.text), c.renamed || c.otherExists ? 1 : 0) << c.what;
    const std::size_t questions = c.answer ? 1u : 0u;
    ASSERT_EQ(boxes.shown().size(), questions + (c.shown ? 1u : 0u)) << c.what;
    if (c.shown) {
      const QString text = zui::loadString(c.shown);
      EXPECT_EQ(boxes.shown().back().text, c.shown == 845 ? zui::FormatText(text, c.text) : text) << c.what;
    }
    // The tabs follow: the renamed (or kept) folder's tab carries its name.
    const QString kept = c.renamed ? c.text.trimmed() : from;
    bool tabFound = false;
    for (int t = 0; t < nevo.Tabs()->count(); ++t) tabFound = tabFound || nevo.Tabs()->tabText(t).startsWith(kept + u" ("_qs);
    EXPECT_TRUE(tabFound) << c.what;
  }
  // The edit over a tab takes a name as long as the station may give.
  nevo.BeginRename(nevo.TabOfFolder(3));
  ASSERT_TRUE(nevo.RenameEdit());
  EXPECT_GE(nevo.RenameEdit()->maxLength(), 4000);
  EXPECT_FALSE(nevo.CanRenameTab(0)) << "the inbox keeps its name";
  EXPECT_FALSE(nevo.CanRenameTab(nevo.Tabs()->count() - 1)) << "the completed folder keeps its name";
}

// The document's half of a new station folder: it asks the name over the tab
// strip, avoiding the station's folders, and reaches the window through its host.
class NewFolderServices : public CDefaultAppServices {
 public:
  bool AskAblageName(QWidget* parent, QString& name, const QString&, const std::vector<QString>* folders,
                     const QStringList*) override {
    askedOver = parent;
    offered = folders ? *folders : std::vector<QString>{};
    name = answer;
    return true;
  }
  QString answer;
  QWidget* askedOver = nullptr;
  std::vector<QString> offered;
};

class StationDocHost : public CNevoDocumentHost {
 public:
  CFMFrameInfo* GetShownLayout() override { return nullptr; }
  QWidget* GetFocusWindow() override { return nullptr; }
  QWidget* GetMainWindow() override { return nullptr; }
  void OnStatusTextsChanged() override {}
  void RestoreLayoutAfterAttachmentView(CSearchTab&, const std::array<int, 4>&) override {}
  CFrameWndNevo* NevoWindow() override { return window; }
  CFrameWndNevo* window = nullptr;
};

TEST_F(FolderTabsTest, ANewFolderFromTheTabStripGetsItsTabAndAnExistingNameIsRefused) {
  NewFolderServices services;
  services.answer = u" Kultur "_qs;
  SetAppServices(&services);
  struct Restore {
    ~Restore() { SetAppServices(nullptr); }
  } restore;
  StationDocHost docHost;
  CZavDoc doc;
  doc.SetHost(&docHost);
  host.createFolder = [&](QWidget* parent) { doc.CreateNevoAblage(parent); };
  Create(u"Politik"_qs);
  CFrameWndNevo& nevo = Open();
  docHost.window = &nevo;
  const int tabs = nevo.Tabs()->count();
  nevo.CreateFolder();
  Settle();
  ASSERT_EQ(nevo.Tabs()->count(), tabs + 1);
  EXPECT_TRUE(nevo.Tabs()->tabText(nevo.Tabs()->currentIndex()).startsWith(u"Kultur (0)"_qs))
      << "the new folder's tab shows";
  EXPECT_EQ(nevo.ShownLists().size(), 1u);
  EXPECT_EQ(services.askedOver, static_cast<QWidget*>(nevo.Tabs())) << "asked over the tab strip";
  const std::vector<QString> names = nevo.FolderNames();
  EXPECT_NE(std::find(services.offered.begin(), services.offered.end(), u"Politik"_qs), services.offered.end())
      << "the dialog avoids the station's folders";
  EXPECT_EQ(services.offered.size() + 1, names.size()) << "the station's, not the user's storages";
  // The same name again: refused before the station is asked.
  services.answer = u"Kultur"_qs;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  nevo.CreateFolder();
  Settle();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::FormatText(zui::loadString(872), u"Kultur"_qs));
  EXPECT_EQ(nevo.Tabs()->count(), tabs + 1);
  // The in-place edit renames with Enter.
  const int tab = nevo.Tabs()->currentIndex();
  nevo.BeginRename(tab);
  ASSERT_TRUE(nevo.RenameEdit() && nevo.RenameEdit()->isVisible());
  nevo.RenameEdit()->setText(u"Kunst"_qs);
  zuitest::pressKey(nevo.RenameEdit(), Qt::Key_Return);
  Settle();
  EXPECT_TRUE(!nevo.RenameEdit() || !nevo.RenameEdit()->isVisible()) << "the edit goes";
  EXPECT_EQ(FolderNames(), (std::vector<QString>{u"Kunst"_qs, u"Politik"_qs}));
  // Escape leaves the name.
  nevo.BeginRename(nevo.TabOfFolder(4));
  ASSERT_TRUE(nevo.RenameEdit());
  EXPECT_EQ(nevo.RenameEdit()->text(), u"Kunst"_qs) << "the edit starts with the name, not the count";
  nevo.RenameEdit()->setText(u"Anders"_qs);
  zuitest::pressKey(nevo.RenameEdit(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(FolderNames(), (std::vector<QString>{u"Kunst"_qs, u"Politik"_qs}));
}

} // namespace

namespace {

TEST(NevoAlarmTest, TheStrongestUnknownPriorityDecidesAndTheFlashesShareTheTime) {
  const std::map<int, LONG> defaults = {{1, 4}, {2, 2}, {3, 1}, {4, 0}, {5, 0}, {40, 0}};
  const auto option = [&](int id) { return defaults.count(id) ? defaults.at(id) : 0; };
  struct Case {
    const char* what;
    std::vector<NevoArrivedHit> hits;
    bool due;
    LONG signal;
  };
  const std::vector<Case> cases = {
      {"priorities 1 and 3: the largest, not the sum", {{1, false}, {3, false}}, true, 4},
      {"known hits set off nothing", {{1, true}, {2, true}}, false, 0},
      {"a known priority 1 beside an unknown 3", {{1, true}, {3, false}}, true, 1},
      {"priority 4 is due without beeps", {{4, false}}, true, 0},
      {"priority 9 counts as 5", {{9, false}}, true, 0},
      {"nothing came", {}, false, 0},
  };
  for (const Case& c : cases) {
    const NevoAlarmSignal alarm = ComputeNevoAlarm(c.hits, option);
    EXPECT_EQ(alarm.due, c.due) << c.what;
    EXPECT_EQ(alarm.signal, c.signal) << c.what;
  }
  EXPECT_EQ(NevoSignalOption(6), 40);
  EXPECT_EQ(NevoSignalOption(5), 5);
  EXPECT_EQ(NevoFlashIntervalMs(3, 5), 1666) << "3 flashes in 5 s";
  EXPECT_EQ(NevoFlashIntervalMs(0, 5), 5000) << "no count flashes once";
  EXPECT_EQ(NevoFlashIntervalMs(2, 0), 500) << "no time is one second";
}

TEST_F(FolderTabsTest, AnAlarmBeepsWhileTheSoundIsOnAndFlashesTheTabButNeverTheCompletedOnes) {
  std::map<int, LONG> options;
  int beeps = 0;
  host.nevoOption = [&](int id) { return options.count(id) ? options[id] : 0; };
  host.beep = [&] { ++beeps; };
  Create(u"Politik"_qs);
  CFrameWndNevo& nevo = Open();
  const LONG politik = 3, completed = 2;
  struct Case {
    const char* what;
    std::map<int, LONG> options;
    LONG folder;
    NevoAlarmSignal alarm;
    int beeps;
    bool flashes;
  };
  const std::vector<Case> cases = {
      {"sound on: four beeps", {{6, 1}}, politik, {true, 4}, 4, false},
      {"sound and visual on: beeps and the tab flashes", {{6, 1}, {7, 1}, {8, 5}}, politik, {true, 2}, 2, true},
      {"sound on, no signal: neither", {{6, 1}, {7, 1}}, politik, {true, 0}, 0, false},
      {"sound off, visual on: the tab flashes", {{7, 1}, {8, 5}}, politik, {true, 0}, 0, true},
      {"the completed folder never flashes", {{7, 1}, {8, 5}}, completed, {true, 3}, 0, false},
      {"known hits: nothing", {{6, 1}, {7, 1}}, politik, {false, 0}, 0, false},
  };
  for (const Case& c : cases) {
    options = c.options;
    beeps = 0;
    nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(politik)); // looking at the folder ends its flash
    nevo.Tabs()->setCurrentIndex(0);
    nevo.RaiseAlarm(c.folder, c.alarm);
    EXPECT_EQ(nevo.FlashInterval(c.folder) != 0, c.flashes) << c.what;
    EXPECT_TRUE(zuitest::pumpUntil([&] { return beeps == c.beeps && nevo.PendingBeeps() == 0; })) << c.what << ": " << beeps;
  }

  // Three flashes in five seconds; with option 41 the tab stays red afterwards, until it is looked at.
  options = {{7, 1}, {8, 5}, {41, 1}};
  nevo.Tabs()->setCurrentIndex(0);
  nevo.StartTabFlash(3, politik);
  EXPECT_EQ(nevo.FlashInterval(politik), 1666);
  const int tab = nevo.TabOfFolder(politik);
  EXPECT_TRUE(nevo.IsTabFlagged(tab)) << "red at once";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.FlashInterval(politik) == 0; }, 15000));
  EXPECT_TRUE(nevo.IsTabFlagged(tab)) << "kept red";
  nevo.Tabs()->setCurrentIndex(tab);
  EXPECT_FALSE(nevo.IsTabFlagged(tab)) << "looked at";
  // Without option 41 the colour goes with the last flash.
  options = {{7, 1}, {8, 1}};
  nevo.Tabs()->setCurrentIndex(0);
  nevo.StartTabFlash(2, politik);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.FlashInterval(politik) == 0; }, 15000));
  EXPECT_FALSE(nevo.IsTabFlagged(tab));
}

TEST_F(FolderTabsTest, AnArrivingMessageBeepsAsItsPriorityAsks) {
  int beeps = 0;
  host.nevoOption = [](int id) -> LONG { return id == 6 ? 1 : (id <= 5 || id == 40) ? 2 : 0; };
  host.beep = [&] { ++beeps; };
  CFrameWndNevo& nevo = Open();
  zuitest::pump(200);
  server->Arrive("Bahn streikt");
  EXPECT_TRUE(zuitest::pumpUntil([&] { return beeps == 2; }, 30000)) << beeps;
  zuitest::pump(600);
  EXPECT_EQ(beeps, 2) << "one alarm for one message";
  (void)nevo;
}

// A folder's list is advised and counted on the station's worker under the
// poller lock: while a poll holds the lock the window goes on and shows no
// rows yet; then the counts come, and later arrivals show once each.
TEST_F(FolderTabsTest, AListIsBoundOnTheWorkerWhileAPollHoldsTheLock) {
  server->Arrive("Bahn streikt");
  // The list the arrival went into: the new messages or the inbox.
  CComPtr<IZavSuche> lists[2];
  for (LONG i = 0; i < 2; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    ASSERT_EQ(session.Connection()->get_m_RechercheNevo(i, &folder), S_OK);
    ASSERT_EQ(folder->get_m_Suche(&lists[i]), S_OK);
  }
  const auto countOf = [](IZavSuche* search) {
    LONG count = 0;
    search->get_m_NrOfTreffer(&count);
    return static_cast<int>(count);
  };
  ASSERT_TRUE(zuitest::pumpUntil([&] { return countOf(lists[0]) + countOf(lists[1]) >= 1; }, 30000));
  IZavSuche* list = countOf(lists[0]) > 0 ? lists[0].p : lists[1].p;
  const auto hits = [&] { return countOf(list); };
  const int count = hits();

  auto station = stationtest::CRecordingStation::Make();
  CStationJobs jobs;
  QWidget parent;
  parent.resize(600, 400);
  NevoListPane pane = MakeNevoHitList(&parent, station, &jobs);
  parent.show();
  station->BeginPoll();
  pane.pane->SetSuche(list, nullptr, 0, nullptr, u"Eingangsablage"_qs);
  auto* bound = static_cast<CDlgNevoListNew*>(pane.pane);
  EXPECT_TRUE(bound->Binding());
  EXPECT_EQ(Rows(pane.pane), 0) << "nothing counted on the window's thread";
  station->AwaitTaker();
  zuitest::pump(100);
  EXPECT_EQ(Rows(pane.pane), 0) << "the count waits for the lock, the window does not";
  station->EndPoll();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !bound->Binding(); }, 30000));
  EXPECT_EQ(Rows(pane.pane), count);
  EXPECT_EQ(station->taken, 1);
  EXPECT_EQ(station->released, 1);
  EXPECT_EQ(station->held, 0);

  server->Arrive("Bahn streikt wieder");
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(pane.pane) == count + 1; }, 30000)) << Rows(pane.pane);
  zuitest::pump(300);
  EXPECT_EQ(Rows(pane.pane), count + 1) << "an arrival shows once";

  // The pane goes; the worker lets its sink go, and a later arrival reaches nothing.
  delete pane.widget;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return jobs.Pending() == 0; }, 30000));
  server->Arrive("Bahn streikt noch immer");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return hits() == count + 2; }, 30000));
  zuitest::pump(200);
}

// Find in the text: one dialog at a time; its finds go to the list on view,
// which selects the first hit found or says that none was.
// A search that grows while the worker binds it, between its two counts:
// before the pane's sink is advised (no event tells of the hit) or after it
// (an event does, and the second count has it too). Either way the pane
// shows every hit once: none lost, none twice. The pane's station only
// records its lock, so the real poller is free to bring the hit.
TEST_F(FolderTabsTest, ASearchGrowingBetweenTheBindsTwoCountsShowsEveryHitOnce) {
  server->Arrive("Bahn streikt");
  CComPtr<IZavSuche> lists[2];
  for (LONG i = 0; i < 2; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    ASSERT_EQ(session.Connection()->get_m_RechercheNevo(i, &folder), S_OK);
    ASSERT_EQ(folder->get_m_Suche(&lists[i]), S_OK);
  }
  const auto countOf = [](IZavSuche* search) {
    LONG count = 0;
    search->get_m_NrOfTreffer(&count);
    return static_cast<int>(count);
  };
  ASSERT_TRUE(zuitest::pumpUntil([&] { return countOf(lists[0]) + countOf(lists[1]) >= 1; }, 30000));
  IZavSuche* list = countOf(lists[0]) > 0 ? lists[0].p : lists[1].p;
  auto station = stationtest::CRecordingStation::Make();
  CStationJobs jobs;
  int arrivals = 0;
  for (const int growAt : {1, 2}) {
    const int count = countOf(list);
    // On the runner, inside the bind: the poller brings the new hit meanwhile,
    // and its round, which announces the hit, ends before the bind goes on
    // (the station's poller lock, which a real bind holds, is taken after it).
    const std::string title = "Bahn streikt erneut " + std::to_string(++arrivals);
    CComPtr<IZavSuche> growing(new stationtest::CGrowingSearch(list, growAt, [&, count, title] {
      server->Arrive(title);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (countOf(list) < count + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const CPollerLockScope roundDone(session.Connection());
    }));
    QWidget parent;
    parent.resize(600, 400);
    NevoListPane pane = MakeNevoHitList(&parent, station, &jobs);
    parent.show();
    pane.pane->SetSuche(growing, nullptr, 0, nullptr, u"Eingangsablage"_qs);
    auto* bound = static_cast<CDlgNevoListNew*>(pane.pane);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !bound->Binding(); }, 60000)) << growAt;
    ASSERT_EQ(countOf(list), count + 1) << growAt;
    EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(pane.pane) == count + 1; }, 30000))
        << "grown at count " << growAt << ": " << Rows(pane.pane) << " rows of " << count + 1;
    zuitest::pump(300);
    EXPECT_EQ(Rows(pane.pane), count + 1) << "grown at count " << growAt << ": every hit once";
    delete pane.widget;
    ASSERT_TRUE(zuitest::pumpUntil([&] { return jobs.Pending() == 0; }, 30000));
  }
}

TEST_F(FolderTabsTest, TheFindDialogFindsInTheListOnView) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  std::vector<IListPane*> lists = nevo.ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  // The arrival comes into the new messages; the pane shows every hit its list holds.
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> fresh;
  ASSERT_EQ(session.Connection()->get_m_RechercheNevo(0, &folder), S_OK);
  ASSERT_EQ(folder->get_m_Suche(&fresh), S_OK);
  const auto arrived = [&] {
    LONG count = 0;
    fresh->get_m_NrOfTreffer(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavTreffer> hit;
      CComBSTR title;
      if (SUCCEEDED(fresh->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_Titel(&title)) &&
          QString::fromStdU16String(std::u16string(title.view())).contains(u"streikt"_qs))
        return Rows(lists[0]) == count;
    }
    return false;
  };
  ASSERT_TRUE(zuitest::pumpUntil(arrived, 30000));
  CHitListPane* inbox = static_cast<CHitListPane*>(lists[0]);
  // The find reads the rows' loaded hits: their block has come.
  ASSERT_TRUE(zuitest::pumpUntil(
      [&] {
        for (int row = 0; row < Rows(inbox); ++row)
          if (!inbox->HostLoadedTreffer(row)) return false;
        return true;
      },
      30000));
  inbox->ListDialog().setFocus();
  zuitest::pump(20);
  inbox->ListDialog().ResetCurSel();

  EXPECT_TRUE(nevo.Router().query(CFrameWndNevo::ID_FIND).enabled()) << "a list is on view";
  nevo.Router().execute(CFrameWndNevo::ID_FIND);
  CFindDialog* dialog = nevo.FindDialog();
  ASSERT_TRUE(dialog);
  nevo.Router().execute(CFrameWndNevo::ID_FIND);
  EXPECT_EQ(nevo.FindDialog(), dialog) << "never a second dialog";
  QPushButton* next = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (!next && button->isDefault()) next = button;
  ASSERT_TRUE(next);

  struct Case {
    const char* what;
    QString text;
    bool found;
  } const cases[] = {
      {"a word of the title", u"streikt"_qs, true},
      {"no such word", u"Zeppelin"_qs, false},
  };
  for (const Case& c : cases) {
    inbox->ListDialog().ResetCurSel();
    inbox->ListDialog().SetSelection(-1, false);
    dialog->findChild<QLineEdit*>()->setText(c.text);
    // Whether the end comes first depends on the focused row: the question to
    // go on from the start is answered yes, for the hit; a box that says
    // nothing was found ends it.
    std::vector<QString> shown;
    const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
      shown.push_back(box.text);
      return box.text == zui::loadString(652) && shown.size() == 1 ? IDYES : IDNO;
    });
    next->click();
    zuitest::pump(50);
    zui::setMessageBoxHandler(previous);
    if (c.found) {
      // Found is selected; it opens as a click would, by the single-click option only.
      EXPECT_GT(inbox->ListDialog().GetSelectedCount(), 0) << c.what;
      EXPECT_LE(shown.size(), 1u) << c.what;
      for (const QString& text : shown) EXPECT_EQ(text, zui::loadString(652)) << c.what;
    } else {
      ASSERT_FALSE(shown.empty()) << c.what;
      EXPECT_EQ(shown.back(), zui::loadString(651)) << c.what << ": " << shown.back().toStdString();
    }
  }
  dialog->close();
  zuitest::pump(20);
  EXPECT_FALSE(nevo.FindDialog());
  // Find next finds the dialog's last text again.
  inbox->ListDialog().ResetCurSel();
  dialog = nullptr;
  {
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDNO);
    nevo.Router().execute(CFrameWndNevo::ID_FIND_NEXT);
    zuitest::pump(20);
    EXPECT_FALSE(boxes.shown().empty()) << "the last text, Zeppelin, is not there";
  }
}

// With a source named for it, the earlier updates of a message leave the new
// messages for the completed folder; the latest stays, other sources stay.
TEST_F(FolderTabsTest, EarlierUpdatesOfAMessageMoveOutOfTheNewMessages) {
  host.oldUpdateSources = [] { return QStringList{u"DPA"_qs}; };
  CFrameWndNevo& nevo = Open();
  Settle();
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> fresh, done;
  ASSERT_EQ(session.Connection()->get_m_RechercheNevo(0, &folder), S_OK);
  ASSERT_EQ(folder->get_m_Suche(&fresh), S_OK);
  folder = nullptr;
  ASSERT_EQ(session.Connection()->get_m_RechercheNevo(2, &folder), S_OK);
  ASSERT_EQ(folder->get_m_Suche(&done), S_OK);
  const auto count = [](IZavSuche* list) {
    LONG hits = 0;
    list->get_m_NrOfTreffer(&hits);
    return hits;
  };
  const LONG before = count(fresh), doneBefore = count(done);
  for (int update = 1; update <= 3; ++update)
    server->ArriveWith("Bahn streikt, Stand " + std::to_string(update), {"ORIGINALBILDID=M77:" + std::to_string(update)});
  server->Arrive("Bahn streikt auch im Norden"); // no update: it stays
  EXPECT_TRUE(zuitest::pumpUntil([&] { return count(done) == doneBefore + 2 && count(fresh) == before + 2; }, 30000))
      << "new messages " << count(fresh) << " (before " << before << "), completed " << count(done);
  Settle();
  EXPECT_EQ(count(fresh), before + 2);
  std::vector<std::string> titles;
  for (LONG i = 0; i < count(fresh); ++i) {
    CComPtr<IZavTreffer> hit;
    CComBSTR title;
    if (SUCCEEDED(fresh->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_Titel(&title)))
      titles.push_back(QString::fromStdU16String(std::u16string(title.view())).toStdString());
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Bahn streikt, Stand 3"), titles.end()) << "the latest update stays";
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "Bahn streikt, Stand 1"), titles.end());
  (void)nevo;
}

// The new messages' count on the program's icon: mode 5 counts those there
// are, mode 2 leaves the icon to the program's own lists.
TEST_F(FolderTabsTest, TheNewMessagesCountOnTheProgramsIconAsItsModeAsks) {
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> fresh;
  ASSERT_EQ(session.Connection()->get_m_RechercheNevo(0, &folder), S_OK);
  ASSERT_EQ(folder->get_m_Suche(&fresh), S_OK);
  const auto count = [&] {
    LONG hits = 0;
    fresh->get_m_NrOfTreffer(&hits);
    return hits;
  };
  // Mode 5 counts the new messages there are; 0, 3 and 4 count what
  // arrives while the user works in another program; 2 shows nothing.
  struct Case {
    DWORD mode;
    bool elsewhere; // no window of the program is active
    bool counts;
    bool allThere;  // the count is every new message, not only the arrival
  } const cases[] = {{5, false, true, true},  {2, true, false, false}, {0, true, true, false},
                     {3, true, true, false},  {4, true, true, false},  {0, false, false, false},
                     {4, false, false, false}};
  for (const Case& c : cases) {
    const std::string what = "mode " + std::to_string(c.mode) + (c.elsewhere ? " elsewhere" : " here");
    CZavTaskbarOverlay overlay;
    host.getOption = [mode = c.mode](int id) -> DWORD { return id == 140 ? mode : 0; };
    host.overlay = [&overlay] { return &overlay; };
    if (frame) frame->PrepareClose();
    frame.reset();
    Open();
    Settle();
    QApplication::setActiveWindow(c.elsewhere ? nullptr : frame.get());
    ASSERT_EQ(QApplication::activeWindow() == nullptr, c.elsewhere) << what;
    const LONG before = count();
    server->Arrive("Bahn streikt, " + what);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return count() == before + 1; }, 30000)) << what;
    const LONG expected = c.allThere ? before + 1 : 1;
    if (c.counts) {
      EXPECT_TRUE(zuitest::pumpUntil([&] { return overlay.Count() == expected; }, 30000))
          << what << ": " << overlay.Count() << " of " << expected;
    } else {
      zuitest::pump(500);
      EXPECT_EQ(overlay.Count(), 0) << what;
    }
    frame->PrepareClose();
    frame.reset();
  }
}

} // namespace
