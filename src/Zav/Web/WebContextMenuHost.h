#pragma once
// A window that shows its own menu for a right click in a page it hosts: the
// page's right click goes to the first parent that implements the interface.
// A web pane and the mail viewer's HTML view ask this way.
#include <QPoint>

class QWidget;

class IWebContextMenuHost {
 public:
  virtual ~IWebContextMenuHost() = default;
  // True when the host took the click at the global position (it shows its
  // menu, or none): the page then shows no menu of its own.
  virtual bool ShowWebContextMenu(const QPoint& global) = 0;
};

// Hands the right click in page to the first of its parents (the window the
// page lies in first) that is a host; false when none is or the host did not
// take it.
bool OfferToContextMenuHost(const QWidget* page, const QPoint& global);
