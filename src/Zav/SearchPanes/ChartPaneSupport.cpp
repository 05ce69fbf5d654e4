#include "SearchPanes/ChartPaneSupport.h"

#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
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

bool ChangeChartPaneState(CZavDialogBase& pane, int state) {
  CZavFrameSetInfo& frames = pane.FrameSet();
  CFMSplitterBase* listText = frames.SplitterOf(FrameId::kSplListeUndText, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplListeUndText));
  if (state == 0) return listText ? listText->ChangePaneState(1) : true;
  if (state != 1) return true;
  if (auto* list = PaneAs<IListPane>(frames.GetDlgList<CFMDialogBase>()); list && !list->GetSearch()) return false;
  if (auto* center = PaneAs<ISearchCenterPane>(frames.GetDlgSearchCenter<CFMDialogBase>());
      center && !center->CanCloseSearchInput())
    return false;
  return listText ? listText->ChangePaneState(1) : true;
}
