/*
 * Keeps a right-hand bar collapsed to a narrow strip and slides it open under the mouse.
 * m_nFullWidth switches this: -1 means an ordinary bar, otherwise it holds the width to slide to.
 * Hovering starts the opening slide, leaving starts the hide timer, and its timeout starts the
 * closing slide; SlideStep moves both on one timer. SetCurrentOperation admits each change of
 * state, so repeated mouse events cannot restart a slide.
 */
#include "CommandBars/RightToolBar.h"

#include "FrameManager/FrameServices.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"
#include "uikit/Resources.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>

#include <mutex>

namespace {
constexpr int kHideDelayMs = 1000;
constexpr int kSlideStepMs = 10;
constexpr int kCloseStep = 3;
constexpr int kTraceCategoryLock = 3; // the trace log's lock lines
// One lock for the fade state of every right-hand bar of the process.
std::mutex g_fadeMutex;
} // namespace

bool GetToolbarFadeout() { return FrameServices().GetBool(kOptionToolbarFadeout); }

CRightToolBar::CRightToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("RightToolBar"));
  setOrientation(Qt::Vertical);
  setMovable(false);
  setFloatable(false);
  setMouseTracking(true);
  m_hideTimer.setSingleShot(true);
  connect(&m_hideTimer, &QTimer::timeout, this, [this] { OnHideTimer(); });
  connect(&m_slideTimer, &QTimer::timeout, this, [this] { SlideStep(); });
}

bool CRightToolBar::CreateBar(UINT toolbarId, QWidget* parent) {
  if (!parent) return false;
  setParent(parent);
  zui::CommandRouter* router = zui::CommandRouter::forWindow(parent);
  for (const zui::ToolbarButton& button : zui::toolbarButtons(toolbarId)) {
    // Id 0 marks a separator. Without a router for the parent the bar gets separators only.
    if (button.id == 0) addSeparator();
    else if (router) addAction(router->action(button.id));
  }
  RecalcLayout();
  return true;
}

bool CRightToolBar::SetCurrentOperation(int operation) {
  FrameServices().WriteTraceLog(QStringLiteral("RACE_DEBUG: CRightToolBar::SetCurrentOperation lock"), kTraceCategoryLock);
  bool allowed = false;
  {
    // The lock covers just the test and the change, so neither trace call runs while it is held.
    std::lock_guard lock(g_fadeMutex);
    // The states form a ring: collapsed, opening, closing, collapsed. A fully open bar still
    // counts as opening, and a bar that is closing cannot reopen until it has collapsed.
    allowed = (m_nCurrentOperation == kCollapsed && operation == kOpening) ||
              (m_nCurrentOperation == kOpening && operation == kClosing) ||
              (m_nCurrentOperation == kClosing && operation == kCollapsed);
    if (allowed) m_nCurrentOperation = operation;
  }
  FrameServices().WriteTraceLog(QStringLiteral("RACE_DEBUG: CRightToolBar::SetCurrentOperation unlock"), kTraceCategoryLock);
  return allowed;
}

int CRightToolBar::CurrentOperation() const {
  std::lock_guard lock(g_fadeMutex);
  return m_nCurrentOperation;
}

void CRightToolBar::RecalcLayout() {
  if (actions().isEmpty()) {
    m_nFullWidth = -1;
  } else if (GetToolbarFadeout()) {
    m_bBusy = true;
    // Asks the base class, as this class's own sizeHint returns the collapsed width once fading is
    // on.
    m_nFullWidth = QToolBar::sizeHint().width();
    m_bBusy = false;
  } else {
    m_nFullWidth = -1;
    m_hideTimer.stop();
  }
  updateGeometry();
}

QSize CRightToolBar::sizeHint() const {
  if (actions().isEmpty()) return {0, 0};
  const QSize full = QToolBar::sizeHint();
  if (m_nFullWidth < 0) return full;
  // The layout reserves only the strip; the slide sets the geometry directly and so covers the
  // neighbouring area instead of pushing it aside.
  return {kCollapsedToolbarWidth, full.height()};
}

bool CRightToolBar::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
      RecalcLayout();
      break;
    case QEvent::Enter:
    case QEvent::MouseMove:
      // The mouse rests on the bar (the hover time is a millisecond).
      if (m_nFullWidth >= 0) {
        m_bTracking = true;
        OnMouseHover();
      }
      break;
    case QEvent::Leave:
      OnMouseLeave();
      break;
    default:
      break;
  }
  return QToolBar::event(event);
}

