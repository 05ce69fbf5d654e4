/*
 * Translates the application's stored settings into the options of a send, and supplies the task
 * warning that can switch its own option off.
 */
#include "Send/SendFlowSettings.h"

#include "FrameManager/AppServices.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/settings/StartupSettings.h"
#include "app/settings/UserSettingsStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>
#include <QWidget>

namespace {
constexpr UINT kFlowStringTaskWarning = 2;
constexpr int kFlowOptionTaskWarning = 123;          // Prefs\NevoTaskWarning
constexpr int kFlowNevoOptionSolveTaskOnDelete = 46; // NEVO_SOLVE_TASK_ON_DEL
constexpr int kFlowOptionInboxDeleteOnSend = 127;    // Prefs\InboxDeleteOnSend
} // namespace

bool ClosesTasksOnMove() {
  IAppCore* app = AppCore();
  return app && app->UserSettings(0).Get_NevoOptionFor(kFlowNevoOptionSolveTaskOnDelete, app->LoggedInUserName()) > 0;
}

SendFlowOptions UserSendFlowOptions(int paneType, QWidget* warningOwner) {
  SendFlowOptions options;
  options.paneType = paneType;
  IAppCore* app = AppCore();
  // Without an application core only the pane type is set, and the other options keep the defaults
  // of SendFlowOptions.
  if (!app) return options;
  options.kiv = app->Edition().kiv;
  options.solveTaskOnDel = ClosesTasksOnMove() ? 1 : 0;
  options.taskWarning = app->Parameters().Get_DWORD(kFlowOptionTaskWarning) != 0;
  options.inboxDeleteOnSend = app->Parameters().Get_DWORD(kFlowOptionInboxDeleteOnSend) != 0;
  // The QPointer becomes null when the widget is destroyed, so a warning shown after that gets no
  // owner instead of a dangling pointer.
  options.showTaskWarning = [owner = QPointer<QWidget>(warningOwner)] {
    bool dontShow = false;
    AppServices().MessageBoxCheck(zui::loadString(kFlowStringTaskWarning), MB_OK | MB_ICONINFORMATION, dontShow,
                                  owner.data());
    // The option is written only when the box was ticked; the core is asked for again because this
    // runs later than the method around it.
    if (IAppCore* zav = AppCore(); zav && dontShow) zav->Parameters().Put_DWORD(kFlowOptionTaskWarning, 0);
    return !dontShow;
  };
  return options;
}
