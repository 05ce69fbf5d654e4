#pragma once
// CFrameWndNevo: the monitoring station's own top-level window beside the
// main window. It carries menu 999 with its accelerators, five status panes,
// the dock of the button bar, the questions about day and night mode at the
// start and on closing, its stored rectangle, and the station's title.
// Everything that reaches the server goes through the session's runner.
#include "MonitoringStation/FolderWatch.h"
#include "MonitoringStation/Lists/NevoAlarm.h"
#include "MonitoringStation/Lists/NevoListPane.h"
#include "MonitoringStation/NevoPageFrames.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoView.h"
#include "MonitoringStation/Editorial/ZorbFolderFilter.h"
#include "Send/HandledByStations.h"
#include "Send/NevoReceiver.h"
#include "Send/RecipientDirectory.h"
#include "app/procedures/SearchSelectionHold.h"

#include "Dialogs/FindDialog.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CAlarmSound;
class CZavTaskbarOverlay;
class CZavDialogBase;
class QLineEdit;
class QStackedWidget;
class QSplitter;
class CNevoTabGroupDlg;
class CNevoDlgBar;
class CDlgText;
class CDlgNevoFilter;
struct AblageManagerServices;
class CDlgAblageManager;
class CNevoFrameSet;
class CUserSettingsStore;
class INevoButtonSettings;
struct NevoReceiver;
struct NevoBarHost;
class CSendData;
struct SendFlowOptions;
struct ZorbExportSettings;

// What the frame needs of the program: the settings store's options and its
// rectangle, the edition, and word that the frame has gone.
struct NevoFrameHost {
  std::function<DWORD(int)> getOption;
  std::function<void(int, DWORD)> putOption;
  std::function<QRect()> storedRect;
  std::function<void(const QRect&)> storeRect;
  std::function<bool()> kiv;
  // The user's cost centre (an agency search made for the profiles uses it).
  std::function<QString()> kostenstelle;
  std::function<void()> closed;
  // The document's new station folder: it asks the name over the parent,
  // avoiding the station's folders, and creates it through the window.
  // Unset: the window asks with the folder dialog itself.
  std::function<void(QWidget* parent)> createFolder;
  // Makes a folder's hit list. Unset: the program's hit-list pane.
  NevoListFactory makeList;
  // The station's monitoring options (the alarm's signals, sound and flashing). Unset: their defaults.
  std::function<LONG(int)> nevoOption;
  // One beep of the alarm. Unset: the 440 Hz tone.
  std::function<void()> beep;
  // The sources whose earlier updates of a message leave the new messages
  // for the completed folder. Unset: [NEVO] REMOVE_OLD_UPDATES_SOURCES.
  std::function<QStringList()> oldUpdateSources;
  // The count on the program's icon. Unset: none.
  std::function<CZavTaskbarOverlay*()> overlay;
  // The document's close check of the window: it asks about night mode and
  // the close, and shuts the station down when the window may go. Unset:
  // the window closes without asking.
  std::function<bool(QWidget* frame)> canClose;
  // The server-side settings: 0 the user's, 1 the station's (its writes
  // reach the server on the runner). Unset: the bar stores no buttons.
  std::function<CUserSettingsStore*(int choice)> settingsStore;
  // The station this one monitors (the NevoMonitoringStation option), read
  // from the station store's cache. Unset: none.
  std::function<QString()> monitoredStation;
  // Who hears of a mode switch that failed while the window closed (the
  // window is gone when the answer comes): closeReportMessage goes there,
  // its payload StationResult<int>. Unset: the window's own answer path.
  // The station's options dialog over the frame; unset: the command stays disabled.
  std::function<void(QWidget* frame)> showOptions;
  HWND closeReportWindow = 0;
  UINT closeReportMessage = 0;
};

constexpr UINT WM_NEVO_SENT = 0xA62B;             // payload StationResult<NevoSendOutcome>
constexpr UINT WM_NEVO_SEND_DIRECTORY = 0xA62C;   // payload StationResult<NevoSendDirectory>

// What the send dialog is opened with, read on the runner.
struct NevoSendDirectory {
  std::vector<RecipientRecord> users;
  std::vector<std::pair<QString, QString>> standardNotes;
};

