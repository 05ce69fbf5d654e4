#pragma once
// The small title bar that slides in at the top edge of the main window's
// screen while the window is full screen: a trapezoid of 500 x 20 pixels
// with the program's name, a close button (which leaves full screen) and a
// pin that switches automatic hiding on and off. With automatic hiding it
// slides out one second after the mouse has left it and back in when the
// mouse touches its visible edge.
//
// Closing the bar only hides it; the frame that owns it deletes it. The bar
// is placed with window coordinates, which X11 honours and Wayland does not
// (the program runs on xcb by default).
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// What the bar posts to its owner: its close button was clicked (the owner
// leaves full screen), and the bar was double-clicked.
constexpr unsigned WM_TITLEBAR_CLOSE = 0xA3E8, WM_TITLEBAR_DBLCLK = 0xA3EA;

// The frame rectangle that makes a reference rectangle (the frame's client
// area, or a window inside it) cover the target exactly: the target widened
// by the frame's parts around the reference.
QRect FullScreenFrameRect(const QRect& target, const QRect& frame, const QRect& reference);

class CTitleBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 500, kHeight = 20, kSlideSteps = 19;
  static constexpr int kSlideMs = 20, kMouseMs = 100, kOutsideChecks = 10;
  // The owner gets the close button's and the double click's messages.
  explicit CTitleBar(QWidget* owner);
  ~CTitleBar() override;

  void SetTitle(const QString& text);
  const QString& Title() const { return m_title; }
  // show 1: slide in (direct: also cancels a pending hide); otherwise slide
  // out (direct: and hide at the end).
  void Show(int show, int direct);

  // The area the bar slides into (default: the owner's screen's work area).
  void SetWorkAreaSource(std::function<QRect()> source) { m_workArea = std::move(source); }
  QRect WorkArea() const;

  // One step of the slide timer; false once the slide has ended.
  bool SlideStep();
  // One check of the mouse timer: whether the cursor lies on the bar.
  void MouseCheck(bool inside);
  void OnPin();
  void OnClose();

  bool AutoHide() const { return m_autoHide; }
  bool SlidingIn() const { return m_slideIn; }
  bool HideWhenOut() const { return m_hideWhenOut; }
  int OutsideCount() const { return m_outsideCount; }
  bool Sliding() const { return m_slideTimer.isActive(); }
  bool Watching() const { return m_mouseTimer.isActive(); }
  QAbstractButton* CloseButton() const { return m_close; }
  QAbstractButton* PinButton() const { return m_pin; }
  // The bar as it paints itself (the trapezoid's outside left transparent).
  QImage Render();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Paint(class QPainter& painter);
  void PlaceHidden();
  void StartSlide();

  QWidget* m_owner;
  QString m_title;
  bool m_slideIn = true, m_autoHide = false, m_hideWhenOut = false;
  int m_outsideCount = 0;
  QTimer m_slideTimer, m_mouseTimer;
  QAbstractButton* m_close = nullptr;
  QAbstractButton* m_pin = nullptr;
  std::function<QRect()> m_workArea;
};