void CRightToolBar::OnMouseHover() {
  // The mouse is back, so a pending hide is called off even if no slide starts.
  m_hideTimer.stop();
  if (m_nFullWidth < 0) return;
  if (SetCurrentOperation(kOpening)) {
    m_nSlideWidth = kCollapsedToolbarWidth;
    m_bOpenSlideRunning = true;
    m_bCloseSlidePending = false;
    m_slideTimer.start(kSlideStepMs);
  }
  zui::sendAppMessage(parentWidget(), WM_RIGHTTOOLBAR_OPENED, static_cast<WPARAM>(zui::windowId(this)));
  QWidget* focus = QApplication::focusWidget();
  // Focus already inside the bar is not recorded, so further mouse moves don't overwrite the
  // widget that is to get the focus back.
  if (focus != this && !isAncestorOf(focus)) m_previousFocus = focus;
  setFocus(Qt::MouseFocusReason);
  repaint();
}

void CRightToolBar::OnMouseLeave() {
  if (m_nFullWidth >= 0) m_hideTimer.start(kHideDelayMs);
  m_bTracking = false;
}

void CRightToolBar::OnHideTimer() {
  m_hideTimer.stop();
  m_bTracking = false;
  // Leaving can be reported although the pointer is still over the bar; it then waits another 1000
  // ms.
  if (rect().contains(mapFromGlobal(QCursor::pos()))) {
    m_hideTimer.start(kHideDelayMs);
    return;
  }
  if (SetCurrentOperation(kClosing)) {
    // A closing slide begins where the opening one ends.
    if (m_bOpenSlideRunning) {
      m_bCloseSlidePending = true;
    } else {
      m_nSlideWidth = m_nFullWidth;
      m_slideTimer.start(kSlideStepMs);
    }
  }
  zui::sendAppMessage(parentWidget(), WM_RIGHTTOOLBAR_CLOSING, static_cast<WPARAM>(zui::windowId(this)));
  // The remembered widget may have been destroyed meanwhile; the pointer is then null and the
  // focus stays where it is.
  if (m_previousFocus) {
    QWidget* back = m_previousFocus == this ? parentWidget() : m_previousFocus.data();
    if (back) back->setFocus(Qt::OtherFocusReason);
  }
  m_previousFocus.clear();
}

void CRightToolBar::SlideStep() {
  if (m_bOpenSlideRunning) {
    // Opening grows by 1 pixel per 10 ms tick and closing shrinks by 3, so 60 pixels take about
    // 600 ms to open and 200 ms to close.
    MoveToWidth(++m_nSlideWidth);
    if (m_nSlideWidth < m_nFullWidth) return;
    m_bOpenSlideRunning = false;
    if (m_bCloseSlidePending) {
      m_bCloseSlidePending = false;
      m_nSlideWidth = m_nFullWidth;
      return; // the timer runs on for the closing slide
    }
    m_slideTimer.stop();
    return;
  }
  m_nSlideWidth -= kCloseStep;
  if (m_nSlideWidth > kCollapsedToolbarWidth) {
    MoveToWidth(m_nSlideWidth);
    return;
  }
  // The last step may overshoot, so the width is set exactly. Only now does the state return to
  // collapsed, which permits the next opening.
  MoveToWidth(kCollapsedToolbarWidth);
  m_slideTimer.stop();
  SetCurrentOperation(kCollapsed);
}

void CRightToolBar::MoveToWidth(int width) {
  QWidget* parent = parentWidget();
  if (!parent) return;
  // Keeps the right edge on the parent's: in a parent 800 wide, a width of 60 gives x = 799 + 1 -
  // 60 = 740.
  setGeometry(parent->rect().right() + 1 - width, y(), width, height());
  raise();
  update();
}

void CRightToolBar::paintEvent(QPaintEvent* event) {
  // Up to twice the collapsed width just a plain strip is painted, without buttons.
  if (m_nFullWidth >= 0 && width() <= 2 * kCollapsedToolbarWidth) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    return;
  }
  QToolBar::paintEvent(event);
}

void CRightToolBar::focusInEvent(QFocusEvent* event) {
  m_bBusy = true;
  QToolBar::focusInEvent(event);
  m_bBusy = false;
}
