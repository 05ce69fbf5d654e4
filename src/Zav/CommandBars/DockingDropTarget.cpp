#include "CommandBars/DockingDropTarget.h"

#include "uikit/AppMessage.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <cstring>

namespace {
// The dropped window's id; 0 when the data is missing or short.
HWND DroppedWindowOf(const QDropEvent& drop) {
  if (!drop.mimeData()->hasFormat(ZavInternHwndFormat())) return 0;
  const QByteArray data = drop.mimeData()->data(ZavInternHwndFormat());
  std::uint32_t id = 0;
  std::int64_t process = 0;
  if (data.size() < 12) return 0;
  std::memcpy(&id, data.constData(), 4);
  std::memcpy(&process, data.constData() + 4, 8);
  // Only a drag of this program names one of its windows.
  return process == QCoreApplication::applicationPid() ? static_cast<HWND>(id) : 0;
}
} // namespace

QString ZavInternHwndFormat() { return QStringLiteral("application/x-zavinternhwnd"); }

QByteArray ZavInternHwndBytes(HWND window) {
  const auto id = static_cast<std::uint32_t>(window);
  const std::int64_t process = QCoreApplication::applicationPid();
  QByteArray bytes(reinterpret_cast<const char*>(&id), 4);
  bytes.append(reinterpret_cast<const char*>(&process), 8);
  return bytes;
}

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
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      const HWND window = DroppedWindowOf(*drop);
      if (window && !(drop->buttons() & Qt::LeftButton)) zui::sendAppMessage(window, WM_ZAVINTERNHWND_DROPPED);
      return true;
    }
    default:
      return false;
  }
}
