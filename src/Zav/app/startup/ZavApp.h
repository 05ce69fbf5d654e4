#pragma once
// CZavApp: the program's application object. It starts the program as a
// single instance per user, creates the middleware's connection and advises
// its event sink, signs the user in and out, keeps the session's state and
// turns every middleware event into work on the user-interface thread.
// Middleware events arrive on middleware threads: there only the choice of
// the thread runs, every window is touched on the user-interface thread
// through a queued call, never a blocking one.
//
// Windows that other parts of the program build (main frame, login pane,
// dialogs) are reached through the interfaces of AppWindows.h; without
// them the core still starts, signs in from the command line or the saved
// last user, and ends.
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"
#include "app/helpers/AppLanguage.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/FolderNameCache.h"
#include "app/desktop/AppWindows.h"
#include "app/instance/CommandLine.h"
#include "app/instance/DisplaySearchRequest.h"
#include "app/desktop/LauncherBadge.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "app/settings/ParameterStore.h"
#include "app/events/ConnectionBoxes.h"
#include "app/events/ConnectionEventTarget.h"
#include "app/events/PollerMessageList.h"
#include "app/desktop/PowerWatch.h"
#include "app/drawing/ResourceCache.h"
#include "app/secrets/SecretStore.h"
#include "app/settings/StartupSettings.h"
#include "app/desktop/TaskbarOverlay.h"
#include "Controls/common/EnumPrinters.h"
#include "app/settings/NevoColorStore.h"
#include "app/settings/UserSettingsStore.h"
#include "platform/WinRegistry.h"
#include "utility/FuncPtrCache.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CInstanceLock;
class CInstanceServer;
class CZavConnectionEventHandler;
class CInstanceRequests;
class CAppFrameServices;
class CAppControlServices;
class CAppOutputServices;
class CResourceCacheFonts;
template <class App>
class CAppCoreBridge;

// The program's own version, also sent at login.
constexpr int kZavVersion[4] = {6, 8, 2, 24};

class CZavApp : public QObject, public IConnectionEventTarget {
 public:
  CZavApp();
  ~CZavApp() override;
  CZavApp(const CZavApp&) = delete;
  CZavApp& operator=(const CZavApp&) = delete;

  // ---- Start-up and shut-down
  // The arguments after the program name. False ends the program (another
  // instance took the request, or the middleware is missing).
  bool InitInstance(const std::vector<std::string>& arguments, const CZavCommandLineInfo::LineReader& readLine);
  // After a false InitInstance: the start failed (as opposed to a request
  // handed to the running instance), so the process ends with an error.
  bool StartFailed() const { return m_startFailed; }
  // The client language and the start page's banner before sign-in, once
  // the login pane exists.
  void ShowStartPageBanner();
  // What the start leaves until the login pane's first paint is out: the
  // middleware's activation (loading it, with the transfer libraries, and
  // creating the connection), the banner, then the start-up's sign-in. Once;
  // called after the paint, by a fallback timer, and by whatever needs the
  // connection earlier. A middleware that cannot be activated is reported and
  // ends the program with exit code 1.
  void FinishStart();
  // The connection, created now when the start has not done so yet; false
  // (and the program ending) when the middleware cannot be activated.
  bool ActivateMiddleware();
  // Signs out (when connected) and releases the connection; connected to
  // Qt's about-to-quit, so it runs before the process ends.
  int ExitInstance();
  bool CreateConnection();
  // The lock is another instance's: waits (bounded) until that one answers
  // (filling m_runningInstances, false) or ends without answering, when this
  // one takes the lock (true).
  bool AwaitRunningInstance();
  // The settings root ([NETINI] LOCAL_MACHINE) for the last user and the
  // settings store.
  void OpenSettingsRoot();
  // Start-up's own sign-in where no login pane exists: the command line's
  // or the remembered user, when GetLastLogin says to log in.
  void LoginAtStartup();

