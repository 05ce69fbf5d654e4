// The station's button bar against zavserver: the send buttons stored in the
// station's settings appear in the bar, and a click, Ctrl with the digit and
// hits dropped on the button send the selection to the second station; a
// button dragged to a new place is stored in its new order and read back at
// the next start; the second station sees what was sent and who is online.
#include "CommandBars/DockingDropTarget.h"
#include "HitList/DlgList.h"
#include "HitList/Control/TLControl.h"
#include "Message/DlgText.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageContextMenu.h"
#include "Send/SendData.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Dialogs/NevoHistoryDlg.h"
#include "MonitoringStation/Dialogs/NevoSendDlg.h"
#include "Controls/buttons/Buttons.h"
#include "Controls/edits/SmallWidgets.h"
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "Controls/edits/EditAutocomplete.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/StationJobs.h"
#include "Send/HandledByStations.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "StationServer.h"
#include "View/ZavDialogFactory.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include "app/procedures/SearchSelectionHold.h"
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

namespace {

constexpr UINT WM_BAR_SIGNED_IN = 0xA603;

class BarSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// The user's own settings: nothing stored, kept in memory.
class MemoryOptionCalls : public IServerOptionCalls {
 public:
  CString GetOption(const CString&, const CString& key) override { return values[key]; }
  void SetOption(const CString&, const CString& key, const CString& value) override { values[key] = value; }
  void DeleteOption(const CString&, const CString& key) override { values.erase(key); }
  LONG GetOptions(const CString&) override { return 0; }
  CString GetOptionsValue(const CString&) override { return {}; }
  std::map<CString, CString> values;
};

// The main connection's option calls, counting the writes made on the thread
// that created it (the user-interface thread).
class ThreadCountingCalls : public IServerOptionCalls {
 public:
  explicit ThreadCountingCalls(IZavConnection* main) : calls(MakeServerOptionCalls(main)) {}
  CString GetOption(const CString& section, const CString& key) override { return calls->GetOption(section, key); }
  void SetOption(const CString& section, const CString& key, const CString& value) override {
    Count();
    calls->SetOption(section, key, value);
  }
  void DeleteOption(const CString& section, const CString& key) override {
    Count();
    calls->DeleteOption(section, key);
  }
  LONG GetOptions(const CString& section) override { return calls->GetOptions(section); }
  CString GetOptionsValue(const CString& key) override { return calls->GetOptionsValue(key); }
  void Count() {
    if (std::this_thread::get_id() == owner) ++uiWrites;
  }
  std::unique_ptr<IServerOptionCalls> calls;
  std::thread::id owner = std::this_thread::get_id();
  int uiWrites = 0;
};

// Another run of the station program: a station signed in on its own
// session, its settings read anew from the server, and its window.
class StationClient {
 public:
  explicit StationClient(IZavConnection* main) : session(main) {}
  ~StationClient() { Close(); }
  bool SignIn(const QString& station) {
    session.SignIn(zui::windowId(&window), WM_BAR_SIGNED_IN, 1, station, u"6.8.2.0"_qs, 0);
    if (!zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000) || window.signIn->Failed()) return false;
    session.SetConnection(window.signIn->value.connection);
    session.TakeSettings(std::move(window.signIn->value.settings));
    UserSettingsHost stationHost;
    stationHost.connection = [this](int) { return session.OptionCalls(); };
    stationHost.monitoringConnectionOpen = [] { return true; };
    stationStore.SetHost(std::move(stationHost));
    UserSettingsHost userHost;
    userHost.connection = [this](int) -> IServerOptionCalls* { return &userCalls; };
    userHost.monitoringConnectionOpen = [] { return true; };
    userStore.SetHost(std::move(userHost));
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
    host.settingsStore = [this](int choice) { return choice == 1 ? &stationStore : &userStore; };
    return true;
  }
  CFrameWndNevo& Open() {
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(900, 700);
    frame->show();
    return *frame;
  }
  // Closes the window and signs the station out; whether its runner ended.
  bool Close() {
    if (closed) return true;
    closed = true;
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    return session.Finish(std::chrono::milliseconds(10000));
  }
  // The rows of the inbox tab's lists.
  int InboxRows() const {
    int rows = 0;
    if (frame)
      for (IListPane* pane : frame->ShownLists()) rows += static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount();
    return rows;
  }

  BarSignInWindow window;
  CNevoSession session;
  CUserSettingsStore stationStore{1}, userStore{0};
  MemoryOptionCalls userCalls;
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
  bool closed = false;
};

NevoReceiver Station(const QString& key, const QString& code, const QString& name) {
  NevoReceiver r;
  r.SetKind(0);
  r.m_strKey = key;
  r.m_strStation = code;
  r.m_strFullName = name;
  return r;
}

class NevoBarSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_BAR_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    session.TakeSettings(std::move(window.signIn->value.settings));
    UserSettingsHost stationHost;
    stationHost.connection = [this](int) { return session.OptionCalls(); };
    stationHost.monitoringConnectionOpen = [] { return true; };
    stationStore.SetHost(std::move(stationHost));
    UserSettingsHost userHost;
    userHost.connection = [this](int) -> IServerOptionCalls* { return &userCalls; };
    userHost.monitoringConnectionOpen = [] { return true; };
    userStore.SetHost(std::move(userHost));
    // The user's options: all off unless a test sets one.
    host.getOption = [this](int id) -> DWORD { return options.contains(id) ? options[id] : 0; };
    host.putOption = [this](int id, DWORD value) { options[id] = value; };
    host.kiv = [] { return false; };
    host.settingsStore = [this](int choice) { return choice == 1 ? &stationStore : &userStore; };
  }
  void TearDown() override {
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  // Stores the station's buttons as the options procedures keep them.
  void StoreButtons(const std::vector<NevoButtonConfigEntry>& entries) {
    CNevoButtonSettings station(stationStore), user(userStore);
    NevoButtonConfigList list({&station, &user, false}, true, false);
    for (const NevoButtonConfigEntry& entry : entries) list.Append(entry);
    list.Save();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));
  }
  CFrameWndNevo& Open() {
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(900, 700);
    frame->show();
    return *frame;
  }
  // The station's inbox list holding the arrival, all of it selected and focused.
  CHitListPane* SelectArrival(CFrameWndNevo& nevo) {
    const std::vector<IListPane*> lists = nevo.ShownLists();
    const auto rows = [](IListPane* pane) { return static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount(); };
    if (!zuitest::pumpUntil([&] { return rows(lists[0]) + rows(lists[1]) >= 1; }, 30000)) return nullptr;
    CHitListPane* filled = static_cast<CHitListPane*>(rows(lists[0]) > 0 ? lists[0] : lists[1]);
    filled->ListDialog().setFocus();
    filled->ListDialog().onCommand(57642); // select all
    zuitest::pump(20);
    return filled;
  }
  // The rows of the inbox tab's two lists.
  static int InboxRows(CFrameWndNevo& nevo) {
    int rows = 0;
    for (IListPane* pane : nevo.ShownLists()) rows += static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount();
    return rows;
  }
  bool SentTimes(long long times) {
    return zuitest::pumpUntil([&] {
      // The send's answer has reached the window too.
      return server->Calls("r_NevoSendMeldung") >= base + times && session.Jobs().Pending() == 0 &&
             (!frame || frame->SendsInFlight() == 0);
    }, 30000);
  }

  // The main program's agency-search list in pane with a text hit of one
  // edition selected (with more the list would ask which to take): it goes
  // through the export service, whose task file names it.
  void OpenMainList(CZavDialogFactory& factory, std::unique_ptr<QWidget>& pane, CComPtr<IZavTreffer>& dragged) {
    CComPtr<IZavSuche> found = server->AgencySearch(u"Die");
    ASSERT_TRUE(found);
    pane.reset(factory.CreateFrame(CDlgList::kFrameId));
    auto* mainList = static_cast<CHitListPane*>(pane.get());
    LONG agencyHits = 0;
    ASSERT_EQ(found->get_m_NrOfTreffer(&agencyHits), S_OK);
    ASSERT_GT(agencyHits, 3);
    mainList->SetDisplayMode(1);
    mainList->CreateDlg(nullptr);
    mainList->resize(600, 400);
    mainList->ListDialog().SetConnection(server->Main());
    mainList->show();
    mainList->SetSuche(found, nullptr, 0, nullptr, QString());
    ASSERT_TRUE(zuitest::pumpUntil([&] { return mainList->ListDialog().GetTrefferCount() > 3; }, 30000));
    int draggedIndex = -1;
    for (LONG i = 0; i < agencyHits && draggedIndex < 0; ++i) {
      CComPtr<IZavTreffer> hit;
      LONG editions = 0;
      trefferTyp type = Bild;
      if (SUCCEEDED(found->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_NrOfMutations(&editions)) &&
          editions <= 1 && SUCCEEDED(hit->get_m_Typ(&type)) && type == text) {
        dragged = hit;
        draggedIndex = static_cast<int>(i);
      }
    }
    ASSERT_TRUE(dragged);
    mainList->ListDialog().SetSelection(-1, false);
    mainList->ListDialog().SetSelection(draggedIndex, true);
  }
  // A drag of source's hits entering target and dropped at a point; whether the entry was taken.
  static bool DropOn(QWidget* target, QWidget* source, QPoint at) {
    std::unique_ptr<QMimeData> data(CreateZavInternHwndData(source));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
  }

  // A box nobody expected fails the test instead of waiting for a click.
  zuitest::ScriptedMessageBoxes unexpectedBoxes;
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  BarSignInWindow window;
  CNevoSession session{server->Main()};
  CUserSettingsStore stationStore{1}, userStore{0};
  MemoryOptionCalls userCalls;
  NevoFrameHost host;
  std::map<int, DWORD> options;
  std::unique_ptr<CFrameWndNevo> frame;
  long long base = 0;
};

TEST_F(NevoBarSendTest, AClickCtrlDigitAndADropSendToTheSecondStation) {
  NevoReceiver kollege;
  kollege.SetKind(1);
  kollege.m_strKey = u"kollege"_qs;
  kollege.m_strFullName = u"Karl Kollege"_qs;
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}, {1, 0, {}, 1, kollege}});
  // The colleague's program, signed in as the second station with its window open.
  IZavConnection* colleague = server->Colleague();
  ASSERT_TRUE(colleague);
  StationClient theirs(colleague);
  ASSERT_TRUE(theirs.SignIn(u"nevo2"_qs));
  theirs.Open();
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoDlgBar* bar = nevo.ButtonBar();
  ASSERT_EQ(bar->ConfiguredSendButtons(), 2);
  CNevoButtonDrop* nevo2 = bar->SendButtons()[0];
  EXPECT_EQ(nevo2->text(), u"Zweite Station"_qs);
  EXPECT_TRUE(nevo2->m_bPolled);
  EXPECT_TRUE(nevo2->isVisible());
  EXPECT_EQ(bar->SendButtons()[1]->text(), u"Karl Kollege"_qs);
  EXPECT_FALSE(nevo2->isEnabled()) << "nothing selected yet";
  EXPECT_FALSE(nevo.Router().query(37383).enabled()) << "Ctrl+3 names no button";

  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  base = server->Calls("r_NevoSendMeldung");
  nevo2->click();
  ASSERT_TRUE(SentTimes(1)) << "the click";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 1; }));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return theirs.InboxRows() == 1; }, 30000))
      << "the click: the second station's window shows " << theirs.InboxRows();

  // What was sent on goes to the completed folder: the next send takes a new arrival.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 0; }, 30000));
  server->Arrive("Bahn streikt wieder");
  ASSERT_TRUE(SelectArrival(nevo));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  ASSERT_TRUE(nevo.Router().query(37381).enabled());
  nevo.Router().execute(37381); // Ctrl+1
  ASSERT_TRUE(SentTimes(2)) << "Ctrl+1";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 2; }));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return theirs.InboxRows() == 2; }, 30000))
      << "Ctrl+1: the second station's window shows " << theirs.InboxRows();

  // Hits of this program dragged onto the button.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 0; }, 30000));
  server->Arrive("Bahn streikt zum dritten Mal");
  list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&list->ListDialog()));
  const QPoint centre = nevo2->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(nevo2, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(nevo2, &drop);
  ASSERT_TRUE(SentTimes(3)) << "the drop";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 3; }));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return theirs.InboxRows() == 3; }, 30000))
      << "the drop: the second station's window shows " << theirs.InboxRows();

  // Another process's drag is refused.
  QMimeData foreign;
  foreign.setData(ZavInternHwndFormat(), QByteArray(12, '\x01'));
  QDragEnterEvent refused(centre, Qt::CopyAction, &foreign, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(nevo2, &refused);
  EXPECT_FALSE(refused.isAccepted());

  // The second station's log book of an arrival names the send to it.
  CHitListPane* arrived = nullptr;
  for (IListPane* pane : theirs.frame->ShownLists())
    if (static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount() > 0) arrived = static_cast<CHitListPane*>(pane);
  ASSERT_TRUE(arrived);
  CNevoHistoryDlg logBook(arrived->GetSuche(), nullptr, 0, theirs.session.Connection(),
                          theirs.session.Jobs(), false);
  logBook.show();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return logBook.Fetches() > 0 && !logBook.Fetching(); }, 30000));
  const auto entries = [&] {
    QStringList all;
    for (int row = 0; row < logBook.List()->topLevelItemCount(); ++row)
      for (int column = 0; column < 4; ++column) all << logBook.List()->topLevelItem(row)->text(column);
    return all.join(u'|');
  };
  // Its own entry: received from the sender; the whole office's: the send to it.
  EXPECT_TRUE(entries().contains(u"nevo1 (NEVO2)|"_qs + zui::loadString(26642))) << entries().toStdString();
  logBook.Scope()->setCurrentIndex(3);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return logBook.Fetches() > 1 && !logBook.Fetching(); }, 30000));
  EXPECT_TRUE(entries().contains(u"nevo1 (NEVO1)|"_qs + zui::loadString(26648) + u" NEVO2"_qs))
      << entries().toStdString();
  logBook.close();
  EXPECT_TRUE(theirs.Close());
}

