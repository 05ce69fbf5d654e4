/*
 * Shows a balloon of lines, lets one be chosen and writes the combined term back into the text
 * input. ShowRelatedBalloon joins the lines into one text, and PaintText splits it again while
 * measuring, which fills m_lines. Mouse and keys then move m_hover and m_focus over those lines,
 * and both ways of choosing end in ChooseLine. That method runs the connector menu, replaces the
 * stored term range and closes the balloon.
 */
#include "SearchControls/RelatedBalloon.h"

#include "SearchControls/CombineTerms.h"
#include "SearchControls/PopupTracking.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/SearchInputStrings.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

TermConnector ConnectorOf(UINT command) {
  switch (command) {
    case CRelatedBalloon::kCommandOr: return TermConnector::Or;
    case CRelatedBalloon::kCommandAndNot: return TermConnector::AndNot;
    case CRelatedBalloon::kCommandReplace: return TermConnector::Replace;
    default: return TermConnector::And;
  }
}

} // namespace

void CMyXTPPopupBar::keyPressEvent(QKeyEvent* event) {
  // The space key is handed on as a Return press with the same modifiers, so the active entry is
  // triggered as Enter would do it.
  if (event->key() == Qt::Key_Space) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, event->modifiers());
    QMenu::keyPressEvent(&enter);
    return;
  }
  QMenu::keyPressEvent(event);
}

CRelatedBalloon::CRelatedBalloon() {
  // Unlike a tip, this balloon takes the keyboard.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("CRelatedBalloon"));
}

CRelatedBalloon* CRelatedBalloon::ShowRelatedBalloon(const QString& title, const QStringList& lines, QPoint anchor,
                                                     QWidget* followed, CZavTextInputCtrl* input, int start, int end) {
  auto* balloon = new CRelatedBalloon; // deletes itself when it closes
  balloon->m_followed = followed;
  balloon->m_input = input;
  balloon->m_inputWindow = input ? input->GetInputWindow() : nullptr;
  balloon->m_start = start;
  balloon->m_end = end;
  // PaintText completes a line only at a line break, so the last line needs one too: "a" and "b"
  // become "a\nb\n" and give two lines. An empty list gives no lines at all.
  const QString content = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  DWORD options = kDeleteThisOnClose | kCloseOnMButtonDown | kCloseOnRButtonDown;
  // With nothing to choose, or no input window to take the result, the option to close on a key is
  // added.
  if (content.isEmpty() || !balloon->m_inputWindow) options |= kCloseOnKeyDown;
  balloon->Create(title, content, anchor, options, followed, QString(), kDisplayMs);
  balloon->m_underlined = balloon->TextFont();
  balloon->m_underlined.setUnderline(true);
  // The window id is taken now and captured by value, as the balloon's own members are gone when
  // destroyed is emitted. With the followed window as context, the connection ends if that window
  // dies first.
  if (followed)
    connect(balloon, &QObject::destroyed, followed, [window = zui::windowId(followed)] {
      zui::sendAppMessage(window, WM_RELATED_BALLOON_DESTROYED, 0, 0);
    });
  balloon->activateWindow();
  balloon->setFocus(Qt::OtherFocusReason);
  return balloon;
}

void CRelatedBalloon::HideIfShown() {
  if (isVisible()) HideBalloon();
}

QPoint CRelatedBalloon::ContentOrigin() const { return GetClientRect().topLeft(); }

// Works in two passes. Without a painter it splits the content, stores each line's rectangle
// counted from 0 and resets hover and focus; with one it draws those rectangles moved down by top.
// Drawing thus relies on an earlier measuring pass.
QSize CRelatedBalloon::PaintText(QPainter* painter, int top) {
  const QFontMetrics metrics(TextFont());
  const int w = GetPlacementArea().width();
  const int wrap = w - w / 2; // half the work area, rounded up
  if (!painter) {
    m_lines.clear();
    m_hover = -1;
    m_focus = -1;
    int y = 0;
    QString line;
    for (QChar c : Content()) {
      if (c != QLatin1Char('\n')) {
        line += c;
        continue;
      }
      // An empty line is measured as a space so that it keeps a line's height. The height of 32767
      // leaves room for wrapping.
      const QRect measured = metrics.boundingRect(QRect(0, y, wrap, 32767),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, line.isEmpty() ? QStringLiteral(" ") : line);
      m_lines.push_back({QRect(0, y, measured.width(), measured.height()), line});
      y += measured.height();
      line.clear();
    }
    if (!m_lines.empty()) m_focus = 0;
    int width = 0;
    for (const Line& l : m_lines) width = std::max(width, l.rect.width());
    return QSize(width, y);
  }
  // Kept for the mouse and the menu position, which must add the same offset to the stored
  // rectangles.
  m_contentTop = top;
  painter->setPen(zui::toQColor(m_textColor));
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const QRect r = m_lines[i].rect.translated(0, top);
    painter->setFont(static_cast<int>(i) == m_hover ? m_underlined : TextFont());
    painter->drawText(r, Qt::TextWordWrap | Qt::TextExpandTabs, m_lines[i].text);
    if (hasFocus() && static_cast<int>(i) == m_focus) {
      QRect frame = r.adjusted(0, 0, 1, static_cast<int>(i) == m_hover ? 1 : 0);
      painter->save();
      painter->setPen(QPen(zui::toQColor(m_textColor), 1, Qt::DotLine));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(frame.adjusted(0, 0, -1, -1));
      painter->restore();
    }
  }
  int width = 0, height = 0;
  for (const Line& l : m_lines) {
    width = std::max(width, l.rect.width());
    // QRect::bottom is top + height - 1, so a line at 15 with height 15 ends at 29 and needs a
    // height of 30.
    height = std::max(height, l.rect.bottom() + 1);
  }
  return QSize(width, height);
}

