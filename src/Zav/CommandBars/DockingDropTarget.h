#pragma once
// The docking area of the monitoring window as a drop target: a program
// window dragged with the format "ZAVINTERNHWND" (its window id, 4 bytes,
// then the dragging process's id, 8 bytes) is accepted as a copy, and on the
// drop that window is told with 0xA270 so it can dock itself. Drags of other
// processes are refused: their window ids mean nothing here.
#include "uikit/WinDefs.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

constexpr UINT WM_ZAVINTERNHWND_DROPPED = 0xA270;
// The drag format of a program window.
QString ZavInternHwndFormat();
// The drag data of a window (its id and this process's, little-endian).
QMimeData* CreateZavInternHwndData(QWidget* window);
// The same bytes for a window id.
QByteArray ZavInternHwndBytes(HWND window);

class CMyXTPDockingPaneManager : public QObject {
 public:
  // Makes dockingArea accept drops of program windows.
  explicit CMyXTPDockingPaneManager(QWidget* dockingArea);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_area;
};
