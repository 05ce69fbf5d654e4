/*
 * Paints the icon, the text and the bottom line, and turns clicks into messages to a notify
 * window. SetHtmlText stores that window and clears the command, so SetCommand has to follow it
 * before a left press can post anything.
 */
#include "Visualisation/OutOfDateHintWnd.h"

#include "uikit/AppMessage.h"
#include "uikit/Color.h"

#include <QMouseEvent>
#include <QStyle>

namespace {

// Also true for a drawer without links, as the loop then finds nothing to reject.
bool AllLinksNumeric(const CHTMLDrawer& drawer) {
  for (const CHTMLAtom* run : drawer.Links()) {
    bool numeric = false;
    run->link.toInt(&numeric);
    if (!numeric) return false;
  }
  return true;
}

} // namespace

COutOfDateHintWnd::COutOfDateHintWnd(QWidget* parent) : CHTMLStatic(parent) {
  m_bitmap = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16).toImage();
}

void COutOfDateHintWnd::SetHtmlText(const QString& text, QWidget* notifyWindow) {
  m_command = -1;
  m_notify = notifyWindow;
  CHTMLStatic::SetHtmlText(text, notifyWindow);
}

zui::Rect COutOfDateHintWnd::IconRect() const {
  const int h = m_bitmap.height();
  // At a height of 20 with a 16-pixel icon, c is 18 and the icon spans 1 to 17.
  const int c = static_cast<int>((height() + h) * 0.5 + 0.5);
  return zui::Rect(1, c - h - 1, m_bitmap.width() + 1, c - 1);
}

void COutOfDateHintWnd::Draw(zui::Dc& dc, const zui::Rect& rect) {
  zui::Rect text = rect;
  const zui::Rect icon = IconRect();
  if (!icon.IsRectEmpty() && !m_bitmap.isNull()) {
    dc.DrawImage(icon.left, icon.top, m_bitmap);
    text.left = icon.right + 2;
  }
  CHTMLStatic::Draw(dc, text);
}

void COutOfDateHintWnd::DrawBackground(zui::Dc& dc, const zui::Rect& rect) {
  CHTMLStatic::DrawBackground(dc, rect);
  dc.FillSolidRect(zui::Rect(rect.left, rect.bottom - 1, rect.right, rect.bottom), zui::GetSysColor(zui::COLOR_BTNTEXT));
}

void COutOfDateHintWnd::OnLinkClicked() {
  // The hint never opens an address: a text with any other link does nothing.
  if (AllLinksNumeric(Drawer())) CHTMLStatic::OnLinkClicked();
}

void COutOfDateHintWnd::mousePressEvent(QMouseEvent* event) {
  CHTMLStatic::mousePressEvent(event);
  // The QPointer turns null when the notify window is destroyed, and -1 means that no command is
  // set.
  if (event->button() == Qt::LeftButton && m_notify && m_command >= 0)
    zui::postAppMessage(m_notify.data(), WM_OUTOFDATE_COMMAND, static_cast<WPARAM>(m_command), 0);
}
