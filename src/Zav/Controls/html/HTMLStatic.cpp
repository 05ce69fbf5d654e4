/*
 * Paints a label from HTML text and turns mouse and keyboard input into link activations. A change
 * of text, font or size only marks the layout stale; the next paint lays out again in Draw. A left
 * press arms a link, the release hands over to OnLinkClicked, and the Space key goes straight to
 * ActivateLink, which sends a number to the notification window or opens a hyperlink. The armed
 * link and the focus index refer to the current layout, so Draw resets both when it makes a new
 * one.
 */
#include "Controls/html/HTMLStatic.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/common/Hyperlink.h"
#include "Controls/common/ThemeHelper.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The number a link target begins with ("%d" reading: blanks, a sign,
// digits), if any.
std::optional<long long> LeadingNumber(const QString& target) {
  qsizetype i = 0;
  while (i < target.size() && target[i].isSpace()) ++i;
  const qsizetype start = i;
  if (i < target.size() && (target[i] == u'-' || target[i] == u'+')) ++i;
  // At most 19 digits are read, as many as the largest long long has; a 19-digit value beyond it
  // makes toLongLong return 0.
  const qsizetype digits = i;
  while (i < target.size() && target[i] >= u'0' && target[i] <= u'9' && i - digits < 19) ++i;
  // A lone "-" ends here, while " -12abc" goes on and gives -12.
  if (i == digits) return std::nullopt;
  return target.mid(start, i - start).toLongLong();
}

} // namespace

CHTMLStatic::CHTMLStatic(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  // Text outside font tags is in the program's own font, as every other
  // control's, not in a smaller one of the label's.
  m_baseFont = CHTMLFont(font(), this);
}

CHTMLStatic::~CHTMLStatic() = default;

void CHTMLStatic::InvalidateLayout() {
  m_layoutValid = false;
  m_armedLink = nullptr;
  update();
}

// Each call replaces the notification window as well, so leaving the argument out disconnects an
// earlier one. GetTextRect has no height until the next paint.
void CHTMLStatic::SetHtmlText(const QString& text, QWidget* notifyWindow) {
  m_text = text;
  m_notifyWindow = notifyWindow;
  m_textHeight = 0;
  m_layoutRect = zui::Rect();
  InvalidateLayout();
}

void CHTMLStatic::SetHtmlFont(const CHTMLFont& font) {
  m_baseFont = font;
  // From here on a FontChange event no longer replaces m_baseFont.
  m_ownFont = true;
  InvalidateLayout();
}

void CHTMLStatic::SetToolTip(const QString& text, const zui::Rect& rect) {
  m_tooltipText = text;
  m_tooltipRect = rect;
}

zui::Rect CHTMLStatic::GetTextRect() const {
  return zui::Rect(m_layoutRect.left, m_layoutRect.top, m_layoutRect.right, m_textHeight);
}

void CHTMLStatic::Draw(zui::Dc& dc, const zui::Rect& rect) {
  if (!m_layoutValid || (!m_layoutRect.IsRectNull() && !(m_layoutRect == rect))) {
    zui::Rect layout = rect;
    // A bottom of 0 means the caller sets no height, so 5000 stands in for the layout.
    // m_layoutRect below keeps the rectangle as passed, so the next call with the same one does
    // not lay out again.
    if (layout.bottom == 0) layout.bottom = 5000;
    m_textHeight = m_drawer.Layout(dc, m_text, m_baseFont, layout, m_horizontalAlignment, m_verticalAlignment);
    m_layoutValid = true;
    m_layoutRect = rect;
    m_armedLink = nullptr;
    m_focusIndex = m_drawer.Links().empty() ? -1 : 0;
  }
  // Without focus the drawer gets -1, while m_focusIndex itself is kept.
  const int focus = hasFocus() ? m_focusIndex : -1;
  m_firstRunRect = zui::Rect();
  m_drawer.Draw(dc, m_hoverColor, m_linkColor, m_linkUnderline, m_hoverUnderline, focus, &m_firstRunRect);
}

void CHTMLStatic::DrawBackground(zui::Dc& dc, const zui::Rect& rect) {
  const bool hot = CXThemeHelper::IsAppThemed() && m_hotTracking && m_mouseInside;
  dc.FillSolidRect(rect, hot ? m_hotBkColor : m_bkColor);
}

void CHTMLStatic::DrawHtml(QPainter& painter, const zui::Rect& rect) {
  zui::Dc dc(painter);
  dc.SelectFont(font());
  Draw(dc, rect);
}

void CHTMLStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  zui::Rect client(0, 0, width(), height());
  if (!m_transparent) DrawBackground(dc, client);
  // The background covers the margins too; only the text stays inside them.
  client.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  Draw(dc, client);
}

void CHTMLStatic::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  InvalidateLayout();
}

void CHTMLStatic::InvalidateRuns(const zui::Rect& rect) {
  if (!rect.IsRectEmpty()) update(rect.toQRect());
}

void CHTMLStatic::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (!window()->isActiveWindow()) return;
  const QPoint pos = event->position().toPoint();
  if (m_hotTracking) {
    const bool inside = rect().contains(pos);
    // Repaints when the pointer crosses the edge, not at each move. Without hot tracking
    // m_mouseInside stays false.
    if (inside != m_mouseInside) {
      m_mouseInside = inside;
      update();
    }
  }
  CHTMLAtom* run = nullptr;
  zui::Rect changed;
  if (m_layoutValid && m_drawer.HitTestLink(zui::Point::fromQPoint(pos), run)) {
    if (!run->link.isEmpty()) {
      m_drawer.SetHoverLink(run, changed);
      InvalidateRuns(changed);
      if (!m_overLink) setCursor(Qt::PointingHandCursor);
      m_overLink = true;
      if (m_groupHover)
        for (CHTMLAtom* link : m_drawer.Links()) link->hovered = true, update(link->rect.toQRect());
      // Moving onto another link during a press disarms the first, so the release opens neither.
      if (m_armedLink && m_armedLink != run) m_armedLink = nullptr;
    }
    if (!run->title.isEmpty()) {
      m_tooltipRect = run->rect;
      m_tooltipText = run->title;
    }
  } else {
    m_drawer.SetHoverLink(nullptr, changed);
    InvalidateRuns(changed);
    if (m_overLink) unsetCursor();
    m_overLink = false;
    m_armedLink = nullptr;
  }
}

