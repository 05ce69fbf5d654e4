// Login, logout, the last user and the session's state.
#include "Output/TavexCaller.h"
#include "app/procedures/StopAtLogout.h"
#include "app/startup/ExportPluginInstall.h"
#include "app/startup/ZavApp.h"

#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/FuncPtr.h"
#include "utility/PasswordObscuring.h"
#include "utility/Paths.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT IDS_PASSWORD_CHANGED = 622;
constexpr UINT IDS_PASSWORD_NOT_CHANGED = 623;
constexpr UINT IDS_UPDATE_ASK = 646;
constexpr UINT IDS_SAME_IP = 254;
constexpr UINT IDS_REPAIR_ASK = 671;
constexpr UINT IDS_REPAIR_ASK_NEVO = 921;
constexpr UINT IDS_REPAIR_FAILED = 641;
constexpr UINT IDS_REPAIR_DONE = 640;
constexpr UINT IDS_RECONNECTING = 265;

bool SsoConfigured() { return !CRegistry::GetPrivateProfileStringEx(u"SSO", u"SSOAUTHURL", u"").IsEmpty(); }
bool LanguageChangeable() { return CRegistry::GetPrivateProfileLong(u"LANGUAGE", u"CHANGEABLE", 1) != 0; }

} // namespace

void CZavApp::LoadHiddenProducts() { m_hiddenTypes = ReadHiddenProducts(m_edition.kiv); }

BOOL CZavApp::IsRechercheTypeHidden(int type) const {
  return std::find(m_hiddenTypes.begin(), m_hiddenTypes.end(), type) != m_hiddenTypes.end();
}

BOOL CZavApp::IsRechercheTypeAllowed(int type) {
  if (!m_connection || type > 6 || type < 0) return FALSE;
  IZavConnection* c = m_connection;
  bool allowed = false;
  switch (type) {
    case 0:
    case 4: allowed = ConnectionLong(c, &IZavConnection::get_m_AgenturenErlaubt) != 0; break;
    case 1:
      allowed = ConnectionLong(c, &IZavConnection::get_m_AgenturenErlaubt) || ConnectionLong(c, &IZavConnection::get_m_ZeitungenErlaubt) ||
                ConnectionLong(c, &IZavConnection::get_m_FirmenErlaubt);
      break;
    case 2: allowed = ConnectionLong(c, &IZavConnection::get_m_TermineErlaubt) != 0; break;
    case 3: allowed = ConnectionLong(c, &IZavConnection::get_m_FieldGroupsErlaubt) != 0; break;
    case 5: allowed = ConnectionLong(c, &IZavConnection::get_m_AblagenErlaubt) != 0; break;
    case 6: allowed = ConnectionLong(c, &IZavConnection::get_m_ReceiveNevoAblagenErlaubt) != 0; break;
    default: break;
  }
  return allowed && !IsRechercheTypeHidden(type);
}

void CZavApp::ApplyStoredLanguage(bool setThreadLocale) {
  const WORD lang = static_cast<WORD>(m_parameterStore.Get_DWORD(kParamLanguage));
  if (lang == 0) return;
  if (setThreadLocale) SetThreadLocale(m_languageMap, lang);
  ApplyUiLanguage(lang);
}

