#include "MonitoringStation/FrameWndNevo.h"

#include "MonitoringStation/NevoView.h"

// The window's side of the folders: the watch over their lists follows
// their places, and a folder job's answer reaches the view and the folder
// manager that asked.

void CFrameWndNevo::Rewatch() {
  // The folders' places changed: the watch follows them anew.
  IZavNevoConnection* connection = m_session.Connection();
  if (!connection || m_prepared) return;
  if (m_watch) m_watch->Unbind(m_session.Jobs());
  m_watch = std::make_unique<CFolderWatch>(zui::windowId(this), m_generation);
  m_watch->Bind(m_session.Jobs(), connection);
}

void CFrameWndNevo::OnFolderChange(zui::AppMessage& message) {
  auto* result = CurrentResult<NevoFolderChange>(message, m_generation);
  if (!result) return;
  // The view tells a refusal and shows the folder's tab; the watch follows
  // the folders' new places, and the folder manager that asked hears of it.
  if (m_view) m_view->TakeFolderChange(result->Failed() ? result->error : QString(), result->value);
  Rewatch();
  AnswerManager(*result);
}
