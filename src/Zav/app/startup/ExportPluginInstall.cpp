#include "app/startup/ExportPluginInstall.h"

#include "Export/ExportPluginBridge.h"
#include "Export/ExportPluginLoader.h"
#include "Export/ExportStrings.h"
#include "Export/PluginProgressWindow.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/procedures/StopAtLogout.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"
#include "uikit/AppThreadPost.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <memory>

namespace {
constexpr char16_t kPluginFile[] = u"/zavexport-plugin.so";
// How long a new sign-in's loader waits for the plug-in's export of the
// sign-in before (the library cannot be opened twice meanwhile).
constexpr std::chrono::seconds kWaitForExportBefore{30};
// The sign-in whose load is awaited (window's thread only): a load that
// comes back after a newer sign-in began served the one before and goes.
unsigned g_loadGeneration = 0;
} // namespace

CExportPluginBridge::Host ExportPluginHost(HWND mainFrame) {
  CExportPluginBridge::Host host;
  // A window of its own: the application's is free for other operations while the export runs.
  auto progress = std::make_shared<CPluginProgressWindow>(mainFrame);
  host.showProgress = [progress](const QString& caption) { return progress->Show(caption); };
  host.hideProgress = [progress] { progress->Hide(); };
  // The box opens after the export's result has been handled, not within it.
  host.warn = [](const QString& text) {
    zui::postToAppThread([text] { zui::messageBox(nullptr, text, {}, MB_OK | MB_ICONWARNING); });
  };
  host.postRecall = [mainFrame](LPARAM request, bool withoutHits) {
    zui::postAppMessage(mainFrame, withoutHits ? WM_TAVEX_RESTART_RECALL : WM_TAVEX_RECALL, 0, request);
  };
  host.busyChanged = [mainFrame] { zui::postAppMessage(mainFrame, WM_TAVEX_BUSY_CHANGED); };
  host.stopAtLogout = [](const std::shared_ptr<std::atomic_bool>& stop) { RegisterStopAtLogout(stop); };
  host.tavexCustom = !CRegistry::GetPrivateProfileStringEx(u"ZAV", u"TAVEXCUSTOM", u"").IsEmpty();
  host.pluginFolder = QCoreApplication::applicationDirPath();
  return host;
}

void ForgetExportPluginLoad() { ++g_loadGeneration; }

void InstallExportPlugin(HWND mainFrame) { InstallExportPlugin(mainFrame, QCoreApplication::applicationDirPath()); }

void InstallExportPlugin(HWND mainFrame, const QString& folder) {
  const unsigned generation = ++g_loadGeneration;
  CExportPluginBridge::Host host = ExportPluginHost(mainFrame);
  host.pluginFolder = folder;
  // The file checks, the library's loading and its own start are disk work
  // and foreign code: a worker does them while the sign-in goes on, and the
  // plug-in's targets appear once the window's thread has installed it.
  auto work = [folder, generation, mainFrame, host = std::move(host)]() mutable {
    const QString path = folder + QString::fromUtf16(kPluginFile);
    if (!QFileInfo::exists(path)) return;
    QString reason;
    std::unique_ptr<CExportPlugin> plugin = CExportPlugin::Load(path, folder, reason, kWaitForExportBefore);
    if (!plugin) {
      WriteTraceLog(CString(u"export plug-in refused: ") + CString(reason.toStdU16String()), kTraceGeneral);
      if (reason != CExportPlugin::StillOpenReason()) return;
      // Told only while this sign-in is still the one awaited.
      zui::postToAppThread([generation] {
        if (generation == g_loadGeneration)
          zui::messageBox(nullptr, zui::loadString(exportstrings::kPluginStillInUse), {}, MB_OK | MB_ICONWARNING);
      });
      return;
    }
    auto bridge = std::make_shared<std::unique_ptr<CExportPluginBridge>>(
        std::make_unique<CExportPluginBridge>(std::move(plugin), std::move(host)));
    zui::postToAppThread([bridge, generation, mainFrame] {
      if (generation != g_loadGeneration || !*bridge) return;
      CTavexCaller::SetInstance(std::move(*bridge));
      // The bars were built before the plug-in was there: its buttons join them now.
      zui::postAppMessage(mainFrame, WM_TAVEX_INSTALLED);
    });
  };
  if (!RunOnSearchThread(std::move(work), u"ExportPluginLoad"))
    WriteTraceLog(CString(u"export plug-in not loaded: no worker to load it on"), kTraceGeneral);
}
