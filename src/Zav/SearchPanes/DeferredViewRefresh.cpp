#include "SearchPanes/DeferredViewRefresh.h"

#include <QEvent>

#include <algorithm>
#include <exception>

CDeferredViewRefresh::CDeferredViewRefresh(Rebuild rebuild, QObject* parent) : QObject(parent), m_rebuild(std::move(rebuild)) {}

bool CDeferredViewRefresh::IsOutOfSight(const QWidget* view) { return view && !view->isVisibleTo(view->window()); }

bool CDeferredViewRefresh::Defer(QWidget* view) {
  if (!IsOutOfSight(view)) return false;
  if (!IsMarked(view)) {
    m_marked.emplace_back(view);
    view->installEventFilter(this); // installed once: a second install replaces the first
  }
  return true;
}

void CDeferredViewRefresh::CatchUp(QWidget* view) {
  if (!IsMarked(view)) return;
  Unmark(view);
  m_rebuild(view);
}

void CDeferredViewRefresh::Unmark(const QWidget* view) {
  std::erase_if(m_marked, [view](const QPointer<QWidget>& marked) { return !marked || marked == view; });
}

bool CDeferredViewRefresh::IsMarked(const QWidget* view) const {
  return view && std::any_of(m_marked.begin(), m_marked.end(), [view](const QPointer<QWidget>& marked) { return marked == view; });
}

bool CDeferredViewRefresh::eventFilter(QObject* watched, QEvent* event) {
  // Shown before it is painted: its first picture is already the current one.
  if (event->type() == QEvent::Show) {
    try {
      CatchUp(qobject_cast<QWidget*>(watched));
    } catch (const std::exception&) {
      // The view shows what it had; the next change rebuilds it.
    }
  }
  return QObject::eventFilter(watched, event);
}
