#include "uikit/ToolTipHandler.h"

#include "uikit/DisplayText.h"

#include <QCursor>
#include <QMouseEvent>

CToolTipCtrl::CToolTipCtrl(QWidget* owner, NeedText needText)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget), m_needText(std::move(needText)) {
  setObjectName(QStringLiteral("ToolTipCtrl"));
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(2);
  setTextFormat(Qt::PlainText);
  m_showTimer.setSingleShot(true);
  m_popTimer.setSingleShot(true);
  QObject::connect(&m_showTimer, &QTimer::timeout, this, [this] { ShowTip(); });
  QObject::connect(&m_popTimer, &QTimer::timeout, this, [this] { hide(); });
}

void CToolTipCtrl::SetDelayTimes(int initialMs, int reshowMs, int autoPopMs) {
  m_initialMs = initialMs;
  m_reshowMs = reshowMs;
  m_autoPopMs = autoPopMs;
}

void CToolTipCtrl::Activate(bool active) {
  if (active == m_active) return;
  m_active = active;
  if (active) {
    // The mouse came to rest on a new item: its tip follows after the delay.
    if (!m_lastPos.isNull()) m_showTimer.start(m_recentlyShown ? m_reshowMs : m_initialMs);
  } else {
    m_recentlyShown = isVisible();
    m_showTimer.stop();
    m_popTimer.stop();
    hide();
  }
}

void CToolTipCtrl::RelayEvent(QEvent::Type type, const QPoint& globalPos) {
  if (!m_active) return;
  if (type != QEvent::MouseMove) {
    // A click ends the tip until the mouse rests again.
    m_showTimer.stop();
    m_popTimer.stop();
    m_recentlyShown = false;
    hide();
    return;
  }
  if (globalPos == m_lastPos && (isVisible() || m_showTimer.isActive())) return;
  m_lastPos = globalPos;
  if (isVisible()) return;
  m_showTimer.start(m_recentlyShown ? m_reshowMs : m_initialMs);
}

void CToolTipCtrl::ShowTip() {
  QString text;
  if (!m_active || !m_needText || !m_needText(text) || text.isEmpty()) return;
  // A tip shows a few lines: a whole message's title or text would be laid out for nothing.
  constexpr qsizetype kMaxTipUnits = 2000;
  setText(zui::DisplayBounded(text, kMaxTipUnits));
  setWordWrap(false);
  adjustSize();
  if (width() > m_maxWidth) {
    setWordWrap(true);
    setFixedWidth(m_maxWidth);
    adjustSize();
  }
  move(m_lastPos + QPoint(2, 20));
  show();
  raise();
  m_recentlyShown = true;
  m_popTimer.start(m_autoPopMs);
}

CToolTipHandler::~CToolTipHandler() {
  delete m_toolTip.data();
  SubclassHwnd(nullptr);
}

void CToolTipHandler::Init(QWidget* window, const QFont* font, int initialMs, int reshowMs, int autoPopMs) {
  if (!window) return;
  SubclassHwnd(window);
  // Moves without a button reach a window only while it tracks the mouse.
  window->setMouseTracking(true);
  delete m_toolTip.data();
  m_toolTip = new CToolTipCtrl(window, [this](QString& text) { return GetTipTextAtCursor(text); });
  m_toolTip->SetMaxTipWidth(0x7FFF);
  m_toolTip->SetDelayTimes(initialMs, reshowMs, autoPopMs);
  if (font) m_toolTip->setFont(*font);
}

bool CToolTipHandler::WindowProc(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      // Double clicks are not relayed: the tip treats them as nothing.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (m_toolTip) m_toolTip->RelayEvent(event->type(), mouse->globalPosition().toPoint());
      const QPoint at = mouse->position().toPoint();
      OnMouseMove(at.x(), at.y(), mouse->buttons());
      break;
    }
    case QEvent::Hide:
    case QEvent::Leave:
      // A tip of a window the mouse left, or that went (another tab shown),
      // would stay on the screen; the tip stands below the cursor, so showing
      // it makes no leave of its own.
      if (m_toolTip) m_toolTip->Activate(false);
      break;
    default:
      break;
  }
  return CSubclassWnd::WindowProc(event);
}

void CToolTipHandler::OnMouseMove(int x, int y, Qt::MouseButtons) {
  QWidget* window = HookedWindow();
  if (!window || !m_toolTip || !window->window()->isActiveWindow()) return;
  const int item = HitTest(QPoint(x, y));
  if (item < 0 || item != m_nCurItem) m_toolTip->Activate(false);
  if (item < 0) return;
  // Switching off and on makes the tip ask for the new item's text.
  m_toolTip->Activate(true);
  m_nCurItem = item;
}

bool CToolTipHandler::GetTipTextAtCursor(QString& text) {
  QWidget* window = HookedWindow();
  if (!window) return false;
  const QPoint point = window->mapFromGlobal(QCursor::pos());
  if (!window->rect().contains(point)) return false;
  m_nCurItem = HitTest(point);
  if (m_nCurItem < 0) return false;
  text = GetTipText(m_nCurItem);
  return true;
}

void CToolTipHandler::Deactivate() {
  if (m_toolTip) m_toolTip->Activate(false);
}