void CHTMLStatic::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_overLink = false;
  m_buttonDown = false;
  m_mouseInside = false;
  unsetCursor();
  zui::Rect changed;
  m_drawer.SetHoverLink(nullptr, changed);
  InvalidateRuns(changed);
  if (m_hotTracking) update();
}

void CHTMLStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_buttonDown = true;
    CHTMLAtom* run = nullptr;
    // With nothing hit, m_singleLinkClick arms the label's sole link; with two or more links
    // nothing is armed.
    if (m_layoutValid && m_drawer.HitTestLink(zui::Point::fromQPoint(event->position().toPoint()), run))
      m_armedLink = run;
    else
      m_armedLink = m_singleLinkClick && m_drawer.Links().size() == 1 ? m_drawer.Links().front() : nullptr;
  }
  QWidget::mousePressEvent(event);
}

void CHTMLStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_buttonDown = false;
    m_releasePoint = event->position().toPoint();
    // m_releasePoint must be set by now, since OnLinkClicked tests it again. IsLink is asked
    // before the link is read through the pointer.
    if (m_armedLink && m_drawer.IsLink(m_armedLink) && !m_armedLink->link.isEmpty()) OnLinkClicked();
  }
  QWidget::mouseReleaseEvent(event);
}

// Activates the run under the release point, not the armed one; away from the runs the sole link
// stands in if m_singleLinkClick is set.
void CHTMLStatic::OnLinkClicked() {
  CHTMLAtom* run = nullptr;
  if (m_drawer.HitTestLink(zui::Point::fromQPoint(m_releasePoint), run)) ActivateLink(run);
  else if (m_singleLinkClick && m_drawer.Links().size() == 1) ActivateLink(m_drawer.Links().front());
}

void CHTMLStatic::ActivateLink(const CHTMLAtom* run) {
  if (!run || run->link.isEmpty()) return;
  if (const auto number = LeadingNumber(run->link)) {
    // A numeric target never goes to the desktop: with no notification window, or one already
    // destroyed (the QPointer is then null), activation has no effect. "12" travels as WPARAM 12.
    if (m_notifyWindow)
      zui::postAppMessage(m_notifyWindow.data(), WM_HTMLLINK, static_cast<WPARAM>(*number),
                          static_cast<LPARAM>(zui::windowId(this)));
    return;
  }
  const int result = OpenHyperlink(run->link, SW_SHOW);
  // Values up to 32 are errors, in the manner of ShellExecute.
  if (result <= 32) ShowLinkError(result);
}

void CHTMLStatic::ShowLinkError(int code) {
  zui::messageBox(this, QStringLiteral("Unable to open hyperlink:\r\n%1").arg(GetShellErrorText(code)), QString(),
                  MB_OK);
}

void CHTMLStatic::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  const int count = static_cast<int>(m_drawer.Links().size());
  // Backtab enters at the last link, any other way at the first. With no links this leaves -1 or
  // 0, so keyPressEvent and focusNextPrevChild compare the index with the count.
  m_focusIndex = event->reason() == Qt::BacktabFocusReason ? count - 1 : 0;
  update();
}

void CHTMLStatic::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// Returning true keeps the focus in the label. With three links Tab goes from 0 to 1 to 2; from 2
// the target 3 is out of range and QWidget moves the focus on. This needs a focus policy with
// Qt::TabFocus, which the constructor does not set.
bool CHTMLStatic::focusNextPrevChild(bool next) {
  const int count = static_cast<int>(m_drawer.Links().size());
  if (hasFocus() && focusPolicy() & Qt::TabFocus) {
    if (m_focusIndex < 0 || m_focusIndex >= count) {
      if (count > 0) {
        m_focusIndex = next ? 0 : count - 1;
        update();
        return true;
      }
    } else if (const int target = m_focusIndex + (next ? 1 : -1); target >= 0 && target < count) {
      m_focusIndex = target;
      update();
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

void CHTMLStatic::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(m_drawer.Links().size());
  if (event->key() == Qt::Key_Space && m_focusIndex >= 0 && m_focusIndex < count) {
    ActivateLink(m_drawer.Links()[m_focusIndex]);
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CHTMLStatic::event(QEvent* event) {
  if (event->type() == QEvent::FontChange && !m_ownFont) {
    m_baseFont = CHTMLFont(font(), this);
    InvalidateLayout();
  }
  // A tip request ends here whether or not a tip is shown. Qt takes the tip down when the mouse
  // leaves the rectangle passed to showText.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const zui::Point p = zui::Point::fromQPoint(help->pos());
    // A tip is offered only inside the area it was given for (a titled run
    // under the mouse, or the rectangle SetToolTip named).
    if (!m_tooltipText.isEmpty() && !m_tooltipRect.IsRectEmpty() && m_tooltipRect.PtInRect(p))
      QToolTip::showText(help->globalPos(), m_tooltipText, this, m_tooltipRect.IsRectEmpty() ? QRect() : m_tooltipRect.toQRect());
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
