/*
 * Shows balloons, small top-level windows whose tail points at an anchor, and closes them on a
 * timer, a click, a key or a mouse move. Create stores the content, PlaceAndShape measures it,
 * picks a quadrant and hands the computed outline to ApplyShape, and ShowNoActivate fades the
 * window in. Closing runs through HideBalloon, Fade and FinishHide; input seen by the event filter
 * gets there by way of RequestClose. The setters only store their value until m_created is set,
 * and afterwards lay out or repaint at once. All balloons share the lists behind Lists(), which
 * hold plain pointers, so each balloon has to leave them before it dies.
 */
#include "Controls/dialogs/BalloonHelp.h"

#include "Controls/common/Hyperlink.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kCloseTimer = 1;
constexpr int kFadeMs = 200;

// The live balloons that close on mouse or key activity or follow their
// anchor; one application-wide filter serves them while any exists.
struct BalloonLists {
  std::vector<CBalloonHelp*> mouse, keyboard, anchored;
};
BalloonLists& Lists() {
  static BalloonLists lists; // the balloons of the user-interface thread
  return lists;
}
// Joining twice has no effect, so Create and SetAnchor may run again for the same balloon.
void Join(std::vector<CBalloonHelp*>& list, CBalloonHelp* b) {
  if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}
void Leave(std::vector<CBalloonHelp*>& list, CBalloonHelp* b) { list.erase(std::remove(list.begin(), list.end(), b), list.end()); }

// Joins body and tail into one outline. ApplyShape cuts the window mask from it and PaintBorder
// fills and strokes it, so both follow the same edge.
QPainterPath RegionPath(const BalloonShape& s) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // cornerSize is a diameter, while addRoundedRect takes radii.
  if (s.cornerSize > 0) path.addRoundedRect(QRectF(s.body), s.cornerSize / 2.0, s.cornerSize / 2.0);
  else path.addRect(QRectF(s.body));
  QPainterPath tail;
  tail.addPolygon(QPolygonF(QPolygon({s.p0, s.p1, s.p2})));
  tail.closeSubpath();
  return path.united(tail);
}

// Window placement shared by both balloons: the tip at the anchor, the window
// kept inside the area, the tip moved along so it still points at the anchor.
void PlaceInArea(BalloonShape& s, QSize size, int tail, QPoint anchor, const QRect& area) {
  const int w = size.width(), h = size.height();
  const int left = anchor.x() - s.p1.x(), top = anchor.y() - s.p1.y();
  // Edges are computed from x plus width because QRect::right() and bottom() lie one pixel short
  // of them.
  const int areaRight = area.x() + area.width(), areaBottom = area.y() + area.height();
  int dx = 0, dy = 0;
  // Example: anchor x 1000, tip at 60, width 300, area 0 to 1024. The left edge would be 940 and
  // the right one 1240, so dx = 1024 - 940 - 300 = -216. The window moves to 724 and the tip to 60
  // + 216 = 276, and 724 + 276 is 1000 again.
  if (left < area.left()) dx = area.left() - left;
  else if (left + w < areaRight) dx = 0;
  else dx = areaRight - left - w;
  // Vertically the window may reach past the area by the height of the tail.
  if (top + tail < area.top()) dy = area.top() - tail - top;
  else if (top + h - tail < areaBottom) dy = 0;
  else dy = tail + areaBottom - top - h;
  s.p1.rx() -= dx;
  s.window = QRect(left + dx, top + dy, w, h);
}

void ClampX(BalloonShape& s, int margin, int width) {
  // The inner max keeps the upper limit from falling below the lower one in a very narrow window,
  // a case std::clamp does not allow.
  for (QPoint* p : {&s.p0, &s.p1, &s.p2}) p->setX(std::clamp(p->x(), margin, std::max(margin, width - margin)));
}

} // namespace

