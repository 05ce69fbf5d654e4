#include "uikit/AcceleratorPrecedence.h"

#include "uikit/Commands.h"
#include "uikit/WatchedWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zui {

AcceleratorPrecedence::AcceleratorPrecedence(QWidget* window, CommandRouter* router)
    : QObject(router), m_window(window), m_router(router) {
  qApp->installEventFilter(this);
}

AcceleratorPrecedence::~AcceleratorPrecedence() { qApp->removeEventFilter(this); }

bool AcceleratorPrecedence::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  QWidget* widget = WatchedWidget(watched);
  if (!widget || widget->window() != m_window) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const auto found = m_keys.find(key->keyCombination().toCombined());
  if (found == m_keys.end() || !m_router->query(found->second).enabled()) return false;
  // The override keeps the menu bar from taking the key as its mnemonic;
  // the key press that follows runs the command.
  event->accept();
  if (type == QEvent::KeyPress && !key->isAutoRepeat()) m_router->execute(found->second);
  return true;
}

} // namespace zui