BOOL CZavApp::Login(const CString& user, const CString& password) {
  m_signInSettings.reset();
  m_signInSettings = std::make_unique<zav::RegistryWriteBatch>();
  // Ended inside the sign-in's batch: what the start has not written yet goes
  // with the sign-in's settings, in their one write.
  m_startupSettings.reset();
  bool signedIn = false;
  // A sign-in that fails, also by an exception, writes its settings now.
  struct EndBatchUnlessSignedIn {
    CZavApp& app;
    const bool& signedIn;
    ~EndBatchUnlessSignedIn() {
      if (!signedIn) app.m_signInSettings.reset();
    }
  } endBatch{*this, signedIn};
  // A new sign-in starts with a fresh export plug-in: the old one served the previous user.
  CTavexCaller::DestroyTavexInst();
  InstallExportPlugin(FrameId());
  if (!m_connection && m_activationDeferred && !ActivateMiddleware()) return FALSE;
  if (!m_connection) zav::com::Check(E_POINTER);
  // Whatever the session before left (a box still open, a request queued) is not this one's.
  NewSessionGeneration();
  ForgetAblageReceived();
  m_taskbarOverlay.SetCount(0);
  LoadHiddenProducts();
  m_lastInboxEvent = 100001;
  const LONG disableUpdate = CRegistry::GetPrivateProfileLong(u"INSTALL", u"DISABLEUPDATE", 0);
  const LONG wantAlarm = CRegistry::GetPrivateProfileLong(u"ZAV", u"WANTALARM", 1);
  m_user.Release();
  const CString version = GetClientVersionString();
  WriteTraceLogFormat(u"LOGIN: CZavApp::Login %s", user, kTraceLogin);

  CComBSTR fullName;
  zav::com::Check(m_connection->GetFullUsername(CComBSTR(user), &fullName));
  m_parameterStore.SetUser(BstrText(fullName), m_user);

  if (m_languageCode.IsEmpty()) m_languageCode = u"de";
  const bool changeable = LanguageChangeable();
  // The stored language is the user's choice; whether the locale follows it
  // is the installation's.
  ApplyStoredLanguage(changeable);
  m_user.Release();

  LONG doUpdate = 0;
  CComBSTR updateUrl;
  ErrorLevel level = None;
  zav::com::Check(m_connection->Connect(CComBSTR(user), CComBSTR(password), CComBSTR(u"ZAV " + version), disableUpdate,
                                        wantAlarm, CComBSTR(version), CComBSTR(m_languageCode), &doUpdate, &updateUrl,
                                        &m_user, &level));

  LONG customer = 0;
  if (FAILED(m_connection->GetKundenNummer(&customer))) customer = 0;
  // Under single sign-on the "password" is the provider's access token: only
  // the user's name is kept, and a password remembered before is removed.
  if (SsoConfigured()) SaveLastLogin(user, CString(), customer, 0);
  else SaveLastLogin(user, password, customer, m_rememberMode);
  m_userName = user;
  m_password = password;

  const ConnectionState state = State();
  if (state == Connected) {
    if (m_loginPane) m_loginPane->Refresh();
    m_parameterStore.SetUser(BstrText(fullName), m_user);
    if (changeable) ApplyStoredLanguage(true);
    if (m_parameterStore.Get_DWORD(kParamUserFirstLogin)) {
      m_parameterStore.Put_DWORD(kParamUserFirstLogin, 0);
      // A first login shows the quick guide installed with the program.
      if (m_mainFrame) OpenPdfDocument(GetAppPath(u"ZAV_Quickguide.pdf"));
    }
    if (m_mainFrame) {
      m_mainFrame->LoadUserCommandBars();
      m_mainFrame->SetInactivityTimeout(static_cast<LONG>(m_parameterStore.Get_Timeout()));
    }
    m_geocodingActive = CRegistry::GetPrivateProfileLong(u"ZAV", u"GEOCODINGACTIVE", 0);
    m_externSearchAllowed = ConnectionLong(m_connection, &IZavConnection::get_m_ExternSearchErlaubt);
  } else if (state == Password) {
    if (m_mainFrame && m_loginPane) m_mainFrame->SetFocusToFrame();
    ChangeExpiredPassword();
  } else if (doUpdate) {
    StartSoftwareUpdate(BstrText(updateUrl));
  } else {
    m_userName.Empty();
    m_password.Empty();
  }
  if (m_loginPane) m_loginPane->Focus();
  if (State() != Connected) {
    m_parameterStore.ResetUser();
    if (changeable) {
      const WORD machine = GetLanguage();
      SetThreadLocale(m_languageMap, machine);
      ApplyUiLanguage(machine);
    }
  }
  m_bLoggedIn = State() == Connected;
  m_linkTemplates = ReadLinkTemplates();
  CFuncPtr(u"LOGFILE", &m_logSwitches).Log(m_bLoggedIn ? u"Login: connected" : u"Login: not connected");
  signedIn = m_bLoggedIn;
  return m_bLoggedIn;
}

