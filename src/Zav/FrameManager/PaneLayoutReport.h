#pragma once
// Where the panes of a hosting view are, as a second instance, a test or
// support can ask for it: one ASCII line per visible piece, rectangles in
// the view's pixels, clipped to what their windows let them show.
//   view <width> <height>
//   pane <class> <x> <y> <width> <height> <minimum width> <minimum height>
//   title <x> <y> <width> <height>
//   bar <x> <y> <width> <height>
// "pane" lines are the pane dialogs, "title" the title bars over them and
// "bar" the bars splitters draw between their two panes. Together they
// should cover the view; whatever they leave shows no pane at all.
#include <string>

class QWidget;

// The report of the visible hosting view under window (the window itself or
// one of its children); empty when none is shown.
std::string PaneLayoutReport(QWidget* window);

// Where a shown control of the program's windows is on the screen:
// "<x> <y> <width> <height>", empty when none is shown. The name is
// "command <id>" for a tool button of that command ("command <id> <bar>"
// one inside the widget of that object name), "button <text>" for a
// button whose text (without its mnemonic) is that text, else an object
// name; a scroll area answers with its viewport; "item <view> <text>" the
// row of the item view of that object name whose text is that text, as far
// as it is shown; "part <list> <row> <item>" an item of a shown row of a
// list that answers ShownItemRect; "part <object name> <part>" the rectangle
// the widget publishes as its QRect property "part:<part>" (a tab strip's
// flashing tab). The active window is searched first.
std::string ShownWidgetGeometry(const std::string& name);
