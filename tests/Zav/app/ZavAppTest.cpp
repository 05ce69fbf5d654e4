#include "AppTestSupport.h"
#include "app/events/ConnectionEventHandler.h"
#include "app/events/ErrorsToldByCaller.h"
#include "app/procedures/SearchProcedures.h"
#include "app/startup/ZavApp.h"
#include "Controls/dialogs/ServiceDialogs.h"
#include "MonitoringStation/RecordingStation.h"
#include "Output/OutputServices.h"
#include "SearchCenter/SearchCenterServices.h"
#include "platform/Sync.h"
#include "support/PrivateKeyring.h"
#include "support/ThreadCount.h"
#include "support/UiTest.h"
#include "utility/PasswordObscuring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

// Runs the event loop until the condition holds (or the time is up).
template <typename Condition>
bool PumpUntil(Condition condition, int limitMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    zuitest::pump(5);
  }
  return true;
}

// A main frame stand-in that notes on which thread each call arrived.
class FrameStandIn : public zuitest::RecordingWindow, public IMainFrame {
 public:
  explicit FrameStandIn(CZavApp& app) : m_app(app) {}
  HWND FrameId() override { return zui::windowId(this); }
  void Activate() override { Note("Activate"); }
  void SetFocusToFrame() override { Note("Focus"); }
  void SetInactivityTimeout(LONG) override { Note("Timeout"); }
  void LoadUserCommandBars() override { Note("CommandBars"); }
  bool CloseMonitoringFrame() override { return Note("CloseMonitoring"), !refuseClose; }
  void ResetAfterLogout() override { Note("Reset"); }
  void ShowStartPage(int) override { Note("StartPage"); }
  bool OpenStartProduct(int) override { return Note("StartProduct"), true; }
  int OpenSearchTab(int) override { return Note("OpenTab"), 0; }
  void LoadTemplateIntoTab(int, int, const CString&, const CString&, bool) override { Note("LoadTemplate"); }
  std::vector<CString> OpenAblageTabNames() override { return {}; }
  void StartNewAblage(const std::vector<QString>&) override {}
  QWidget* MonitoringFrame() override { return station; }
  QWidget* FrameWindow() override { return this; }
  void RunStartRequest(int, int, const CString&) override { Note("StartRequest"); }
  void MarkMonitoringStart() override { Note("MonitoringStart"); }
  void OpenAblageTab(const CString& name) override { Note("OpenAblage " + name.ToUtf8()); }
  void CloseAblageTab(const CString& name) override { Note("CloseAblage " + name.ToUtf8()); }
  void RefreshMainView() override { Note("Refresh"); }
  void CancelViewOperation() override { Note("CancelView"); }
  void SetStatusText(const CString& text) override { Note("Status " + text.ToUtf8()); }
  bool OnDisplayRequest(const CDisplaySearchRequest&) override { return Note("Request"), true; }
  void SetOverlayIcon(UINT, const QString&) override { Note("Overlay"); }

  std::vector<std::string> calls;
  bool offThread = false;
  bool refuseClose = false;
  QWidget* station = nullptr; // the monitoring station's window, while one is open

 private:
  void Note(const std::string& call) {
    if (!m_app.IsUiThread()) offThread = true;
    calls.push_back(call);
  }
  CZavApp& m_app;
};

class ZavAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetMainFrame(&frame);
    ASSERT_EQ(CComObject<CZavConnectionEventHandler>::CreateInstance(&sinkObject), S_OK);
    sink = sinkObject;
    sink->SetOwner(&app);
  }
  void TearDown() override { sink->SetOwner(nullptr); }

  // Fires the way the middleware does: a call on the sink from its thread.
  template <typename Fire>
  void FromMiddlewareThread(Fire fire) {
    std::thread poller([&] { fire(*sink); });
    poller.join();
  }

  apptest::AppHome home;
  CZavApp app;
  FrameStandIn frame{app};
  CComObject<CZavConnectionEventHandler>* sinkObject = nullptr;
  CComPtr<CComObject<CZavConnectionEventHandler>> sink;
};

