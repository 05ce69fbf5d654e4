#pragma once
// The widget an application-wide event filter watches, or null for any other
// object. Such a filter sees the objects of every library in the process, the
// web engine's among them, whose classes are built without run-time type
// information. A call through one of those from our code, even of an inline
// member such as isWidgetType() (which qobject_cast<QWidget*> makes), fails
// the sanitizer's dynamic type check, and a dynamic_cast of one crashes. The
// meta-object's cast is Qt's own function, which takes the object as an
// argument: a filter asks it first and touches only what it returns.
#include <QObject>
#include <QWidget>

namespace zui {

inline QWidget* WatchedWidget(QObject* watched) {
  return static_cast<QWidget*>(QWidget::staticMetaObject.cast(watched));
}

} // namespace zui
