#pragma once
// A tool tip for a window whose items change under the mouse (list headers,
// charts): the handler hooks the window, relays its mouse events to a tip
// control, asks its derived class which item is under the mouse and what
// that item says, and switches the tip off and on when the item changes, so
// the tip asks for the new item's text.
#include "uikit/SubclassWnd.h"

#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

// The tip window: shows the text its owner supplies once the mouse has
// rested for the initial delay while it is active, hides on a click, after
// the auto-pop delay, or when deactivated.
class CToolTipCtrl : public QLabel {
 public:
  // Asked for the text each time the tip is about to show; false: no tip.
  using NeedText = std::function<bool(QString&)>;
  CToolTipCtrl(QWidget* owner, NeedText needText);

  void SetDelayTimes(int initialMs, int reshowMs, int autoPopMs);
  void SetMaxTipWidth(int width) { m_maxWidth = width; }
  void Activate(bool active);
  bool IsActive() const { return m_active; }
  // The mouse has come to rest and the tip waits for its delay.
  bool IsShowPending() const { return m_showTimer.isActive(); }
  // A mouse event of the owner (move, button press or release).
  void RelayEvent(QEvent::Type type, const QPoint& globalPos);

 private:
  void ShowTip();
  NeedText m_needText;
  QTimer m_showTimer;
  QTimer m_popTimer;
  QPoint m_lastPos;
  int m_initialMs = 500;
  int m_reshowMs = 100;
  int m_autoPopMs = 5000;
  int m_maxWidth = 0x7FFF;
  bool m_active = true;
  bool m_recentlyShown = false;
};

class CToolTipHandler : public CSubclassWnd {
 public:
  CToolTipHandler() = default;
  ~CToolTipHandler() override;

  // Hooks window and creates its tip; font null: the tip's default font (the
  // caller keeps nothing alive: the font is copied). A null window does nothing.
  void Init(QWidget* window, const QFont* font, int initialMs, int reshowMs, int autoPopMs);
  // The text of the item under the cursor; false outside the window or over no item.
  bool GetTipTextAtCursor(QString& text);
  // Hides the tip (for wheel and key events of the window).
  void Deactivate();

  bool WindowProc(QEvent* event) override;
  CToolTipCtrl* ToolTip() const { return m_toolTip; }
  int CurrentItem() const { return m_nCurItem; }

 protected:
  virtual void OnMouseMove(int x, int y, Qt::MouseButtons buttons);
  // The item at a client point, negative for none.
  virtual int HitTest(const QPoint& point) = 0;
  virtual QString GetTipText(int item) = 0;

 private:
  QPointer<CToolTipCtrl> m_toolTip;
  int m_nCurItem = -1;
};