TEST_F(ZavAppTest, EventsFromMiddlewareThreadsReachWindowsOnTheUserInterfaceThread) {
  FromMiddlewareThread([](IZavConnectionEvents& s) {
    s.StateChanged(Working);
    s.Information(40, CComBSTR(u"Anmeldung läuft"));
    s.ErrorCallback(CComBSTR(u"Server antwortet nicht"), StopOp, 0, 0);
    s.PopupText(CComBSTR(u"Zeile 1\nZeile 2"));
    s.Repair(CTZav);
    s.AblageReceived(CComBSTR(u"srv:anna::Neu:Notiz"));
    s.Logout();
    s.ConnectionError(CComBSTR(u"x"), Fatal);
  });
  EXPECT_TRUE(frame.calls.empty()) << "nothing may touch the frame before the event loop runs";
  EXPECT_FALSE(app.StateLockHeld());
  ASSERT_TRUE(PumpUntil([&] { return frame.records.size() >= 6; }));
  zuitest::pump(20);

  EXPECT_FALSE(frame.offThread);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"Status Anmeldung läuft"});
  EXPECT_TRUE(app.StateLockHeld());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(app.PopupText(), u"Zeile 1\r\nZeile 2");
  std::map<UINT, int> seen;
  std::vector<UINT> order;
  for (const auto& r : frame.records) {
    ++seen[r.message];
    order.push_back(r.message);
  }
  // The information text also has the frame read its other status panes anew (command 33134).
  EXPECT_EQ(seen, (std::map<UINT, int>{{WM_ZAV_ERRORCALLBACK, 1}, {WM_ZAV_POPUPTEXT, 1}, {WM_ZAV_CONNECTIONERROR, 2},
                                       {WM_ZAV_REPAIR, 1}, {WM_ZAV_ABLAGERECEIVED, 1}, {WM_ZAV_COMMAND, 1}}));
  // The poller list keeps its order: the repair was queued first.
  EXPECT_LT(std::find(order.begin(), order.end(), WM_ZAV_REPAIR) - order.begin(),
            std::find(order.begin(), order.end(), WM_ZAV_ABLAGERECEIVED) - order.begin());
  for (const auto& r : frame.records) {
    if (r.message == WM_ZAV_ERRORCALLBACK || r.message == WM_ZAV_ABLAGERECEIVED) {
      EXPECT_TRUE(r.hadPayload);
    }
  }

  FromMiddlewareThread([](IZavConnectionEvents& s) { s.StateChanged(Connected); });
  ASSERT_TRUE(PumpUntil([&] { return !app.StateLockHeld(); }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ZavAppTest, WithoutAFrameTheApplicationShowsErrorsOnItsOwnThread) {
  app.SetMainFrame(nullptr);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.ErrorCallback(CComBSTR(u"Server antwortet nicht"), StopOp, 0, 0); });
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_TRUE(PumpUntil([&] { return !boxes.shown().empty(); }));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Server antwortet nicht"));
  EXPECT_EQ(app.LastErrorLevel(), StopOp);
}

// A folder's creation holds the connection's information texts back from
// the main window; once it ends they reach it again.
TEST_F(ZavAppTest, InformationTextsWhileSuppressedNeverReachTheFrame) {
  app.SetSuppressInfoText(true);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(40, CComBSTR(u"Ablage wird angelegt")); });
  app.SetSuppressInfoText(false);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(41, CComBSTR(u"Fertig")); });
  ASSERT_TRUE(PumpUntil([&] { return !frame.calls.empty(); }));
  zuitest::pump(20);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"Status Fertig"});
  EXPECT_EQ(app.StatusText(), u"Fertig");
}

TEST_F(ZavAppTest, AnEmptyInformationTextBringsBackTheStandingStatusText) {
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(10, CComBSTR(u"Suche läuft")); });
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(0, CComBSTR(u"")); });
  ASSERT_TRUE(PumpUntil([&] { return frame.calls.size() == 2; }));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Status Suche läuft", "Status Bereit"}));
  EXPECT_EQ(app.StatusText(), u"Bereit");
}