// The quadrant says where the tail sits: 0 top right, 1 top left, 2 bottom right, 3 bottom left.
// Everything is in window coordinates, except the window rectangle, which PlaceInArea sets in the
// coordinates of the anchor and the area.
BalloonShape ComputeBalloonShape(QSize size, int quadrant, int tail, int margin, QPoint anchor, const QRect& area) {
  const int w = size.width(), h = size.height(), t = tail;
  // Example: width 220 and tail 20 give q = 50. In quadrant 0 the tail then has its base from x
  // 150 to 170 at y 21 and its tip at (170, 1), straight above one end of the base.
  const int q = (w - t) / 4;
  BalloonShape s;
  switch (quadrant) {
    case 0: s.body = QRect(QPoint(0, t), QPoint(w, h)); s.p0 = {3 * q, t + 1}; s.p1 = {t + 3 * q, 1}; s.p2 = {t + 3 * q, t + 1}; break;
    case 1: s.body = QRect(QPoint(0, t), QPoint(w, h)); s.p0 = {t + q, t + 1}; s.p1 = {q, 1}; s.p2 = {q, t + 1}; break;
    case 2: s.body = QRect(QPoint(0, 0), QPoint(w, h - t)); s.p0 = {3 * q, h - t - 2}; s.p1 = {t + 3 * q, h - 2}; s.p2 = {t + 3 * q, h - t - 2}; break;
    default: s.body = QRect(QPoint(0, 0), QPoint(w, h - t)); s.p0 = {t + q, h - t - 2}; s.p1 = {q, h - 2}; s.p2 = {q, h - t - 2}; break;
  }
  // QRect(QPoint, QPoint) includes its corner: the body ends before w and h.
  s.body.setRight(s.body.right() - 1);
  s.body.setBottom(s.body.bottom() - 1);
  // Must come before PlaceInArea, which derives the window position from the tip's final x.
  ClampX(s, margin, w);
  s.cornerSize = 3 * margin;
  PlaceInArea(s, size, t, anchor, area);
  return s;
}

// Uses the same quadrant numbers for another set of tails: 0 and 2 put it on the left side, 1 on
// top, 3 at the bottom. textInset returns the width the left tail takes from the text, 0 for the
// other two.
BalloonShape ComputeStartBalloonShape(QSize size, int quadrant, int tail, int margin, QPoint anchor, const QRect& area,
                                      int& textInset) {
  const int w = size.width(), h = size.height(), t = tail;
  BalloonShape s;
  if (quadrant == 0 || quadrant == 2) {
    // Example: height 120, margin 0 and tail 20 give b = 100. The tail leaves the body at x 20
    // between y 75 and 90, and its tip is at (0, 90).
    const int b = h + margin - t;
    s.body = QRect(t, 0, w - t, b);
    s.p0 = {t, b - 25};
    s.p1 = {0, b - 10};
    s.p2 = {t, b - 10};
    textInset = t;
  } else if (quadrant == 1) {
    s.body = QRect(0, t, w, h - t);
    s.p0 = {3 * w / 4 - 20, t + 1};
    s.p1 = {w / 2, 1};
    s.p2 = {3 * w / 4, t + 1};
    textInset = 0;
  } else {
    s.body = QRect(0, 0, w, h - t);
    s.p0 = {3 * w / 4 - 20, h - t - 2};
    s.p1 = {3 * w / 4, h - 2};
    s.p2 = {w / 2, h - t - 2};
    textInset = 0;
  }
  // A tip at x 0 survives this step only with a margin of 0, which is what CBalloonStart sets.
  ClampX(s, margin, w);
  s.cornerSize = 3 * margin;
  PlaceInArea(s, size, t, anchor, area);
  return s;
}

// ---- CBalloonHelp ------------------------------------------------------------------

CBalloonHelp::CBalloonHelp()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_bkColor(zui::GetSysColor(zui::COLOR_INFOBK)),
      m_textColor(zui::GetSysColor(zui::COLOR_INFOTEXT)), m_timers(this, [this](UINT id) {
        if (id == kCloseTimer) {
          // Killed on its first tick, so the timer closes the balloon once and does not repeat.
          m_timers.KillTimer(kCloseTimer);
          HideBalloon();
        }
      }) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Without tracking, move events would arrive only while a button is held, and the close button
  // could not light up under the pointer.
  setMouseTracking(true);
  const int hover = QApplication::startDragDistance();
  // Distance the pointer may travel before kCloseOnMouseMove takes effect; 3 pixels if the
  // platform reports none.
  m_moveTolerance = hover > 0 ? hover : 3;
}