// A selection longer than the rows shown goes at once: the rows not loaded
// yet are fetched by the send's job on the runner, none on this thread first.
TEST_F(NevoBarSendTest, ASelectionWithRowsNotLoadedYetIsSentAtOnceAndWhole) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  constexpr int kArrivals = 60;
  for (int i = 0; i < kArrivals; ++i) server->Arrive("Bahn streikt Nummer " + std::to_string(i));
  CFrameWndNevo& nevo = Open();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == kArrivals; }, 60000)) << InboxRows(nevo);
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  auto* station = dynamic_cast<CNevoTrefferListeDlg*>(&list->ListDialog());
  ASSERT_TRUE(station);
  const NevoSelection selection = station->CaptureSelection();
  EXPECT_EQ(selection.count, kArrivals);
  ASSERT_FALSE(selection.unloaded.empty()) << "every row is loaded: the window shows them all";
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  base = server->Calls("r_NevoSendMeldung");
  nevo.Router().execute(37381); // Ctrl+1
  EXPECT_EQ(nevo.SendsInFlight(), 1) << "the send waited for a load of its rows";
  ASSERT_TRUE(SentTimes(1));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == kArrivals; }, 30000))
      << server->InFolder("NEVO2", "INBOX");
  EXPECT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 0; }, 30000)) << InboxRows(nevo);
}

// A send of the station bar and a delete of the station list on the same
// inbox, the first given held at the server while the second is asked: the
// rows far down are not loaded yet and go by their places unless the work
// ahead may renumber them. Each takes exactly the hits chosen, whichever
// goes first and moves hits out of the inbox before the other.
// The parameter: whether the delete goes first.
class NevoBarSendBesideDeleteTest : public NevoBarSendTest, public ::testing::WithParamInterface<bool> {};

LONG BarInboxHitCount(IZavSuche* list) {
  LONG count = -1;
  list->get_m_NrOfTreffer(&count);
  return count;
}

TEST_P(NevoBarSendBesideDeleteTest, EachTakesExactlyTheHitsChosen) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  constexpr int kArrivals = 60;
  for (int i = 0; i < kArrivals; ++i) server->Arrive("Bahn streikt Nummer " + std::to_string(i));
  CFrameWndNevo& nevo = Open();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == kArrivals; }, 60000)) << InboxRows(nevo);
  CNevoTrefferListeDlg* list = nullptr;
  for (IListPane* pane : nevo.ShownLists())
    if (auto* shown = dynamic_cast<CNevoTrefferListeDlg*>(&static_cast<CHitListPane*>(pane)->ListDialog());
        shown && shown->GetTrefferCount() == kArrivals)
      list = shown;
  ASSERT_TRUE(list);
  CComPtr<IZavSuche> inbox = list->GetHostSuche();
  ASSERT_TRUE(inbox);
  const auto titleAt = [&](int index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR title;
    if (SUCCEEDED(inbox->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  };
  const auto select = [&](const std::vector<int>& indexes) {
    list->SetSelection(-1, false);
    for (int index : indexes) list->SetSelection(index, true);
    return list->CaptureSelection();
  };
  const auto titlesOf = [&](const std::vector<int>& indexes) {
    QStringList titles;
    for (int index : indexes) titles << titleAt(index);
    return titles;
  };
  const std::vector<int> top = {0, 1, 2, 3, 4}, farDown = {40, 41, 42, 43, 44, 45};
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  list->setFocus();
  const long long completed = server->InFolder("NEVO1", "COMPLETE");
  base = server->Calls("r_NevoSendMeldung");
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });

  const bool deleteFirst = GetParam();
  const std::vector<int>& deleted = deleteFirst ? top : farDown;
  const std::vector<int>& sent = deleteFirst ? farDown : top;
  const QStringList deletedTitles = titlesOf(deleted), sentTitles = titlesOf(sent);
  const auto giveDelete = [&] { ASSERT_TRUE(list->DeleteSelection(nullptr)); };
  const auto giveSend = [&] {
    nevo.ButtonBar()->UpdateButtonStates();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
    nevo.Router().execute(37381); // Ctrl+1
  };
  // The first work is held at the server with the search under its hold.
  server->SetFault(deleteFirst ? "hold:r_NevoMoveTreffer" : "hold:r_NevoSendMeldung");
  select(deleteFirst ? deleted : sent);
  if (deleteFirst) giveDelete();
  else giveSend();
  ASSERT_TRUE(zuitest::pumpUntil([&] {
    return server->Calls(deleteFirst ? "held:r_NevoMoveTreffer" : "held:r_NevoSendMeldung") > 0;
  }, 30000));
  const NevoSelection second = select(deleteFirst ? sent : deleted);
  ASSERT_FALSE(second.unloaded.empty()) << "the rows far down are loaded: nothing goes by its place";
  if (deleteFirst) giveSend();
  else giveDelete();
  zuitest::pump(50);
  server->ClearFaults();

  ASSERT_TRUE(SentTimes(1));
  ASSERT_TRUE(zuitest::pumpUntil([&] {
    return !list->JobInFlight() && session.Jobs().Pending() == 0 && BarInboxHitCount(inbox) == kArrivals - 11;
  }, 30000)) << BarInboxHitCount(inbox);
  EXPECT_EQ(server->InFolder("NEVO2", "INBOX"), static_cast<long long>(sent.size()));
  QStringList left;
  for (int index = 0; index < kArrivals - 11; ++index) left << titleAt(index);
  for (const QString& title : deletedTitles + sentTitles)
    EXPECT_FALSE(left.contains(title)) << title.toStdString() << " stayed in the inbox: another hit went in its place";
  EXPECT_GE(server->InFolder("NEVO1", "COMPLETE"), completed + static_cast<long long>(deleted.size()));
}

INSTANTIATE_TEST_SUITE_P(Order, NevoBarSendBesideDeleteTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "DeleteFirst" : "SendFirst"; });

