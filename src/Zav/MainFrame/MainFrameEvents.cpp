// The main frame's work outside the user's own clicks: the inactivity watch,
// the middleware's events posted by the application, display requests of a
// second instance, the choice of a search tab for a new search and the
// frame's own commands.
#include "MainFrame/MainFrame.h"
#include "MainFrame/MainFramePex.h"
#include "MainFrame/TitleBar.h"

#include "Controls/common/ControlMessages.h"
#include "Dialogs/DlgTabSelection.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "Folders/NewAblage.h"
#include "HitList/Shared/HitListMessages.h"
#include "Output/TavexCaller.h"
#include "StartPage/DlgStart.h"
#include "View/CommandIds.h"
#include "app/instance/DisplaySearchRequest.h"
#include "app/procedures/SearchProcedures.h"
#include "app/trace/TraceLog.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"
#include "uikit/NestedLoops.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr UINT IDS_TIMEOUT_CLOSED = 358;
constexpr UINT IDS_CLOSED_BY_SERVER = 638;
constexpr UINT IDS_CONNECTION_LOST = 639;
constexpr UINT IDS_DUMP_QUESTION = 654;
constexpr UINT IDS_DUMP_CLOSE = 655;
constexpr UINT IDS_OTHER_USER = 701;
constexpr UINT IDS_OTHER_USER_ABORTED = 703;
constexpr UINT IDS_MISSING_USER = 734;
constexpr UINT IDS_NO_TEMPLATE = 906;
constexpr int kOptionTimeout = 81; // Prefs\Timeout

// One box at a time for the connection's events: while another of them is
// open, the message waits and is posted to the frame again once that box has
// closed (true); it is then checked again like any other.
bool WaitsForOpenBox(CZavApp* app, HWND frame, const zui::AppMessage& message) {
  // Without the application object there is no list of boxes to wait for, and the message is
  // handled at once.
  if (!app) return false;
  const CString* text = message.payloadAs<CString>();
  // The payload is copied because the message no longer exists when the box closes and the
  // function below runs.
  const std::optional<CString> copy = text ? std::optional<CString>(*text) : std::nullopt;
  // The key spells out the whole message, for example "frame 1100 7 2" plus the payload text if
  // there is one. Equal events get equal keys, and events that differ in any part get different
  // ones.
  const std::string key = "frame " + std::to_string(message.message) + " " + std::to_string(message.wParam) + " " +
                          std::to_string(message.lParam) + (copy ? " " + copy->ToUtf8() : std::string());
  return app->ConnectionBoxes().Hold(key, [frame, id = message.message, w = message.wParam, l = message.lParam, copy] {
    zui::postAppMessage(frame, id, w, l, copy ? std::make_unique<zui::PayloadOf<CString>>(*copy) : nullptr);
  });
}

// The frame's own box of a connection event: while it is open, the others wait.
std::optional<CConnectionBoxes::Scope> ConnectionBox(CZavApp* app) {
  // The caller has to keep the returned scope in a variable for as long as its box is open;
  // dropped at once, it would not cover the box.
  if (!app) return std::nullopt;
  return app->ConnectionBoxes().Open();
}

QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }

// The same event posted again to the frame (it carries no payload).
std::function<void()> Again(HWND frame, const zui::AppMessage& message) {
  // Numbers are captured, not the message, which is gone by then. Posting instead of calling on
  // makes the handler start from its first check again, so a session that ended meanwhile is
  // noticed.
  return [frame, id = message.message, w = message.wParam, l = message.lParam] {
    zui::postAppMessage(frame, id, w, l);
  };
}

// The application owns the request. Each step asks for it anew instead of keeping the pointer,
// because other messages run between the steps and may have freed it.
CDisplaySearchRequest* PendingRequest() {
  CZavApp* app = theAppPtr();
  return app ? app->PendingDisplayRequest() : nullptr;
}

void FreeRequest() {
  if (CZavApp* app = theAppPtr()) app->FreeDisplaySearchRequest();
}

} // namespace

// ----- inactivity -----

BOOL CMainFrame::SetInactivityTimeout64(quint64 seconds) {
  m_inactivityTimer.stop();
  if (seconds == 0) return TRUE;
  m_inactivityTimeout = seconds;
  FrameServices().PutTimeout(static_cast<DWORD>(seconds)); // the low 32 bits, as stored
  const bool watch = FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("TIMEOUTSTART"), QStringLiteral("1")).toInt() != 0;
  // Seconds become milliseconds, capped at what the timer's int can hold: 1800 gives 1800000,
  // while 3000000 would give 3000000000 and is cut to 2147483647, a little under 25 days. With
  // TIMEOUTSTART at 0 the value is stored, but no timer runs.
  if (watch) m_inactivityTimer.start(static_cast<int>(std::min<quint64>(static_cast<quint32>(seconds) * 1000ull, INT32_MAX)));
  return TRUE;
}

