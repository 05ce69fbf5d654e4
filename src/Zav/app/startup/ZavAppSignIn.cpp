// What a sign-in leads to once the user is in: the e-mail address the
// server lacks, the layout profile, the printer, the start tabs of the
// stored start configuration and the start request of the start page; and
// what the next sign-in needs of this one (the open storage tabs).
#include "app/startup/ZavApp.h"

#include "Controls/common/Branding.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FMTheme.h"
#include "app/settings/ServerOptionCalls.h"
#include "app/trace/TraceLog.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/PendingInput.h"
#include "utility/FuncPtr.h"

#include <QDate>

namespace {

constexpr UINT IDS_NOT_ENTITLED = 645;
constexpr UINT IDS_SWITCH_TO_EDITORIAL = 258;
constexpr int kProfileEditorial = 1;

// Today as a date without time, in the German form of the settings.
CString TodayDateText() { return CString(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdU16String()); }

} // namespace

bool CZavApp::EmailAddressWanted() {
  CComBSTR count;
  zav::com::Check(m_connection->GetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(u"EMPTY_EMAIL_TRY_COUNT"), &count));
  const CString text = BstrText(count);
  if (text.IsEmpty()) return true;
  const long tries = DecimalValue(text);
  return tries < 2 && tries != -1; // -1: the user removed the address on purpose
}

void CZavApp::AskEmailAddress(bool forced, bool keep) {
  if (!m_mainFrame || !m_dialogs || !m_connection) return;
  const CString old = GetEmailAddress();
  const std::optional<CString> entered = m_dialogs->AskEmailAddress(old, forced, keep);
  // The dialog's own event loop may have seen the session end (the program closing).
  if (!entered || !m_connection || State() == NotConnected) return;
  zav::com::Check(m_connection->put_m_Emailaddress(CComBSTR(*entered)));
  const CComBSTR section(u"USERSETTINGS");
  if (!old.IsEmpty() && entered->IsEmpty()) {
    zav::com::Check(m_connection->SetOption(section, CComBSTR(u"EMPTY_EMAIL_TRY_COUNT"), CComBSTR(u"-1")));
  } else if (old.IsEmpty() && entered->IsEmpty() && forced) {
    CComBSTR count;
    zav::com::Check(m_connection->GetOption(section, CComBSTR(u"EMPTY_EMAIL_TRY_COUNT"), &count));
    const long next = DecimalValue(BstrText(count)) + 1;
    zav::com::Check(
        m_connection->SetOption(section, CComBSTR(u"EMPTY_EMAIL_TRY_COUNT"), CComBSTR(CString::Formatted(u"%ld", next))));
  }
  zav::com::Check(m_connection->SetOption(section, CComBSTR(u"EMAIL_LAST_CHECKED"), CComBSTR(TodayDateText())));
}