// The station's own tidying of earlier updates moves hits out of the inbox
// by the search's selection too: a send given while that move is at the
// server waits for it, and then sends the rows chosen, not what moved up
// into their places.
TEST_F(NevoBarSendTest, ASendBesideTheRemovalOfEarlierUpdatesSendsTheRowsChosen) {
  host.oldUpdateSources = [] { return QStringList{u"DPA"_qs}; };
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  server->ArriveWith("Bahn streikt, Stand 1", {"ORIGINALBILDID=M77:1"});
  constexpr int kArrivals = 60;
  for (int i = 0; i < kArrivals; ++i) server->Arrive("Bahn streikt Nummer " + std::to_string(i));
  CFrameWndNevo& nevo = Open();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == kArrivals + 1; }, 60000)) << InboxRows(nevo);
  CNevoTrefferListeDlg* list = nullptr;
  for (IListPane* pane : nevo.ShownLists())
    if (auto* shown = dynamic_cast<CNevoTrefferListeDlg*>(&static_cast<CHitListPane*>(pane)->ListDialog());
        shown && shown->GetTrefferCount() == kArrivals + 1)
      list = shown;
  ASSERT_TRUE(list);
  CComPtr<IZavSuche> inbox = list->GetHostSuche();
  ASSERT_TRUE(inbox);
  const auto titleAt = [&](int index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR title;
    if (SUCCEEDED(inbox->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  };
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  list->setFocus();
  base = server->Calls("r_NevoSendMeldung");
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  // A second update arrives: the first one's move out is held at the server.
  server->SetFault("hold:r_NevoMoveTreffer");
  server->ArriveWith("Bahn streikt, Stand 2", {"ORIGINALBILDID=M77:2"});
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->Calls("held:r_NevoMoveTreffer") > 0; }, 30000))
      << "the earlier update's removal did not start";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == kArrivals + 2; }, 30000)) << InboxRows(nevo);
  const std::vector<int> farDown = {40, 41, 42, 43, 44, 45};
  QStringList sentTitles;
  list->SetSelection(-1, false);
  for (int index : farDown) {
    list->SetSelection(index, true);
    sentTitles << titleAt(index);
  }
  nevo.ButtonBar()->UpdateButtonStates();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  nevo.Router().execute(37381); // Ctrl+1
  zuitest::pump(100);
  server->ClearFaults();
  ASSERT_TRUE(SentTimes(1));
  ASSERT_TRUE(zuitest::pumpUntil(
      [&] { return session.Jobs().Pending() == 0 && BarInboxHitCount(inbox) == kArrivals + 1 - 6; }, 30000))
      << BarInboxHitCount(inbox);
  QStringList left;
  for (int index = 0; index < BarInboxHitCount(inbox); ++index) left << titleAt(index);
  for (const QString& title : sentTitles)
    EXPECT_FALSE(left.contains(title)) << title.toStdString() << " stayed in the inbox: another hit was sent in its place";
  EXPECT_FALSE(left.contains(u"Bahn streikt, Stand 1"_qs)) << "the earlier update left the inbox";
  EXPECT_EQ(server->InFolder("NEVO2", "INBOX"), static_cast<long long>(farDown.size()));
}

TEST_F(NevoBarSendTest, TheZorbButtonAndADropOnItHandTheSelectionToTheEditorialProgram) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoButtonDrop* zorb = nullptr;
  for (CNevoButtonDrop* button : nevo.ButtonBar()->FixedButtons())
    if (button->m_nId == CNevoDlgBar::ID_ZORB) zorb = button;
  ASSERT_TRUE(zorb);
  const QDir import(QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs);
  const auto taskFiles = [&] { return import.entryList({u"*.mrs"_qs}, QDir::Files); };
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));

  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  const long long services = server->Calls("r_CallHttpService");
  zorb->click();
  // On the runner: the window goes on meanwhile and takes the answer.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1);
  ASSERT_EQ(taskFiles().size(), 1) << "the service's task text in the import folder";
  QFile answer(import.filePath(taskFiles().front()));
  ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
  EXPECT_TRUE(answer.readAll().contains("<message id=\"dpa-"));

  // Hits of this program dropped on it go the same way.
  std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&list->ListDialog()));
  const QPoint centre = zorb->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(zorb, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(zorb, &drop);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->Calls("r_CallHttpService") == services + 2; }, 30000));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
}

// Hits dragged from a main-program list onto the editorial button are the
// ones handed over, not the station's selection; a drop from a window that
// cannot carry out the button's action is refused and hands nothing over,
// on the button as on a folder of its list.
TEST_F(NevoBarSendTest, ADropFromAMainListHandsOverTheDraggedHitsNotTheStationsSelection) {
  server->Arrive("Bahn streikt");
  server->PutEditorialFolder("f-pol", "", "Politik", false);
  CFrameWndNevo& nevo = Open();
  CNevoButtonDropDown* zorb = nevo.ButtonBar()->ZorbButton();
  ASSERT_TRUE(zorb);
  const QDir import(QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs);
  const auto taskFiles = [&] { return import.entryList({u"*.mrs"_qs}, QDir::Files); };
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));
  const auto keyOf = [](IZavTreffer* hit) {
    CComBSTR key;
    hit->get_m_MeldungsKey(&key);
    return QString::fromStdU16String(std::u16string(key.view()));
  };
  CHitListPane* stationList = SelectArrival(nevo);
  ASSERT_TRUE(stationList);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  CComPtr<IZavSuche> stationInbox = stationList->ListDialog().GetHostSuche();
  ASSERT_TRUE(stationInbox);
  CComPtr<IZavTreffer> stationHit;
  ASSERT_EQ(stationInbox->get_m_Treffer(0, 0, &stationHit), S_OK);

  // The main program's agency-search list with a text hit selected.
  CZavDialogFactory factory;
  std::unique_ptr<QWidget> pane;
  CComPtr<IZavTreffer> dragged;
  ASSERT_NO_FATAL_FAILURE(OpenMainList(factory, pane, dragged));
  auto* mainList = static_cast<CHitListPane*>(pane.get());
  ASSERT_NE(keyOf(dragged), keyOf(stationHit));
  const long long services = server->Calls("r_CallHttpService");
  EXPECT_TRUE(DropOn(zorb, &mainList->ListDialog(), zorb->rect().center()));
  // The main list's own worker carries the export out.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return taskFiles().size() == 1; }, 30000))
      << server->Calls("r_CallHttpService") - services << " service calls";
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1);
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 0) << "the station's selection went too";
  QFile answer(import.filePath(taskFiles().front()));
  ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
  const QByteArray task = answer.readAll();
  EXPECT_TRUE(task.contains(keyOf(dragged).toUtf8())) << task.toStdString();
  EXPECT_FALSE(task.contains(keyOf(stationHit).toUtf8())) << task.toStdString();

  // A window of the program that is no list: a clear refusal, nothing handed over.
  QWidget stranger;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  DropOn(zorb, &stranger, zorb->rect().center());
  zuitest::pump(50);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text, zui::loadString(52909));
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 0);

  // A folder of the button's list takes the station's selection: hits
  // dropped there from the main list are refused, not replaced by it.
  QTest::mousePress(zorb, Qt::LeftButton, Qt::NoModifier, QPoint(zorb->width() - 4, zorb->height() / 2));
  CDlgZorbFoldersPopup* popup = zorb->FolderPopup();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !popup->Loading(); }, 30000));
  CDlgZorbFolders& folders = popup->Folders();
  int politik = -1;
  for (int i = 0; const ZorbFolderEntry* folder = folders.Folder(i); ++i)
    if (folder->name == u"Politik"_qs) politik = i;
  ASSERT_GE(politik, 0);
  folders.Tree()->setCurrentItem(folders.ItemOf(politik));
  const long long beforeFolder = server->Calls("r_CallHttpService");
  boxes.answer(IDOK);
  popup->DropAt(folders.mapToGlobal(folders.rect().center()), zui::windowId(&mainList->ListDialog()));
  zuitest::pump(50);
  EXPECT_EQ(boxes.shown().size(), 2u) << "the folder drop was not refused";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0 && nevo.SendsInFlight() == 0; }, 30000));
  EXPECT_EQ(server->Calls("r_CallHttpService"), beforeFolder) << "the station's selection went into the folder";
  EXPECT_TRUE(zorb->RecentFolders().empty());
}