void CMainFrame::ResetInactivityTimer() {
  // Goes through SetInactivityTimeout64, so the full time starts again and the TIMEOUTSTART
  // setting is honoured here as well.
  m_inactivityTimer.stop();
  if (m_inactivityTimeout) SetInactivityTimeout64(m_inactivityTimeout);
}

void CMainFrame::OnInactivityTimer() {
  m_inactivityTimer.stop();
  IAppServices& app = AppServices();
  if (!app.IsConnected()) return;
  // True means the call is put off until the dialogs' loops have ended. It then starts from the
  // top, so the connection is tested again.
  if (AfterNestedLoops([this] { OnInactivityTimer(); })) return;
  if (FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("TIMEOUTCLOSEAPP"), QStringLiteral("0")).toInt() != 0) {
    // Posted, so the window closes from the message loop through the WM_CLOSE case and not from
    // within the timer's call.
    zui::postAppMessage(this, WM_CLOSE);
    return;
  }
  // The session ends before the box opens, so an unattended machine does not stay signed in until
  // somebody confirms the text.
  app.ResetSession(false);
  // Whole hours first, then the minutes left over: 5400 seconds give 1 hour and 90 - 60 = 30
  // minutes.
  const long hours = static_cast<long>(m_inactivityTimeout / 3600);
  const long minutes = static_cast<long>(m_inactivityTimeout / 60) - hours * 60;
  const QDateTime now = QDateTime::currentDateTime();
  zui::messageBox(this,
                  zui::FormatText(zui::loadString(IDS_TIMEOUT_CLOSED), hours, minutes,
                                  now.toString(QStringLiteral("dd.MM")), now.toString(QStringLiteral("HH:mm"))),
                  {}, MB_ICONINFORMATION);
}

// ----- session -----

void CMainFrame::ResetAfterLogout() {
  // What the session's dialogs beside the window show goes with it, as at the program's end.
  zui::CloseOpenDialogs();
  // The alarm hooks reach into the view and the tabs, so the managers stop before either is
  // cleared. The object itself stays, and StartAlarms uses it again at the next login.
  StopAlarms();
  // The header loses all its tabs below; with the flag cleared, EnsureTabGroups creates the groups
  // anew for the next session.
  m_tabGroupsCreated = false;
  if (m_view) {
    m_view->ResetForLogout();
    m_view->RemoveTabLayout(nullptr);
  }
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) header->RemoveAllTabs();
  RebuildBarsAfterLogout();
  OnUpdateStatusBar();
}

void CMainFrame::ShowStartPage(int mode) {
  if (m_view) m_view->ShowStartPage(mode);
}

void CMainFrame::ShowServerStartPage() {
  if (m_view) m_view->ShowServerStartPage();
}

void CMainFrame::EnsureTabGroups() {
  if (m_tabGroupsCreated) return;
  CDlgHeader::GetInstance()->CreateTabGroups();
  m_tabGroupsCreated = true;
}

bool CMainFrame::OpenStartProduct(int rechercheType) {
  EnsureTabGroups();
  CDlgHeader::GetInstance()->UpdateAppearance();
  if (m_view) m_view->ApplyStatusBarOption();
  OnUpdateStatusBar();
  int type = rechercheType;
  // If no tab of the wanted type is open, the lowest type with one is taken: asked for 0 with tabs
  // of types 2 and 5 open, this gives 2. Only when no type from 0 to 6 has a tab is a new one of
  // type 0 added.
  if (m_doc->CountSearchTabs(type) == 0) {
    type = -1;
    for (int t = 0; t <= 6 && type < 0; ++t)
      if (m_doc->CountSearchTabs(t) > 0) type = t;
  }
  if (type < 0) return SelectSearchTab(0, m_doc->AddSearchTab(0, -1, QString())) >= 0;
  return ChooseSearchTabFirst(type, false) >= 0;
}

int CMainFrame::OpenSearchTab(int rechercheType) {
  EnsureTabGroups();
  return m_doc->OpenSearchTab(rechercheType, -1, QString(), false, false);
}