// Answering No to a question of the middleware cancels the call that asked:
// the monitoring connection's while the station window is the active one,
// else the connection's (the station's is left alone then).
TEST_F(ZavAppTest, NoToAQuestionOverTheStationWindowCancelsTheMonitoringConnectionsCall) {
  auto station = stationtest::CRecordingStation::Make();
  app.SetNevoConnection(station, nullptr);
  const auto unset = qScopeGuard([&] { app.SetNevoConnection(nullptr, nullptr); });
  QWidget stationWindow;
  auto* field = new QPlainTextEdit(&stationWindow);
  frame.station = &stationWindow;
  stationWindow.show();
  frame.show();
  zuitest::ScriptedMessageBoxes boxes;

  frame.setFocus();
  ASSERT_FALSE(app.IsNevoActive());
  boxes.answer(IDNO);
  app.ShowErrorCallback(CString(u"Weitersuchen?"), Ask, 0, app.SessionGeneration());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(station->canceled.load(), 0) << "asked over the main window: not the station's call";
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "Focus"), 1) << "the main window gets its focus back";

  stationWindow.activateWindow();
  field->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return app.IsNevoActive() != FALSE; }));
  boxes.answer(IDYES);
  app.ShowErrorCallback(CString(u"Weitersuchen?"), Ask, 0, app.SessionGeneration());
  EXPECT_EQ(station->canceled.load(), 0) << "Yes goes on";
  boxes.answer(IDNO);
  app.ShowErrorCallback(CString(u"Weitersuchen?"), Ask, 0, app.SessionGeneration());
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(station->canceled.load(), 1);
  // The boxes over the station gave it back its place in front, not the main window behind it.
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "Focus"), 1);
  EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &stationWindow; }));
  frame.station = nullptr;
}

// One refusal, one box: the retry's identical error while the box is open
// adds none (another error still waits its turn), and a refusal whose caller
// tells it itself opens none; a question of that caller is still asked.
TEST_F(ZavAppTest, AnErrorIsShownOnceAndNotAtAllWhenItsCallerTellsIt) {
  std::vector<std::string> shown;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    shown.push_back(request.text.toStdString());
    if (shown.size() == 1) {
      app.ShowErrorCallback(CString(u"Speicher voll"), StopOp, 0, app.SessionGeneration());
      app.ShowErrorCallback(CString(u"Gesperrt"), StopOp, 0, app.SessionGeneration());
    }
    return IDOK;
  });
  const auto restore = qScopeGuard([&] { zui::setMessageBoxHandler(previous); });
  app.ShowErrorCallback(CString(u"Speicher voll"), StopOp, 0, app.SessionGeneration());
  ASSERT_TRUE(PumpUntil([&] { return shown.size() >= 2; }));
  EXPECT_EQ(shown, (std::vector<std::string>{"Speicher voll", "Gesperrt"}));

  FromMiddlewareThread([](IZavConnectionEvents& s) {
    const CComBSTR warning(u"Suchbegriff an Position 3 ungültig");
    {
      // The call went on after a warning and was refused at last: only the refusal is the caller's.
      CErrorsToldByCaller told;
      s.ErrorCallback(warning.m_str, StopOp, 0, 0);
      s.ErrorCallback(CComBSTR(u"Gesperrt"), StopOp, 0, 0);
      told.Told();
    }
    {
      // A retry's identical refusal is the same one.
      CErrorsToldByCaller told;
      s.ErrorCallback(CComBSTR(u"Gesperrt"), StopOp, 0, 0);
      s.ErrorCallback(CComBSTR(u"Gesperrt"), StopOp, 0, 0);
      told.Told();
    }
    {
      // A call that went through after a warning: nobody else tells it.
      const CErrorsToldByCaller told;
      s.ErrorCallback(warning.m_str, StopOp, 0, 0);
    }
    {
      CErrorsToldByCaller told;
      s.ErrorCallback(CComBSTR(u"Weiter speichern?"), Ask, 0, 0);
      told.Told(); // a question is asked, whatever the caller tells
    }
    {
      // A form that shows its call's refusal itself holds the warning too, and reads this thread's text.
      CErrorsToldByCaller told(true);
      s.ErrorCallback(CComBSTR(u"Bestellung abgelehnt"), ShowUser, 0, 0);
      EXPECT_EQ(told.HeldText(), "Bestellung abgelehnt");
      told.Told();
    }
    {
      // Any other scope lets warnings through.
      const CErrorsToldByCaller told;
      s.ErrorCallback(CComBSTR(u"Bestellung abgelehnt"), ShowUser, 0, 0);
    }
  });
  // Posted in order: once the question is there, every box before it is too.
  ASSERT_TRUE(PumpUntil([&] {
    return !frame.records.empty() && frame.records.back().lParam == static_cast<LPARAM>(ShowUser);
  }));
  std::vector<LPARAM> levels;
  for (const auto& r : frame.records)
    if (r.message == static_cast<UINT>(WM_ZAV_ERRORCALLBACK)) levels.push_back(r.lParam);
  EXPECT_EQ(levels, (std::vector<LPARAM>{StopOp, StopOp, Ask, ShowUser}))
      << "the two warnings, the question and the warning no caller holds";
}

