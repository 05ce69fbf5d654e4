// A storage another user sent: the user accepts it (under its name or
// another) or rejects it. The dialog offers its own name only when no folder
// has it, so the names are read first, on a worker: the window's thread never
// waits for the server to list them. A read that fails is told, never taken
// for "no folders".
#include "app/procedures/FolderChanges.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT IDS_REPLACE_ABLAGE = 582;
} // namespace

std::vector<CString> SplitAblageReceived(const CString& text) {
  std::vector<CString> fields;
  int pos = 0;
  for (CString field = text.Tokenize(u":", pos); pos >= 0; field = text.Tokenize(u":", pos)) fields.push_back(field);
  fields.resize(std::max<std::size_t>(fields.size(), 5));
  return fields;
}

void CZavApp::ProcessAblageReceived(const CString& text) {
  if (!m_connection || !m_dialogs) return;
  // One notice at a time: one that comes while another is asked waits its turn.
  m_ablageReceived.push_back(text);
  if (m_ablageReceived.size() == 1) ReadNamesForAblageReceived();
}

CFolderNameCache& CZavApp::ReceivedFolderNames() {
  // The answers go to the frame, which hands them back here.
  if (!m_receivedNames || m_receivedNamesFrame != FrameId()) {
    m_receivedNamesFrame = FrameId();
    m_receivedNames = std::make_unique<CFolderNameCache>(m_receivedNamesFrame, WM_ZAV_FOLDERNAMES, [this](std::function<void()> job) {
      return m_searchThreads.AddReleasedThread(std::move(job), false, kThreadFolderNames) != 0;
    });
  }
  return *m_receivedNames;
}

void CZavApp::ReadNamesForAblageReceived() {
  // Read afresh for each notice: the connection answers from its own store unless a folder changed.
  CFolderNameCache& names = ReceivedFolderNames();
  names.Refresh(m_connection);
  if (!names.IsReading()) AnswerAblageReceived(); // no worker: told as a failed read
}

void CZavApp::OnReceivedFolderNames(zui::AppMessage& message) {
  if (!m_receivedNames || !m_receivedNames->Take(message)) return;
  if (!m_ablageReceived.empty() && !m_receivedNames->IsReading()) AnswerAblageReceived();
}

void CZavApp::ForgetAblageReceived() {
  ++m_ablageReceivedEpoch;
  m_ablageReceived.clear();
  if (m_receivedNames) m_receivedNames->Forget();
}

void CZavApp::AnswerAblageReceived() {
  if (m_ablageReceived.empty()) return;
  const unsigned epoch = m_ablageReceivedEpoch;
  const CString text = m_ablageReceived.front();
  const CFolderNameCache& read = ReceivedFolderNames();
  if (!m_connection || !m_dialogs) {
    m_ablageReceived.clear();
    return;
  }
  if (read.LastReadFailed() || !read.Names()) {
    // The notice cannot be answered without the names; the server offers it again with the next sign-in.
    const QString refusal = read.LastRefusal().isEmpty() ? FolderRefusalText(_com_error(E_FAIL)) : read.LastRefusal();
    zui::messageBox(GetFrameWnd(), refusal, {}, MB_OK | MB_ICONERROR);
  } else {
    AskReceivedAblage(text, *read.Names());
  }
  // Signed out while asked: the notices went with the session (those of the next one go their own way).
  if (epoch != m_ablageReceivedEpoch || m_ablageReceived.empty()) return;
  m_ablageReceived.pop_front();
  if (!m_ablageReceived.empty()) ReadNamesForAblageReceived();
}

void CZavApp::AskReceivedAblage(const CString& text, QStringList names) {
  const unsigned epoch = m_ablageReceivedEpoch;
  const std::vector<CString> fields = SplitAblageReceived(text);
  const CString& serverName = fields[0];
  for (int round = 0; round < 5; ++round) {
    m_errorLevel = None;
    const int choice = m_dialogs->AskAblageReceived(fields[3], fields[1], fields[4], names);
    if (choice == IAppDialogs::kAblageNotAsked || !m_connection || epoch != m_ablageReceivedEpoch) return;
    CString approvedAs;
    HRESULT approved = S_FALSE;
    if (choice == 0) {
      approvedAs = fields[3];
      approved = m_connection->ApproveAblage(1, CComBSTR(serverName), CComBSTR(approvedAs));
    } else if (choice == 1) {
      std::optional<CString> name;
      for (;;) {
        name = m_dialogs->AskAblageName(fields[3], {}, nullptr, nullptr, &names);
        if (!name || !m_connection || epoch != m_ablageReceivedEpoch || ConfirmReplaceAblage(*name, names))
          break; // a No asks for another name
      }
      if (!name || !m_connection || epoch != m_ablageReceivedEpoch) return;
      approvedAs = *name;
      approved = m_connection->ApproveAblage(1, CComBSTR(serverName), CComBSTR(approvedAs));
    } else {
      m_connection->ApproveAblage(0, CComBSTR(serverName), CComBSTR(serverName));
    }
    // The server has the folder under that name now: its tab opens without asking again.
    if (approved == S_OK) {
      OpenKnownAblageTab(approvedAs);
      return;
    }
    if (m_errorLevel < Ask) return; // otherwise the user is asked again
  }
}

BOOL CZavApp::ConfirmReplaceAblage(const CString& name, QStringList& names) {
  const QString folder = QString::fromStdU16String(name.str());
  if (!names.contains(folder)) return TRUE;
  const QString question = zui::loadString(IDS_REPLACE_ABLAGE).replace(QStringLiteral("%s"), folder);
  if (zui::messageBox(nullptr, question, {}, MB_YESNO) == IDNO) return FALSE;
  if (m_mainFrame) m_mainFrame->CloseAblageTab(name);
  if (m_connection->DeleteAblage(CComBSTR(name)) == S_OK) names.removeAll(folder);
  return TRUE;
}