// A destroyed balloon must not remain in the shared lists or as the application's event filter.
CBalloonHelp::~CBalloonHelp() {
  StopFade();
  LeaveLists();
}

bool CBalloonHelp::Create(const QString& title, const QString& content, QPoint anchor, DWORD options, QWidget* anchorWindow,
                          const QString& link, int autoCloseMs, const QIcon& icon) {
  // Created again while the last showing still fades out: that one ends here.
  StopFade();
  m_closing = false;
  m_content = content;
  m_anchor = anchor;
  m_options = options;
  m_link = link;
  m_autoCloseMs = autoCloseMs;
  SetAnchor(anchor, anchorWindow);
  // Without an icon an image set earlier stays; PopUp relies on this to keep its small icon.
  if (!icon.isNull()) SetImageFromIcon(icon);
  // Both fonts start over with each Create, so SetTextFont and SetHeaderFont have to be called
  // after it.
  m_textFont = QApplication::font();
  m_titleFont = m_textFont;
  m_titleFont.setWeight(QFont::Bold);
  if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) || !QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
    m_options |= kDisableFadeIn | kDisableFadeOut;
  // Changing a window flag hides a window that is showing; ShowNoActivate below brings it back.
  setWindowFlag(Qt::WindowStaysOnTopHint, (m_options & kShowTopmost) != 0);
  setWindowTitle(title);
  // Set only now, so that on a first Create the setters called above do not lay out a half-filled
  // balloon.
  m_created = true;
  PlaceAndShape();
  // The starting point from which the event filter measures mouse movement.
  if (m_options & kMouseOptions & ~kKeepOpen) m_showPosition = QCursor::pos();
  JoinLists();
  ShowNoActivate();
  return true;
}

CBalloonHelp* CBalloonHelp::PopUp(const QString& title, const QString& content, QPoint anchor, const QIcon& icon,
                                  DWORD options, QWidget* anchorWindow, const QString& link, int autoCloseMs) {
  // The returned pointer is good only until the balloon has closed, so a caller must not keep it
  // beyond that.
  auto* balloon = new CBalloonHelp; // deletes itself when it closes
  const int side = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
  if (!icon.isNull()) balloon->SetImageFromIcon(icon, QSize(side, side));
  balloon->Create(title, content, anchor, options | kDeleteThisOnClose, anchorWindow, link, autoCloseMs);
  return balloon;
}

void CBalloonHelp::JoinLists() {
  BalloonLists& lists = Lists();
  // Only the first balloon to join installs the filter. Its eventFilter walks the shared lists and
  // so serves the later ones too; a filter for each balloon would handle every event several
  // times.
  const bool wasIdle = lists.mouse.empty() && lists.keyboard.empty();
  if (m_options & (kMouseOptions & ~kKeepOpen)) Join(lists.mouse, this);
  if (m_options & kCloseOnKeyDown) Join(lists.keyboard, this);
  if (wasIdle && !(lists.mouse.empty() && lists.keyboard.empty())) qApp->installEventFilter(this);
}

void CBalloonHelp::LeaveLists() {
  BalloonLists& lists = Lists();
  Leave(lists.mouse, this);
  Leave(lists.keyboard, this);
  Leave(lists.anchored, this);
  // This balloon may be the one that filters for all. It steps down here, and a remaining balloon
  // is installed below; if that one is the filter already, Qt moves it instead of adding it twice.
  qApp->removeEventFilter(this);
  if (m_anchorWindow) {
    m_anchorWindow->removeEventFilter(&m_anchorWatch);
    m_anchorWindow->window()->removeEventFilter(&m_anchorWatch);
  }
  // Another balloon takes over the application-wide watch.
  if (!lists.mouse.empty()) qApp->installEventFilter(lists.mouse.front());
  else if (!lists.keyboard.empty()) qApp->installEventFilter(lists.keyboard.front());
}