// The dialogs of the test: the wait dialogs closed, and a progress window.
class WaitDialogsStandIn : public IAppDialogs {
 public:
  std::optional<CString> AskNewPassword(bool) override { return std::nullopt; }
  void ShowProgress(const CString&, const CString&) override {}
  void HideProgress() override {}
  void SetProgressDetails(const CString&, int) override {}
  IOutputProgress* Progress() override { return progress; }
  void ShowAbout(int) override {}
  int AskAblageReceived(const CString&, const CString&, const CString&, const QStringList&) override {
    return kAblageNotAsked;
  }
  std::optional<CString> AskAblageName(const CString&, const QString&, const std::vector<QString>*, QWidget*,
                                       const QStringList*) override {
    return std::nullopt;
  }
  bool PageSetup(LONG (&)[4], CString&, CString&) override { return false; }
  std::optional<CString> AskEmailAddress(const CString&, bool, bool) override { return std::nullopt; }
  void ShowProgressFile(const ProgressFileTexts&) override {}
  int MessageBoxCheck(const CString&, bool&, UINT, QWidget*) override { return IDOK; }
  int QuestionBoxCheck(const CString&, bool&, UINT) override { return IDYES; }
  void FinishWaitDialog() override { ++waitDialogsClosed; }

  int waitDialogsClosed = 0;
  IOutputProgress* progress = nullptr;
};

// A progress window that is up: it takes the information texts with their values.
class ProgressStandIn : public QWidget, public IOutputProgress {
 public:
  bool IsCancelled() override { return false; }
  void SetTextAndPosition(const QString& text, int position) override { steps.emplace_back(text, position); }
  std::vector<std::pair<QString, int>> steps;
};