// A picture of the station's inbox dropped on the editorial button goes as
// its full-size picture file into the import folder, as one of the user's
// own searches does; no box says it offers only its preview.
TEST_F(NevoBarSendTest, AStationListsPictureDroppedOnTheZorbButtonGivesItsFile) {
  server->ArriveWithPicture("Bahn im Bild");
  CFrameWndNevo& nevo = Open();
  CNevoButtonDropDown* zorb = nevo.ButtonBar()->ZorbButton();
  ASSERT_TRUE(zorb);
  const QDir import(QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs);
  const auto pictures = [&] { return import.entryList({u"*.jpg"_qs}, QDir::Files); };
  for (const QString& old : pictures()) QFile::remove(import.filePath(old));
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  EXPECT_TRUE(DropOn(zorb, &list->ListDialog(), zorb->rect().center()));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0 && pictures().size() == 1; }, 30000))
      << pictures().join(u'|').toStdString();
  EXPECT_TRUE(pictures().front().startsWith(u"00 - "_qs)) << pictures().front().toStdString();
  QFile picture(import.filePath(pictures().front()));
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_TRUE(picture.readAll().startsWith("\x89PNG")) << "the stored picture itself, not its preview";
}

// What fails in the station's hand-over is told in a box from the window,
// and nothing reaches the import folder: the server's reason for a failed
// service call, and an import folder others may write into.
TEST_F(NevoBarSendTest, TheStationsHandOverTellsWhatFailedInABox) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoButtonDrop* zorb = nevo.ButtonBar()->FindButton(CNevoDlgBar::ID_ZORB);
  ASSERT_TRUE(zorb);
  const QString importPath = QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs;
  const QDir import(importPath);
  ASSERT_TRUE(QDir().mkpath(importPath));
  const auto taskFiles = [&] { return import.entryList({u"*.mrs"_qs}, QDir::Files); };
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));
  ASSERT_TRUE(SelectArrival(nevo));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  const auto restore = qScopeGuard([&] {
    server->Fault("");
    QFile::setPermissions(importPath, own);
  });
  struct Case {
    const char* name;
    const char* fault;
    bool sharedFolder;
    QString told;
  };
  const Case cases[] = {
      {"the service call fails", "status:r_CallHttpService:17:Zorb schläft", false, u"Zorb schläft"_qs},
      {"others may write into the import folder", "", true, zui::loadString(52902).section(u"%s"_qs, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Fault(c.fault);
    ASSERT_TRUE(QFile::setPermissions(importPath,
                                      c.sharedFolder ? own | QFileDevice::WriteOther | QFileDevice::ExeOther : own));
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    zorb->click();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
    zuitest::pump(20);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(c.told)) << boxes.shown()[0].text.toStdString();
    EXPECT_NE(boxes.shown()[0].type & (MB_ICONSTOP | MB_ICONERROR), 0u);
    EXPECT_TRUE(taskFiles().isEmpty()) << taskFiles().join(u'|').toStdString();
    EXPECT_EQ(InboxRows(nevo), 1);
  }
}

// The editorial button's state follows the station's selection: without
// one it is disabled, and still a main list's hits dropped on it go (that
// list hands over its own); a station list's, for which the button's
// command would have to take the station's selection, are refused with a
// message rather than dropped in silence.
TEST_F(NevoBarSendTest, ADisabledZorbButtonTakesAMainListsDropAndRefusesAStationListsWithAMessage) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoButtonDropDown* zorb = nevo.ButtonBar()->ZorbButton();
  ASSERT_TRUE(zorb);
  const QDir import(QString::fromStdU16String(GetZavTempPath().str()) + u"zav2zorb"_qs);
  const auto taskFiles = [&] { return import.entryList({u"*.mrs"_qs}, QDir::Files); };
  for (const QString& old : taskFiles()) QFile::remove(import.filePath(old));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) >= 1; }, 30000));
  CHitListPane* stationList = nullptr;
  for (IListPane* list : nevo.ShownLists())
    if (static_cast<CHitListPane*>(list)->ListDialog().GetTrefferCount() > 0) stationList = static_cast<CHitListPane*>(list);
  ASSERT_TRUE(stationList);
  stationList->ListDialog().SetSelection(-1, false);
  nevo.ButtonBar()->UpdateButtonStates();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !zorb->isEnabled(); })) << "nothing of the station is selected";

  CZavDialogFactory factory;
  std::unique_ptr<QWidget> pane;
  CComPtr<IZavTreffer> dragged;
  ASSERT_NO_FATAL_FAILURE(OpenMainList(factory, pane, dragged));
  auto* mainList = static_cast<CHitListPane*>(pane.get());
  const long long services = server->Calls("r_CallHttpService");
  EXPECT_TRUE(DropOn(zorb, &mainList->ListDialog(), zorb->rect().center()));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return taskFiles().size() == 1; }, 30000))
      << server->Calls("r_CallHttpService") - services << " service calls";
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1);

  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_TRUE(DropOn(zorb, &stationList->ListDialog(), zorb->rect().center())) << "taken, then refused in words";
  zuitest::pump(50);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text, zui::loadString(52910));
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 0);
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1) << "nothing more was handed over";

  // Another disabled button refuses the drag itself (the no-drop cursor)
  // rather than leaving it to the window's dock, which would take it.
  CNevoButtonDrop* remove = nevo.ButtonBar()->FindButton(CNevoDlgBar::ID_DELETE);
  ASSERT_TRUE(remove);
  ASSERT_FALSE(remove->isEnabled());
  std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&stationList->ListDialog()));
  QDragEnterEvent enter(remove->rect().center(), Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(remove, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
}

// The message text's editorial commands at the station: its copy (1622) is
// the bar's command over the lists' selection; Ctrl+H (32778) adds the shown
// hit through the export service on the runner, and once it went there the
// hit takes the station's status record into the completed folder and
// leaves the text.
TEST_F(NevoBarSendTest, TheMessageTextsEditorialCommandsGoThroughTheStation) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);
  const auto enabled = [&](UINT id) {
    zui::CmdUI ui(id);
    return nevo.onUpdateCommand(ui) && ui.enabled();
  };
  EXPECT_FALSE(enabled(32778)) << "no message shown";
  CComPtr<IZavTreffer> shown;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = list->ListDialog().Active()->GetTreffer(0, false)) != nullptr; }, 30000));
  text->SetTreffer(shown, true, 0, false, false);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return enabled(32778); }, 30000));
  const auto copyState = [&] {
    zui::CmdUI ui(msgmenu::EditorialCopy);
    return text->Display()->onUpdateCommand(ui) && ui.enabled();
  };
  ASSERT_TRUE(zuitest::pumpUntil(copyState)) << "on with the bar's editorial button";

  const long long services = server->Calls("r_CallHttpService");
  ASSERT_TRUE(text->OnCommandEx(msgmenu::EditorialCopy));
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 1) << "the bar's export runs on the runner";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1);
  EXPECT_TRUE(text->HasTreffer()) << "a copy leaves the message where it is";
  EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), 0);

  ASSERT_TRUE(nevo.onCommand(32778));
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 2);
  EXPECT_FALSE(text->HasTreffer()) << "the added message leaves the text";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 1 && InboxRows(nevo) == 0; }, 30000))
      << "with the station's status record into the completed folder";
  EXPECT_FALSE(enabled(32778));
}

