#include "View/WheelRouting.h"

#include <QAbstractScrollArea>
#include <QWidget>

WheelRoute RouteWheel(bool followCursor, QWidget* receiver, QWidget* under, QWidget* focus) {
  if (receiver == nullptr) return {};
  if (followCursor) {
    if (under == nullptr) return {WheelRoute::Consume, nullptr};
    // Qt climbs from the widget under the cursor to its parents on its own.
    if (receiver == under || receiver->isAncestorOf(under)) return {};
    return {WheelRoute::Redirect, under};
  }
  // Only within one window: a popup or dialog keeps its own wheel.
  if (focus == nullptr || focus->window() != receiver->window()) return {};
  if (receiver == focus || focus->isAncestorOf(receiver)) return {};
  // A scroll area takes the wheel through its viewport, not on itself.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(focus); area && area->viewport()) return {WheelRoute::Redirect, area->viewport()};
  return {WheelRoute::Redirect, focus};
}
