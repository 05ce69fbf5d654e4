#include "SearchPanes/ChartPaneSupport.h"

#include "Panes/ZavDialogBase.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "app/helpers/HitHelpers.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT kChartClusteringFailed = 617;
}

bool RunMainViewCommand(CZavDialogBase& pane, UINT id) {
  QWidget* main = pane.window();
  zui::CommandRouter* router = main ? zui::CommandRouter::forWindow(main) : nullptr;
  if (!router || !pane.GetMainView()) return false;
  pane.setFocus(Qt::OtherFocusReason);
  router->execute(id);
  return true;
}

bool CanAutoClusterNow(IZavSuche* search) {
  try {
    return CanAutoCluster(SearchPaneSettings().Connection(), search);
  } catch (const _com_error&) {
    return false;
  }
}

void ShowClusteringFailure(QWidget* owner, ErrorLevel level) {
  zui::messageBox(owner, zui::loadString(kChartClusteringFailed).replace(QStringLiteral("%d"), QString::number(level)),
                  QString(), MB_OK | MB_ICONERROR);
}
