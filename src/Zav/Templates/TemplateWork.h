#pragma once
// A template dialog's server call on a worker of the template services: the
// dialog stays responsive, its buttons wait greyed, and the answer comes back
// as a message to the dialog's window id with the step's generation, so a
// dialog closed meanwhile drops it. A failed call answers with the server's
// text (the connection's error, else the failure's own).
#include "uikit/AppMessage.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

constexpr UINT WM_TEMPLATE_STEP_DONE = 0xA4FA; // wParam: the step's generation

struct TemplateStepAnswer {
  std::function<void()> then; // runs on the dialog's thread when the call ended
  bool failed = false;
  QString error;
};

// Runs work on the services' worker; what it gives back runs on the dialog's
// thread. False when no worker could start (nothing ran).
using TemplateStepWork = std::function<std::function<void()>()>;
bool RunTemplateStep(QWidget* dialog, WPARAM generation, TemplateStepWork work);

struct IZavConnection;
// The connection's text for its last failure; empty when it has none.
QString ConnectionErrorText(IZavConnection* connection);

// Greys a dialog's controls while its step runs and gives each its own state
// back afterwards (a control disabled for its own reasons stays so).
class CTemplateStepControls {
 public:
  void Hold(const std::vector<QWidget*>& controls);
  void Release();
  bool Held() const { return !m_held.empty(); }

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> m_held;
};