BOOL CZavApp::LoginOrSingleSignOn(const CString& user, const CString& password) {
  if (SsoConfigured()) {
    if (m_mainFrame) m_mainFrame->ShowStartPage(0);
    return FALSE;
  }
  return Login(user, password);
}

void CZavApp::Logout(BOOL exiting) {
  m_signInSettings.reset();
  if (m_mainFrame && !m_mainFrame->CloseMonitoringFrame()) return; // the monitoring station refused
  NewSessionGeneration();
  ForgetAblageReceived();
  if (LanguageChangeable()) {
    const WORD machine = GetLanguage();
    SetThreadLocale(m_languageMap, machine);
    ApplyUiLanguage(machine);
  }
  if (m_bLoggedIn) {
    m_bLoggedIn = FALSE;
    StoreOpenAblageTabs();
    if (m_mainFrame) m_mainFrame->ResetAfterLogout();
  }
  m_user.Release();
  m_rechercheVDBD.Release();
  m_rechercheVDPEX.Release();
  if (!exiting) {
    if (m_mainFrame && !(m_suppressStateEvents && SsoConfigured())) m_mainFrame->ShowStartPage(3);
    m_userName.Empty();
    m_password.Empty();
  }
  m_parameterStore.ResetUser();
  if (m_connection) {
    ErrorLevel level = None;
    m_connection->DisConnect(&level);
  }
  // The session's searches end with it; a mail on its way is stopped, and an upload
  // whose server does not answer would hold the wait for minutes, so it stops first.
  TellWorkers(WorkerPhase::Stopping);
  StopWorkAtLogout();
  // A plug-in still loading served the session that ended: it is not installed, nor its box shown.
  ForgetExportPluginLoad();
  m_searchThreads.WaitForAll();
  if (!exiting) TellWorkers(WorkerPhase::Resumed);
  ReleaseConnection();
  if (m_mainFrame) m_mainFrame->SetInactivityTimeout(0);
  m_statusText.Empty();
  CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Logout");
  if (exiting) return;
  if (m_mainFrame && !(m_suppressStateEvents && SsoConfigured())) m_mainFrame->ShowStartPage(2);
  if (!CreateConnection()) std::exit(1); // without a middleware nothing can go on
}

void CZavApp::ReadLastUser(CString& user, LONG& mode, LONG* customerNumber) {
  if (!m_registryRoot) return;
  if (user.IsEmpty()) m_registryRoot->ReadString(u"LASTUSER\\USERNAME", user);
  DWORD fastLog = 0;
  m_registryRoot->ReadDWORD(u"LASTUSER\\FASTLOG", fastLog);
  mode = static_cast<LONG>(fastLog);
  if (customerNumber) {
    DWORD kn = static_cast<DWORD>(*customerNumber);
    m_registryRoot->ReadDWORD(u"LASTUSER\\KN", kn);
    *customerNumber = static_cast<LONG>(kn);
  }
}

CString CZavApp::LastUserSecretKey() const { return SettingsRootPath() + u"\\LASTUSER\\PASS"; }

// The remembered password lives in the keyring. One left in the settings
// by an earlier version (obscured) is read once, moved and removed there.
CString CZavApp::ReadRememberedPassword() {
  ISecretStore* secrets = Secrets();
  if (secrets) {
    if (std::optional<CString> stored = secrets->Lookup(LastUserSecretKey())) return *stored;
  }
  if (!m_registryRoot) return {};
  CString legacy;
  m_registryRoot->ReadString(u"LASTUSER\\PASS", legacy);
  if (legacy.IsEmpty()) return {};
  std::string obscured = legacy.ToUtf8();
  const CString password = CString::FromBytes(DecodePassword(obscured));
  if (secrets && secrets->Store(LastUserSecretKey(), password)) m_registryRoot->DeleteValue(u"LASTUSER\\PASS");
  return password;
}

