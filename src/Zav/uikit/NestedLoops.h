#pragma once
// The event loops that run inside the program's main loop: a message box, a
// modal dialog or a menu runs one of its own, and the code that opened it
// waits on the stack, still holding its windows (a menu on the stack is a
// child of its pane). Tearing windows down from inside such a loop would
// delete them under that code; the teardown ends the loops first.
namespace zui {

// Whether a loop runs inside the main loop (the main loop is the first), or
// code pumps the events itself (a progress window inside a command): the
// command waits on the stack below the pump as below a loop.
bool InNestedEventLoop();

// Marks a pump of the events (processEvents) on the user-interface thread
// for as long as it lives.
class EventPumpScope {
 public:
  EventPumpScope();
  ~EventPumpScope();
  EventPumpScope(const EventPumpScope&) = delete;
  EventPumpScope& operator=(const EventPumpScope&) = delete;
};
// Closes the menus, boxes and modal dialogs that are open: each of their
// loops ends once control is back in it, and its caller sees it closed (a
// box or dialog as rejected).
void EndNestedEventLoops();
// Rejects the dialogs shown without a loop of their own (opened or shown
// beside the main window): at a sign-out they served the session that ends.
void CloseOpenDialogs();

} // namespace zui
