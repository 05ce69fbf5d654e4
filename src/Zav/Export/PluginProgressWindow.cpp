#include "Export/PluginProgressWindow.h"

#include "Dialogs/ProgressWnd.h"
#include "uikit/AppMessage.h"

#include <QWidget>

CPluginProgressWindow::CPluginProgressWindow(HWND owner) : m_owner(owner) {}

CPluginProgressWindow::~CPluginProgressWindow() = default;

IOutputProgress* CPluginProgressWindow::Show(const QString& caption) {
  const std::shared_ptr<CPluginProgressWindow> keep = shared_from_this();
  if (!m_window) m_window = std::make_unique<CProgressWnd>();
  // Its Cancel stops the export only, never a server operation.
  m_window->Start(caption, true, false);
  if (QWidget* owner = zui::windowFromId(m_owner))
    m_window->move(owner->geometry().center() - m_window->rect().center());
  m_window->show();
  m_window->PumpMessages();
  return this;
}

void CPluginProgressWindow::Hide() {
  if (m_window) m_window->hide();
}

bool CPluginProgressWindow::IsCancelled() {
  const std::shared_ptr<CPluginProgressWindow> keep = shared_from_this();
  return m_window && m_window->IsCancelled();
}

bool CPluginProgressWindow::CancelPressed() const { return m_window && m_window->CancelPressed(); }

void CPluginProgressWindow::SetTextAndPosition(const QString& text, int position) {
  const std::shared_ptr<CPluginProgressWindow> keep = shared_from_this();
  if (m_window) m_window->SetTextAndPosition(text, position);
}