void CMainFrame::LoadTemplateIntoTab(int rechercheType, int number, const CString& name, const CString& user,
                                     bool run) {
  // Loading works on the active tab, so nothing is loaded if this one cannot be activated; the
  // template would land in another tab.
  if (m_view && m_view->ActivateSearchTab(rechercheType, number, false))
    m_view->SelectSearchTemplate(ToQString(name), ToQString(user), run);
}

std::vector<CString> CMainFrame::OpenAblageTabNames() {
  std::vector<CString> names;
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  if (!header) return names;
  // Type 5 is the storage folders' tab. A number the header knows but the document does not is
  // left out.
  for (int number : header->GetTabNumbers(5))
    if (const CSearchTab* tab = m_doc->FindSearchTab(5, number))
      names.push_back(CString(tab->GetTitle().toStdU16String()));
  return names;
}

void CMainFrame::StartNewAblage(const std::vector<QString>& knownNames) {
  CZavApp* app = theAppPtr();
  // The "::" on the call below picks the free function of the same name; without it the compiler
  // would find this method. A _com_error from it is shown to the user and ends here.
  if (!app || !app->Connection()) return;
  try {
    ::StartNewAblage(*m_doc, this, knownNames, app->Connection());
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(std::u16string(error.ErrorMessage().str())), {}, MB_OK | MB_ICONERROR);
  }
}

void CMainFrame::RunStartRequest(int state, int rechercheType, const CString& term) {
  if (!m_view) return;
  // State 1 is a search from text, and an empty term then does nothing. Otherwise the type
  // decides: 5 opens the storage folders, 2 to 4 take their first open tab, and the rest go
  // through ChooseSearchTab, which may ask the user.
  if (state == 1) {
    if (!term.IsEmpty()) m_view->StartSearchFromText(ToQString(term));
    return;
  }
  if (rechercheType == 5) m_view->OpenStorageFolders();
  else if (rechercheType == 2 || rechercheType == 3 || rechercheType == 4) ChooseSearchTabFirst(rechercheType, false);
  else ChooseSearchTab(rechercheType, 1);
}

void CMainFrame::MarkMonitoringStart() {
  if (m_view) m_view->SetPendingNevoStart(true);
  // The pending start runs in the command's update: one is due once the
  // sign-in's events are through, not only when a menu opens.
  QTimer::singleShot(0, this, [this] { m_router->updateActions(); });
}

void CMainFrame::OpenAblageTab(const CString& name) {
  const QString title = ToQString(name);
  // A storage that already has a tab is brought to the front instead of being opened a second
  // time.
  if (CSearchTab* tab = m_doc->FindSearchTabByTitle(title, 5)) {
    SelectSearchTab(5, tab->GetNumber());
    return;
  }
  m_doc->OpenSearchTab(5, -1, title, true, true);
}

// The tab goes without the header's deletion of the storage on the server:
// the caller decides about the storage itself.
void CMainFrame::CloseAblageTab(const CString& name) {
  CSearchTab* tab = m_doc->FindSearchTabByTitle(ToQString(name), 5);
  if (!tab) return;
  // Kept in a variable, because the tab object may be gone once the header and the view have let
  // go of it.
  const int number = tab->GetNumber();
  CDlgHeader::GetInstance()->RemoveTab(5, number);
  if (m_view) m_view->CloseSearchTab(5, number);
}

void CMainFrame::RefreshMainView() {
  if (m_view) {
    m_view->update();
    if (CFMFrameInfo* layout = m_view->GetFrameLayout()) layout->UpdateAppearance();
  }
  // A repaired connection has a new alarm search.
  if (AppServices().IsLoggedIn()) StartAlarms();
}

void CMainFrame::CancelViewOperation() {
  if (m_view) m_view->RequestCancel();
}

void CMainFrame::RepeatSearchesOfLostSession() {
  // All searches are marked, but only the tab on view is renewed here.
  m_doc->MarkSearchesLost();
  if (CSearchTab* shown = m_doc->GetActiveSearchTab(); shown && m_view)
    m_view->RenewLostTab(shown->GetType(), shown->GetNumber());
}

void CMainFrame::OnAfterLogin() {
  if (CZavApp* app = theAppPtr()) app->OnLoggedIn();
  else OpenStartProduct(0);
  // Read after OnLoggedIn has run, so no alarm search starts if the session did not last through
  // it.
  if (AppServices().IsLoggedIn()) StartAlarms();
  m_router->updateActions();
}

// ----- choosing a tab -----

