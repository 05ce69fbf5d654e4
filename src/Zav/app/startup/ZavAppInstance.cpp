// The command line's request file, the DDE command and the hand-over to a
// running instance of the same user.
#include "FrameManager/PaneLayoutReport.h"
#include "app/instance/InstanceRequests.h"
#include "app/startup/ZavApp.h"

#include "utility/FuncPtr.h"

#include <unistd.h>

#include <climits>

CString CInstanceRequests::LoggedInUserName() { return m_app.IsLoggedIn() ? m_app.m_userName : CString(); }

void CInstanceRequests::ActivateMainWindow() {
  if (m_app.m_mainFrame) m_app.m_mainFrame->Activate();
}

// A copy is stored before the frame is asked, so the request outlives the caller's reference. With
// a frame the result is the frame's own; without one the request counts as accepted.
bool CInstanceRequests::OnDisplayRequest(const CDisplaySearchRequest& request) {
  CFuncPtr(u"LOGFILE", &m_app.m_logSwitches).Log(u"Display request for %s", request.GetUserName());
  m_app.m_pendingRequest = std::make_unique<CDisplaySearchRequest>(request);
  if (m_app.m_mainFrame) return m_app.m_mainFrame->OnDisplayRequest(request);
  // Without a frame the request waits for the next login.
  m_app.m_showRequestAfterLogin = true;
  return true;
}

// Here the login decides about the flag, not the frame: with a frame but no login the request is
// both kept for the login and passed to the frame at once.
bool CZavApp::OnStartPageDisplayRequest(const CDisplaySearchRequest& request) {
  m_pendingRequest = std::make_unique<CDisplaySearchRequest>(request);
  if (!IsLoggedIn()) m_showRequestAfterLogin = true;
  return !m_mainFrame || m_mainFrame->OnDisplayRequest(request);
}

std::string CInstanceRequests::PaneLayout() {
  return m_app.m_mainFrame ? PaneLayoutReport(m_app.m_mainFrame->FrameWindow()) : std::string();
}

std::string CInstanceRequests::WidgetGeometry(const std::string& name) { return ShownWidgetGeometry(name); }

bool CInstanceRequests::OnDdeCommand(const CString& command) {
  m_app.FinishStart(); // a command that comes before the first paint needs the connection
  try {
    return m_app.OnDDECommand(command) != FALSE;
  } catch (const _com_error& error) {
    CFuncPtr(u"LOGFILE", &m_app.m_logSwitches).Log(u"Unhandled COM Error: %s", error.ErrorMessage());
    // A command that failed with a COM error still counts as handled.
    return true;
  }
}

// The result tells whether the text had a command's form, not whether a login succeeded: only a
// missing separator gives FALSE.
BOOL CZavApp::OnDDECommand(const CString& command) {
  const DdeCommand dde = ParseDdeCommand(command);
  if (!dde.hasSeparator) return FALSE;
  if (dde.prefix != u"VOZOVOR" && dde.prefix != u"LOGIN") return TRUE;
  if (dde.user.IsEmpty() || dde.password.IsEmpty()) return TRUE;
  if (!m_connection) zav::com::Check(E_POINTER);
  if (dde.prefix == u"VOZOVOR") {
    // This prefix leaves an existing session alone, whoever it belongs to, and calls Login
    // directly even where single sign-on is configured.
    if (State() == NotConnected) Login(dde.user, dde.password);
    return TRUE;
  }
  if (State() == Connected && m_user) {
    CComBSTR current;
    m_user->get_m_Username(&current);
    // Only the name is compared, so the same user keeps the session.
    if (CString(current.view()) != dde.user) Logout(FALSE);
  }
  // The state is read anew because Logout can return early when the monitoring station refuses to
  // close; the old session then stays and no login follows.
  if (State() == NotConnected) LoginOrSingleSignOn(dde.user, dde.password);
  return TRUE;
}

BOOL CZavApp::LoadRequestFile() {
  CString path = m_cmdInfo.RequestFile();
  if (path.IsEmpty()) return FALSE;
  // A relative path is resolved against the working directory: "a.req" started in /tmp becomes
  // /tmp/a.req.
  if (path[0] != u'/') {
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr) return FALSE;
    path = CString::FromUtf8(folder) + u"/" + path;
  }
  m_pendingRequest = std::make_unique<CDisplaySearchRequest>();
  m_pendingRequest->ReadFromFile(path);
  return TRUE;
}

// On FALSE a request already loaded stays in m_pendingRequest of this process.
BOOL CZavApp::HandOverToRunningInstance() {
  if (!LoadRequestFile()) return FALSE;
  std::string target;
  if (m_edition.singleInstance) {
    if (!m_runningInstances.empty()) target = m_runningInstances.front();
  } else {
    std::string withoutUser;
    const CString wanted = m_pendingRequest->GetUserName();
    for (const std::string& instance : m_runningInstances) {
      std::optional<CString> name = AskUserName(instance);
      // An instance that gives no answer is passed over; an empty name is an answer.
      if (!name) continue;
      if (*name == wanted) {
        target = instance;
        break;
      }
      // Only the first instance without a user is noted, and the search goes on: if "B" is wanted,
      // the answers "" and "B" choose the second, "" and "A" the first.
      if (name->IsEmpty() && withoutUser.empty()) withoutUser = instance;
    }
    if (target.empty()) target = withoutUser;
  }
  if (target.empty()) return FALSE;
  SendActivate(target);
  SendDisplayRequest(target, *m_pendingRequest);
  return TRUE;
}
