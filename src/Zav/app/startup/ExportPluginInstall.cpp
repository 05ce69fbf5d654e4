#include "app/startup/ExportPluginInstall.h"

#include "Export/ExportPluginBridge.h"
#include "FrameManager/AppServices.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "utility/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

namespace {
constexpr char16_t kPluginFile[] = u"/zavexport-plugin.so";
} // namespace

void InstallExportPlugin(HWND mainFrame) {
  const QString folder = QCoreApplication::applicationDirPath();
  const QString path = folder + QString::fromUtf16(kPluginFile);
  if (!QFileInfo::exists(path)) return;
  QString reason;
  std::unique_ptr<CExportPlugin> plugin = CExportPlugin::Load(path, folder, reason);
  if (!plugin) {
    WriteTraceLog(CString(u"export plug-in refused: ") + CString(reason.toStdU16String()), kTraceGeneral);
    return;
  }
  CExportPluginBridge::Host host;
  host.showProgress = [](const QString& caption) { return AppServices().ShowProgress(caption, {}, {}); };
  host.hideProgress = [] { AppServices().HideProgress(); };
  // A failure may come from a recall on a worker: the box opens on the window's thread.
  host.warn = [](const QString& text) {
    QMetaObject::invokeMethod(
        qApp, [text] { zui::messageBox(nullptr, text, {}, MB_OK | MB_ICONWARNING); }, Qt::QueuedConnection);
  };
  host.postRecall = [mainFrame](LPARAM request, bool withoutHits) {
    zui::postAppMessage(mainFrame, withoutHits ? WM_TAVEX_RESTART_RECALL : WM_TAVEX_RECALL, 0, request);
  };
  host.tavexCustom = !CRegistry::GetPrivateProfileStringEx(u"ZAV", u"TAVEXCUSTOM", u"").IsEmpty();
  host.onWindowThread = [] { return QThread::currentThread() == qApp->thread(); };
  host.pluginFolder = folder;
  CTavexCaller::SetInstance(std::make_unique<CExportPluginBridge>(std::move(plugin), std::move(host)));
}