BOOL CZavApp::GetLastLogin(CString& user, CString& password, LONG* customerNumber, LONG* rememberMode,
                           BOOL useCommandLine, CString& monitoringStart) {
  if (useCommandLine && m_cmdInfo.GetUserNameReads() == 0) user = m_cmdInfo.TakeUserName();
  const bool given = !user.IsEmpty();
  LONG mode = 0;
  ReadLastUser(user, mode, customerNumber);
  if (useCommandLine) {
    monitoringStart = m_cmdInfo.GetNevoValue();
    if (m_cmdInfo.GetPasswordReads() == 0) password = m_cmdInfo.TakePassword();
  }
  if (rememberMode) *rememberMode = mode;
  if (!password.IsEmpty()) return TRUE;
  if (mode == 0) return given ? TRUE : FALSE;
  password = ReadRememberedPassword();
  return given || mode > 1;
}

void CZavApp::SaveLastLogin(const CString& user, const CString& password, LONG customerNumber, LONG rememberMode) {
  if (!m_registryRoot) return;
  m_registryRoot->WriteString(u"LASTUSER\\USERNAME", user);
  m_registryRoot->DeleteValue(u"LASTUSER\\PASS"); // never kept in the settings
  ISecretStore* secrets = rememberMode != 0 ? Secrets() : nullptr;
  if (rememberMode != 0 && secrets && secrets->Store(LastUserSecretKey(), password)) {
    m_registryRoot->WriteDWORD(u"LASTUSER\\FASTLOG", static_cast<DWORD>(rememberMode));
    m_registryRoot->WriteDWORD(u"LASTUSER\\KN", static_cast<DWORD>(customerNumber));
    return;
  }
  // Not remembered (by choice, or with nowhere safe to keep it).
  m_registryRoot->DeleteValue(u"LASTUSER\\FASTLOG");
  if (ISecretStore* store = m_secretsOpened ? m_secrets.get() : nullptr) store->Remove(LastUserSecretKey());
}

void CZavApp::ChangeExpiredPassword() {
  const bool expired = State() == Password;
  if (SsoConfigured()) {
    if (m_mainFrame) m_mainFrame->ShowStartPage(1);
    if (expired) Logout(FALSE);
    return;
  }
  std::optional<CString> newPassword = m_dialogs ? m_dialogs->AskNewPassword(expired) : std::nullopt;
  if (!newPassword) {
    if (expired) Logout(FALSE);
    return;
  }
  ErrorLevel level = None;
  const HRESULT hr = m_connection ? m_connection->ChangePassword(CComBSTR(*newPassword), &level) : E_POINTER;
  if (FAILED(hr) || level != None) {
    zui::messageBox(nullptr, IDS_PASSWORD_NOT_CHANGED, MB_ICONERROR);
    if (expired) Logout(FALSE);
    return;
  }
  zui::messageBox(nullptr, IDS_PASSWORD_CHANGED, MB_ICONINFORMATION);
  m_password = *newPassword;
  if (expired) Login(m_userName, m_password);
}

void CZavApp::StartSoftwareUpdate(const CString& url) {
  if (State() == Connected && zui::messageBox(nullptr, IDS_UPDATE_ASK, MB_YESNO) == IDNO) return;
  if (m_dialogs) m_dialogs->ShowProgress(u"Fortschritt", {});
  ErrorLevel level = None;
  const HRESULT hr = m_connection ? m_connection->MakeUpdate(CComBSTR(url), &level) : E_POINTER;
  if (m_dialogs) m_dialogs->HideProgress();
  LONG canceled = 0;
  if (m_connection) m_connection->get_m_Canceled(&canceled);
  if (!canceled && SUCCEEDED(hr) && level == None) QCoreApplication::quit(); // the installer takes over
}