// Before the station takes on a message another station already sent on,
// it asks (the other station named, read on the runner): Cancel hands
// nothing over; OK with "do not ask again" hands it over and turns the
// question off. From the list, what went to the editorial program carries
// the local status with the user's name.
TEST_F(NevoBarSendTest, TakingOnWhatAnotherStationHandledAsksFirst) {
  options[kOptionCheckStationsHandled] = 1;
  server->ArriveHandledBy("Bahn streikt", "NEVO2");
  CFrameWndNevo& nevo = Open();
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);
  CComPtr<IZavTreffer> shown;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = list->ListDialog().Active()->GetTreffer(0, false)) != nullptr; }, 30000));
  text->SetTreffer(shown, true, 0, false, false);
  const long long services = server->Calls("r_CallHttpService");
  const long long asked = server->Calls("r_GetNevoBearbeitetStatus");

  unexpectedBoxes.answer(IDCANCEL);
  ASSERT_TRUE(nevo.onCommand(32778));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  ASSERT_EQ(unexpectedBoxes.shown().size(), 1u);
  EXPECT_EQ(unexpectedBoxes.shown()[0].text,
            u"Die Meldung wurde bereits von NEVO2 bearbeitet. Möchten Sie diese Meldung ebenfalls weiterbearbeiten?"_qs);
  EXPECT_GT(server->Calls("r_GetNevoBearbeitetStatus"), asked) << "the server says who handled it";
  EXPECT_EQ(server->Calls("r_CallHttpService"), services) << "Cancel hands nothing over";
  EXPECT_TRUE(text->HasTreffer());
  EXPECT_EQ(options[kOptionCheckStationsHandled], 1u);

  unexpectedBoxes.answer(IDOK, true);
  ASSERT_TRUE(nevo.onCommand(32778));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  EXPECT_EQ(unexpectedBoxes.shown().size(), 2u);
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 1);
  EXPECT_EQ(options[kOptionCheckStationsHandled], 0u) << "the ticked box turns the question off";

  // The bar's editorial button over the list: asked (the option back on)
  // about several hits at once, then marked with the user's name.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 0; }, 30000));
  options[kOptionCheckStationsHandled] = 1;
  const long long second = server->ArriveHandledBy("Bahn streikt wieder", "NEVO2");
  server->Arrive("Bahn streikt zum dritten Mal");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 2; }, 30000));
  ASSERT_TRUE(SelectArrival(nevo));
  CNevoButtonDrop* zorb = nullptr;
  for (CNevoButtonDrop* button : nevo.ButtonBar()->FixedButtons())
    if (button->m_nId == CNevoDlgBar::ID_ZORB) zorb = button;
  ASSERT_TRUE(zorb);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  unexpectedBoxes.answer(IDOK);
  zorb->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo.ZorbExportsInFlight() == 0; }, 30000));
  ASSERT_EQ(unexpectedBoxes.shown().size(), 3u);
  EXPECT_EQ(unexpectedBoxes.shown()[2].text,
            u"Die Meldungen wurden bereits von NEVO2 bearbeitet. Möchten Sie diese Meldungen ebenfalls weiterbearbeiten?"_qs);
  EXPECT_EQ(server->Calls("r_CallHttpService"), services + 2);
  const std::vector<std::string> statuses = server->Statuses(second);
  EXPECT_NE(std::ranges::find(statuses, "VERSENDET_ZORB_LOKAL demo"), statuses.end());
}

TEST_F(NevoBarSendTest, WithCtrlTheSendDialogOpensFirst) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  ASSERT_TRUE(SelectArrival(nevo));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  base = server->Calls("r_NevoSendMeldung");
  QString caption, to;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CNevoSendDlg*>(modal);
    if (!dialog) return;
    caption = dialog->windowTitle();
    to = dialog->ToEdit()->text();
    dialog->NoteEdit()->setPlainText(u"Bitte übernehmen"_qs);
    dialog->accept();
    if (dialog->isVisible()) dialog->reject(); // a refused OK must not hang the test
  }, 30000);
  zuitest::ScriptedMessageBoxes boxes;
  nevo.ButtonBar()->OnSendButton(nevo2->m_nId, true);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !caption.isEmpty() && !nevo.SendDialog(); }, 30000));
  EXPECT_EQ(caption, u"Versenden an Nevo-Station"_qs);
  EXPECT_FALSE(to.isEmpty());
  for (const zui::MessageBoxRequest& box : boxes.shown()) ADD_FAILURE() << "box: " << box.text.toStdString() << " to: " << to.toStdString();
  EXPECT_TRUE(SentTimes(1)) << "the dialog's OK sends";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 1; }));
}

TEST_F(NevoBarSendTest, AButtonDraggedToANewPlaceIsStoredThere) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)},
                {0, 0, {}, 1, Station(u"nevo3"_qs, u"NEVO3"_qs, u"Nachtdienst"_qs)}});
  CFrameWndNevo& nevo = Open();
  CNevoDlgBar* bar = nevo.ButtonBar();
  ASSERT_EQ(bar->ConfiguredSendButtons(), 2);
  CNevoButtonDrop* second = bar->SendButtons()[1];
  const QPoint start = second->rect().center();
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, second->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(second, &event);
  };
  int clicks = 0;
  QObject::connect(second, &QPushButton::clicked, [&] { ++clicks; });
  mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  mouse(QEvent::MouseMove, start - QPoint(0, 12), Qt::LeftButton);
  EXPECT_TRUE(bar->SendButtons()[1] == second) << "12 pixels move nothing";
  mouse(QEvent::MouseMove, start - QPoint(0, 60), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, start - QPoint(0, 60), Qt::NoButton);
  EXPECT_EQ(clicks, 0) << "the release ended a move";
  ASSERT_EQ(bar->SendButtons()[0], second);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));

  // Read back from the server, as the next start reads it.
  CComBSTR stored;
  ASSERT_EQ(session.Connection()->GetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(u"NevoButtonsConfig"), &stored), S_OK);
  const QString text = QString::fromStdU16String(std::u16string(stored.view()));
  EXPECT_TRUE(text.startsWith(u"Nachtdienst|0|0|0|"_qs)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Zweite Station|0|0|1|"_qs)) << text.toStdString();

  // The window closed, the station signed out, and the program started again
  // with settings read anew from the server: the bar keeps the new order.
  frame->PrepareClose();
  frame.reset();
  session.SignOut();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0 && !server->HasSessionOf("nevo1"); }, 30000));
  StationClient restarted(server->Main());
  ASSERT_TRUE(restarted.SignIn(u"nevo1"_qs));
  CNevoDlgBar* again = restarted.Open().ButtonBar();
  ASSERT_EQ(again->ConfiguredSendButtons(), 2);
  EXPECT_EQ(again->SendButtons()[0]->text(), u"Nachtdienst"_qs);
  EXPECT_EQ(again->SendButtons()[1]->text(), u"Zweite Station"_qs);
  EXPECT_TRUE(restarted.Close());
}

// Stations signing in here ask every second who of their buttons is online.
class NevoBarOnlineTest : public NevoBarSendTest {
 protected:
  void SetUp() override {
    server->PollUserStatesEvery(1);
    NevoBarSendTest::SetUp();
  }
};

// How much greener than red a button is drawn, over all its pixels.
double Greenness(QWidget* button) {
  const QImage image = button->grab().toImage();
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      sum += colour.green() - colour.red();
    }
  return sum / std::max(1, image.width() * image.height());
}