// With a window the anchor is in that window's coordinates, without one in screen coordinates. The
// watch on the old window is removed first, so its moves no longer shift the balloon.
void CBalloonHelp::SetAnchor(QPoint anchor, QWidget* window) {
  if (m_anchorWindow) {
    m_anchorWindow->removeEventFilter(&m_anchorWatch);
    m_anchorWindow->window()->removeEventFilter(&m_anchorWatch);
  }
  m_anchor = anchor;
  m_anchorWindow = window;
  if (window) {
    Join(Lists().anchored, this);
    window->installEventFilter(&m_anchorWatch);
    // A child widget gets no move event when its top-level window moves, so that window is watched
    // as well.
    if (window->window() != window) window->window()->installEventFilter(&m_anchorWatch);
  } else {
    Leave(Lists().anchored, this);
  }
  if (m_created) PlaceAndShape();
}

void CBalloonHelp::SetHeaderFont(const QFont& font) {
  m_titleFont = font;
  if (m_created) PlaceAndShape();
}

void CBalloonHelp::SetTextFont(const QFont& font) {
  m_textFont = font;
  if (m_created) PlaceAndShape();
}

void CBalloonHelp::SetImage(const QPixmap& image) {
  m_image = image;
  if (m_created) PlaceAndShape();
}

void CBalloonHelp::SetImageFromIcon(const QIcon& icon, QSize size) {
  // A null icon removes the image.
  if (icon.isNull()) return SetImage(QPixmap());
  // Takes the first size the icon offers, or 32 by 32 if it lists none.
  if (!size.isValid()) size = icon.availableSizes().isEmpty() ? QSize(32, 32) : icon.availableSizes().front();
  SetImage(icon.pixmap(size));
}

void CBalloonHelp::SetAutoCloseDelay(int ms) {
  m_autoCloseMs = ms;
  if (!m_created) return;
  // Zero or a negative delay means that the balloon does not close by itself. Before Create the
  // value is only stored, and ShowNoActivate applies it.
  if (ms > 0) m_timers.SetTimer(kCloseTimer, static_cast<UINT>(ms));
  else m_timers.KillTimer(kCloseTimer);
}

void CBalloonHelp::SetHeaderText(const QString& text) {
  setWindowTitle(text);
  if (m_created) PlaceAndShape();
}

void CBalloonHelp::SetBodyText(const QString& text) {
  m_content = text;
  if (m_created) PlaceAndShape();
}

// Colours do not change the size, so a repaint is enough; texts, fonts and the image need a new
// layout.
void CBalloonHelp::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  update();
}

void CBalloonHelp::SetFillColor(COLORREF colour) {
  m_bkColor = colour;
  update();
}

void CBalloonHelp::ShowNoActivate() {
  // Shown again while it still fades out: it stays.
  StopFade();
  m_closing = false;
  show();
  Fade(true);
  // A balloon with kKeepOpen gets its timer later, when HideBalloon disarms that option.
  if (!(m_options & kKeepOpen)) SetAutoCloseDelay(m_autoCloseMs);
}