// What a send of the active pane's selection did.
// What an editorial export on the runner leaves to the window.
struct NevoZorbOutcome {
  QStringList errors;
  bool start = false; // the editorial program is to be started and raised
  // A hit exported for the message text: called with the station's name
  // when it went to the editorial system (empty when it did not).
  std::function<void(const QString& station)> added;
  QString station;
};

struct NevoSendOutcome {
  int hits = 0;
  bool taskWarning = false;
  QStringList errors; // the editorial export's refusals, shown in order
};

constexpr UINT WM_NEVO_SEND_OPTIONS = 0xA633;     // payload StationResult<NevoSendOptionsSource>

// What the send options dialog is opened with, read on the runner.
struct NevoSendOptionsSource {
  std::vector<RecipientRecord> users;
  QString ownStation;
  std::vector<ZorbFolderEntry> zorbFolders; // the Kiv edition's editorial folders
};

constexpr UINT WM_NEVO_ALARM = 0xA628; // payload StationResult<NevoAlarmResult>

// What the worker read of a folder's new hits.
struct NevoAlarmResult {
  LONG folder = -1;
  NevoAlarmSignal alarm;
};

constexpr UINT WM_NEVO_ZORB_EXPORTED = 0xA62D;   // payload StationResult<NevoZorbOutcome>
constexpr UINT WM_NEVO_ZORB_CHECKED = 0xA634;    // payload StationResult<NevoHandledCheck>

// Which other stations worked on hits about to go to the editorial system,
// read on the runner; proceed hands them over once the user agreed.
struct NevoHandledCheck {
  StationsHandled handled;
  std::function<void()> proceed;
};
constexpr UINT WM_NEVO_ARRIVALS_TAKEN = 0xA62E;  // wParam: generation; the turn's arrivals are taken together

constexpr UINT WM_NEVO_OWNED_STATIONS = 0xA62F; // payload StationResult<QString>: the owned stations' codes

class CFrameWndNevo : public QMainWindow, public zui::AppMessageHandler, public zui::CommandTarget {
  Q_OBJECT
 public:
  static constexpr UINT IDR_NEVO = 999;
  static constexpr UINT ID_CTRL_ALONE = 37391;
  enum : UINT {
    ID_EXIT = 34256,
    ID_DAY_MODE = 34249,
    ID_NIGHT_MODE = 34250,
    ID_STATUS_BAR = 33160,
    ID_FIND = 57636,
    ID_FIND_NEXT = 57640,
    ID_LAYOUT_STANDARD = 33198,
    ID_LAYOUT_REDAKTION = 33199,
    ID_FORMAT_FLOWING = 33100,
    ID_FORMAT_HTML = 37373,
    ID_PRINT_PREVIEW = 57609,
    ID_PRINT = 32793,
    ID_SHOW_FILTER = 36359,
    ID_ABLAGE_MANAGER = 33258,
    ID_FILTER_ADMIN = 34252,
    ID_PROFILE_ADMIN = 34253,
    ID_SAVE_MELDUNGSKEYS = 36259,
    ID_CLOSE_FILTER = 37505,
    ID_QUICK_PRINT = 57608,
    ID_OPTIONS = 33141,
    ID_SEND_OPTIONS = 34012, // the send options alone: only the kind chosen is kept
    ID_RESTORE_TO_INBOX = 33299,
    ID_SEND_BUTTON_0 = 37380, // Ctrl+0; 37381..37389 Ctrl+1..9
  };
  static constexpr int kStatusMessageMs = 20000;

  CFrameWndNevo(CNevoSession& session, NevoFrameHost host, const NevoSignInResult& signIn);
  ~CFrameWndNevo() override;

  // Menu, status bar, dock and title.
  void CreateBars();
  // The start question about leaving night mode.
  void CheckModeAtStart();
  // The close question about night mode; asked: whether a question was shown.
  // The answer: whether the station goes into night mode without asking.
  bool AskNightModeOnClose(bool& asked);
  void SwitchMode(int mode);
  // Shows the mode, the monitored station and the owned stations as last
  // read on the runner: nothing here waits on the server or the poller.
  void UpdateStatusPanes();
  void ShowStatusMessage(const QString& text);
  void PrepareClose();
  // What the document's close check asks of the window (Document/DocumentHost.h).
  bool HasConnection() const { return m_session.Connection() != nullptr; }
  // The folders' names as the middleware holds them.
  std::vector<QString> FolderNames() const { return m_view ? m_view->FolderNames() : std::vector<QString>{}; }
  // Creates a folder of that name on the runner; its tab shows when it is made.
  void CreateFolderNamed(const QString& name) {
    if (m_view) m_view->CreateFolderNamed(name);
  }
  // The window's close is under way (its close check may be asking).
  bool IsCloseRequested() const { return m_closeInProgress; }
  void ClearCloseRequested() { m_closeInProgress = false; }
  void EnterNightMode() { SetMode(EMNight); }
  // The close check let the window go: the station's lists let go of their searches.
  void ShutDown();
  // The window has closed; only its deletion is still to come.
  bool HasClosed() const { return m_closed; }

