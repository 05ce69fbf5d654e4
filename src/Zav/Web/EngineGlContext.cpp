#include "Web/EngineGlContext.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

// Qt's setter and getter of the process-wide share context, which the
// attribute's path at the application's start uses and the engine reads.
// Both are exported (versioned Qt_6) but declared only in Qt's private
// headers, which a distribution's development package does not install.
void qt_gl_set_global_share_context(QOpenGLContext* context);
QOpenGLContext* qt_gl_global_share_context();

namespace {

QOpenGLContext* g_context = nullptr; // ours, until the post routine

// Added before the engine is loaded, so run after the engine's own end
// (post routines run last-added first): the engine's contexts go first.
void DeleteContext() {
  if (qt_gl_global_share_context() == g_context) qt_gl_set_global_share_context(nullptr);
  delete g_context;
  g_context = nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps blocks in its globals and is unloaded when the last
// context goes, before the leak check: its blocks would then look lost, from
// a module the check cannot name. Held until the end, they stay reachable.
void HoldGlDrivers() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(found)->emplace_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

} // namespace

void MakeEngineGlContext() {
  if (qt_gl_global_share_context()) return; // made, by us or at the application's start
  g_context = new QOpenGLContext; // deleted by the post routine, after the engine
  g_context->setFormat(QSurfaceFormat::defaultFormat());
  // Fails where the display has no GL (offscreen): the engine then sees an
  // invalid context and draws in software, as with the attribute.
  g_context->create();
  qt_gl_set_global_share_context(g_context);
  // GL widgets made later share with it, as the attribute promises them.
  // Qt warns that the attribute belongs before the application object: that
  // is for the context it would have made then, which is made here instead.
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("must be set before QCoreApplication is created"))) return;
    if (previous) previous(type, context, text);
  });
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qInstallMessageHandler(previous);
  qAddPostRoutine(&DeleteContext);
#if defined(__SANITIZE_ADDRESS__)
  HoldGlDrivers();
#endif
}
