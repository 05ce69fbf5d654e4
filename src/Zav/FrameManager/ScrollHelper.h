#pragma once
// Scrolling for a window whose content is larger than the window: the owner
// names the content size, the helper keeps two scroll bars on the owner's
// edges and moves the owner's children when the position changes.
#include "uikit/WinDefs.h"

#include <QPoint>
#include <QPointer>
#include <QSize>

class QScrollBar;
class QWidget;

// Scroll-bar codes of the scroll messages.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

class CScrollHelper {
 public:
  CScrollHelper();
  ~CScrollHelper();
  CScrollHelper(const CScrollHelper&) = delete;
  CScrollHelper& operator=(const CScrollHelper&) = delete;

  void AttachWnd(QWidget* owner);
  void DetachWnd();

  void SetDisplaySize(int width, int height);
  QSize GetDisplaySize() const { return {m_displayWidth, m_displayHeight}; }
  QPoint GetScrollPos() const { return {m_scrollX, m_scrollY}; }
  QSize GetPageSize() const { return {m_pageWidth, m_pageHeight}; }

  void OnSize(UINT type, int cx, int cy);
  // trackPos: the thumb position for SB_THUMBPOSITION / SB_THUMBTRACK
  // (the bar's own slider position when negative).
  void OnHScroll(UINT code, int trackPos = -1);
  void OnVScroll(UINT code, int trackPos = -1);
  bool OnMouseWheel(UINT flags, int delta, QPoint point);

  // The wheel's lines per notch (-1: a page); by default the system's.
  static void SetWheelScrollLines(int lines);
  static constexpr int kLineStep = 60;

  QScrollBar* horizontalBar() const;
  QScrollBar* verticalBar() const;
  // Places the bars on the owner's edges (after the owner moved its children).
  void placeBars();

 private:
  void updateScrollInfo();
  void scroll(bool vertical, UINT code, int trackPos);
  void moveContent(int dx, int dy);

  QPointer<QWidget> m_owner;
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  int m_displayWidth = 0;
  int m_displayHeight = 0;
  int m_scrollX = 0;
  int m_scrollY = 0;
  QPointer<QScrollBar> m_hbar;
  QPointer<QScrollBar> m_vbar;
};
