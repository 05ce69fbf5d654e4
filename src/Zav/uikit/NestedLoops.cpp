#include "uikit/NestedLoops.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <vector>

namespace zui {
namespace {

// Pumps running on the user-interface thread (only that thread pumps).
int& PumpDepth() {
  static int depth = 0;
  return depth;
}

} // namespace

EventPumpScope::EventPumpScope() { ++PumpDepth(); }
EventPumpScope::~EventPumpScope() { --PumpDepth(); }

bool InNestedEventLoop() { return QThread::currentThread()->loopLevel() > 1 || PumpDepth() > 0; }

void EndNestedEventLoops() {
  // Bounded: a window that will not close must not hold the teardown here.
  for (int tries = 0; tries < 64; ++tries) {
    QPointer<QWidget> open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (!open) return;
    if (auto* dialog = qobject_cast<QDialog*>(open.data())) dialog->reject();
    else open->close();
    if (open && open->isVisible()) open->hide();
  }
}

void CloseOpenDialogs() {
  std::vector<QPointer<QDialog>> open;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) open.emplace_back(dialog);
  // A dialog's end may close or delete another (its series, its child): each is looked at again.
  for (const QPointer<QDialog>& dialog : open)
    if (dialog && dialog->isVisible()) dialog->reject();
}

} // namespace zui
