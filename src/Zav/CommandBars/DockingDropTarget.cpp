/*
 * Lets a program window be dragged onto a docking area: the drag carries the window's id and
 * process, the event filter on the area checks them, and on the drop the window is sent a message.
 * The window itself is never moved here; docking is its own answer to that message.
 */
#include "CommandBars/DockingDropTarget.h"

#include "CommandBars/DroppedWindowData.h"
#include "FrameManager/DropTargetFront.h"
#include "uikit/AppMessage.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace {
// The dropped window's id; 0 when the data is missing, malformed or of another process.
HWND DroppedWindowOf(const QDropEvent& drop) {
  if (!drop.mimeData()->hasFormat(ZavInternHwndFormat())) return 0;
  return DroppedWindowId(drop.mimeData()->data(ZavInternHwndFormat()), QCoreApplication::applicationPid());
}
} // namespace

QString ZavInternHwndFormat() { return QStringLiteral("application/x-zavinternhwnd"); }

QByteArray ZavInternHwndBytes(HWND window) { return DroppedWindowBytes(window, QCoreApplication::applicationPid()); }

// The data has no parent, so the caller takes ownership.
QMimeData* CreateZavInternHwndData(QWidget* window) {
  auto* data = new QMimeData;
  data->setData(ZavInternHwndFormat(), ZavInternHwndBytes(zui::windowId(window)));
  return data;
}

CMyXTPDockingPaneManager::CMyXTPDockingPaneManager(QWidget* dockingArea) : QObject(dockingArea), m_area(dockingArea) {
  dockingArea->setAcceptDrops(true);
  dockingArea->installEventFilter(this);
}

bool CMyXTPDockingPaneManager::eventFilter(QObject* watched, QEvent* event) {
  // Events of other watched objects pass through untouched; the drag events of the area itself end
  // here.
  if (watched != m_area) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (DroppedWindowOf(*drag)) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore(); // the no-drop cursor
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::DragLeave:
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // The drop is handled, yet reports no copy or move to the drag's source.
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      const HWND window = DroppedWindowOf(*drop);
      // Data is checked again at the drop, and nothing is sent while the left button is still
      // held.
      if (window && !(drop->buttons() & Qt::LeftButton)) {
        // The target comes forward before the window reacts to the message.
        BringDropTargetToFront(m_area);
        zui::sendAppMessage(window, WM_ZAVINTERNHWND_DROPPED);
      }
      return true;
    }
    default:
      return false;
  }
}