void CBalloonHelp::Fade(bool in) {
  StopFade();
  // A window that is not visible has nothing to fade out and is finished at once. In that case
  // FinishHide runs before this call returns.
  const bool atOnce = in ? (m_options & kDisableFadeIn) != 0 : (m_options & kDisableFadeOut) != 0 || !isVisible();
  if (atOnce) {
    setWindowOpacity(1.0);
    if (!in) FinishHide();
    return;
  }
  m_fade = new QPropertyAnimation(this, "windowOpacity", this); // owned by the balloon, deleted when stopped
  m_fade->setDuration(kFadeMs);
  // Fading out starts from the present opacity, so a fade-in that is cut short does not jump to
  // full first.
  m_fade->setStartValue(in ? 0.0 : windowOpacity());
  m_fade->setEndValue(in ? 1.0 : 0.0);
  if (!in) connect(m_fade, &QAbstractAnimation::finished, this, &CBalloonHelp::FinishHide);
  m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CBalloonHelp::StopFade() {
  if (!m_fade) return;
  QPropertyAnimation* fade = m_fade;
  m_fade = nullptr;
  // Disconnected before the stop, so an abandoned fade-out cannot reach FinishHide and hide or
  // delete a balloon that is being shown again.
  fade->disconnect(this);
  fade->stop(); // and it deletes itself
}

void CBalloonHelp::RequestClose() {
  // Several events of one gesture ask once.
  if (m_closing || m_closeRequested) return;
  m_closeRequested = true;
  // Queued because the request comes from the event filter: the balloon closes after the current
  // event has been delivered, and not while the filter walks the lists.
  QMetaObject::invokeMethod(this, &CBalloonHelp::HideBalloon, Qt::QueuedConnection);
}

void CBalloonHelp::HideBalloon() {
  // Cleared before any return, or a balloon that was merely disarmed would ignore all later
  // requests.
  m_closeRequested = false;
  if (m_closing) return;
  // Runs for the call that only disarms kKeepOpen too, so it can run twice before the balloon is
  // gone.
  OnBeforeHide();
  if (m_options & kKeepOpen) {
    // The first close request only disarms; the keyboard option stays.
    m_options &= ~(kKeepOpen | kMouseOptions);
    Leave(Lists().mouse, this);
    // The delay counts from the disarming. With no delay set, the balloon waits for a key, its
    // close button or another call.
    SetAutoCloseDelay(m_autoCloseMs);
    return;
  }
  m_closing = true;
  m_timers.killAll();
  // Leaves the lists before fading, so that input and anchor moves no longer reach a balloon on
  // its way out.
  LeaveLists();
  Fade(false);
}

void CBalloonHelp::FinishHide() {
  m_fade = nullptr;
  hide();
  setWindowOpacity(1.0);
  // From here on the setters only store again, and Create can reuse the object.
  m_created = false;
  m_closing = false;
  // Deferred, since this can run inside one of the balloon's own mouse handlers or the animation's
  // signal.
  if (m_options & kDeleteThisOnClose) deleteLater();
}

// The close is refused and sent through HideBalloon, so that kKeepOpen and the fade apply to it as
// well.
void CBalloonHelp::closeEvent(QCloseEvent* event) {
  event->ignore();
  HideBalloon();
}

QPoint CBalloonHelp::GetAnchorScreenPoint() const { return m_anchorWindow ? m_anchorWindow->mapToGlobal(m_anchor) : m_anchor; }

QRect CBalloonHelp::GetPlacementArea() {
  // Looked up once and then kept. An anchor outside every screen uses the primary one, and a fixed
  // area serves if there is no screen at all.
  if (m_placementArea.isEmpty()) {
    const QPoint p = GetAnchorScreenPoint();
    QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen) screen = QGuiApplication::primaryScreen();
    m_placementArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  }
  return m_placementArea;
}

int CBalloonHelp::GetAnchorQuadrant() {
  const QRect area = GetPlacementArea();
  const int right = area.x() + area.width(), bottom = area.y() + area.height();
  const QPoint centre(area.left() + (right - area.left()) / 2, area.top() + (bottom - area.top()) / 2);
  const QPoint a = GetAnchorScreenPoint();
  // The balloon opens towards the middle of the area. With an area of 1920 by 1080 the centre is
  // (960, 540); an anchor at (1500, 200) gives 0, so the tail is at the top right and the window
  // hangs below, extending mostly to the left.
  if (a.y() < centre.y()) return a.x() < centre.x() ? 1 : 0;
  return a.x() < centre.x() ? 3 : 2;
}

QRect CBalloonHelp::GetClientRect() const {
  QRect r = rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
  // The tail is at the bottom if the body starts at 0 and the tip lies below it; that strip is
  // then cut from the bottom, otherwise from the top.
  const bool lower = m_shape.body.top() == 0 && m_shape.p1.y() > m_shape.body.bottom();
  if (lower) r.setBottom(r.bottom() - m_tailHeight);
  else r.setTop(r.top() + m_tailHeight);
  if (r.right() < r.left()) r.setRight(r.left());
  if (r.bottom() < r.top()) r.setBottom(r.top());
  return r;
}

QRect CBalloonHelp::GetCloseButtonRect() const {
  const QRect client = GetClientRect();
  // The added 1 makes up for QRect::right() naming the last pixel inside.
  return QRect(client.right() + 1 - kCloseButtonSize, client.top(), kCloseButtonSize, kCloseButtonSize);
}

