#pragma once
// A tool bar at the right edge of a pane (hit list, message display, viewers)
// that can fade: with the option "Prefs\ToolbarFadeout" on it is a 3-pixel
// strip that slides open when the mouse rests on it and closes one second
// after the mouse has left it. The slides run on the user-interface thread's
// timer (a pixel per 10 ms opening, three per 10 ms closing); a closing slide
// waits until an opening slide has finished.
#include "uikit/WinDefs.h"

#include <QPointer>
#include <QTimer>
#include <QToolBar>

// Sent to the parent (wParam: the bar's window id): the bar opens or stays
// open under the mouse, and the bar starts to close.
constexpr UINT WM_RIGHTTOOLBAR_OPENED = 0xA08C;
constexpr UINT WM_RIGHTTOOLBAR_CLOSING = 0xA08D;
constexpr int kOptionToolbarFadeout = 54;
constexpr int kCollapsedToolbarWidth = 3;

// The option "Prefs\ToolbarFadeout".
bool GetToolbarFadeout();

class CRightToolBar : public QToolBar {
 public:
  enum Operation { kCollapsed = 0, kOpening = 1, kClosing = 2 };

  explicit CRightToolBar(QWidget* parent = nullptr);

  // Fills the bar with the commands of a tool bar resource (through the
  // parent window's command router) and docks it at the parent's right edge.
  bool CreateBar(UINT toolbarId, QWidget* parent);

  // Allows only collapsed → opening → closing → collapsed; true when it changed.
  bool SetCurrentOperation(int operation);
  int CurrentOperation() const;
  // The open width; -1 while fading is off.
  int FullWidth() const { return m_nFullWidth; }
  // Reads the option again and measures the bar (as every layout does).
  void RecalcLayout();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void OnMouseHover();
  void OnMouseLeave();
  void OnHideTimer();
  void SlideStep();
  // Places the bar at the parent's right edge with that width.
  void MoveToWidth(int width);

  int m_nCurrentOperation = kCollapsed;
  int m_nFullWidth = -1;
  bool m_bTracking = false;
  bool m_bOpenSlideRunning = false;
  bool m_bCloseSlidePending = false;
  bool m_bBusy = false;
  int m_nSlideWidth = kCollapsedToolbarWidth;
  QTimer m_hideTimer;
  QTimer m_slideTimer;
  QPointer<QWidget> m_previousFocus;
};
