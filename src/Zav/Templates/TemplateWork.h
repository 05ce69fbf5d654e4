#pragma once
// A template dialog's server call on a worker of the template services: the
// dialog stays responsive, its buttons wait greyed, and the answer comes back
// as a message to the dialog's window id with the step's generation, so a
// dialog closed meanwhile drops it. A failed call answers with the server's
// text (the connection's error, else the failure's own).
#include "app/events/ErrorsToldByCaller.h"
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
class _com_error;
// A call's failure as a step tells it: the connection's text, else the failure's own.
QString StepFailureText(IZavConnection* connection, const _com_error& error);

// A call of a step whose refusal the dialog tells itself, with the template's
// name or its own text: the connection's box would tell it a second time.
// refused(result) says whether the call was refused; a call that throws is
// told by the step's failure. What the server said on the way (a warning the
// call went on after) still reaches the user through the connection's box.
template <typename Call, typename Refused>
auto RefusalToldByTheDialog(Call call, Refused refused) {
  CErrorsToldByCaller told;
  try {
    auto result = call();
    if (refused(result)) told.Told();
    return result;
  } catch (...) {
    told.Told();
    throw;
  }
}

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