// Lays out the image, the title and the close button in one row and returns the size they need. A
// null painter only measures; the client rectangle then has no influence on the result, so this
// works before the window has its size.
QSize CBalloonHelp::PaintHeader(QPainter* painter) {
  int width = 0, height = 0;
  const QRect client = GetClientRect();
  QRect titleArea(0, 0, client.width(), 0);
  if (!m_image.isNull()) {
    const QSize image = m_image.deviceIndependentSize().toSize();
    width += image.width();
    height = std::max(height, image.height());
    if (painter) painter->drawPixmap(0, 0, m_image);
    titleArea.setLeft(image.width());
  }
  if (m_options & kShowCloseButton) {
    // The margin is added only between parts. A 16-pixel image and an 80-pixel title with margin 5
    // and no close button need 16 + 5 + 80 = 101 pixels.
    if (width > 0) width += m_margin;
    width += kCloseButtonSize;
    height = std::max(height, kCloseButtonSize);
    titleArea.setRight(titleArea.right() - kCloseButtonSize);
  }
  const QString title = windowTitle();
  if (!title.isEmpty()) {
    if (width > 0) width += m_margin;
    const QFontMetrics fm(m_titleFont);
    // The huge limit keeps the width from cutting or wrapping the title.
    const QRect measured = fm.boundingRect(QRect(0, 0, 32767, 32767), Qt::TextExpandTabs, title);
    width += measured.width();
    height = std::max(height, measured.height());
    if (painter) {
      painter->setFont(m_titleFont);
      painter->setPen(zui::toQColor(m_textColor));
      titleArea.setHeight(height);
      painter->drawText(titleArea, Qt::AlignHCenter | Qt::TextExpandTabs, title);
    }
  }
  return QSize(width, height);
}

QSize CBalloonHelp::PaintText(QPainter* painter, int top) {
  if (m_content.isEmpty()) return QSize(0, 0);
  const int w = GetPlacementArea().width();
  // Text wraps at half the width of the area, rounded up: 1365 gives 683.
  const QRect limit(0, top, w - w / 2, 32767);
  const QFontMetrics fm(m_textFont);
  const QRect measured = fm.boundingRect(limit, Qt::TextWordWrap | Qt::TextExpandTabs, m_content);
  if (painter) {
    painter->setFont(m_textFont);
    painter->setPen(zui::toQColor(m_textColor));
    // Draws into the measured rectangle with the same flags and font, so the lines should break as
    // they did when the size was computed.
    painter->drawText(measured, Qt::TextWordWrap | Qt::TextExpandTabs, m_content);
  }
  return measured.size();
}

QSize CBalloonHelp::MeasureWindowSize() {
  const QSize header = PaintHeader(nullptr);
  const QSize text = PaintText(nullptr, 0);
  return QSize(std::max(header.width(), text.width()) + 2 * m_margin,
               m_margin + header.height() + text.height() + m_tailHeight + 2 * m_margin);
}

void CBalloonHelp::PlaceAndShape() {
  const QSize size = MeasureWindowSize();
  // The anchor may have moved to another screen, so the quadrant and the shape must not use the
  // area kept from the last layout.
  ForgetPlacementArea();
  const int quadrant = GetAnchorQuadrant();
  ApplyShape(ComputeBalloonShape(size, quadrant, m_tailHeight, m_margin, GetAnchorScreenPoint(), GetPlacementArea()));
}

void CBalloonHelp::ApplyShape(const BalloonShape& shape) {
  const bool changed = shape.body != m_shape.body || shape.p0 != m_shape.p0 || shape.p1 != m_shape.p1 ||
                       shape.p2 != m_shape.p2 || shape.cornerSize != m_shape.cornerSize;
  m_shape = shape;
  setGeometry(shape.window);
  // Following an anchor often moves the window without altering its outline; the mask and the
  // repaint are then skipped.
  if (changed) {
    setMask(QRegion(RegionPath(shape).toFillPolygon().toPolygon()));
    update();
  }
}

