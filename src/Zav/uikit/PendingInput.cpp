/*
 * Empties the event queue once under a temporary application-wide filter that swallows key, mouse,
 * wheel and input-method events; the other events delivered meanwhile still reach their receivers.
 */
#include "uikit/PendingInput.h"

#include "uikit/NestedLoops.h"

#include <QCoreApplication>
#include <QEvent>

namespace zui {

namespace {

class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::InputMethod: return true;
      default: return false;
    }
  }
};

} // namespace

void DiscardPendingInput() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  InputSwallower swallower;
  // A filter on the application object sees events before their receivers do.
  app->installEventFilter(&swallower);
  // What has arrived so far: window-system input and posted events alike.
  EventPumpScope pump;
  // Socket notifiers are not handled here; they stay pending for a later pass of the event loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  app->removeEventFilter(&swallower);
}

} // namespace zui
