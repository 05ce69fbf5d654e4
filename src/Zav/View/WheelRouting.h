#pragma once
// Where a mouse-wheel turn goes. Qt hands it to the widget under the cursor;
// the program's rule is the focused window unless the user asked for the
// wheel to follow the cursor (Prefs\ScrollFollowsMousePos).
class QWidget;

struct WheelRoute {
  enum Kind {
    Deliver,  // Qt's own delivery stands
    Consume,  // nothing gets the turn
    Redirect, // the turn goes to target
  };
  Kind kind = Deliver;
  QWidget* target = nullptr;
};

// receiver: the widget Qt is about to give the event; under: the widget
// under the cursor (null over no window of ours); focus: the focus widget.
WheelRoute RouteWheel(bool followCursor, QWidget* receiver, QWidget* under, QWidget* focus);
