/*
 * Raises the top-level window that holds a drop target, except when that window is hidden or the
 * platform is Wayland.
 */
#include "FrameManager/DropTargetFront.h"

#include "FrameManager/AppServices.h"

#include <QGuiApplication>
#include <QWidget>

#include <utility>

void BringDropTargetToFront(QWidget* target) {
  QWidget* window = target ? target->window() : nullptr;
  if (!window || !window->isVisible()) return;
  if (QGuiApplication::platformName().startsWith(u"wayland")) {
    static bool logged = false;
    if (!std::exchange(logged, true))
      AppServices().TimestampLog(QStringLiteral("A window that took a drop stays where it is: the compositor raises no window on a client's request"));
    return;
  }
  // A minimised window still counts as visible in Qt, so it passes the check above and is restored
  // before it is raised.
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}