  // A rectangle that is empty or lies on no screen becomes (0, 0, 800, 600).
  static QRect UsableRect(const QRect& stored);

  QLabel* StatusPane(int index) const { return m_panes[static_cast<std::size_t>(index)]; }
  QDockWidget* ButtonDock() const { return m_dock; }
  CNevoDlgBar* ButtonBar() const { return m_bar; }
  CNevoTabGroupDlg* Tabs() const { return m_tabs; }
  NevoModus Mode() const { return m_mode; }
  bool NightModeAvailable() const { return m_nightAvailable; }
  zui::CommandRouter& Router() { return *m_router; }
  bool CtrlDigitsShown() const { return m_ctrlDigits; }
  // Whether Ctrl is down now, as the keyboard says (tests set their own).
  std::function<bool()> ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
  // The folders, their tabs and pages are the view's (CNevoView); these
  // answer for it while the window has one.
  void ReloadFolders() {
    if (m_view) m_view->ReloadFolders();
  }
  // After the options' OK: every open list takes its columns, fonts, colours
  // and list options anew, the texts redraw in their fonts and the button bar
  // is rebuilt with its buttons, order and font size.
  void ApplyOptions();
  int TabOfFolder(LONG folder) const { return m_view ? m_view->TabOfFolder(folder) : -1; }
  std::vector<LONG> FoldersOfTab(int tab) const { return m_view ? m_view->FoldersOfTab(tab) : std::vector<LONG>{}; }
  // Whether the tab shows arrivals the user has not looked at.
  bool IsTabFlagged(int tab) const;
  std::vector<IListPane*> ShownLists() const { return m_view ? m_view->ShownLists() : std::vector<IListPane*>{}; }
  CDlgNevoFilter* ShownFilter() const { return m_view ? m_view->ShownFilter() : nullptr; }
  CZavDialogBase* ShownTextPane() const { return m_view ? m_view->ShownTextPane() : nullptr; }
  template <class Pane = CDlgText>
  Pane* ShownText() const {
    return m_view ? m_view->ShownText<Pane>() : nullptr;
  }
  QStackedWidget* Pages() const { return m_view; }
  // The view with the folders' frame sets; the page on view is its current one.
  CNevoView* View() const { return m_view; }
  // The pane layout: 1 "Standard" (the lists beside the message text), 0 "Redaktion" (everything stacked).
  int LayoutMode() const { return m_view ? m_view->LayoutMode() : 0; }
  void SwitchLayout(int mode) {
    if (m_view) m_view->SwitchLayout(mode);
  }
  QSplitter* ListsSplitter() const { return m_view ? m_view->ListsSplitter() : nullptr; }
  QSplitter* RechercheSplitter() const { return m_view ? m_view->RechercheSplitter() : nullptr; }
  bool CanRenameTab(int tab) const { return m_view && m_view->CanRenameTab(tab); }
  void BeginRename(int tab) {
    if (m_view) m_view->BeginRename(tab);
  }
  QLineEdit* RenameEdit() const { return m_view ? m_view->RenameEdit() : nullptr; }
  bool RenameTab(int tab, const QString& text) { return m_view && m_view->RenameFolder(tab, text); }
  void CreateFolder() {
    if (m_view) m_view->CreateFolder();
  }
  // The folder manager over the station's named folders (3 and up): each
  // change runs on the runner, the tabs follow its answer, and the manager
  // takes commands again.
  AblageManagerServices StationAblageServices();
  // Command 33258: the folder manager, modal.
  void OpenAblageManager();
  // Command 34252: the station's automatic filters, modal; their list loads and saves on the runner.
  void OpenFilterAdmin();
  // Command 34253: the inbox profiles, modal, offered to a user with the profile right.
  void OpenProfileAdmin();
  void OpenMeldungskeyExport();
  bool MayAdministerProfiles() const;
  // The manager's name question (name, caption; nothing when cancelled):
  // tests answer it; unset, the folder name dialog.
  std::function<std::optional<QString>(const QString& name, const QString& caption)> askFolderName;
  // The alarm of new hits in a folder: beeps while the sound is on, the
  // tab's flashes while the visual alarm is on (never the completed folder's).
  void RaiseAlarm(LONG folder, const NevoAlarmSignal& alarm);
  // Lets the folder's tab flash count times over the flashing time.
  void StartTabFlash(LONG count, LONG folder);
  int PendingBeeps() const { return m_pendingBeeps; }
  // The flash timer's interval of the folder, 0 while its tab does not flash.
  int FlashInterval(LONG folder) const;
  static constexpr int kBeepGapMs = 250;

