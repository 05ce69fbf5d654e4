/*
 * Helpers for chart panes: they pass commands to the main window, ask whether clustering is
 * possible and report its failure, decide whether the pane may change state, and gather the view's
 * colours. Each works on the pane, search or services handed to it and keeps nothing between
 * calls.
 */
#include "SearchPanes/ChartPaneSupport.h"

#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "Panes/ZavDialogBase.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "app/helpers/HitHelpers.h"
#include "uikit/Color.h"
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
  // The pane takes the focus before the command runs, so a handler that looks at the focus finds
  // this pane. The result true means only that the command was handed to the router.
  pane.setFocus(Qt::OtherFocusReason);
  router->execute(id);
  return true;
}

bool CanAutoClusterNow(IZavSuche* search) {
  try {
    return CanAutoCluster(SearchPaneSettings().Connection(), search);
  } catch (const _com_error&) {
    // A COM error counts as "cannot cluster"; other exceptions still reach the caller.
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
  // Without the splitter there is nothing to switch, which counts as success. States other than 0
  // and 1 also succeed without any action.
  if (state == 0) return listText ? listText->ChangePaneState(1) : true;
  if (state != 1) return true;
  // State 1 can be refused, and both questions come before the splitter is touched, so a refusal
  // leaves the layout as it was. A list pane without a search refuses first; a pane that is not
  // there does not object.
  if (auto* list = PaneAs<IListPane>(frames.GetDlgList<CFMDialogBase>()); list && !list->GetSearch()) return false;
  if (auto* center = PaneAs<ISearchCenterPane>(frames.GetDlgSearchCenter<CFMDialogBase>());
      center && !center->CanCloseSearchInput())
    return false;
  return listText ? listText->ChangePaneState(1) : true;
}

VisAppearance ChartViewAppearance(IFrameServices& services, int tabColourOption, const QFont& font) {
  auto color = [&services](int option) { return services.GetColor(option); };
  // A colour option of -1 means "not set" and falls back to the system colour.
  auto orSystem = [](COLORREF value, int system) { return value == static_cast<COLORREF>(-1) ? zui::GetSysColor(system) : value; };
  VisAppearance a;
  a.tabBack = color(tabColourOption);
  a.viewBack = color(3);
  a.selBack = color(6);
  a.text = color(0);
  a.hoverLabel = color(49);
  // Options 2 and 6 feed both pairs, so the pairs differ only where an option is unset: the first
  // then takes the highlight colours, the second the button colours.
  a.selection = {orSystem(color(2), zui::COLOR_HIGHLIGHTTEXT), orSystem(color(6), zui::COLOR_HIGHLIGHT),
                 orSystem(color(2), zui::COLOR_BTNTEXT), orSystem(color(6), zui::COLOR_BTNFACE)};
  a.fill = color(4);
  a.fillNoFocus = color(5);
  a.line = color(7);
  a.solid = color(8);
  a.hillBase = color(9);
  a.hillPeak = color(10);
  a.font = font;
  return a;
}