int CZavApp::ChooseStartProfile() {
  int profile = static_cast<int>(m_parameterStore.Get_FramesetProfile());
  if (profile == 3) profile = 0;
  if (m_parameterStore.Get_VersionUsed() == 0) {
    m_parameterStore.Put_VersionUsed(1);
    // A user of the full window mode of earlier versions is offered the profile that replaces it.
    if (m_parameterStore.Get_DWORD(kParamFullWindowWorkflow)) {
      if (m_mainFrame) m_mainFrame->RefreshMainView();
      m_parameterStore.Put_DWORD(kParamFullWindowWorkflow, 0);
      if (zui::messageBox(nullptr, IDS_SWITCH_TO_EDITORIAL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        profile = kProfileEditorial;
        m_parameterStore.Put_FramesetProfile(static_cast<DWORD>(profile));
      }
    }
  }
  return profile;
}

void CZavApp::OnLoggedIn() {
  // The end of the sign-in: its settings go to the file when this returns.
  struct EndBatch {
    CZavApp& app;
    ~EndBatch() { app.m_signInSettings.reset(); }
  } endBatch{*this};
  if (State() != NotConnected) {
    try {
      m_userSettings.Clear(); // the options of this login, loaded at their first read
      m_taskbarOverlay.SetCount(0);
      if (GetEmailAddress().IsEmpty() && EmailAddressWanted()) AskEmailAddress(true, false);
      if (m_user) {
        CComBSTR name;
        if (SUCCEEDED(m_user->get_m_Username(&name))) m_statusText = BstrText(name);
      }
    } catch (const _com_error& error) {
      WriteTraceLogFormat(u"OnLoggedIn: %s", error.ErrorMessage(), kTraceLogin);
    }
  }
  if (!m_bLoggedIn) return;
  ReloadBrandingWords();
  if (m_mainFrame && (m_parameterStore.Get_DWORD(kParamNevoImmediateStart) || !m_cmdInfo.GetNevoValue().IsEmpty()))
    m_mainFrame->MarkMonitoringStart();
  FMSelectTheme(0);
  m_resourceCache->ResetFonts();

  int type = m_parameterStore.Get_Int(kParamInitialRechercheType);
  if (type == 7) type = m_parameterStore.Get_Int(kParamLastRechercheType);
  if (!IsRechercheTypeAllowed(type)) {
    int fallback = -1;
    if (ConnectionLong(m_connection, &IZavConnection::get_m_AgenturenErlaubt) && !IsRechercheTypeHidden(0)) fallback = 0;
    else if (IsRechercheTypeAllowed(1)) fallback = 1;
    else if (ConnectionLong(m_connection, &IZavConnection::get_m_TermineErlaubt) && !IsRechercheTypeHidden(2)) fallback = 2;
    else if (ConnectionLong(m_connection, &IZavConnection::get_m_FieldGroupsErlaubt) && !IsRechercheTypeHidden(3)) fallback = 3;
    if (fallback < 0) {
      Logout(FALSE);
      zui::messageBox(nullptr, IDS_NOT_ENTITLED, MB_OK);
      return;
    }
    type = fallback;
    m_parameterStore.Put_Int(kParamLastRechercheType, type);
  }
  m_printMargins = {1800, 1440, 1800, 1440};
  // The user's profile decides the layouts (and the pane states stored for them).
  const int profile = ChooseStartProfile();
  LayoutProfile().ApplyProfile(profile);
  CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Layout profile %d", profile);
  SelectDefaultPrinter();

  // The start tabs open without the pending display request: it runs in
  // the tab its own steps choose.
  std::unique_ptr<CDisplaySearchRequest> heldBack = std::move(m_pendingRequest);
  OpenStartProduct(type);
  // Keys typed and clicks made while the sign-in ran were meant for the login pane.
  zui::DiscardPendingInput();
  CFuncPtr(u"LOGFILE", &m_logSwitches).Log(u"Start tabs open");
  if (m_mainFrame && m_pendingStartState >= 0 && m_pendingStartState < 2)
    m_mainFrame->RunStartRequest(m_pendingStartState, m_pendingStartType, m_pendingStartTerm);
  m_pendingStartState = 2;
  m_pendingStartTerm.Empty();
  if (!m_pendingRequest) m_pendingRequest = std::move(heldBack);
  if (m_pendingRequest && m_showRequestAfterLogin && m_mainFrame) {
    m_showRequestAfterLogin = false;
    zui::sendAppMessage(m_mainFrame->FrameId(), WM_ZAV_SHOWDISPLAYREQUEST);
  }
  const CString pdfQuality = m_parameterStore.Get_String(kStrPdfResolution);
  if (!pdfQuality.IsEmpty() && m_connection) m_connection->put_m_PdfQualityValue(CComBSTR(pdfQuality));
}

BOOL CZavApp::OpenStartProduct(int rechercheType) {
  if (!m_mainFrame) return FALSE;
  try {
    for (int type = 0; type <= 6; ++type) RestoreStartTabs(type);
    return m_mainFrame->OpenStartProduct(rechercheType) ? TRUE : FALSE;
  } catch (const _com_error&) {
    return FALSE;
  }
}

void CZavApp::RestoreStartTabs(int type) {
  if (!m_mainFrame) return;
  DWORD display = 0, lastOpened = 0, count = 0;
  std::vector<StartProductSearch> searches;
  m_parameterStore.Get_StartProduct(type, display, lastOpened, count, searches);
  if (!display || !IsRechercheTypeAllowed(type)) return;
  switch (type) {
    case 4: m_mainFrame->OpenSearchTab(4); return;
    case 3:
      if (ConnectionLong(m_connection, &IZavConnection::get_m_FieldGroupsErlaubt) && !IsRechercheTypeHidden(3))
        m_mainFrame->OpenSearchTab(3);
      return;
    case 6:
      if (ConnectionLong(m_connection, &IZavConnection::get_m_ReceiveNevoAblagenErlaubt) && !IsRechercheTypeHidden(6))
        m_mainFrame->OpenSearchTab(6);
      return;
    case 5:
      if (lastOpened) {
        CString names;
        m_parameterStore.Get_LastOpenedSearchesList(5, names);
        int pos = 0;
        for (CString name = names.Tokenize(u";", pos); pos >= 0; name = names.Tokenize(u";", pos)) OpenAblageTab(name);
        return;
      }
      break;
    default: break;
  }
  for (const StartProductSearch& search : searches) {
    const int number = m_mainFrame->OpenSearchTab(type);
    if (number < 0) break; // the type's tabs are at their maximum
    if (!search.templateName.IsEmpty() && !search.templateOwner.IsEmpty())
      m_mainFrame->LoadTemplateIntoTab(type, number, search.templateName, search.templateOwner, search.automatic != 0);
  }
}

void CZavApp::StoreOpenAblageTabs() {
  if (!m_mainFrame) return;
  DWORD display = 0, lastOpened = 0, count = 0;
  std::vector<StartProductSearch> searches;
  m_parameterStore.Get_StartProduct(5, display, lastOpened, count, searches);
  if (!lastOpened) return;
  CString names;
  for (const CString& name : m_mainFrame->OpenAblageTabNames()) {
    if (!names.IsEmpty()) names += u";";
    names += name;
  }
  m_parameterStore.Put_LastOpenedSearchesList(5, names);
}

BOOL CZavApp::SignInAgain() {
  const CString user = m_userName;
  const CString password = m_password;
  if (!m_bLoggedIn || user.IsEmpty()) return FALSE;
  Logout(FALSE);
  if (m_bLoggedIn) return FALSE;
  return LoginOrSingleSignOn(user, password);
}

void CZavApp::RepairBySigningInAgain() {
  const CString user = m_userName;
  const CString password = m_password;
  m_suppressStateEvents = true;
  Logout(FALSE);
  m_suppressStateEvents = false;
  if (LoginOrSingleSignOn(user, password) && m_mainFrame) zui::postAppMessage(m_mainFrame->FrameId(), WM_ZAV_COMMAND, ID_ZAV_LOGGEDIN);
}