void CZavApp::Repair(LONG connectionType, WPARAM generation) {
  if (!m_bLoggedIn || !m_connection || !IsCurrentSession(generation)) return;
  CFuncPtr log(u"LOGFILE", &m_logSwitches);
  const std::string key = "repair " + std::to_string(connectionType) + " " + std::to_string(generation);
  const auto again = [this, connectionType, generation] { Repair(connectionType, generation); };
  // The repair runs until its last box has closed. One question per lost
  // session: the calls that met it all ask for this repair; the session it
  // restored asks once the repair is over (the box open now holds it).
  if (m_repairRunning) {
    if (generation != m_repairGeneration && m_connectionBoxes.Hold(key, again))
      log.Log(u"Repair: the request of connection %d waits for the repair's end", connectionType);
    return;
  }
  // One box at a time: the box open now is answered first, then this request
  // comes again (and is checked again).
  if (m_connectionBoxes.Hold(key, again)) {
    log.Log(u"Repair: the request of connection %d waits for the open box", connectionType);
    return;
  }
  const CConnectionBoxes::Scope box = m_connectionBoxes.Open();
  // Ends before the box's scope, which hands on what waited.
  m_repairRunning = true;
  m_repairGeneration = generation;
  struct RunningEnd {
    bool& running;
    ~RunningEnd() { running = false; }
  } runningEnd{m_repairRunning};
  // The operation a wait dialog stands for went with the session: the dialog goes before the question.
  if (m_dialogs) m_dialogs->FinishWaitDialog();
  LONG sameIp = 1;
  m_connection->SameIpLastLogin(&sameIp);
  if (sameIp == 0) zui::messageBox(nullptr, IDS_SAME_IP, MB_ICONINFORMATION);
  log.Log(u"Repair: the session of connection %d is lost; the user is asked to restore it", connectionType);
  const int answer =
      zui::messageBox(nullptr, connectionType == 0 ? IDS_REPAIR_ASK : IDS_REPAIR_ASK_NEVO, MB_YESNO | MB_ICONQUESTION);
  log.Log(answer == IDYES ? u"Repair: restore" : u"Repair: no restore");
  // The boxes' event loops may have seen the session end.
  if (!m_bLoggedIn || !m_connection || !IsCurrentSession(generation)) return;
  if (answer != IDYES) {
    if (connectionType == 0) Logout(FALSE);
    else if (m_mainFrame) m_mainFrame->CloseMonitoringFrame();
    return;
  }
  if (SsoConfigured()) {
    RepairBySigningInAgain();
    return;
  }
  if (!RepairInPlace() || !m_mainFrame) {
    QString text = zui::loadString(IDS_REPAIR_FAILED);
    if (!m_repairFailure.IsEmpty()) text += QStringLiteral("\n\n") + QString::fromStdU16String(m_repairFailure.str());
    zui::messageBox(nullptr, text, {}, MB_ICONERROR);
    Logout(FALSE);
    return;
  }
  // A new server session: what the lost one's calls still report belongs to it.
  NewSessionGeneration();
  m_mainFrame->RefreshMainView();
  m_mainFrame->RepeatSearchesOfLostSession();
  log.Log(u"Repair: the session is restored");
  zui::messageBox(nullptr, IDS_REPAIR_DONE, MB_ICONINFORMATION);
}

namespace {

// The connection's last error text (empty without one).
CString LastConnectionError(IZavConnection& connection) {
  CComBSTR text;
  ErrorLevel level = None;
  if (FAILED(connection.get_m_Error(&text, &level)) || level == None) return {};
  return BstrText(text);
}

} // namespace

bool CZavApp::RepairInPlace() {
  m_repairFailure.Empty();
  const CString before = LastConnectionError(*m_connection);
  m_suppressStateEvents = true;
  if (m_dialogs) m_dialogs->ShowProgress(u"Repair", CString(zui::loadString(IDS_RECONNECTING).toStdU16String()));
  LONG ok = 0;
  if (FAILED(m_connection->Repair(CComBSTR(GetClientVersionString()), &ok))) ok = 0;
  if (m_dialogs) m_dialogs->HideProgress();
  m_suppressStateEvents = false;
  if (ok != 0) return true;
  // Errors that end a call are recorded without an event of their own: the repair's last one says why.
  if (m_repairFailure.IsEmpty()) {
    const CString last = LastConnectionError(*m_connection);
    if (last != before) m_repairFailure = last;
  }
  return false;
}
