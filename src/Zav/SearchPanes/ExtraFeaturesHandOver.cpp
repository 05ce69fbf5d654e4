/*
 * Remembers whether the last key press or mouse press in the watched windows came from the
 * keyboard or the mouse. Watched trees are served by one filter on the application, which sorts
 * out by ancestry what concerns them. Events are only looked at and then passed on.
 */
#include "SearchPanes/ExtraFeaturesHandOver.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

CEfInputKind::~CEfInputKind() {
  // The application object may already be gone at shutdown, so it is asked for again.
  if (m_appWide && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void CEfInputKind::WatchTree(QWidget* root) {
  if (!root) return;
  m_roots.emplace_back(root);
  // The lists inside are made and remade as the entities change: the
  // application's events are looked at and kept when they go into the tree.
  if (!m_appWide && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    m_appWide = true;
  }
}

void CEfInputKind::Note(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: m_keyboard = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: m_keyboard = false; break;
    default: break;
  }
}

bool CEfInputKind::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
    return QObject::eventFilter(watched, event);
  if (!m_appWide || !watched->isWidgetType()) {
    Note(event);
  } else {
    auto* widget = static_cast<QWidget*>(watched);
    const bool inside = std::any_of(m_roots.begin(), m_roots.end(), [widget](const QPointer<QWidget>& root) {
      // isAncestorOf does not count the root itself, hence the comparison; a root destroyed
      // meanwhile reads as null and matches nothing.
      return root && (root == widget || root->isAncestorOf(widget));
    });
    if (inside) Note(event);
  }
  return QObject::eventFilter(watched, event);
}