  // ---- Login, logout, session
  BOOL Login(const CString& user, const CString& password);
  BOOL LoginOrSingleSignOn(const CString& user, const CString& password);
  // Signs out and in again as the session's user with the session's password,
  // which the program holds while signed in whether or not it is remembered.
  // FALSE when the user stays signed out, or stays signed in because the
  // monitoring station refused the sign-out.
  BOOL SignInAgain();
  void Logout(BOOL exiting);
  BOOL GetLastLogin(CString& user, CString& password, LONG* customerNumber, LONG* rememberMode, BOOL useCommandLine,
                    CString& monitoringStart);
  void SaveLastLogin(const CString& user, const CString& password, LONG customerNumber, LONG rememberMode);
  void ChangeExpiredPassword();
  void StartSoftwareUpdate(const CString& url);
  // The repair the middleware asks for when a session was lost: one question,
  // then the same user is signed in again in place, the open tabs kept and their
  // searches run again. A request of an ended session generation, or one that
  // comes while the question or the repair runs, is dropped; one that comes
  // while another box of the connection is open waits for it to close.
  void Repair(LONG connectionType, WPARAM generation);
  void OnLoggedIn();
  // The start tabs of a new session: each type's stored start configuration,
  // then the tab of type `rechercheType` selected.
  BOOL OpenStartProduct(int rechercheType);
  void RestoreStartTabs(int rechercheType);
  // The page margins of printing (twips: left, top, right, bottom).
  const ParameterRect& PrintMargins() const { return m_printMargins; }
  // The login pane's first paint: the rest of the start follows once the paint is out.
  void OnLoginPaneShown();
  void LoadHiddenProducts();
  BOOL IsRechercheTypeHidden(int type) const;
  BOOL IsRechercheTypeAllowed(int type);

  // ---- Connection events (any thread)
  void OnConnectionError(const CString& text, ErrorLevel level) override;
  void OnStateChanged(ConnectionState state) override;
  void OnErrorCallback(const CString& text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) override;
  void OnYielding(bool start) override;
  void OnComplete(ErrorLevel) override {}
  void OnInformation(LONG value, const CString& text) override;
  void OnRepair(LONG connectionType) override;
  void OnLogout() override;
  void OnPopupText(const CString& text) override;
  void OnBannerUpdated() override;
  void OnRepairConnection(LONG start) override;
  void OnAblageReceived(const CString& info) override;
  void OnNewAlarmTreffer(LONG rechercheId, LONG count, const CString& filterName);
  void PostNewInboxTreffer(LONG rechercheId, LONG count, LONG eventId);
  // The alarm manager's search: only its alarm events are posted (-1: every one).
  void SetAlarmRechercheId(LONG id) { m_alarmRechId = id; }

  // The box of a middleware error of that session generation: dropped when a
  // newer generation exists; what the box leads to (cancelling, ending the
  // session) is done only while its generation is still the current one.
  // While another box of the connection's events is open it waits for that one.
  void ShowErrorCallback(const CString& text, ErrorLevel level, LONG usePostedMsgBox, WPARAM generation);
  // The boxes of the connection's events, one at a time (the main frame's
  // own boxes of a lost connection go through it too).
  CConnectionBoxes& ConnectionBoxes() { return m_connectionBoxes; }

  // ---- Session generations. Every sign-in, sign-out and repair that gives
  // the user a new server session starts a new generation. The connection's
  // errors, their boxes and the actions the boxes lead to carry the
  // generation they came in, so that one of an ended session never acts on a
  // later one.
  WPARAM SessionGeneration() const { return m_sessionGeneration.load(); }
  bool IsCurrentSession(WPARAM generation) const { return generation == m_sessionGeneration.load(); }
  int ShowErrorMessage(const CString& text, UINT type, LONG posted);

  // ---- Poller message list
  bool AddPollerMsgListItem(PollerMsgItem item);
  CPollerMessageList& PollerMessages() { return m_pollerMessages; }
  // One idle turn: posts one queued item, returns how many wait.
  std::size_t OnIdle();

