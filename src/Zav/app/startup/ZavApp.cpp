// Construction, start-up and shut-down of the application object.
#include "app/startup/ZavApp.h"
#include "Mail/ZavMapi.h"

#include "Export/AppointmentExport.h"
#include "FrameManager/AppServices.h"

#include "app/events/ConnectionEventHandler.h"
#include "app/instance/InstanceChannel.h"
#include "app/instance/InstanceRequests.h"
#include "app/desktop/InstalledSoftware.h"
#include "app/trace/LogRotation.h"
#include "app/helpers/AttachmentCopies.h"
#include "app/settings/ParameterTables.h"
#include "app/bridges/OutputBridges.h"
#include "app/drawing/ResourceCacheFonts.h"
#include "app/bridges/AppCoreBridge.h"
#include "app/bridges/ServiceBridges.h"
#include "app/trace/EventLoopProbe.h"
#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/FuncPtr.h"
#include "utility/Paths.h"
#include "platform/SettingsCheckScope.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QMetaObject>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

CZavApp* g_theApp = nullptr;

constexpr UINT IDS_OLE_INIT_FAILED = 600;
constexpr UINT IDS_ZAVNET_MISSING = 647;

} // namespace

CZavApp* theAppPtr() { return g_theApp; }

CZavApp::CZavApp() : m_linkTemplates(DefaultLinkTemplates()) {
  g_theApp = this;
  m_uiThread = std::this_thread::get_id();
  CRegistry::SetIniFile(u"Zav.ini");
  // The badge sits on the program's icon and launcher entry, which exist
  // with or without the main frame.
  m_taskbarOverlay.SetSurfaceSource([this]() -> IOverlaySurface* { return &m_launcherBadge; });
  m_parameterStore.SetSecretStoreSource([this] { return Secrets(); });
  m_resourceCache = std::make_unique<CResourceCache>();
  m_nevoResourceCache = std::make_unique<CResourceCache>();
  m_nevoResourceCache->SetMonitoringMode(true);
  m_coreBridge = std::make_unique<CAppCoreBridge<CZavApp>>(*this);
}

IAppCore& CZavApp::Core() { return *m_coreBridge; }

CZavApp::~CZavApp() {
  if (m_frameServices) SetFrameServices(nullptr);
  if (m_controlServices) SetControlServices(nullptr);
  if (m_outputServices) {
    SetOutputServices(nullptr);
    SetTripFontSource(0, nullptr);
    SetTripFontSource(1, nullptr);
  }
  // Workers hold the start barriers and the sync mutex, which go with this
  // object; an exit that skipped ExitInstance must not leave them running.
  // They may still use the connection: as at logout, it ends first, they
  // end with it, and it goes after them.
  if (m_connection) {
    ErrorLevel level = None;
    m_connection->DisConnect(&level);
  }
  TellWorkers(WorkerPhase::Stopping);
  WaitForWorkerThreads();
  TellWorkers(WorkerPhase::Ended);
  m_workerPhaseHook = nullptr;
  ReleaseConnection();
  SetTraceLogCache(nullptr);
  m_coreBridge.reset();
  if (g_theApp == this) g_theApp = nullptr;
}

void CZavApp::OpenSettingsRoot() {
  const CString root = SettingsRootPath();
  m_registryRoot = std::make_unique<CRegistry>(root);
  m_parameterStore.Open(root);
}

void CZavApp::SetSecretStore(std::unique_ptr<ISecretStore> secrets) {
  m_secrets = std::move(secrets);
  m_secretsOpened = true;
}

ISecretStore* CZavApp::Secrets() {
  // Opened at first use: a fresh start that needs no password never waits
  // for the session bus.
  if (!m_secretsOpened) {
    m_secrets = OpenSecretStore();
    m_secretsOpened = true;
    if (!m_secrets) CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"No desktop keyring: passwords are not remembered");
  }
  return m_secrets.get();
}