TEST_F(NevoBarOnlineTest, TheSecondStationsTintFollowsItsSignInAndOut) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  CFrameWndNevo& nevo = Open();
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  ASSERT_TRUE(nevo2->m_bPolled);
  ASSERT_EQ(nevo2->m_nOnline, 0) << "nobody is signed in as nevo2 yet";
  const double offline = Greenness(nevo2);

  IZavConnection* colleague = server->Colleague();
  ASSERT_TRUE(colleague);
  auto theirs = std::make_unique<StationClient>(colleague);
  ASSERT_TRUE(theirs->SignIn(u"nevo2"_qs));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->m_nOnline == 1; }, 30000)) << "the button stayed offline";
  const double online = Greenness(nevo2);
  EXPECT_GT(online, offline) << "the tint turned green";
  zuitest::saveArtefact(nevo.ButtonBar()->grab().toImage(), u"nevo-bar-nevo2-online"_qs);

  EXPECT_TRUE(theirs->Close());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->m_nOnline == 0; }, 30000)) << "the button stayed online";
  EXPECT_LT(Greenness(nevo2), online);
}

// With personal buttons the bar writes the user's own settings: the cache
// holds the new order at once, and the write reaches the server on the runner,
// never through the main connection on the user-interface thread.
TEST_F(NevoBarSendTest, PersonalButtonsReachTheServerOnTheRunner) {
  ThreadCountingCalls mainCalls(server->Main());
  UserSettingsHost userHost;
  userHost.connection = [&](int) -> IServerOptionCalls* { return &mainCalls; };
  userHost.monitoringConnectionOpen = [] { return true; };
  userStore.SetHost(std::move(userHost));
  userStore.LoadAll();
  userStore.Put_NevoOption(nevo_buttons::kOptionPersonalSettings, 1);
  {
    CNevoButtonSettings station(stationStore), user(userStore);
    NevoButtonConfigList list({&station, &user, false}, false, false);
    list.Append({0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)});
    list.Append({0, 0, {}, 1, Station(u"nevo3"_qs, u"NEVO3"_qs, u"Nachtdienst"_qs)});
    list.Save();
  }
  const int setupWrites = mainCalls.uiWrites;
  CFrameWndNevo& nevo = Open();
  CNevoDlgBar* bar = nevo.ButtonBar();
  ASSERT_EQ(bar->ConfiguredSendButtons(), 2);
  CNevoButtonDrop* second = bar->SendButtons()[1];
  const QPoint start = second->rect().center();
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, second->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(second, &event);
  };
  mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  mouse(QEvent::MouseMove, start - QPoint(0, 60), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, start - QPoint(0, 60), Qt::NoButton);
  ASSERT_EQ(bar->SendButtons()[0], second);
  EXPECT_TRUE(userStore.Get_NevoButtonsConfig().str().starts_with(u"Nachtdienst|0|0|0|"))
      << "the cache holds the new order before the server has it";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000));
  EXPECT_EQ(mainCalls.uiWrites, setupWrites) << "a write waited on the server on the user-interface thread";

  // Read back from the server as the next start reads it.
  const CString stored = mainCalls.calls->GetOption(u"USERSETTINGS", u"NevoButtonsConfig");
  const QString text = QString::fromStdU16String(std::u16string(stored.str()));
  EXPECT_TRUE(text.startsWith(u"Nachtdienst|0|0|0|"_qs)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Zweite Station|0|0|1|"_qs)) << text.toStdString();
}

// The e-mail button opens the station's send dialog for addresses; a
// cancelled dialog sends nothing.
TEST_F(NevoBarSendTest, TheEmailButtonOpensTheSendDialogForAddresses) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoDlgBar* bar = nevo.ButtonBar();
  CNevoButtonDrop* email = nullptr;
  for (CNevoButtonDrop* button : bar->FixedButtons())
    if (button->m_nId == CNevoDlgBar::ID_EMAIL) email = button;
  ASSERT_TRUE(email);
  bar->ApplyButtonStates();
  EXPECT_FALSE(email->isEnabled()) << "nothing selected";
  ASSERT_TRUE(SelectArrival(nevo));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return email->isEnabled(); }));
  base = server->Calls("r_NevoSendMeldung");
  QString caption;
  bool addressCompletion = false;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CNevoSendDlg*>(modal);
    if (!dialog) return;
    caption = dialog->windowTitle();
    addressCompletion = dialog->ToEdit()->isEnabled();
    zuitest::saveArtefact(dialog->grab().toImage(), u"nevo-send-dialog-email"_qs);
    dialog->reject();
  }, 30000);
  QTest::mouseClick(email, Qt::LeftButton);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !caption.isEmpty() && !nevo.SendDialog(); }, 30000));
  EXPECT_EQ(caption, zui::loadString(CNevoSendDlg::IDS_CAPTION) + u' ' + zui::loadString(CNevoSendDlg::IDS_TO_EMAIL));
  EXPECT_TRUE(addressCompletion);
  zuitest::pump(50);
  EXPECT_EQ(server->Calls("r_NevoSendMeldung"), base) << "a cancelled dialog sends nothing";
}

// Hits dropped on a fixed button get its command: the list deletes them
// itself, the e-mail button asks for the addresses; another process's drag
// is refused.
TEST_F(NevoBarSendTest, HitsDroppedOnAFixedButtonGetItsCommand) {
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  CNevoDlgBar* bar = nevo.ButtonBar();
  std::map<UINT, CNevoButtonDrop*> fixed;
  for (CNevoButtonDrop* button : bar->FixedButtons()) fixed[button->m_nId] = button;
  CNevoButtonDrop* email = fixed[CNevoDlgBar::ID_EMAIL];
  CNevoButtonDrop* remove = fixed[CNevoDlgBar::ID_DELETE];
  ASSERT_TRUE(email && remove);
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return email->isEnabled() && remove->isEnabled(); }));
  std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&list->ListDialog()));
  const auto dropOn = [&](CNevoButtonDrop* button, const QMimeData* mime) {
    const QPoint centre = button->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(centre, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drop);
    return true;
  };

  QMimeData foreign;
  foreign.setData(ZavInternHwndFormat(), QByteArray(12, '\x01'));
  EXPECT_FALSE(dropOn(remove, &foreign));

  QString caption;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CNevoSendDlg*>(modal);
    if (!dialog) return;
    caption = dialog->windowTitle();
    dialog->reject();
  }, 30000);
  ASSERT_TRUE(dropOn(email, data.get()));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !caption.isEmpty() && !nevo.SendDialog(); }, 30000));
  EXPECT_EQ(caption, zui::loadString(CNevoSendDlg::IDS_CAPTION) + u' ' + zui::loadString(CNevoSendDlg::IDS_TO_EMAIL));

  const long long completed = server->InFolder("NEVO1", "COMPLETE");
  ASSERT_TRUE(dropOn(remove, data.get()));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == completed + 1; }, 30000))
      << "the dropped hit goes to the completed folder";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 0; }, 30000));
}

} // namespace