  // ---- Command line, DDE, instances
  BOOL OnDDECommand(const CString& command);
  BOOL LoadRequestFile();
  BOOL HandOverToRunningInstance();
  CZavCommandLineInfo& CommandLine() { return m_cmdInfo; }

  // ---- Services
  static CString GetClientVersionString() { return ::GetClientVersionString(); }
  int DoMessageBox(const CString& text, UINT type);
  CString GetKostenstelle() const;
  void SetKostenstelle(const CString& costCentre) { m_kostenstelle = costCentre; }
  void AddTempFiles(const CString& first, const CString& second, const CString& third);
  // The user cancelled (in the progress window): the running server operation stops.
  void CancelOperation();
  // The main view stops the operation it runs itself (the part of the cancel
  // that needs no connection, for callers that interrupt the middleware off
  // the user-interface thread).
  void CancelViewOperation();
  void SetQuiet(LONG quiet) { m_quiet = quiet; }
  CString GetEmailAddress();
  // The e-mail address dialog; forced: asked after a sign-in without an address.
  void AskEmailAddress(bool forced, bool keep);
  // Asks for a new storage folder's name; the main window makes it on a
  // worker and opens its tab once the server has it.
  void OpenNewAblage(const std::vector<QString>& knownNames);
  // Whether the focus is in the monitoring station's window.
  BOOL IsNevoActive();
  // The window dialogs belong to: the monitoring station's while it has the
  // focus, else the main frame (null without one).
  QWidget* GetFrameWnd();
  // The printer the program prints on: the user's remembered one, else the
  // system's default; by name; its device name (empty without one).
  void SelectDefaultPrinter();
  bool SelectPrinter(const CString& device, const CString& driver, const CString& port);
  CString GetPrinterName() const;
  const DevMode* PrinterMode() const { return m_devMode.get(); }
  const DevNames* PrinterDevNames() const { return m_devNames.get(); }
  // The session's usage-data queries, created on first use (a missing
  // connection raises E_POINTER); a reference for the caller.
  CComPtr<IZavRechercheVDBD> GetRechercheVDBD();
  CComPtr<IZavRechercheVDPEX> GetRechercheVDPEX();
  // The progress window shows a finished file copy of this file.
  void ShowProgressFile(const CString& path);
  // Boxes with a check box against showing them again (the application's
  // dialogs; without them the toolkit's box with its check box).
  int MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent);
  int QuestionBoxCheck(const CString& text, bool& checked, UINT type);
  // Opens the storage tab of a storage the server has under exactly this name.
  void OpenAblageTab(const CString& name);
  // Opens the storage tab of a storage known to be there (the server has
  // just saved into it, or a worker has read its name): nothing is asked.
  void OpenKnownAblageTab(const CString& name);
  // Opens a document of the middleware's resource pool by its checked type:
  // fetched by a worker, opened when the frame hands back its
  // WM_ZAV_RESOURCEREAD; nothing while another fetch of this session runs.
  void OpenResourceDocument(const CString& name);
  void OnResourceRead(WPARAM generation, LPARAM opened, const CString& path);
  bool ResourceDocumentPending() const { return m_resourceFetch != 0 && m_resourceFetch == SessionGeneration(); }
  // Opens a local PDF file in the desktop's viewer; false when it is none.
  bool OpenPdfDocument(const CString& file);
  void FreeDisplaySearchRequest() { m_pendingRequest.reset(); }
  CDisplaySearchRequest* PendingDisplayRequest() { return m_pendingRequest.get(); }
  // A display search a start page link asks for, handled as one another
  // instance hands over; while logged out it waits for the login.
  bool OnStartPageDisplayRequest(const CDisplaySearchRequest& request);

  // ---- Commands
  void OnAppAbout();
  void OnCustomerService();
  void OnPriceList() { OpenResourceDocument(u"preisliste"); }
  void OnQuickGuide() { OpenResourceDocument(u"ZAV_quickguide"); }
  void OnKeywordList() { OpenResourceDocument(u"stichwortliste"); }
  void OnNewLogin() { Logout(FALSE); }
  void ShowPopupText();
  // The system is about to sleep: while signed in (and unless [ZAV]
  // POWERMANAGEMENTENABLED is 0) the frame is asked to repair the connection.
  void OnSystemSuspend();
  // The repair the frame asks for on a suspend (a failure raises _com_error).
  void TriggerSuspendRepair();
  void OnFilePageSetup();
  // A storage another user sent (the text the poller list carried): asked
  // once the folders' names have been read on a worker, one notice at a time.
  void ProcessAblageReceived(const CString& text);
  // The frame's WM_ZAV_FOLDERNAMES: the names that read brought.
  void OnReceivedFolderNames(zui::AppMessage& message);

  // What the feature panes reach of the application (installed while it lives);
  // a caller holding the application object hands it on where that is asked.
  IAppCore& Core();
  operator IAppCore&() { return Core(); } // NOLINT(google-explicit-constructor)

  // ---- Windows of other subsystems (not owned; null while absent)
  void SetMainFrame(IMainFrame* frame) { m_mainFrame = frame; }
  void SetLoginPane(ILoginPane* pane) { m_loginPane = pane; }
  void SetDialogs(IAppDialogs* dialogs) { m_dialogs = dialogs; }
  IAppDialogs* Dialogs() const { return m_dialogs; }
  // Opens a checked local document (tests replace it).
  void SetDocumentOpener(std::function<bool(const CString& path)> opener) { m_openDocument = std::move(opener); }

  // ---- State read by the rest of the program
  IZavConnection* Connection() const { return m_connection; }
  // The monitoring connection while a station is signed in, with the option
  // calls its store uses (answered without waiting on the server).
  IZavNevoConnection* NevoConnection() const { return m_nevoConnection; }
  // userWrites: where the user's own settings are written while the station
  // is signed in (a queue off the user-interface thread).
  void SetNevoConnection(IZavNevoConnection* connection, IServerOptionCalls* optionCalls,
                         IServerOptionCalls* userWrites = nullptr);
  IZavUser* User() const { return m_user; }
  CParameterStore& Parameters() { return m_parameterStore; }
  // What the settings store's window options need of the running program.
  ParameterStoreEnvironment ParameterEnvironment();
  // The server-side options: 0 through the main connection, 1 through the
  // monitoring connection.
  CUserSettingsStore& UserSettings(int choice) { return choice == 0 ? m_userSettings : m_nevoUserSettings; }
  // The station's text colours, present while a monitoring connection exists.
  CNevoColorStore& NevoColors() { return m_nevoColors; }
  UserSettingsHost UserSettingsHostFor();

  // ---- Worker threads: searches and downloads (search table), the
  // attachment fetch loop (attachment table); YieldMutex is the searches'
  // start barrier.
  CAppThreadHandler& SearchThreads() { return m_searchThreads; }
  CAppThreadHandler& AttachmentThreads() { return m_attachmentThreads; }
  CSemaphore& YieldMutex() { return m_yieldMutex; }
  // Keeps a chain search and the attachment fetch loop's work apart (each waits 2 s at most).
  CMutex& SyncMutex() { return m_mutSync; }
  // Waits for every worker thread of both tables (logout and exit).
  bool WaitForWorkerThreads();
  // Work on those tables that waits on something other than the server (a
  // mail server) does not end when the connection does: its owner is told
  // to stop it before logout and the program's end wait for the workers,
  // and after the wait that it may go on (logout) or that the program ends.
  using WorkerPhase = ::WorkerPhase;
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)> hook) { m_workerPhaseHook = std::move(hook); }
  // The main frame's window id (0 without one), for posting to it.
  HWND MainFrameId() const { return FrameId(); }
  CFuncPtrCache& LogSwitches() { return m_logSwitches; }
  CZavTaskbarOverlay& TaskbarOverlay() { return m_taskbarOverlay; }
  BOOL IsLoggedIn() const { return m_bLoggedIn; }
  const CString& LoggedInUserName() const { return m_userName; }
  // The last user's name and customer number of the saved login (the name
  // kept when one is given); no password is read.
  void LastUserAndCustomer(CString& user, LONG& customerNumber) {
    LONG mode = 0;
    ReadLastUser(user, mode, &customerNumber);
  }
  bool GeocodingActive() const { return m_geocodingActive != 0; }
  bool ExternSearchAllowed() const { return m_externSearchAllowed != 0; }
  // Every video may be played: set so, or a decoder for MPEG-2 was found at start-up.
  bool PlayAllVideos() const { return m_playAllVideos; }
  // A start request carried out after the login (a product or a term).
  void SetPendingStart(int state, int type, const CString& term) {
    m_pendingStartState = state;
    m_pendingStartType = type;
    m_pendingStartTerm = term;
  }
  bool IsUiThread() const { return std::this_thread::get_id() == m_uiThread; }
  const CString& LanguageCode() const { return m_languageCode; }
  // Shared pictures, icons and fonts: the general cache, and the monitoring
  // station's, whose fonts follow the station's settings.
  CResourceCache& ResourceCache() { return *m_resourceCache; }
  CResourceCache& NevoResourceCache() { return *m_nevoResourceCache; }
  const EditionSettings& Edition() const { return m_edition; }
  const TimeoutSettings& Timeouts() const { return m_timeouts; }
  const LinkTemplates& HtmlLinks() const { return m_linkTemplates; }
  const CString& PopupText() const { return m_popupText; }
  const CString& StatusText() const { return m_statusText; }
  // While set, the connection's information texts do not reach the main
  // window; the folder manager sets it around creating a folder.
  void SetSuppressInfoText(bool suppress) { m_bSuppressInfoText = suppress; }
  // The storage folder manager's work on the server runs: its information
  // texts are kept and shown in the progress window, but leave the main
  // window's status alone. Counted, as the manager's folder count runs on a
  // worker beside the dialog's own calls.
  void SetAblageManagerBusy(bool busy) { m_ablageManagerBusy.fetch_add(busy ? 1 : -1); }
  bool AblageManagerBusy() const { return m_ablageManagerBusy.load() > 0; }
  LONG LastErrorLevel() const { return m_errorLevel; }
  const CString& LastErrorText() const { return m_errorText; }
  bool StateLockHeld() const { return m_stateLockHeld; }
  ISecretStore* Secrets();
  void SetSecretStore(std::unique_ptr<ISecretStore> secrets);
  const std::vector<int>& HiddenRechercheTypes() const { return m_hiddenTypes; }

  // Runs work on the user-interface thread: now when called there, else
  // queued (never waited for).
  void RunOnUiThread(std::function<void()> work);

 private:
  // Whether the server keeps a storage of exactly this name.
  bool ServerHasAblage(const CString& name);
  // The storage notices (ZavAppAblageReceived.cpp).
  CFolderNameCache& ReceivedFolderNames();
  void ReadNamesForAblageReceived();
  void AnswerAblageReceived();
  void AskReceivedAblage(const CString& text, QStringList names);
  // A name among names: asks whether to replace that folder (and deletes
  // it); FALSE when the user says No.
  BOOL ConfirmReplaceAblage(const CString& name, QStringList& names);
  void ForgetAblageReceived();
  friend class CInstanceRequests;
  void ReadLastUser(CString& user, LONG& mode, LONG* customerNumber);
  CString ReadRememberedPassword();
  CString LastUserSecretKey() const;
  void ApplyUiLanguage(WORD languageId);
  void ApplyStoredLanguage(bool setThreadLocale);
  void ReleaseConnection();
  // After a sign-in: whether to ask for the e-mail address the server lacks.
  bool EmailAddressWanted();
  // The profile the sign-in applies (a first start of this version may offer the editorial one).
  int ChooseStartProfile();
  // The names of the open storage tabs, kept for the next sign-in.
  void StoreOpenAblageTabs();
  // A repair through single sign-on: the user signs out and the sign-on page
  // takes over.
  void RepairBySigningInAgain();
  // The middleware's repair of the lost session in place; false when it failed
  // (the reason is kept in m_repairFailure).
  bool RepairInPlace();
  void NewSessionGeneration() { ++m_sessionGeneration; }
  // The error box itself, now (a question the reporting call waits for cannot wait for another box).
  void ShowErrorBox(const CString& text, ErrorLevel level, LONG usePostedMsgBox, WPARAM generation);
  void ReportScreen();
  void ScheduleIdle();
  HWND FrameId() const;
  ConnectionState State();

  // Start-up state. The settings the start-up writes (keys that reads create
  // for a new user, stored window states, the middleware's own on its
  // activation) go to the user's settings file in one write when FinishStart
  // is done, or with a sign-in's settings when one begins before.
  // First: the other members read settings as they are made.
  std::unique_ptr<zav::RegistryWriteBatch> m_startupSettings = std::make_unique<zav::RegistryWriteBatch>();
  bool m_startFinished = false;
  bool m_activationDeferred = false; // InitInstance left the middleware's activation to FinishStart
  std::unique_ptr<CInstanceLock> m_instanceLock;
  bool m_startFailed = false;
  CString m_startDdeCommand; // "--dde" given to the first instance
  std::unique_ptr<CInstanceServer> m_instanceServer;
  std::unique_ptr<CInstanceRequests> m_instanceRequests;
  std::string m_instanceFolder;
  std::vector<std::string> m_runningInstances;
  CZavCommandLineInfo m_cmdInfo;
  std::unique_ptr<CDisplaySearchRequest> m_pendingRequest;
  bool m_showRequestAfterLogin = false;
  bool m_playAllVideos = false;
  CFuncPtrCache m_logSwitches;
  std::unique_ptr<class CFuncPtr> m_extraLogger;
  std::unique_ptr<class CEventLoopProbe> m_loopProbe; // [DEBUG] EVENTLOOPPROBE: the responsiveness diagnostic
  std::thread::id m_uiThread;
  LanguageMap m_languageMap;
  CString m_languageCode = u"de";
  EditionSettings m_edition;
  TimeoutSettings m_timeouts;
  LinkTemplates m_linkTemplates;
  std::unique_ptr<CRegistry> m_registryRoot;
  // The settings a sign-in writes, from the start of Login to the end of
  // OnLoggedIn (a later turn of the event loop), go to the user's settings
  // file in one write at its end; a failed sign-in, a logout or the exit ends it too.
  std::unique_ptr<zav::RegistryWriteBatch> m_signInSettings;
  CParameterStore m_parameterStore;
  std::unique_ptr<ISecretStore> m_secrets;
  bool m_secretsOpened = false;
  std::unique_ptr<CAppFrameServices> m_frameServices;
  std::unique_ptr<CAppControlServices> m_controlServices;
  std::unique_ptr<CAppOutputServices> m_outputServices;
  std::unique_ptr<CResourceCacheFonts> m_fonts, m_nevoFonts;
  std::unique_ptr<CResourceCache> m_resourceCache;
  std::unique_ptr<CResourceCache> m_nevoResourceCache;
  std::unique_ptr<CPowerWatch> m_powerWatch;

  // Session
  CComPtr<IZavConnection> m_connection;
  std::unique_ptr<IServerOptionCalls> m_optionCalls;
  CUserSettingsStore m_userSettings{0};
  CUserSettingsStore m_nevoUserSettings{1};
  CComPtr<IZavNevoConnection> m_nevoConnection;
  CNevoColorStore m_nevoColors{m_nevoUserSettings, [this] { return m_nevoConnection != nullptr; }};
  IServerOptionCalls* m_nevoOptionCalls = nullptr;
  CSemaphore m_yieldMutex{1, 1};
  CSemaphore m_attachmentStart{1, 1};
  CMutex m_mutSync;
  CAppThreadHandler m_searchThreads{&m_yieldMutex, nullptr};
  CAppThreadHandler m_attachmentThreads{&m_attachmentStart, nullptr};
  std::function<void(WorkerPhase)> m_workerPhaseHook;
  void TellWorkers(WorkerPhase phase) {
    if (m_workerPhaseHook) m_workerPhaseHook(phase);
  }
  CComPtr<IZavUser> m_user;
  CComPtr<CComObject<CZavConnectionEventHandler>> m_sink;
  DWORD m_sinkCookie = 0;
  bool m_sinkCreated = false;
  BOOL m_bLoggedIn = FALSE;
  CString m_userName;
  CString m_password;
  LONG m_rememberMode = 0;
  std::vector<int> m_hiddenTypes;
  // Set while a repair runs: the state events and the errors of its own calls
  // do not reach the user one by one (a failed repair says why in its box).
  bool m_suppressStateEvents = false;
  std::atomic<WPARAM> m_sessionGeneration{1}; // read on the middleware's threads
  WPARAM m_resourceFetch = 0; // the session a resource document is being fetched for, 0 for none
  bool m_repairRunning = false;
  WPARAM m_repairGeneration = 0; // the session the running repair restores
  CString m_repairFailure;
  LONG m_geocodingActive = 0;
  LONG m_externSearchAllowed = 0;
  std::atomic<LONG> m_lastInboxEvent{100001};
  bool m_stateLockHeld = false;
  bool m_waitCursorShown = false; // not while the progress window shows the work
  std::timed_mutex m_stateLock;
  LONG m_quiet = 0;
  CString m_errorText;
  LONG m_errorLevel = 0;
  CString m_statusText;
  LONG m_statusValue = 0;
  std::atomic<bool> m_bSuppressInfoText{false}; // read on the middleware's threads
  std::atomic<int> m_ablageManagerBusy{0};      // likewise
  CString m_popupText;
  // The information window that shows the popup texts, made once (it deletes itself when closed).
  QPointer<QWidget> m_informationWnd;
  CString m_kostenstelle;
  ParameterRect m_printMargins{0, 0, 0, 0};
  std::unique_ptr<DevMode> m_devMode;
  std::unique_ptr<DevNames> m_devNames;
  CComPtr<IZavRechercheVDBD> m_rechercheVDBD;
  CComPtr<IZavRechercheVDPEX> m_rechercheVDPEX;
  std::vector<std::array<CString, 3>> m_tempFiles;
  std::atomic<LONG> m_alarmRechId{-1}; // the alarm manager's search, -1 without one

  // The storage notices not answered yet (the first one is being asked), and
  // the names their dialogs check against.
  std::deque<CString> m_ablageReceived;
  std::unique_ptr<CFolderNameCache> m_receivedNames;
  HWND m_receivedNamesFrame = 0; // the window their answers go to
  unsigned m_ablageReceivedEpoch = 0; // counts the sign-ins and sign-outs that dropped them

  CPollerMessageList m_pollerMessages;
  CConnectionBoxes m_connectionBoxes{
      [this](CConnectionBoxes::Event event) { QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection); }};
  std::atomic<bool> m_idleScheduled{false};
  CLauncherBadge m_launcherBadge;
  CZavTaskbarOverlay m_taskbarOverlay;

  int m_pendingStartState = -1;
  int m_pendingStartType = 7;
  CString m_pendingStartTerm;
  IMainFrame* m_mainFrame = nullptr;
  ILoginPane* m_loginPane = nullptr;
  IAppDialogs* m_dialogs = nullptr;
  std::function<bool(const CString&)> m_openDocument;
  // Last: it reaches the members above.
  std::unique_ptr<CAppCoreBridge<CZavApp>> m_coreBridge;
};

// The fields of a received-storage text: server name, sender, (unused),
// proposed name, note; runs of ":" count as one separator.
std::vector<CString> SplitAblageReceived(const CString& text);

// The one application object (null before it is built and after it is gone).
CZavApp* theAppPtr();
inline CZavApp& theApp() { return *theAppPtr(); }