void CZavApp::RunOnUiThread(std::function<void()> work) {
  if (IsUiThread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool CZavApp::InitInstance(const std::vector<std::string>& arguments, const CZavCommandLineInfo::LineReader& readLine) {
  // Each step of the start reads a settings file once, however often it asks
  // (SettingsCheckScope.h); not across the instance lock, whose holder may
  // write its settings as it ends while this one waits.
  std::optional<zav::SettingsCheckScope> settingsChecked(std::in_place);
  SetUpLog();
  m_logSwitches.LoadValues();
  SetTraceLogCache(&m_logSwitches);
  if (m_logSwitches.m_lExtraLogging != 0) m_extraLogger = std::make_unique<CFuncPtr>(u"LOGFILE", &m_logSwitches);
  m_searchThreads.SetLogger(m_extraLogger.get());
  m_uiThread = std::this_thread::get_id();
  // There is no mail-client back-end or print process whose settings these are.
  LogIneffectiveMailSettingsOnce();

  m_languageMap = FillLanguageMap();
  const WORD language = GetLanguage();
  SetThreadLocale(m_languageMap, language);
  ApplyUiLanguage(language);

  m_edition = ReadEditionSettings();
  m_parameterStore.SetEdition(m_edition.edition);
  FillColorTable(); // before any window exists
  zui::setDefaultCaption(zui::loadString(m_edition.kiv ? 1009 : 1006));

  m_cmdInfo.Parse(arguments, readLine);
  settingsChecked.reset();

  // One instance per user: the lock lives in the user's private folder, so
  // instances of other users never see it.
  std::string instanceProblem;
  m_instanceFolder = InstanceFolder(&instanceProblem);
  if (m_instanceFolder.empty()) {
    // Said, not swallowed: without the folder a second start cannot reach this one.
    const QString text = QStringLiteral("Der Ordner für weitere Starts von Zav ist nicht nutzbar: ") +
                         QString::fromStdString(instanceProblem) +
                         QStringLiteral(" Ein weiterer Start kann sich nicht an dieses Programm wenden.");
    std::fprintf(stderr, "Zav: %s\n", text.toStdString().c_str());
    zui::messageBox(nullptr, text, {}, MB_OK | MB_ICONWARNING);
  }
  m_instanceLock = std::make_unique<CInstanceLock>(m_instanceFolder);
  if (!m_instanceLock->Held() && !m_instanceFolder.empty() && !AwaitRunningInstance()) {
    if (m_cmdInfo.DdeFromInput()) {
      // The command comes from standard input and goes to the running one.
      std::optional<std::string> line = readLine ? readLine() : std::nullopt;
      if (line && !m_runningInstances.empty()) SendDdeCommand(m_runningInstances.front(), CString::FromUtf8(*line));
      return false;
    }
    if (HandOverToRunningInstance()) return false;
    if (m_edition.singleInstance) {
      if (m_runningInstances.empty()) {
        // It holds the lock but never answered: two would run for one user.
        CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Another Zav of this user holds the instance lock and does not answer");
        m_startFailed = true;
        return false;
      }
      SendActivate(m_runningInstances.front());
      return false;
    }
  }
  if (m_cmdInfo.DdeFromInput() && m_instanceLock->Held()) {
    // No running instance to take it: this one carries the command out
    // itself once it runs.
    std::optional<std::string> line = readLine ? readLine() : std::nullopt;
    if (line) m_startDdeCommand = CString::FromUtf8(*line);
  }
  settingsChecked.emplace();
  m_instanceRequests = std::make_unique<CInstanceRequests>(*this);
  m_instanceServer = std::make_unique<CInstanceServer>(m_instanceFolder, *m_instanceRequests);
  if (!m_instanceServer->Listen()) m_instanceServer.reset();

  const CString externalIni = ExternalIniPath();
  struct stat info {};
  if (::stat(externalIni.ToUtf8().c_str(), &info) == 0) CRegistry::SetExtIniFile(externalIni);

  OpenSettingsRoot();
  m_timeouts = ReadTimeouts();
  m_parameterStore.SetEnvironment(ParameterEnvironment());
  m_userSettings.SetHost(UserSettingsHostFor());
  UserSettingsHost nevoHost = UserSettingsHostFor();
  nevoHost.coloursStale = [this] { m_nevoColors.MarkStale(); };
  m_nevoUserSettings.SetHost(std::move(nevoHost));
  // The frames and controls read their options from the store from now on.
  m_frameServices = std::make_unique<CAppFrameServices>(
      m_parameterStore, QString::fromStdU16String(m_edition.edition.str()), &m_nevoUserSettings);
  m_controlServices = std::make_unique<CAppControlServices>(m_parameterStore, &m_userSettings);
  SetFrameServices(m_frameServices.get());
  SetControlServices(m_controlServices.get());
  // The output prints with the caches' fonts and asks the store and the progress window.
  m_outputServices = std::make_unique<CAppOutputServices>(
      m_parameterStore, QString::fromStdU16String(m_edition.edition.str()),
      [this]() -> IOutputProgress* { return m_dialogs ? m_dialogs->Progress() : nullptr; });
  m_fonts = std::make_unique<CResourceCacheFonts>(*m_resourceCache);
  m_nevoFonts = std::make_unique<CResourceCacheFonts>(*m_nevoResourceCache);
  SetOutputServices(m_outputServices.get());
  SetTripFontSource(0, m_fonts.get());
  SetTripFontSource(1, m_nevoFonts.get());

  if (m_pendingRequest == nullptr) LoadRequestFile();
  m_showRequestAfterLogin = true;
  // The middleware is activated after the login pane's first paint (FinishStart).
  m_activationDeferred = true;
  GetZavTempPath();
  // Copies of attachments a run that ended early left; another instance's are its own.
  if (m_instanceLock->Held()) RemoveAttachmentCopies();
  m_playAllVideos = ReadPlayAllVideos(IsMpeg2DecoderInstalled);
  if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"EVENTLOOPPROBE", 0) != 0)
    m_loopProbe = std::make_unique<CEventLoopProbe>([this](const QString& line) {
      CFuncPtr(u"LOGFILE", &m_logSwitches).TimestampLog(u"%s", CString(line.toStdU16String()));
    });
  CFuncPtr(u"LOGFILE", &m_logSwitches).TimestampLog(u"ZAV started, waiting for login");
  return true;
}

