#pragma once
// CAlarmAppbar, the ticker: a thin top-most bar along the top or bottom
// edge of the screen that shows the main window, in which the titles of new
// alarm hits follow one another. On X11 it is a dock window that reserves
// its edge (_NET_WM_STRUT_PARTIAL), so maximised windows leave it free;
// elsewhere it is a top-most strip that reserves nothing. One click shows
// the current hit, a double click also activates it; it is dragged to the
// other edge by its body and sized by its inner edge in whole text lines.
// Height and edge are kept in the settings.
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class CBeyondStatic;

namespace alarms {
constexpr int kEdgeTop = 1;
constexpr int kEdgeBottom = 3;
// The twelve values of _NET_WM_STRUT_PARTIAL for a bar at the edge of a
// root window `rootHeight` pixels high.
std::array<std::uint32_t, 12> StrutPartial(int edge, const QRect& bar, int rootHeight);
} // namespace alarms

class CAlarmAppbar : public QWidget {
 public:
  explicit CAlarmAppbar(QWidget* parent = nullptr);
  ~CAlarmAppbar() override;

  // Docks at the stored edge with the stored height and shows; nothing when shown.
  void Show();
  // Stores height and edge, hides and gives the edge back.
  void Hide();
  bool IsShown() const { return m_bShown; }
  void SetText(const QString& text, bool blink);
  QString Text() const;
  void SetSide(int edge);
  int Side() const { return m_edge; }
  // The window the bar docks at the screen of (the main window).
  void SetAnchor(QWidget* window) { m_anchor = window; }
  // Whether the edge was reserved through the window system.
  bool StrutSet() const { return m_strutSet; }
  int LineHeight() const;

  std::function<void(int clicks)> onClicks;
  std::function<void()> onHideAll;
  std::function<void()> onCloseProgram;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect ScreenArea() const;
  void Position();
  void ApplyStrut();
  void Clicked(int clicks);
  bool OnInnerEdge(int y) const;

  CBeyondStatic* m_wndTicker = nullptr; // child
  QWidget* m_anchor = nullptr;
  int m_edge = alarms::kEdgeBottom;
  int m_height = 0;
  bool m_bShown = false;
  bool m_strutSet = false;
  int m_nClicks = 0;
  QTimer m_clickTimer;
  // A press: dragging the body, sizing at the inner edge.
  enum class Press { None, Body, Sizing } m_press = Press::None;
  QPoint m_pressAt;
  bool m_bMoved = false;
};
