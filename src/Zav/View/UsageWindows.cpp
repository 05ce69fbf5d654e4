/*
 * Opens the two usage report windows modally for a logged-in user. Each function first fetches its
 * query object through Guarded, which turns a COM error into a message box and a false result, so
 * that no window opens after such an error. The first window also gets user, cost centres,
 * separator and edition; the second gets only its query.
 */
#include "View/UsageWindows.h"

#include "Usage/UsageQueryPexWnd.h"
#include "Usage/UsageQueryWnd.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/startup/ZavApp.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"

#include <QWidget>

namespace {

std::vector<QString> CostCentresOf(IZavConnection* connection) {
  std::vector<QString> names;
  const LONG count = ConnectionLong(connection, &IZavConnection::get_m_NrOfKostenstellen);
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    // A cost centre that fails or has an empty name is left out, so the list can be shorter than
    // the count.
    if (SUCCEEDED(connection->get_m_Kostenstelle(i, &name)) && name.view().size())
      names.push_back(QString::fromStdU16String(std::u16string(name.view())));
  }
  return names;
}

// The query objects come from the middleware; its failure is told with its text.
template <typename F>
bool Guarded(QWidget* parent, F&& body) {
  try {
    body();
    return true;
  } catch (const _com_error& e) {
    // The error's own description is preferred; the general message for its code stands in when
    // that is empty.
    const CString& text = e.Description().IsEmpty() ? e.ErrorMessage() : e.Description();
    zui::messageBox(parent, QString::fromStdU16String(std::u16string(text.str())), QString(), MB_OK | MB_ICONERROR);
    return false;
  }
}

} // namespace

void ShowUsageWindow(QWidget* parent) {
  CZavApp* app = theAppPtr();
  if (!app || !app->IsLoggedIn()) return;
  UsageWindowContext context;
  if (!Guarded(parent, [&] { context.query = app->GetRechercheVDBD(); })) return;
  context.ownUser = AppServices().GetUserName();
  context.costCentres = CostCentresOf(app->Connection());
  context.csvSeparator = UsageCsvSeparator();
  context.oxa = FrameServices().GetEdition() == QStringLiteral("Oxa");
  zui::ModalDialog<CUsageQueryWnd> window(std::move(context), parent);
  window.Exec();
}

void ShowUsagePexWindow(QWidget* parent) {
  CZavApp* app = theAppPtr();
  if (!app || !app->IsLoggedIn()) return;
  UsagePexWindowContext context;
  if (!Guarded(parent, [&] { context.query = app->GetRechercheVDPEX(); })) return;
  zui::ModalDialog<CUsageQueryPexWnd> window(std::move(context), parent);
  window.Exec();
}