bool CZavApp::AwaitRunningInstance() {
  // The running instance takes the lock before it listens: one started at
  // the same moment waits for its socket, and takes over the lock when that
  // one ends before it got so far.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool logged = false;
  for (;;) {
    m_runningInstances = FindRunningInstances(m_instanceFolder);
    if (!m_runningInstances.empty()) return false;
    auto lock = std::make_unique<CInstanceLock>(m_instanceFolder);
    if (lock->Held()) {
      m_instanceLock = std::move(lock);
      return true;
    }
    if (std::chrono::steady_clock::now() > end) return false;
    if (!logged) {
      CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Waiting for the Zav of this user that is starting");
      logged = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool CZavApp::CreateConnection() {
  CComPtr<IUnknown> unknown;
  HRESULT hr = unknown.CoCreateInstance(u"Zavnet.ZavConnection");
  if (SUCCEEDED(hr)) hr = OleRun(unknown);
  CComPtr<IZavConnection> connection;
  if (SUCCEEDED(hr)) hr = unknown.QueryInterface(&connection);
  if (FAILED(hr) && hr != E_NOINTERFACE) {
    CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Creating the connection failed: 0x%08X", static_cast<unsigned>(hr));
    zui::messageBox(nullptr, IDS_ZAVNET_MISSING, MB_ICONERROR);
    return false;
  }
  ReleaseConnection();
  m_optionCalls.reset();
  m_connection = connection;
  ReportScreen();
  if (!m_sinkCreated) {
    CComObject<CZavConnectionEventHandler>* sink = nullptr;
    if (SUCCEEDED(CComObject<CZavConnectionEventHandler>::CreateInstance(&sink))) {
      CComPtr<CComObject<CZavConnectionEventHandler>> held(sink);
      if (FAILED(held->Advise(m_connection, false))) {
        zui::messageBox(nullptr, QStringLiteral("AtlAdvise failed"), {}, MB_OK);
        return true;
      }
      held->SetOwner(this);
      m_sink = held;
      m_sinkCreated = true;
    }
  }
  return true;
}

// The screen and font size go with the client information of the login.
void CZavApp::ReportScreen() {
  CComQIPtr<IZavClientDisplay> display(m_connection.get());
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!display || !screen) return;
  const QRect size = screen->geometry();
  display->SetScreen(size.width(), size.height(), static_cast<LONG>(screen->logicalDotsPerInchY()));
}

void CZavApp::ReleaseConnection() {
  if (m_sink) {
    m_sink->SetOwner(nullptr); // late events of the old connection go nowhere
    if (m_connection) m_sink->Advise(m_connection, true);
    m_sink.Release();
  }
  m_sinkCreated = false;
  m_optionCalls.reset(); // holds a reference of its own
  m_connection.Release();
}

void CZavApp::ShowStartPageBanner() {
  if (!m_loginPane || !m_connection) return;
  m_connection->put_m_ClientLanguage(CComBSTR(m_languageCode));
  m_connection->FetchBannerData(CComBSTR(u"")); // no banner is no error
  m_loginPane->Refresh();
  // The web frame beside the login fields was made before the middleware
  // could name the server's start page.
  if (m_mainFrame) m_mainFrame->ShowServerStartPage();
  CFuncPtr(u"LOGFILE", &m_logSwitches).TimestampLog(u"Start page banner for language %s", m_languageCode);
}

void CZavApp::LoginAtStartup() {
  CString user, password, monitoring;
  LONG customer = 0, mode = 0;
  const BOOL submit = GetLastLogin(user, password, &customer, &mode, TRUE, monitoring);
  m_rememberMode = mode;
  // The station named on the command line is the one the monitoring start signs in as.
  if (!monitoring.IsEmpty()) AppServices().SetMonitoringStart(QString::fromStdU16String(std::u16string(monitoring.str())));
  if (!m_startDdeCommand.IsEmpty() && m_instanceRequests) {
    const CString command = m_startDdeCommand;
    m_startDdeCommand.Empty();
    if (m_loginPane) m_loginPane->Fill(user, u"", FALSE);
    m_instanceRequests->OnDdeCommand(command);
    return;
  }
  if (m_loginPane) {
    m_loginPane->Fill(user, password, submit);
    return;
  }
  if (!submit || !m_connection) return;
  try {
    if (LoginOrSingleSignOn(user, password)) OnLoggedIn();
  } catch (const _com_error& error) {
    CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Unhandled COM Error: %s", error.ErrorMessage());
  }
}

void CZavApp::OnLoginPaneShown() {
  // After the paint has gone out, in a later turn of the event loop.
  QTimer::singleShot(0, this, [this] { FinishStart(); });
}

bool CZavApp::ActivateMiddleware() {
  if (m_connection) return true;
  if (m_startFailed) return false;
  if (CreateConnection()) return true;
  // Reported by CreateConnection; the program ends with an error.
  m_startFailed = true;
  QCoreApplication::exit(1);
  return false;
}

void CZavApp::FinishStart() {
  if (m_startFinished || !m_activationDeferred) return; // not started, or done
  m_startFinished = true;
  // The system's sleep is watched from here on: reaching the system bus
  // starts the bus's thread and waits for it, which the first paint need not.
  m_powerWatch = std::make_unique<CPowerWatch>([this] { OnSystemSuspend(); });
  if (m_mainFrame) {
    m_mainFrame->FillMenus();
    m_mainFrame->SetProgramIcon();
  }
  if (ActivateMiddleware()) {
    ShowStartPageBanner();
    LoginAtStartup();
  }
  // The start's settings, the middleware's activation's among them, in one
  // write (a sign-in begun meanwhile has taken them into its own).
  m_startupSettings.reset();
}

int CZavApp::ExitInstance() {
  m_startupSettings.reset();
  m_signInSettings.reset();
  if (m_connection && State() == Connected) Logout(TRUE);
  // As at logout: the connection ends, the workers (which may still be at
  // the server) end with it, and only then is it let go. A broken
  // connection is ended the same way.
  if (m_connection) {
    ErrorLevel level = None;
    m_connection->DisConnect(&level);
  }
  // No worker may outlive the objects it was given; those waiting on a mail
  // server are stopped first, as they do not end with the connection.
  TellWorkers(WorkerPhase::Stopping);
  WaitForWorkerThreads();
  TellWorkers(WorkerPhase::Ended);
  ReleaseConnection();
  m_registryRoot.reset();
  for (const auto& files : m_tempFiles) {
    RemoveFiles(std::vector<CString>{files[0], files[1]});
    if (!files[2].IsEmpty()) RemoveFiles(std::vector<CString>{files[2]});
  }
  m_tempFiles.clear();
  DeleteTempFiles();
  DeleteExportFilesAtExit(); // the calendar files handed to the desktop
  m_instanceServer.reset();
  m_instanceLock.reset();
  CFuncPtr(u"LOGFILE", &m_logSwitches).TimestampLog(u"ZAV exiting");
  m_searchThreads.SetLogger(nullptr);
  m_extraLogger.reset();
  return 0;
}

ConnectionState CZavApp::State() {
  ConnectionState state = NotConnected;
  if (m_connection) m_connection->get_m_State(&state);
  return state;
}

HWND CZavApp::FrameId() const { return m_mainFrame ? m_mainFrame->FrameId() : 0; }

void CZavApp::ApplyUiLanguage(WORD languageId) {
  m_languageCode = SetUiLanguage(m_languageMap, languageId);
  m_resourceCache->SetLanguageCode(m_languageCode);
  m_nevoResourceCache->SetLanguageCode(m_languageCode);
}