TEST_F(ZavAppTest, AnErrorBoxClosesTheWaitDialogFirstAndPopupTextsShowInTheInformationWindow) {
  WaitDialogsStandIn dialogs;
  app.SetDialogs(&dialogs);
  const auto unset = qScopeGuard([&] { app.SetDialogs(nullptr); });
  zuitest::ScriptedMessageBoxes boxes;
  // A warning for the user (level ShowUser) ends the operation its wait dialog stands for.
  boxes.answer(IDOK);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.ErrorCallback(CComBSTR(u"Keine Berechtigung"), ShowUser, 0, 0); });
  ASSERT_TRUE(PumpUntil([&] { return !frame.records.empty(); }));
  for (const auto& r : frame.records) {
    if (r.message != WM_ZAV_ERRORCALLBACK) continue;
    // The frame hands it to the application on its thread.
    app.ShowErrorCallback(CString(u"Keine Berechtigung"), ShowUser, 0, app.SessionGeneration());
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(dialogs.waitDialogsClosed, 1);
  // The end of a repair closes its wait dialog too.
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.RepairConnection(0); });
  ASSERT_TRUE(PumpUntil([&] { return dialogs.waitDialogsClosed == 2; }));

  // A popup text shows in the information window, which stays for the next one; no box holds the program.
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.PopupText(CComBSTR(u"Wartung heute\nab 22 Uhr")); });
  ASSERT_TRUE(PumpUntil([&] { return !app.PopupText().IsEmpty(); }));
  app.ShowPopupText();
  auto* window = frame.findChild<CInformationWnd*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->TextField()->toPlainText().contains(QStringLiteral("ab 22 Uhr")));
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.PopupText(CComBSTR(u"Wartung beendet")); });
  ASSERT_TRUE(PumpUntil([&] { return app.PopupText() == u"Wartung beendet"; }));
  app.ShowPopupText();
  EXPECT_EQ(frame.findChildren<CInformationWnd*>().size(), 1u);
  EXPECT_EQ(window->TextField()->toPlainText(), QStringLiteral("Wartung beendet"));
  EXPECT_EQ(boxes.shown().size(), 1u) << "no box for a popup text";
  window->close();

  // While the progress window is up, it shows the information texts and no wait cursor goes over it.
  ProgressStandIn progress;
  progress.show();
  dialogs.progress = &progress;
  frame.calls.clear();
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(60, CComBSTR(u"Treffer werden geladen")); });
  ASSERT_TRUE(PumpUntil([&] { return !progress.steps.empty(); }));
  EXPECT_EQ(progress.steps[0], std::make_pair(QStringLiteral("Treffer werden geladen"), 60));
  EXPECT_EQ(frame.calls, std::vector<std::string>{"Status Treffer werden geladen"}) << "and to the main window's status";
  // The connection at work while that window is the active one: no wait cursor over it, the lock still taken.
  progress.activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return progress.isActiveWindow(); }));
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.StateChanged(Working); });
  ASSERT_TRUE(PumpUntil([&] { return app.StateLockHeld(); }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.StateChanged(Connected); });
  ASSERT_TRUE(PumpUntil([&] { return !app.StateLockHeld(); }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A progress window in its file-copy display (a written file on view).
class FileProgressStandIn : public ProgressStandIn {
 public:
  bool ShowsFile() const override { return showsFile; }
  void SetFileTextAndPosition(const QString& text, int position) override { fileSteps.emplace_back(text, position); }
  bool showsFile = false;
  std::vector<std::pair<QString, int>> fileSteps;
};

// The storage manager's work keeps its texts out of the main window's
// status (they are still kept, and the progress window still shows them);
// a progress window showing a written file takes a step on its file line,
// leaving the lines that name the file; without a progress window the
// frame reads its other status panes anew.
TEST_F(ZavAppTest, TheStorageManagersTextsLeaveTheStatusAloneAndAFileDisplayTakesThemOnItsFileLine) {
  WaitDialogsStandIn dialogs;
  app.SetDialogs(&dialogs);
  const auto unset = qScopeGuard([&] { app.SetDialogs(nullptr); });
  auto commands = [&] {
    int count = 0;
    for (const auto& r : frame.records) count += r.message == WM_ZAV_COMMAND && r.wParam == 33134 ? 1 : 0;
    return count;
  };

  app.SetAblageManagerBusy(true);
  app.SetAblageManagerBusy(true); // the folder count on its worker beside a rename
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(30, CComBSTR(u"Ablage wird umbenannt")); });
  ASSERT_TRUE(PumpUntil([&] { return commands() == 1; }));
  EXPECT_TRUE(frame.calls.empty()) << "the manager's text stays out of the status";
  EXPECT_EQ(app.StatusText(), u"Ablage wird umbenannt");
  app.SetAblageManagerBusy(false);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(0, CComBSTR(u"")); });
  ASSERT_TRUE(PumpUntil([&] { return commands() == 2; }));
  EXPECT_EQ(frame.calls, std::vector<std::string>{"Status Bereit"}) << "the standing text comes back all the same";
  app.SetAblageManagerBusy(false);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(40, CComBSTR(u"Suche läuft")); });
  ASSERT_TRUE(PumpUntil([&] { return commands() == 3; }));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Status Bereit", "Status Suche läuft"})) << "the manager is done";

  FileProgressStandIn progress;
  progress.show();
  dialogs.progress = &progress;
  app.SetAblageManagerBusy(true);
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(50, CComBSTR(u"Ablage wird kopiert")); });
  ASSERT_TRUE(PumpUntil([&] { return !progress.steps.empty(); }));
  EXPECT_EQ(progress.steps[0], std::make_pair(QStringLiteral("Ablage wird kopiert"), 50));
  app.SetAblageManagerBusy(false);
  progress.showsFile = true;
  FromMiddlewareThread([](IZavConnectionEvents& s) { s.Information(70, CComBSTR(u"Datei wird kopiert")); });
  ASSERT_TRUE(PumpUntil([&] { return !progress.fileSteps.empty(); }));
  EXPECT_EQ(progress.fileSteps[0], std::make_pair(QStringLiteral("Datei wird kopiert"), 70));
  EXPECT_EQ(progress.steps.size(), 1u) << "the lines naming the file stay";
  zuitest::pump(20);
  EXPECT_EQ(commands(), 3) << "the progress window shows the step: no command";
  EXPECT_EQ(frame.calls.back(), "Status Datei wird kopiert");
}