void CBalloonHelp::PaintBorder(QPainter& painter) {
  const QPainterPath region = RegionPath(m_shape);
  painter.fillPath(region, zui::toQColor(m_bkColor));
  if (m_options & kShowInnerShadow) {
    // Brightens a channel without overflow: 255 gives 85 + 170 = 255, and 0 gives 170.
    const auto mix = [&](int (*channel)(COLORREF)) { return channel(m_bkColor) / 3 + 170; };
    const QColor light(mix(GetRValue), mix(GetGValue), mix(GetBValue));
    // One third text colour and two thirds fill: black on white gives 0 + 2 * 85 = 170.
    const auto dark = [&](int (*channel)(COLORREF)) { return channel(m_textColor) / 3 + 2 * (channel(m_bkColor) / 3); };
    const QColor shade(dark(GetRValue), dark(GetGValue), dark(GetBValue));
    painter.setPen(QPen(light, 2));
    painter.drawPath(region.translated(1, 1));
    painter.setPen(QPen(shade, 2));
    painter.drawPath(region.translated(-1, -1));
  }
  // Drawn last, so the outline lies on top of the shadow lines.
  if (m_drawOutline) {
    painter.setPen(QPen(zui::toQColor(m_textColor), 1));
    painter.drawPath(region);
  }
}

void CBalloonHelp::PaintBody(QPainter& painter) {
  const QSize header = PaintHeader(&painter);
  if (m_options & kShowCloseButton) {
    // The painter's origin is already at the client corner, while the button rectangle is in
    // window coordinates.
    const QRect button = GetCloseButtonRect().translated(-GetClientRect().topLeft());
    QStyleOption option;
    option.initFrom(this);
    option.rect = button;
    if (m_closeHot) option.state |= QStyle::State_MouseOver;
    // Dragging off the button while holding it releases the pushed look, and coming back restores
    // it.
    if (m_closePressed && m_closeHot) option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, this);
  }
  // The same offset as in MeasureWindowSize, one margin below the header.
  PaintText(&painter, m_margin + header.height());
}

void CBalloonHelp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintBorder(painter);
  const QRect client = GetClientRect();
  // Covers whatever the shadow lines left inside the client area before the content goes on top.
  painter.fillRect(client, zui::toQColor(m_bkColor));
  painter.translate(client.topLeft());
  PaintBody(painter);
}

void CBalloonHelp::mousePressEvent(QMouseEvent* event) {
  if ((m_options & kShowCloseButton) && event->button() == Qt::LeftButton &&
      GetCloseButtonRect().contains(event->position().toPoint())) {
    // The press only arms the button; the release decides.
    m_closePressed = true;
    m_closeHot = true;
    update();
  }
  QWidget::mousePressEvent(event);
}

void CBalloonHelp::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if ((m_options & kShowCloseButton) && m_closePressed) {
    m_closePressed = false;
    update();
    if (GetCloseButtonRect().contains(p)) HideBalloon();
    // A release away from the button cancels the close, and it does not open the link either.
    return;
  }
  if (!m_link.isEmpty() && GetClientRect().contains(p)) {
    OpenHyperlink(m_link, SW_SHOW);
    HideBalloon();
  }
}

void CBalloonHelp::mouseMoveEvent(QMouseEvent* event) {
  if (m_options & kShowCloseButton) {
    const bool hot = GetCloseButtonRect().contains(event->position().toPoint());
    if (hot != m_closeHot) {
      m_closeHot = hot;
      update();
    }
  }
  QWidget::mouseMoveEvent(event);
}

bool CBalloonHelp::AnchorWatch::eventFilter(QObject*, QEvent* event) {
  // The anchor window (or the window holding it) moved: the balloon follows.
  if (event->type() == QEvent::Move && m_balloon->m_created) m_balloon->PlaceAndShape();
  return false;
}