  // The station's find dialog, one at a time, opened with the last find text
  // and flags; its finds go to the list on view that has the focus (else the
  // inbox). Find next finds the last text again, or opens the dialog.
  void OpenFindDialog();
  void FindNext();
  CFindDialog* FindDialog() const { return m_findDialog; }

  // Sends the active list's selection to the record's receivers: one runner
  // job holding the poller lock sends them, a station list's rows not loaded
  // yet fetched there; e-mail receivers go through the list's mail send
  // once the missing hits are loaded. The record is emptied once its
  // receivers are taken.
  void SendFromActivePane(CSendData& record);
  // The same from a pane the caller took before (the one active when the dialog opened).
  // The message text sends the message it shows (SendShownMessage).
  void SendFromPane(CSendData& record, CZavDialogBase* pane);
  // The text's shown message to the record's receivers, by the same job as
  // a list's selection; e-mail receivers alone through the text's mail. The
  // record is emptied once its receivers are taken.
  void SendShownMessage(CSendData& record, CZavDialogBase& text);
  // The send's job on the runner under the search's selection hold: the
  // hits as hitsOf gives them there. With onlyIfFree it starts only when no
  // work holds the search now (Held: nothing was asked), else it waits its
  // turn; NoThread has been told to the user.
  selectionhold::Tried PostSend(CComPtr<IZavSuche> suche, std::shared_ptr<CSendData> taken, SendFlowOptions options,
                                const ZorbExportSettings& zorb,
                                std::function<std::vector<CComPtr<IZavTreffer>>()> hitsOf, bool onlyIfFree);
  // A send button's receiver, then SendFromActivePane.
  void SendToReceiver(const NevoReceiver& receiver, int type, bool ctrl);
  // The active list's selection to the editorial program; from the task
  // list, after asking about hits other stations handled, and once there the
  // hits carry the local editorial status with the user's name.
  void ExportSelectionToZorb();
  // The message text's "Übernehmen in ZORB": the question about other
  // stations first, then ExportHitToZorb in the plain kind.
  bool AddHitToZorb(IZavTreffer* hit, std::function<void(const QString& station)> added);
  // One hit (the message text's) to the editorial program in an export kind,
  // on the runner; added, when given, is called on this thread with the
  // station's name once the hit went there. False when no job was posted.
  bool ExportHitToZorb(IZavTreffer* hit, int kind, std::function<void(const QString& station)> added);
  // Editorial exports asked for and not answered yet.
  int ZorbExportsInFlight() const { return m_zorbInFlight; }
  // "Versenden" for the record's receivers: the recipient directory loads on
  // the runner, then the dialog opens; its OK sends the active pane's selection.
  // pane: the list whose selection the OK sends (null: the active list).
  void OpenSendDialog(CSendData& record, QWidget* pane = nullptr);
  // The dialog of the last OpenSendDialog while it is open (tests).
  QWidget* SendDialog() const { return m_sendDialog; }
  // Sends still on the runner.
  int SendsInFlight() const { return m_sendsInFlight; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  bool onCommand(UINT id) override;
  void SetMessageFormat(UINT id);
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The bar's shortcut digits, shown while Ctrl is held.
  void ShowShortcutDigits();
  void HideShortcutDigits();
  void timerEvent(QTimerEvent* event) override;

 private:
  void SetMode(NevoModus mode);
  void AskModeSwitch(const QString& question, int checkOption, int switchOption, NevoModus mode);
  QString Branded(UINT id) const;
  // The folders as the view's last reload read them.
  const std::vector<NevoFolder>& StationFolders() const;
  // The arrivals and removals of one turn of the event loop, taken together:
  // one count, one relabel, one alarm job per folder.
  void TakeArrivals();
  void Rewatch();
  void OnFolderChange(zui::AppMessage& message);
  // Asks a folder manager's change of the runner; its answer reaches the
  // manager through AnswerManager. False when it could not be asked.
  bool AskManagerChange(std::function<NevoFolderChange()> work);
  void AnswerManager(const StationResult<NevoFolderChange>& result);
  QPointer<CDlgAblageManager> m_ablageManager;
  unsigned m_managerGeneration = 0;
  LONG NevoOption(int id) const;
  LONG BarOption(int id) const;
  void QueueAlarm(LONG folder, ULONG count);
  // The walk over the new messages that moves out earlier updates: one job
  // on the worker, at most one waiting.
  void QueueRemoveOldUpdates();
  // The new messages' arrivals (0: hits went) on the icon's count, as option 140 asks.
  void CountOnOverlay(ULONG arrived);
  CZavDialogBase* ActiveListPane() const { return m_view ? m_view->GetActiveListPane() : nullptr; }
  void OnSent(zui::AppMessage& message);
  void OnZorbExported(zui::AppMessage& message);
  // Reads on the runner which other stations handled the hits of search
  // (option 101 on), asks, and runs proceed when the user agreed; without
  // the option or a search, proceed runs at once.
  void CheckHandledThen(CComPtr<IZavSuche> search, std::vector<CComPtr<IZavTreffer>> hits, std::function<void()> proceed);
  void OnZorbChecked(zui::AppMessage& message);
  void OnSendDirectory(zui::AppMessage& message);
  // "Sendeoptionen Nevo" for a send button: the candidates are read on the
  // runner, the dialog opens when they arrive; done runs after OK.
  void ChooseReceiver(const NevoReceiver& preset, int type, std::function<void(const NevoReceiver&, int)> done);
  void OnSendOptionsSource(zui::AppMessage& message);
  NevoBarHost MakeBarHost();
  void OnFindReplace(CFindDialog* dialog);

  CNevoSession& m_session;
  NevoFrameHost m_host;
  NevoModus m_mode;
  bool m_nightAvailable;
  QString m_description;
  std::unique_ptr<zui::CommandRouter> m_router;
  std::array<QLabel*, 5> m_panes{};
  QDockWidget* m_dock = nullptr;
  CNevoDlgBar* m_bar = nullptr;
  CNevoTabGroupDlg* m_tabs = nullptr;
  CNevoView* m_view = nullptr;
  QString m_ownedStationsText;
  QString m_ownedStations; // as the runner read them last
  int m_statusMessageTimer = 0;
  int m_closing = 0;
  bool m_closeInProgress = false;
  bool m_closed = false;
  bool m_prepared = false;
  bool m_ctrlDigits = false;
  int m_digitsTimer = 0;
  static constexpr int kDigitsCheckMs = 100;
  unsigned m_generation = 1;
  std::unique_ptr<CFolderWatch> m_watch;
  int m_pendingBeeps = 0;
  int m_beepTimer = 0;
  std::unique_ptr<CAlarmSound> m_sound;
  QPointer<CFindDialog> m_findDialog;
  QStringList m_oldUpdateSources;
  // Whether a removal of earlier updates waits under the inbox's hold (read on the runner).
  std::shared_ptr<std::atomic<bool>> m_oldUpdatesWaiting = std::make_shared<std::atomic<bool>>(false);
  // The folders' arrivals since the last turn (0: hits went), and whether their turn is queued.
  std::map<LONG, ULONG> m_arrivals;
  bool m_arrivalsQueued = false;
  std::unique_ptr<INevoButtonSettings> m_stationButtons, m_userButtons;
  int m_sendsInFlight = 0;
  int m_zorbInFlight = 0;
  std::shared_ptr<CSendData> m_dialogRecord; // what the send dialog opens for
  QPointer<QWidget> m_sendDialog;
  // The send options asked for and not yet shown: at most one at a time.
  struct PendingReceiverChoice {
    NevoReceiver preset;
    int type = 0;
    std::function<void(const NevoReceiver&, int)> done;
  };
  std::optional<PendingReceiverChoice> m_receiverChoice;
  QPointer<QWidget> m_dialogPane; // the pane active when the dialog was asked for
};