void CRelatedBalloon::mouseMoveEvent(QMouseEvent* event) {
  CBalloonHelp::mouseMoveEvent(event);
  // Undoes the shifts made in painting, since the stored rectangles start at 0.
  const QPoint p = event->position().toPoint() - ContentOrigin() - QPoint(0, m_contentTop);
  int hover = -1;
  for (std::size_t i = 0; i < m_lines.size() && hover < 0; ++i)
    if (m_lines[i].rect.contains(p)) hover = static_cast<int>(i);
  if (hover != m_hover) {
    m_hover = hover;
    update();
  }
}

void CRelatedBalloon::leaveEvent(QEvent* event) {
  CBalloonHelp::leaveEvent(event);
  m_hover = -1;
  repaint();
}

void CRelatedBalloon::mousePressEvent(QMouseEvent* event) {
  CBalloonHelp::mousePressEvent(event);
  // A click beside the lines passes -1, which makes ChooseLine close the balloon.
  if (event->button() == Qt::LeftButton) ChooseLine(m_hover, event->position().toPoint());
}

void CRelatedBalloon::keyPressEvent(QKeyEvent* event) {
  const int last = static_cast<int>(m_lines.size()) - 1;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter does nothing while the first line is empty; Space below has no such test.
      if (!m_lines.empty() && !m_lines.front().text.isEmpty()) ChooseLine(m_focus, QPoint());
      return;
    case Qt::Key_Space: ChooseLine(m_focus, QPoint()); return;
    case Qt::Key_Escape: HideBalloon(); return;
    case Qt::Key_Left:
    case Qt::Key_Up: m_focus = std::max(0, m_focus - 1); update(); return;
    case Qt::Key_Right:
    // The focus stops at the last line and does not wrap round. Without lines last is -1, and the
    // focus stays there.
    case Qt::Key_Down: m_focus = std::min(last, m_focus + 1); update(); return;
    default: CBalloonHelp::keyPressEvent(event);
  }
}

void CRelatedBalloon::focusInEvent(QFocusEvent* event) {
  CBalloonHelp::focusInEvent(event);
  if (m_focus < 0 && !m_lines.empty()) m_focus = 0;
  update();
}

void CRelatedBalloon::focusOutEvent(QFocusEvent* event) {
  CBalloonHelp::focusOutEvent(event);
  // A menu of this balloon keeps the focus line.
  if (event->reason() != Qt::PopupFocusReason) m_focus = -1;
  update();
}

void CRelatedBalloon::OnBeforeHide() {
  // The focus is handed back only while the balloon is the active window; otherwise closing it
  // would pull the user out of the window they have moved to.
  if (!m_inputWindow || !isActiveWindow()) return;
  m_inputWindow->activateWindow();
  m_inputWindow->setFocus(Qt::OtherFocusReason);
}

// A null point means a choice by keyboard, so the menu opens at the line's middle: a line from 10
// to 109 gives x = 59. An index outside the lines, or a followed window that is gone, just closes
// the balloon.
void CRelatedBalloon::ChooseLine(int index, QPoint at) {
  if (index < 0 || index >= static_cast<int>(m_lines.size()) || !m_followed) {
    HideBalloon();
    return;
  }
  SetAutoCloseDelay(0); // stays while the menu is open
  QPoint point = at;
  if (at.isNull()) {
    const QRect r = m_lines[static_cast<std::size_t>(index)].rect.translated(ContentOrigin() + QPoint(0, m_contentTop));
    point = QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
  }
  const QPoint screen = mapToGlobal(point);
  CMyXTPPopupBar menu(this);
  menu.setObjectName(QStringLiteral("ConnectorMenu"));
  using namespace searchinput;
  const std::pair<UINT, UINT> entries[] = {
      {kCommandAnd, IDS_AND}, {kCommandOr, IDS_OR}, {kCommandAndNot, IDS_AND_NOT}, {kCommandReplace, IDS_REPLACE}};
  for (const auto& [command, text] : entries) menu.addAction(zui::loadString(text))->setData(command);
  // Chosen by the keyboard: the menu starts on its first entry, as Enter expects.
  if (at.isNull()) menu.setActiveAction(menu.actions().front());
  // Centres the menu under the point: at x = 500 a menu 120 wide starts at 440.
  const QPoint topLeft(screen.x() - menu.sizeHint().width() / 2, screen.y());
  const UINT chosen = TrackSearchPopup(menu, topLeft);
  // Tested after the menu, whose event loop may have seen the input window destroyed; the QPointer
  // is null then.
  if (!m_inputWindow) return; // nothing to write into: the balloon stays until closed
  // A menu left without a choice returns 0: nothing is written, but the balloon still closes.
  if (chosen && m_input) {
    int start = -1, end = -1;
    const QString current = m_input->GetTermAtCaret(start, end);
    m_input->ReplaceTerm(m_start, m_end,
                         CombineTerms(current, m_lines[static_cast<std::size_t>(index)].text, ConnectorOf(chosen)));
  }
  HideBalloon();
}
