#pragma once
// What the visualisation and the extra-features pane share around their
// views: the main view's commands (Back, Save as, Print) their tool bars
// ask for, whether a search may be clustered by itself, and the message of
// a clustering that could not start.
#include "middleware/interfaces/IZavSuche.h"
#include "platform/WinTypes.h"

class CZavDialogBase;
class IFrameServices;
class QFont;
class QWidget;
struct VisAppearance;

// The colours and font the views take, from the user's colour options; the
// tab's background is the option tabColourOption, an unset selection colour
// the system's.
VisAppearance ChartViewAppearance(IFrameServices& services, int tabColourOption, const QFont& font);

// Runs the command of the pane's main window with the focus on the pane;
// false without a main view.
bool RunMainViewCommand(CZavDialogBase& pane, UINT id);
// CanAutoCluster with the panes' connection; a search that cannot say is not clustered.
bool CanAutoClusterNow(IZavSuche* search);
// String 617 with the error level, as an error box.
void ShowClusteringFailure(QWidget* owner, ErrorLevel level);
// A pane beside the hit list opening (state 1) or closing (0): it opens only
// over a list with a search and a search center that lets its input close,
// and either way the list-and-text splitter shows its list again.
bool ChangeChartPaneState(CZavDialogBase& pane, int state);