int CMainFrame::ChooseSearchTab(int type, int) {
  // Three attempts in turn: the last collected tab in workflow state 1, a new tab, and at the
  // limit the user's choice. With tabs 0, 1 and 2, of which 1 and 2 are in that state, 2 is taken.
  std::vector<int> numbers;
  m_doc->CollectTabNumbers(type, numbers);
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
    if (CSearchTab* tab = m_doc->FindSearchTab(type, *it); tab && tab->GetWorkflowState() == 1) {
      CDlgHeader::GetInstance()->SelectTab(type, *it);
      return *it;
    }
  const int number = m_doc->OpenSearchTab(type, -1, QString(), true, true);
  // No new tab although none of the type is open: there is nothing to choose from, and the
  // negative number goes back to the caller.
  if (number >= 0 || numbers.empty()) return number;
  // Every tab of the kind is open: the user picks the one the search runs in.
  return SelectSearchTab(type, AskForSearchTab(type, numbers));
}

int CMainFrame::AskForSearchTab(int type, const std::vector<int>& numbers) {
  QStringList names;
  CDlgHeader* header = CDlgHeader::GetInstance();
  // Names and numbers are in the same order, so the index chosen in the dialog is also the index
  // into numbers.
  for (int number : numbers) names << header->GetTabText(type, number);
  CDlgTabSelection dialog(names, this);
  // Cancelling, or confirming without a choice, gives -1, which SelectSearchTab hands on without
  // touching the header.
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenIndex() < 0) return -1;
  return numbers[static_cast<std::size_t>(dialog.ChosenIndex())];
}

// Selects the tab in the header; the number, -1 for none.
int CMainFrame::SelectSearchTab(int type, int number) {
  // A negative number passes through unchanged, so callers can hand over the result of
  // AddSearchTab or AskForSearchTab untested.
  if (number >= 0) CDlgHeader::GetInstance()->SelectTab(type, number);
  return number;
}

int CMainFrame::ChooseSearchTabNoAsk(int type, bool reuse) {
  auto select = [&](int number) { return SelectSearchTab(type, number); };
  // Mind the direction of reuse: when it is set, a new tab is tried first, and open ones are taken
  // only if none can be added. When it is not set, an open tab in workflow state 1 comes before a
  // new one.
  if (reuse) {
    const int fresh = m_doc->AddSearchTab(type, -1, QString());
    if (fresh >= 0) return select(fresh);
  }
  std::vector<int> numbers;
  m_doc->CollectTabNumbers(type, numbers);
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
    if (CSearchTab* tab = m_doc->FindSearchTab(type, *it); tab && tab->GetWorkflowState() == 1) return select(*it);
  // Last resort with reuse set: the first open tab, whatever its state, so that the user need not
  // be asked.
  if (reuse && !numbers.empty()) return select(numbers.front());
  return select(m_doc->AddSearchTab(type, -1, QString()));
}

int CMainFrame::ChooseSearchTabFirst(int type, bool reuse) {
  auto select = [&](int number) { return SelectSearchTab(type, number); };
  // Same meaning of reuse as in ChooseSearchTabNoAsk, but the workflow state plays no part: the
  // first open tab is taken, even if it is in use.
  if (reuse) {
    const int fresh = m_doc->AddSearchTab(type, -1, QString());
    if (fresh >= 0) return select(fresh);
  }
  std::vector<int> numbers;
  m_doc->CollectTabNumbers(type, numbers);
  if (!numbers.empty()) return select(numbers.front());
  return select(m_doc->AddSearchTab(type, -1, QString()));
}

// ----- display requests -----