TEST_F(ZavAppTest, InboxAndAlarmNotices) {
  app.PostNewInboxTreffer(7, 3, 200);
  app.PostNewInboxTreffer(7, 4, 200); // the same event once
  app.PostNewInboxTreffer(7, 5, 201);
  app.OnNewAlarmTreffer(12, 2, u"Filter");
  zuitest::pump(20);
  ASSERT_EQ(frame.records.size(), 3u);
  EXPECT_EQ(frame.records[0].message, WM_ZAV_NEWINBOXTREFFER);
  EXPECT_EQ(frame.records[1].lParam, 5);
  EXPECT_EQ(frame.records[2].message, WM_ZAV_NEWALARMTREFFER);
  EXPECT_TRUE(frame.records[2].hadPayload);
}

TEST_F(ZavAppTest, ALogoutTheMonitoringStationRefusesDoesNothingElse) {
  frame.refuseClose = true;
  app.Logout(FALSE);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"CloseMonitoring"});
}

// The wait dialog's and the progress window's cancel reach the main view's own operation.
TEST_F(ZavAppTest, CancellingStopsTheMainViewsOwnOperation) {
  app.CancelOperation();
  EXPECT_EQ(frame.calls, std::vector<std::string>{"CancelView"});
  // The search center's wait dialog cancels through the application too.
  SetSearchCenterServices(nullptr);
  SearchCenterServices().CancelOperation();
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"CancelView", "CancelView"}));
}

TEST_F(ZavAppTest, ASuspendWhileSignedOutAsksForNoRepair) {
  app.OnSystemSuspend();
  zuitest::pump();
  EXPECT_TRUE(frame.records.empty());
  EXPECT_NO_THROW(app.TriggerSuspendRepair());
}

TEST_F(ZavAppTest, NoRechercheTypeIsAllowedWithoutAConnection) {
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, -1}) EXPECT_FALSE(app.IsRechercheTypeAllowed(type)) << type;
}

// A worker that is still running when the program stops: it waits for its
// go, then passes the start barrier the application handed it.
CEvent g_workerGo(true, false);
std::atomic<int> g_workersDone{0};
DWORD WorkUntilGo(CSemaphore* barrier) {
  g_workerGo.Wait();
  PassStartBarrier(barrier, u"WorkUntilGo");
  ++g_workersDone;
  return 0;
}

// Starts one such worker on each of the application's thread tables, and a
// released one (as a pane's piece of work is) on the search table.
constexpr int kWorkers = 3;
void StartWorkers(CZavApp& app) {
  g_workerGo.ResetEvent();
  g_workersDone = 0;
  ASSERT_NE(app.SearchThreads().AddThread(WorkUntilGo, true, kThreadSearch), 0u);
  ASSERT_NE(app.SearchThreads().AddReleasedThread(WorkUntilGo, true, kThreadSearch), 0u);
  ASSERT_NE(app.AttachmentThreads().AddThread(WorkUntilGo, true, kThreadExtAttachments), 0u);
}

// No thread of the process beyond `before` (a joined thread leaves the
// process's task list a moment after the join).
bool NoThreadBeyond(std::size_t before) {
  return PumpUntil([&] { return zavtest::ThreadCount() <= before; });
}

TEST_F(ZavAppTest, StoppingWithWorkersRunningWaitsForThemAndLeavesNoneBehind) {
  const std::size_t before = zavtest::ThreadCount();
  StartWorkers(app);
  std::thread go([] { g_workerGo.SetEvent(); }); // while the program stops
  app.ExitInstance();
  go.join();
  EXPECT_EQ(g_workersDone, kWorkers);
  EXPECT_EQ(app.SearchThreads().GetCount(), 0u);
  EXPECT_EQ(app.AttachmentThreads().GetCount(), 0u);
  EXPECT_TRUE(NoThreadBeyond(before));
}

TEST(ZavAppLifetimeTest, AnApplicationGoesOnlyAfterItsWorkers) {
  apptest::AppHome home;
  const std::size_t before = zavtest::ThreadCount();
  auto app = std::make_unique<CZavApp>();
  StartWorkers(*app);
  std::thread go([] { g_workerGo.SetEvent(); });
  app.reset(); // without ExitInstance: the workers still use its barriers
  go.join();
  EXPECT_EQ(g_workersDone, kWorkers);
  EXPECT_TRUE(NoThreadBeyond(before));
}

