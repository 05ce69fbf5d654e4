/*
 * Draws a small bar at the top of the screen and moves it in and out of view with two timers. The
 * slide timer shifts it one pixel per tick in the direction m_slideIn gives; the mouse timer runs
 * only with automatic hiding and reverses the direction once the cursor has stayed away long
 * enough. Show, the pin and mouse moves merely set flags and start the timers, and SlideStep does
 * the moving and the final hiding. Clicks on the close button and double clicks are posted to the
 * owner, which decides what follows.
 */
#include "MainFrame/TitleBar.h"

#include "uikit/AppMessage.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QScreen>

namespace {

// Window mask, outline and the clipping in Render share this shape, so they stay in step. Its
// corners are written out for 500 x 20 pixels and must change together with kWidth and kHeight.
const QPolygon& Trapezoid() {
  static const QPolygon shape({QPoint(0, 0), QPoint(10, 20), QPoint(490, 20), QPoint(500, 0)});
  return shape;
}

// The close cross and the pin, drawn in white on the bar's blue.
class CTitleBarButton : public QAbstractButton {
 public:
  enum class Glyph { Close, Pin };
  // The function answers true while the bar hides itself, since the constructor passes m_autoHide.
  // It is asked at every paint, so the button keeps no state of its own but needs an update() when
  // the answer changes.
  CTitleBarButton(Glyph glyph, std::function<bool()> pinned, QWidget* parent)
      : QAbstractButton(parent), m_glyph(glyph), m_pinned(std::move(pinned)) {
    setFixedSize(16, 14);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.6));
    if (m_glyph == Glyph::Close) {
      painter.drawLine(QPointF(4, 3), QPointF(12, 11));
      painter.drawLine(QPointF(12, 3), QPointF(4, 11));
      return;
    }
    // The pin stands upright while the bar stays, and lies down while it hides itself.
    const bool hides = m_pinned && m_pinned();
    // With the origin at the button's centre, the quarter turn keeps the pin in place: its head
    // swings from the top to the right.
    painter.translate(8, 7);
    if (hides) painter.rotate(90);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-2.5, -6, 5, 6));
    painter.drawLine(QPointF(-4.5, 0), QPointF(4.5, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, 6));
  }

 private:
  Glyph m_glyph;
  std::function<bool()> m_pinned;
};

} // namespace

// Each edge moves by the distance between frame and reference. With the target's left at 0, the
// frame's at 100 and the reference's at 108, the result starts at -8, so the border lies off the
// screen. QRect's right and bottom are inclusive, which cancels out because only differences are
// used.
QRect FullScreenFrameRect(const QRect& target, const QRect& frame, const QRect& reference) {
  QRect result;
  result.setLeft(target.left() + (frame.left() - reference.left()));
  result.setTop(target.top() + (frame.top() - reference.top()));
  result.setRight(target.right() + (frame.right() - reference.right()));
  result.setBottom(target.bottom() + (frame.bottom() - reference.bottom()));
  return result;
}