bool CMainFrame::OnDisplayRequest(const CDisplaySearchRequest& request) {
  IAppServices& app = AppServices();
  // The request is not freed here: it stays pending while the user signs in.
  if (!app.IsLoggedIn()) {
    if (CDlgStart* login = m_view ? m_view->LoginPane() : nullptr) login->InitLoginFields(true);
    return true;
  }
  const QString user = ToQString(request.GetUserName());
  const QString kind = ToQString(request.Get(CDisplaySearchRequest::SuchvorlageArt));
  // These two kinds name something that belongs to a user, so without a user name the request
  // cannot be carried out and is dropped.
  if (user.isEmpty() && (kind == QLatin1String("ADE") || kind == QLatin1String("USERSV"))) {
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_MISSING_USER), kind), {}, MB_OK);
    FreeRequest();
    return true;
  }
  // Either the request is for the signed-in user, or it names nobody and its kind needs nobody.
  // Both start the chain of WM_REQUEST messages.
  if (user == app.GetUserName() || (user.isEmpty() && (kind == QLatin1String("PARAMETERSV") || kind.isEmpty()))) {
    OnRequestSelectTab();
    return true;
  }
  // The request is for somebody else. OK ends the current session and keeps the request pending
  // for the next one; Cancel keeps the session and drops the request.
  if (zui::messageBox(this, app.LoadBrandedString(IDS_OTHER_USER), {}, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
    app.ResetSession(false);
  else
    FreeRequest();
  return true;
}

int CMainFrame::RequestRechercheType() const {
  const CDisplaySearchRequest* request = PendingRequest();
  // 7 stands for "no tab type": there is no request, or its product is not one of the three below.
  // Callers must test for it before using the result as a type.
  if (!request) return 7;
  const QString product = ToQString(request->Get(CDisplaySearchRequest::Produkt));
  if (product == QLatin1String("AGENTUR")) return 0;
  if (product == QLatin1String("CROSSRE")) return 1;
  if (product == QLatin1String("TERMINE")) return 2;
  return 7;
}

bool CMainFrame::SelectRequestTab(bool ask) {
  const int type = RequestRechercheType();
  if (type == 7) return false;
  std::vector<int> numbers;
  // Collected before a tab is added; the list serves the question below if neither FindRequestTab
  // nor AddSearchTab yields a tab.
  m_doc->CollectTabNumbers(type, numbers);
  // "Use the same tab for email digests": the tab of the last request again.
  const bool reuse = FrameServices().GetDWORD(kOptionDigestReuseTab) != 0;
  int chosen = m_doc->FindRequestTab(type, reuse);
  if (chosen < 0) chosen = m_doc->AddSearchTab(type, -1, QString());
  if (chosen < 0) {
    // Without ask the request stays pending, so a later call with ask set can still put the
    // question to the user.
    if (!ask) return false;
    chosen = numbers.empty() ? -1 : AskForSearchTab(type, numbers);
    if (chosen < 0) {
      FreeRequest(); // cancelled: the request goes
      return false;
    }
  }
  CDlgHeader::GetInstance()->SelectTabByKey(CDlgHeader::MakeKey(type, chosen));
  return true;
}

void CMainFrame::OnRequestSelectTab() {
  if (RequestRechercheType() == 7) {
    FreeRequest();
    return;
  }
  // The result is not needed: if no tab was to be had, OnRequestCheckKind calls this again with
  // ask set. Each step is posted, so events caused by the change of tab can run before the next
  // step.
  SelectRequestTab(false);
  zui::postAppMessage(this, WM_REQUEST_CHECKKIND);
}

void CMainFrame::OnRequestCheckKind() {
  CDisplaySearchRequest* request = PendingRequest();
  if (!request) {
    zui::postAppMessage(this, WM_REQUEST_RUNSEARCH);
    return;
  }
  const QString kind = ToQString(request->Get(CDisplaySearchRequest::SuchvorlageArt));
  // A request without a kind wants just its tab, which is already selected, so it is finished
  // here.
  if (kind.isEmpty()) {
    FreeRequest();
    return;
  }
  // False ends the chain. If the user cancelled the choice, SelectRequestTab has already freed the
  // request.
  if (!SelectRequestTab(true)) return;
  // Only these two kinds go through the loading step; any other, such as ADE, goes straight to the
  // search.
  const bool load = kind == QLatin1String("USERSV") || kind == QLatin1String("PARAMETERSV");
  zui::postAppMessage(this, load ? WM_REQUEST_LOADTEMPLATE : WM_REQUEST_RUNSEARCH);
}

void CMainFrame::OnRequestLoadTemplate() {
  CDisplaySearchRequest* request = PendingRequest();
  auto* center =
      m_view ? PaneAs<ISearchCenterTabPane>(m_view->GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>()) : nullptr;
  // PARAMETERSV selects no stored template and moves on to the search, as does a window without a
  // search center.
  if (request && center && ToQString(request->Get(CDisplaySearchRequest::SuchvorlageArt)) != QLatin1String("PARAMETERSV")) {
    if (!center->SelectTemplateEntry(ToQString(request->Get(CDisplaySearchRequest::Suchvorlage)),
                                     ToQString(request->GetUserName()))) {
      zui::messageBox(this, zui::loadString(IDS_NO_TEMPLATE), {}, MB_OK);
      return;
    }
  }
  zui::postAppMessage(this, WM_REQUEST_RUNSEARCH);
}

void CMainFrame::OnRequestRunSearch() {
  auto* center =
      m_view ? PaneAs<ISearchCenterTabPane>(m_view->GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>()) : nullptr;
  // WM_REQUEST_DONE is posted even if there is no search center, so the request is freed either
  // way and does not stay pending.
  if (center) center->StartSearch();
  zui::postAppMessage(this, WM_REQUEST_DONE);
}

// ----- messages -----

LRESULT CMainFrame::onAppMessage(zui::AppMessage& message) {
  IAppServices& app = AppServices();
  CZavApp* zavApp = theAppPtr();
  switch (message.message) {
    case WM_PEX_TICKET: OnPexTicket(message); return 1;
    case WM_COMMAND: {
      const UINT id = static_cast<UINT>(message.wParam);
      // Two commands are the frame's own follow-up work and are caught here; the others take the
      // router's usual way, as if chosen from a menu.
      if (id == cmd::AfterLogin) OnAfterLogin();
      else if (id == cmd::UpdateStatusBar) OnUpdateStatusBar();
      else m_router->execute(id);
      return 1;
    }
    case WM_CLOSE: close(); return 1;
    case WM_NEVO_STATIONS: OnNevoStations(message); return 1;
    case WM_NEVO_SIGNED_IN: OnNevoSignedIn(message); return 1;
    case WM_NEVO_CLOSE_MODE_FAILED: OnNevoCloseModeFailed(message); return 1;
    case WM_ZAV_CONNECTIONERROR:
      // Once signed out there is no session left to end; several errors of one lost connection
      // thus lead to one sign-out.
      if (!app.IsLoggedIn()) return 0;
      // An error of a session that has ended (a repair or a new sign-in came meanwhile) ends nothing.
      if (!app.IsCurrentSession(message.wParam)) {
        WriteTraceLog(CString(u"Connection error of an ended session dropped"), kTraceGeneral);
        return 1;
      }
      // First the open boxes, then the dialogs' loops. Whichever applies, the message comes back
      // later and passes the two session checks above again.
      if (WaitsForOpenBox(zavApp, zui::windowId(this), message)) return 1;
      if (AfterNestedLoops(Again(zui::windowId(this), message))) return 1;
      {
        // Opened before the session is reset, so connection events that arrive during the sign-out
        // or while the box is up wait for its end. The braces limit its life to this case.
        const auto box = ConnectionBox(zavApp);
        app.ResetSession(false);
        // lParam gives the reason: 1 is a close by the server, 2 ends the session without a text,
        // anything else is reported as a lost connection.
        if (message.lParam == 1) zui::messageBox(this, zui::loadString(IDS_CLOSED_BY_SERVER), {}, MB_ICONWARNING);
        else if (message.lParam != 2) zui::messageBox(this, zui::loadString(IDS_CONNECTION_LOST), {}, MB_ICONWARNING);
      }
      return 1;
    case WM_ZAV_ERRORCALLBACK:
      if (zavApp)
        if (const CString* text = message.payloadAs<CString>())
          zavApp->ShowErrorCallback(*text, static_cast<ErrorLevel>(message.lParam), 0, message.wParam);
      return 1;
    case WM_ZAV_POSTEDMESSAGEBOX:
      if (const CString* text = message.payloadAs<CString>()) {
        // The wait below can outlast the session; the message is then posted again and dropped
        // here, so nobody sees a text of a session that is over.
        if (!app.IsCurrentSession(message.wParam)) {
          WriteTraceLog(CString(u"Message box of an ended session dropped"), kTraceGeneral);
          return 1;
        }
        if (WaitsForOpenBox(zavApp, zui::windowId(this), message)) return 1;
        const auto box = ConnectionBox(zavApp);
        zui::messageBox(this, ToQString(*text), {}, static_cast<UINT>(message.lParam));
      }
      return 1;
    case WM_ZAV_REPAIR:
      // The repair may sign out: it waits for the open boxes, then for the loops the user's dialogs run.
      if (WaitsForOpenBox(zavApp, zui::windowId(this), message) || AfterNestedLoops(Again(zui::windowId(this), message))) return 1;
      if (zavApp) zavApp->Repair(static_cast<LONG>(message.wParam), static_cast<WPARAM>(message.lParam));
      return 1;
    case WM_ZAV_POPUPTEXT:
      // A minimised window is restored first, so the text does not come up over a window the user
      // cannot see.
      if (isMinimized()) showNormal();
      if (zavApp) zavApp->ShowPopupText();
      return 1;
    case WM_ZAV_RESOURCEREAD:
      if (zavApp)
        if (const CString* path = message.payloadAs<CString>()) zavApp->OnResourceRead(message.wParam, message.lParam, *path);
      return 1;
    case WM_ZAV_ABLAGERECEIVED:
      if (zavApp)
        if (const CString* text = message.payloadAs<CString>()) zavApp->ProcessAblageReceived(*text);
      return 1;
    case WM_ZAV_FOLDERNAMES:
      if (zavApp) zavApp->OnReceivedFolderNames(message);
      return 1;
    case WM_ZAV_NEWALARMTREFFER: {
      const CString* name = message.payloadAs<CString>();
      // m_alarms exists from the first StartAlarms with a connection; hits that arrive before that
      // are ignored. A missing name is passed on as an empty one.
      if (m_alarms)
        m_alarms->OnAlarmBatch(static_cast<long>(message.wParam), name ? ToQString(*name) : QString());
      return 1;
    }
    case WM_ZAV_NEWINBOXTREFFER:
      if (m_alarms) m_alarms->OnInboxBatch(static_cast<long>(message.lParam));
      return 1;
    case WM_INBOX_ROWCOUNT:
      // Hands the inbox's row count to its manager as the index of the next hit: with 12 rows,
      // numbered from 0, the next is 12.
      if (m_alarms) m_alarms->Manager(alarms::kInbox).SetNextTrefferIndex(static_cast<int>(message.lParam));
      return 1;
    case WM_SUSPEND_REPAIR:
      try {
        if (zavApp) zavApp->TriggerSuspendRepair();
      } catch (const _com_error& error) {
        // The next poll finds the connection's state; the repair is not retried.
        WriteTraceLog(CString::Formatted(u"TriggerRepair failed: 0x%08X", static_cast<unsigned>(error.Error())), 0);
      }
      return 1;
    // Closing the title bar leaves full screen; the program goes on running.
    case WM_TITLEBAR_CLOSE: ToggleFullScreen(); return 1;
    case WM_TITLEBAR_DBLCLK:
      // As a double click on a window's own title restores it from maximised,
      // one on the full-screen bar gives the window back its normal frame.
      if (m_fullScreen) ToggleFullScreen();
      return 1;
    // Either recall runs on a worker; the queue starts it here and returns at once.
    case WM_TAVEX_RESTART_RECALL: CTavexCaller::DoRecall(message.lParam, true); return 0;
    case WM_TAVEX_RECALL: CTavexCaller::DoRecall(message.lParam, false); return 0;
    case WM_TAVEX_INSTALLED: OnPluginInstalled(); return 1;
    case WM_TAVEX_BUSY_CHANGED: m_router->updateActions(); return 1;
    case WM_REQUEST_SELECTTAB: OnRequestSelectTab(); return 1;
    case WM_REQUEST_CHECKKIND: OnRequestCheckKind(); return 1;
    case WM_REQUEST_LOADTEMPLATE: OnRequestLoadTemplate(); return 1;
    case WM_REQUEST_RUNSEARCH: OnRequestRunSearch(); return 1;
    // Posts the chain's first step, so the pending request runs through all of them again.
    case WM_REQUEST_RESTART: zui::postAppMessage(this, WM_REQUEST_SELECTTAB); return 1;
    case WM_REQUEST_DONE: FreeRequest(); return 1;
    default: return 0;
  }
}

// ----- the frame's commands -----

bool CMainFrame::onCommand(UINT id) {
  IAppServices& app = AppServices();
  switch (id) {
    case cmd::FullScreen:
      ToggleFullScreen();
      return true;
    case cmd::AppExit: close(); return true;
    case cmd::NewLogin:
      // While a dialog runs its own loop, the logout waits for it to end, since the dialog may
      // still use the session. The function fetches the services itself, as the local reference is
      // not captured.
      if (!AfterNestedLoops([this] { AppServices().Logout(); })) app.Logout();
      return true;
    case cmd::ChangePassword:
      if (CZavApp* zavApp = theAppPtr()) zavApp->ChangeExpiredPassword();
      return true;
    case cmd::AppAbout:
      if (CZavApp* zavApp = theAppPtr()) zavApp->OnAppAbout();
      return true;
    case cmd::EmailAddress:
      if (CZavApp* zavApp = theAppPtr()) zavApp->AskEmailAddress(false, false);
      return true;
    case cmd::QuickGuide:
      if (CZavApp* zavApp = theAppPtr()) zavApp->OnQuickGuide();
      return true;
    case cmd::KestoPrices:
      if (CZavApp* zavApp = theAppPtr()) zavApp->OnPriceList();
      return true;
    case cmd::KeywordList:
      if (CZavApp* zavApp = theAppPtr()) zavApp->OnKeywordList();
      return true;
    case cmd::CustomerCare:
      if (CZavApp* zavApp = theAppPtr()) zavApp->OnCustomerService();
      return true;
    case cmd::ZavwebLink:
      app.OpenUrl(FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("ZAVWEBURL"),
                                               QStringLiteral("https://www.zav.example")));
      return true;
    case cmd::PexLink: OpenPexSubmission(); return true;
    // The face of the split button stands for the first link, whose caption and icon it shows.
    case cmd::ToolbarEntry: OpenToolbarEntry(0); return true;
    case cmd::Customize: OnCustomize(); return true;
    case cmd::DisplaySearchGo: OnDisplaySearchEdit(); return true;
    case cmd::CreateDump: {
      // Both questions must be answered with Yes, because the program ends here without closing in
      // the usual way.
      if (zui::messageBox(this, zui::loadString(IDS_DUMP_QUESTION), {}, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
      if (zui::messageBox(this, app.LoadBrandedString(IDS_DUMP_CLOSE), {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return true;
      std::abort(); // the crash handler writes the report of the running process
    }
    default: break;
  }
  // The toolbar popup and the menu have separate id ranges but share one list: the fourth id of
  // either opens entry 3.
  if (id >= cmd::ToolbarEntryFirst && id <= cmd::ToolbarEntryLast) {
    OpenToolbarEntry(static_cast<int>(id - cmd::ToolbarEntryFirst));
    return true;
  }
  if (id >= cmd::LinkItemFirst && id <= cmd::LinkItemLast) {
    OpenToolbarEntry(static_cast<int>(id - cmd::LinkItemFirst));
    return true;
  }
  // False tells the caller that the command is not one of the frame's.
  return false;
}

bool CMainFrame::onUpdateCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  const bool in = AppServices().IsLoggedIn();
  switch (id) {
    // The check mark follows m_fullScreen, so it is right however full screen was entered or left.
    case cmd::FullScreen: ui.Enable(in); ui.SetCheck(m_fullScreen ? 1 : 0); return true;
    case cmd::QuickGuide:
    case cmd::KestoPrices:
    case cmd::KeywordList: {
      // One document at a time: the next waits until the one asked for is there.
      const CZavApp* zavApp = theAppPtr();
      ui.Enable(!(zavApp && zavApp->ResourceDocumentPending()));
      return true;
    }
    // Offered with or without a session, unlike NewLogin below.
    case cmd::AppExit:
    case cmd::AppAbout:
    case cmd::CustomerCare:
    case cmd::PexLink:
    case cmd::ZavwebLink:
    case cmd::ToolbarEntry:
    case cmd::Customize:
    case cmd::CreateDump: ui.Enable(true); return true;
    case cmd::NewLogin: ui.Enable(in); return true;
    case cmd::DisplaySearchGo:
      // The combo can be missing, as the user may take it off its bar; the command is then
      // disabled.
      ui.Enable(in && m_displaySearch && !m_displaySearch->currentText().isEmpty());
      return true;
    default: break;
  }
  // These ranges must be tested before the end of the method, which disables whatever is left, and
  // the server's links with it.
  if ((id >= cmd::ToolbarEntryFirst && id <= cmd::ToolbarEntryLast) || (id >= cmd::LinkItemFirst && id <= cmd::LinkItemLast)) {
    ui.Enable(true);
    return true;
  }
  // The end of the chain: a command nobody takes is not offered.
  ui.Enable(false);
  return true;
}

void CMainFrame::OnDisplaySearchEdit() {
  if (!m_displaySearch) return;
  // The text is put in capitals before it is compared and stored, so "haus" and "HAUS" make one
  // entry in the list. It is written back even when nobody is signed in, but joins the list only
  // within a session.
  const QString text = m_displaySearch->currentText().toUpper();
  m_displaySearch->setEditText(text);
  if (text.isEmpty() || !AppServices().IsLoggedIn()) return;
  if (m_displaySearch->findText(text) < 0) m_displaySearch->addItem(text);
  // A "?" text asks the active tab's search center for the index terms of the rest.
  if (text.startsWith(u'?') && m_view)
    if (auto* center = PaneAs<ISearchCenterTabPane>(m_view->GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>()))
      center->ShowDisplaySearchForTerm(text.mid(1));
}
