#pragma once
// The tool tip of every cluster view: the item under the mouse is the
// view's cluster there, its text the view's tip for that cluster.
#include "Visualisation/GenericClusterWnd.h"
#include "uikit/ToolTipHandler.h"

class CClusterWndTipHandler : public CToolTipHandler {
 public:
  explicit CClusterWndTipHandler(IGenericClusterWnd* wnd) : m_wnd(wnd) {}

 protected:
  int HitTest(const QPoint& point) override { return m_wnd->HitTestCluster({point.x(), point.y()}); }
  QString GetTipText(int item) override { return m_wnd->GetClusterTipText(item); }

 private:
  IGenericClusterWnd* m_wnd; // the view that owns this handler
};