TEST_F(NevoBarSendTest, TheZorbArrowOpensTheServersFolderTreeAndAFolderTakesTheSelection) {
  server->PutEditorialFolder("Z1", "", "Inland", false);
  server->PutEditorialFolder("Z2", "Z1", "Politik", false);
  server->PutEditorialFolder("Z5", "", "Archiv", true);
  server->Arrive("Bahn streikt");
  CFrameWndNevo& nevo = Open();
  auto* zorb = nevo.ButtonBar()->ZorbButton();
  ASSERT_TRUE(zorb);
  ASSERT_TRUE(SelectArrival(nevo));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zorb->isEnabled(); }));
  const long long loads = server->Calls("r_ZorbGetFolders");
  // A press on the arrow opens the list and is no click on the button.
  QTest::mousePress(zorb, Qt::LeftButton, Qt::NoModifier, QPoint(zorb->width() - 4, zorb->height() / 2));
  CDlgZorbFoldersPopup* list = zorb->FolderPopup();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(nevo.ZorbExportsInFlight(), 0);
  // The tree comes from the station's runner.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !list->Loading(); }, 30000));
  EXPECT_TRUE(list->LoadError().isEmpty()) << list->LoadError().toStdString();
  CDlgZorbFolders& folders = list->Folders();
  ASSERT_TRUE(folders.HasFolders()) << "loads " << server->Calls("r_ZorbGetFolders") - loads;
  ASSERT_NE(folders.ItemOf(0), nullptr);
  int archiv = -1, politik = -1;
  for (int i = 0; const ZorbFolderEntry* folder = folders.Folder(i); ++i) {
    if (folder->name == u"Archiv"_qs) archiv = i;
    if (folder->name == u"Politik"_qs) politik = i;
  }
  ASSERT_GE(archiv, 0);
  ASSERT_GE(politik, 0);
  EXPECT_TRUE(folders.Folder(archiv)->readOnly);
  EXPECT_EQ(folders.Folder(politik)->path, u"Inland\\Politik"_qs);

  // A read-only folder takes nothing.
  const long long services = server->Calls("r_CallHttpService");
  zui::sendAppMessage(list, WM_ZORBFOLDER_SELECTED, static_cast<WPARAM>(archiv));
  zuitest::pump(20);
  EXPECT_EQ(session.Jobs().Pending(), 0u);
  EXPECT_EQ(server->Calls("r_CallHttpService"), services);
  EXPECT_EQ(nevo.SendsInFlight(), 0);
  EXPECT_TRUE(zorb->RecentFolders().empty());

  // A writable one takes the selection and becomes a recent folder.
  zui::sendAppMessage(list, WM_ZORBFOLDER_SELECTED, static_cast<WPARAM>(politik));
  EXPECT_FALSE(list->isVisible());
  // The message goes to the folder through the export service, on the runner.
  EXPECT_TRUE(zuitest::pumpUntil([&] {
    return server->Calls("r_CallHttpService") == services + 1 && session.Jobs().Pending() == 0 && nevo.SendsInFlight() == 0;
  }, 30000)) << server->Calls("r_CallHttpService") - services << " " << nevo.SendsInFlight() << " " << server->Calls("r_NevoSendMeldung");
  EXPECT_EQ(zorb->RecentFolders(), std::vector<QString>({folders.Folder(politik)->id}));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0; }));
  EXPECT_EQ(CNevoButtonSettings(stationStore).GetText(u"NevoZorbFoldersHistory"_qs), folders.Folder(politik)->id);

  // Shown again: the recent folder by its path; the refresh asks the server again.
  zorb->ShowFolderList(true);
  ASSERT_EQ(list->Recent().count(), 1);
  EXPECT_EQ(list->Recent().item(0)->text(), u"Inland\\Politik"_qs);
  list->RefreshButton().click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !list->Loading(); }, 30000));
  EXPECT_GT(server->Calls("r_ZorbGetFolders"), loads);
  zorb->ShowFolderList(true);
  EXPECT_FALSE(list->isVisible()) << "the arrow closes an open list";
}

namespace {

QString TitleOf(IZavTreffer* hit) {
  CComBSTR title;
  if (hit) hit->get_m_Titel(&title);
  return QString::fromStdU16String(std::u16string(title.view()));
}

QStringList RowTitles(CHitListPane* list) {
  QStringList titles;
  for (int i = 0; i < list->ListDialog().GetTrefferCount(); ++i)
    titles.append(TitleOf(list->ListDialog().Active()->GetTreffer(i, false)));
  return titles;
}

// With the message text in front, the bar's send takes the message the text
// shows, and so does the text's own send through the station's send dialog:
// never the whole selection of the list beside it.
TEST_F(NevoBarSendTest, TheMessageTextSendsTheMessageItShowsNotTheListsSelection) {
  StoreButtons({{0, 0, {}, 0, Station(u"nevo2"_qs, u"NEVO2"_qs, u"Zweite Station"_qs)}});
  for (const char* title : {"Bahn streikt", "Bahn streikt wieder", "Bahn streikt zum dritten Mal"}) server->Arrive(title);
  CFrameWndNevo& nevo = Open();
  nevo.activateWindow();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return InboxRows(nevo) == 3; }, 30000)) << InboxRows(nevo);
  CHitListPane* list = SelectArrival(nevo);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->ListDialog().GetTrefferCount(), 3);
  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);
  const auto show = [&](int row) {
    CComPtr<IZavTreffer> hit;
    EXPECT_TRUE(zuitest::pumpUntil([&] { return (hit = list->ListDialog().Active()->GetTreffer(row, false)) != nullptr; }, 30000));
    text->SetTreffer(hit, true, 0, false, false);
    return TitleOf(hit);
  };

  // The bar's send with the keyboard in the text.
  const QString first = show(1);
  text->setFocus();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return text->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == text; }));
  CNevoButtonDrop* nevo2 = nevo.ButtonBar()->SendButtons()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return nevo2->isEnabled(); }));
  base = server->Calls("r_NevoSendMeldung");
  nevo2->click();
  ASSERT_TRUE(SentTimes(1));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 1; }));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list->ListDialog().GetTrefferCount() == 2; }, 30000))
      << "only the shown message went on: " << RowTitles(list).join(u", "_qs).toStdString();
  EXPECT_FALSE(RowTitles(list).contains(first));

  // The text's own send: the station's dialog names the station, its OK sends the shown message.
  list->ListDialog().setFocus();
  list->ListDialog().onCommand(57642); // select all
  const QString second = show(0);
  bool asked = false;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CNevoSendDlg*>(modal);
    if (!dialog) return;
    asked = true;
    dialog->ToEdit()->setText(u"Zweite Station"_qs);
    dialog->accept();
    if (dialog->isVisible()) dialog->reject(); // a refused OK must not hang the test
  }, 30000);
  CSendData& record = AppSendData();
  record.Clear();
  record.m_nTarget = kTargetNevo;
  // What the text's "Senden an" asks once the user may send on (the main connection's right):
  ASSERT_TRUE(text->runSendDialog);
  EXPECT_FALSE(text->runSendDialog(record, true, 8)) << "the station's dialog sends by itself";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return asked; }, 30000)) << "the station's send dialog";
  ASSERT_TRUE(SentTimes(2)) << "the dialog's OK sends";
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 2; }));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list->ListDialog().GetTrefferCount() == 1; }, 30000))
      << RowTitles(list).join(u", "_qs).toStdString();
  EXPECT_FALSE(RowTitles(list).contains(second));
}

} // namespace
