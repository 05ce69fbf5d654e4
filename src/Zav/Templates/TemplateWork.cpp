/*
 * Carries a dialog's server call to a worker and its outcome back. RunTemplateStep runs the work
 * there, turns a COM or standard exception into the answer's error text and posts the answer to
 * the dialog's window with its generation; the function the work returned travels along uncalled.
 * CTemplateStepControls disables controls for the meantime and remembers their states.
 */
#include "Templates/TemplateWork.h"

#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"

#include <QWidget>

#include <exception>
#include <memory>

QString ConnectionErrorText(IZavConnection* connection) {
  if (!connection) return {};
  CComBSTR message;
  ErrorLevel level = None;
  if (SUCCEEDED(connection->get_m_Error(&message, &level)) && level != None && message.Length() > 0)
    return QText(message);
  return {};
}

QString StepFailureText(IZavConnection* connection, const _com_error& error) {
  const QString told = ConnectionErrorText(connection);
  return told.isEmpty() ? QString::fromStdU16String(error.ErrorMessage().str()) : told;
}

bool RunTemplateStep(QWidget* dialog, WPARAM generation, TemplateStepWork work) {
  const HWND self = zui::windowId(dialog);
  // Fetched before the worker starts and held by the lambda, so the error text comes from the
  // connection the step began with.
  CComPtr<IZavConnection> connection = TemplateServices().Connection();
  return TemplateServices().RunWorker([work = std::move(work), self, generation, connection]() mutable {
    TemplateStepAnswer answer;
    try {
      answer.then = work();
    } catch (const _com_error& error) {
      answer.failed = true;
      answer.error = StepFailureText(connection, error);
    } catch (const std::exception& error) {
      answer.failed = true;
      answer.error = QString::fromUtf8(error.what());
    }
    work = nullptr; // what the call held goes here, not with the message
    zui::postAppMessage(self, WM_TEMPLATE_STEP_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<TemplateStepAnswer>>(std::move(answer)));
  });
}

void CTemplateStepControls::Hold(const std::vector<QWidget*>& controls) {
  // A second Hold must restore first: otherwise it would record the controls as disabled and
  // Release would leave them so.
  Release();
  for (QWidget* control : controls) {
    if (!control) continue;
    // Its own state, not the one its parent gives it.
    m_held.emplace_back(control, !control->testAttribute(Qt::WA_ForceDisabled));
    control->setEnabled(false);
  }
}

void CTemplateStepControls::Release() {
  for (auto& [control, enabled] : m_held)
    if (control) control->setEnabled(enabled);
  m_held.clear();
}