TEST(AblageReceivedTest, FieldsSplitAtRunsOfColons) {
  struct Case {
    const char16_t* text;
    std::vector<CString> fields;
  } cases[] = {
      {u"srv1:anna:x:Neu:Notiz", {u"srv1", u"anna", u"x", u"Neu", u"Notiz"}},
      {u"srv1::anna:::Neu:Notiz", {u"srv1", u"anna", u"Neu", u"Notiz", u""}},
      {u"srv1", {u"srv1", u"", u"", u"", u""}},
      {u"", {u"", u"", u"", u"", u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAblageReceived(c.text), c.fields) << CString(c.text).ToUtf8();
}

TEST(ConnectionEventHandlerTest, LineFeedsBecomeCarriageReturnLineFeeds) {
  EXPECT_EQ(CZavConnectionEventHandler::WithCarriageReturns(CComBSTR(u"a\nb\r\nc")), u"a\r\nb\r\r\nc");
}

class LastUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.OpenSettingsRoot();
    auto memory = std::make_unique<apptest::MemorySecretStore>();
    secrets = memory.get();
    app.SetSecretStore(std::move(memory));
  }
  BOOL Last(CString& user, CString& password, LONG& mode) {
    CString monitoring;
    LONG customer = 0;
    return app.GetLastLogin(user, password, &customer, &mode, TRUE, monitoring);
  }
  apptest::AppHome home;
  CZavApp app;
  apptest::MemorySecretStore* secrets = nullptr;
};

TEST_F(LastUserTest, RememberModesDecideTheAutomaticLogin) {
  CString user, password;
  LONG mode = -1;
  app.CommandLine().Parse({"--user=anna"}, {});
  EXPECT_TRUE(Last(user, password, mode)); // a user given, nothing remembered: log in
  EXPECT_EQ(user, u"anna");
  EXPECT_TRUE(password.IsEmpty());
  EXPECT_EQ(mode, 0);

  app.SaveLastLogin(u"bernd", u"pw-1", 4711, 1);
  user.Empty();
  EXPECT_FALSE(Last(user, password, mode)); // the pane is filled, not submitted
  EXPECT_EQ(user, u"bernd");
  EXPECT_EQ(password, u"pw-1");
  EXPECT_EQ(mode, 1);

  app.SaveLastLogin(u"bernd", u"pw-2", 4711, 2);
  user.Empty();
  password.Empty();
  EXPECT_TRUE(Last(user, password, mode));
  EXPECT_EQ(password, u"pw-2");
  EXPECT_EQ(home.UserHive().find("pw-"), std::string::npos);

  app.SaveLastLogin(u"bernd", u"pw-2", 4711, 0); // unticked: forgotten
  EXPECT_TRUE(secrets->secrets.empty());
  user.Empty();
  password.Empty();
  EXPECT_FALSE(Last(user, password, mode));
  EXPECT_TRUE(password.IsEmpty());
}

TEST_F(LastUserTest, AnObscuredPasswordOfAnEarlierVersionMovesToTheKeyring) {
  CRegistry root(SettingsRootPath());
  std::string plain = "alt-pw";
  root.WriteString(u"LASTUSER\\USERNAME", u"carla");
  root.WriteString(u"LASTUSER\\PASS", CString::FromUtf8(CryptPwd(plain)));
  root.WriteDWORD(u"LASTUSER\\FASTLOG", 2);
  CString user, password;
  LONG mode = 0;
  EXPECT_TRUE(Last(user, password, mode));
  EXPECT_EQ(password, u"alt-pw");
  EXPECT_EQ(secrets->secrets.size(), 1u);
  EXPECT_EQ(home.UserHive().find("LASTUSER\\\\PASS"), std::string::npos) << home.UserHive();
}

TEST_F(LastUserTest, WithoutAnyPlaceForSecretsNothingIsRemembered) {
  CZavApp bare;
  bare.OpenSettingsRoot();
  bare.SetSecretStore(nullptr);
  bare.SaveLastLogin(u"dora", u"pw-3", 1, 2);
  CString user, password, monitoring;
  LONG mode = -1, customer = 0;
  EXPECT_FALSE(bare.GetLastLogin(user, password, &customer, &mode, FALSE, monitoring));
  EXPECT_EQ(user, u"dora");
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(home.UserHive().find("pw-3"), std::string::npos);
}

} // namespace