bool CBalloonHelp::eventFilter(QObject*, QEvent* event) {
  const QEvent::Type type = event->type();
  auto forEach = [&](const std::vector<CBalloonHelp*>& list, auto&& action) {
    // Walks a copy, so an action that changes the list would not upset the loop.
    for (CBalloonHelp* b : std::vector<CBalloonHelp*>(list))
      if (b->m_created) action(*b);
  };
  switch (type) {
    case QEvent::MouseMove:
      forEach(Lists().mouse, [&](CBalloonHelp& b) {
        if (!(b.m_options & kCloseOnMouseMove)) return;
        const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Either axis alone is enough, and the limit itself is still allowed: with a tolerance of
        // 10, a move of 10 pixels keeps the balloon and 11 closes it.
        if (std::abs(p.x() - b.m_showPosition.x()) > b.m_moveTolerance ||
            std::abs(p.y() - b.m_showPosition.y()) > b.m_moveTolerance)
          b.RequestClose();
      });
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      // Qt sends a double click in place of the second press, so it counts as a press.
      const bool down = type != QEvent::MouseButtonRelease;
      const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
      // Stays 0 for other buttons, which therefore close nothing.
      DWORD bit = 0;
      if (button == Qt::LeftButton) bit = down ? kCloseOnLButtonDown : kCloseOnLButtonUp;
      else if (button == Qt::MiddleButton) bit = down ? kCloseOnMButtonDown : kCloseOnMButtonUp;
      else if (button == Qt::RightButton) bit = down ? kCloseOnRButtonDown : kCloseOnRButtonUp;
      forEach(Lists().mouse, [&](CBalloonHelp& b) {
        if (b.m_options & bit) b.RequestClose();
      });
      break;
    }
    case QEvent::KeyPress:
      // Any key being pressed, a repeat of one held down as well.
      forEach(Lists().keyboard, [](CBalloonHelp& b) { b.RequestClose(); });
      break;
    default: break;
  }
  // The filter only watches; every event still reaches its receiver.
  return false;
}

// ---- CBalloonStart -----------------------------------------------------------------

CBalloonStart::CBalloonStart() { m_margin = 0; }

int CBalloonStart::GetAnchorQuadrant() {
  const QSize size = MeasureWindowSize();
  const QPoint a = GetAnchorScreenPoint();
  const int w = GetPlacementArea().width();
  // Adds 2 if the window fits above the anchor and 1 if it does not fit to the right. A 300 by 150
  // window with area width 1920 and the anchor at (1700, 100) gives 1, the tail on top; at (1700,
  // 600) it gives 3, the tail at the bottom.
  int quadrant = a.y() - size.height() < 0 ? 0 : 2;
  if (a.x() + size.width() > w) quadrant += 1;
  return quadrant;
}

QSize CBalloonStart::PaintText(QPainter* painter, int top) {
  if (Content().isEmpty()) return QSize(0, 0);
  const int w = GetPlacementArea().width();
  const int left = m_textInset + 10;
  // A quarter of the width to the right of the inset, and at least 1. Area width 1920 and inset 20
  // give left 30 and (1920 - 30) / 4 = 472.
  const QRect limit(left, top + 10, std::max(1, (w - left) / 4), 32767);
  const QFontMetrics fm(TextFont());
  const QRect measured = fm.boundingRect(limit, Qt::TextWordWrap | Qt::TextExpandTabs, Content());
  if (painter) {
    painter->setFont(TextFont());
    painter->setPen(zui::toQColor(m_textColor));
    painter->drawText(measured, Qt::TextWordWrap | Qt::TextExpandTabs, Content());
  }
  return measured.size();
}

QSize CBalloonStart::MeasureWindowSize() {
  const QSize header = PaintHeader(nullptr);
  const QSize text = PaintText(nullptr, 0);
  // The extra 20 leaves 10 pixels on both sides of the text. The tail counts in the width as well,
  // because it may sit on the left.
  return QSize(std::max(header.width(), text.width()) + m_tailHeight + 2 * m_margin + 20,
               m_margin + header.height() + text.height() + m_tailHeight + 2 * m_margin + 20);
}

void CBalloonStart::PlaceAndShape() {
  const QSize size = MeasureWindowSize();
  ForgetPlacementArea();
  const int quadrant = GetAnchorQuadrant();
  // Also sets m_textInset, from which PaintText takes the left edge of the text when the window is
  // painted.
  ApplyShape(ComputeStartBalloonShape(size, quadrant, m_tailHeight, m_margin, GetAnchorScreenPoint(), GetPlacementArea(),
                                      m_textInset));
}