CTitleBar::CTitleBar(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_owner(owner) {
  setObjectName(QStringLiteral("FSTITLEBAR"));
  // The name tools and tests find the bar's window by; a frameless window shows none.
  setWindowTitle(QStringLiteral("FSTITLEBAR"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  setMask(QRegion(Trapezoid()));
  // Without tracking, Qt reports moves only while a button is held, and touching the visible edge
  // would not bring the bar back.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  setFont(font);

  m_close = new CTitleBarButton(CTitleBarButton::Glyph::Close, {}, this);
  m_close->move(464, 3);
  m_pin = new CTitleBarButton(CTitleBarButton::Glyph::Pin, [this] { return m_autoHide; }, this);
  m_pin->move(20, 3);
  connect(m_close, &QAbstractButton::clicked, this, &CTitleBar::OnClose);
  connect(m_pin, &QAbstractButton::clicked, this, &CTitleBar::OnPin);

  m_slideTimer.setInterval(kSlideMs);
  m_mouseTimer.setInterval(kMouseMs);
  connect(&m_slideTimer, &QTimer::timeout, this, [this] { SlideStep(); });
  // The cursor's global position is compared with the whole rectangle, so resting on one of the
  // buttons counts as inside.
  connect(&m_mouseTimer, &QTimer::timeout, this,
          [this] { MouseCheck(frameGeometry().contains(QCursor::pos())); });
  PlaceHidden();
}

CTitleBar::~CTitleBar() = default;

QRect CTitleBar::WorkArea() const {
  if (m_workArea) return m_workArea();
  QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CTitleBar::PlaceHidden() {
  // Centred over the work area, with one row of pixels left in view for the mouse to find.
  const QRect work = WorkArea();
  // On a work area from 0 to 1920 this gives x = 960 - 250 = 710 and y = -19, which leaves the
  // lowest of the 20 rows visible.
  move(work.left() + work.width() / 2 - kWidth / 2, work.top() - kSlideSteps);
}

void CTitleBar::SetTitle(const QString& text) {
  m_title = text;
  update();
}

void CTitleBar::StartSlide() {
  if (!m_slideTimer.isActive()) m_slideTimer.start();
}

void CTitleBar::Show(int show, int direct) {
  m_outsideCount = 0;
  if (show == 1) {
    if (direct) {
      m_hideWhenOut = false;
      m_slideIn = true;
    }
    // A bar already fully in view stays put and the slide ends at its first tick; one caught
    // halfway starts again from the edge.
    if (isHidden() || y() != WorkArea().top()) PlaceHidden();
    QWidget::show();
  } else if (direct) {
    // Hiding waits for SlideStep to reach the end, so the bar is seen sliding away.
    m_hideWhenOut = true;
    m_slideIn = false;
  }
  StartSlide();
  if (m_autoHide) m_mouseTimer.start();
  else m_mouseTimer.stop();
}

// From y = -19 with the work area at 0, nineteen calls move the bar to 0 and the twentieth stops
// the timer and returns false.
bool CTitleBar::SlideStep() {
  const QRect work = WorkArea();
  const int top = y();
  // A work area that moved under the bar ends the slide at its edge instead of never.
  const bool ended = m_slideIn ? top >= work.top() : top + kSlideSteps <= work.top();
  if (ended) {
    m_slideTimer.stop();
    if (!m_slideIn && m_hideWhenOut) {
      m_hideWhenOut = false;
      hide();
    }
    return false;
  }
  move(x(), top + (m_slideIn ? 1 : -1));
  update();
  return true;
}

void CTitleBar::MouseCheck(bool inside) {
  if (inside) {
    m_outsideCount = 0;
    return;
  }
  // The comparison is for equality, so one absence starts the slide only once, at the tenth check;
  // the count returns to zero when the cursor is back inside.
  if (++m_outsideCount == kOutsideChecks) {
    m_slideIn = false;
    StartSlide();
  }
}

void CTitleBar::OnPin() {
  if (m_autoHide) {
    m_autoHide = false;
    Show(1, 0);
  } else {
    m_autoHide = true;
    m_outsideCount = 0;
    StartSlide();
    m_mouseTimer.start();
  }
  m_pin->update();
}

void CTitleBar::OnClose() {
  if (m_owner) zui::postAppMessage(m_owner, WM_TITLEBAR_CLOSE);
}

void CTitleBar::mouseMoveEvent(QMouseEvent* event) {
  // While a hide is pending, the mouse must not pull the bar back in.
  if (!m_hideWhenOut) {
    m_slideIn = true;
    StartSlide();
  }
  QWidget::mouseMoveEvent(event);
}

void CTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_owner) zui::postAppMessage(m_owner, WM_TITLEBAR_DBLCLK);
  event->accept();
}

void CTitleBar::closeEvent(QCloseEvent* event) {
  // Closing the bar must never end the program: it only goes out of sight.
  event->ignore();
  // Both timers stop here, as they would otherwise go on working on a hidden bar; the next Show
  // starts them again as needed.
  m_slideTimer.stop();
  m_mouseTimer.stop();
  hide();
}

void CTitleBar::Paint(QPainter& painter) {
  for (int a = 0; a < kWidth; ++a) {
    // Multiplying before dividing keeps the integer gradient smooth: green falls from 128 at the
    // left over 64 in the middle to 0.
    const int green = (kWidth - a) * 128 / kWidth;
    const int blue = a * 192 / kWidth + (kWidth - a) * 192 / kWidth;
    painter.fillRect(a, 0, 1, kHeight, QColor(0, green, blue));
  }
  painter.setPen(QPen(Qt::white, 2));
  painter.drawPolygon(Trapezoid());
  painter.setPen(QPen(QColor(100, 100, 100), 2));
  painter.drawLine(11, 19, 489, 19);
  painter.setPen(Qt::white);
  painter.setFont(font());
  // The text box runs from 37 to 461, between the pin, which ends at 36, and the close button at
  // 464.
  painter.drawText(QRect(37, 2, 461 - 37, 18 - 2), Qt::AlignCenter | Qt::TextSingleLine, m_title);
}

void CTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

QImage CTitleBar::Render() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    // The window's mask does not apply to an image, so the shape is clipped here.
    painter.setClipRegion(QRegion(Trapezoid()));
    Paint(painter);
    for (QAbstractButton* button : {m_close, m_pin}) {
      painter.save();
      painter.translate(button->pos());
      // DrawChildren alone leaves out the button's window background, which would cover the
      // gradient.
      button->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
      painter.restore();
    }
  }
  return image;
}
