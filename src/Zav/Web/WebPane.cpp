/*
 * Hands out browser panes from a module that is loaded on demand. A request passes three gates in
 * order: the process-wide permission, the module's exported function and the profile's folder. A
 * gate that fails yields a null pane, so callers must cope with null, and permission has to be
 * granted first because it starts out false.
 */
#include "Web/WebPane.h"

#include "Web/EngineGlContext.h"
#include "Web/WebProfileFolder.h"
#include "Web/WebStrings.h"
#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/LoadedLibrary.h"

#include <QWidget>

#include <utility>

namespace {

bool g_allowed = false; // UI thread only

// The static's initializer runs once, so a failed load is remembered as null and not tried again
// in this process.
CreateWebPaneFunction* ModuleCreate() {
  static CreateWebPaneFunction* const create = [] {
    // The engine's libraries look for the shared GL context as they load.
    MakeEngineGlContext();
    // Static, so that the library outlives this call and the function pointer taken from it stays
    // valid.
    static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kWebModuleFileName).c_str());
    if (!module.IsLoaded())
      WriteTraceLog(CString(u"Edge runtime unable to start: ") + CString::FromUtf8(module.Error()), 6);
    return module.Get<CreateWebPaneFunction>(kCreateWebPaneName);
  }();
  return create;
}

// One notice a session per kind of failure: every later pane stays empty
// without asking again.
void TellOnce(bool& told, UINT textId, QWidget* parent) {
  if (told) return;
  told = true;
  zui::messageBox(parent ? parent->window() : nullptr, textId, MB_OK);
}

} // namespace

void AllowWebPanes(bool allowed) { g_allowed = allowed; }

bool WebModuleAvailable() { return ModuleCreate() != nullptr; }

std::unique_ptr<IWebPane> MakeWebPane(WebProfile profile, bool scripts, WebPaneOptions::Menu menu, QWidget* parent) {
  static bool moduleTold = false;
  static bool folderTold = false;
  // Tested ahead of ModuleCreate, so a refused request does not load the module.
  if (!g_allowed) {
    static bool logged = false;
    // exchange returns the old value: the first refusal logs, later ones stay silent.
    if (!std::exchange(logged, true)) WriteTraceLog(u"Web pages not shown in this process", 6);
    return nullptr;
  }
  CreateWebPaneFunction* const create = ModuleCreate();
  if (!create) {
    TellOnce(moduleTold, kStringWebEngineMissing, parent);
    return nullptr;
  }
  WebPaneOptions options;
  options.profile = profile;
  options.scripts = scripts;
  options.menu = menu;
  options.storageFolder = WebProfileFolder(profile);
  if (options.storageFolder.isEmpty()) {
    WriteTraceLog(u"Unable to create user data folder.", 6);
    TellOnce(folderTold, kStringWebFolderUnusable, parent);
    return nullptr;
  }
  std::unique_ptr<IWebPane> pane(create(options, parent));
  // Shares moduleTold with the missing module, so the user sees that text once, whichever of the
  // two failures comes first.
  if (!pane) TellOnce(moduleTold, kStringWebEngineMissing, parent);
  return pane;
}
