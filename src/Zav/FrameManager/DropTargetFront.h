#pragma once
// A window of the program that took a drop comes to the front, as the user
// expects of the place he dropped on. On X11 Qt asks the window manager
// through _NET_ACTIVE_WINDOW; a Wayland compositor lets no client raise
// itself without a token from the input's owner, so there it is only
// logged, once per run.
class QWidget;

void BringDropTargetToFront(QWidget* target);
