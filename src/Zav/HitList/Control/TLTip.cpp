/*
 * Sizes, places and paints a tip for the cell it was given, with that cell's own formatter. Show
 * measures the text first, since the window takes its size from the result, then moves it into the
 * screen's width and starts the hide timer. Measuring and painting take the same text, margins and
 * wrapping, which keeps the painted text in step with the measured size.
 */
#include "HitList/Control/TLTip.h"

#include "uikit/Color.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

zui::Rect PlaceTipOnScreen(zui::Rect tip, const zui::Rect& screen, const zui::Rect& cell, bool singleLine) {
  if (singleLine && cell.Height() > tip.Height()) tip.OffsetRect(0, cell.top + (cell.Height() - tip.Height()) / 2 - tip.top);
  // The right edge is handled first, so the left edge wins for a tip wider than the screen: 100 to
  // 1300 on a screen of 0 to 1000 moves to -200, then to 0 to 1200.
  if (tip.right > screen.right) tip.OffsetRect(screen.right - tip.right, 0);
  if (tip.left < screen.left) tip.OffsetRect(screen.left - tip.left, 0);
  return tip;
}

CTLTip::CTLTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CTLTip::ShowsTipText() const {
  if (!m_item) return false;
  // When the item is not the hovered cell itself, the hovered cell decides: without a linked tip
  // the item's plain text is shown.
  return m_item == m_hover ? m_item->HasTip() : (m_hover && m_hover->HasLinkedTip());
}

const CTripString& CTLTip::ShownText() const {
  return ShowsTipText() ? m_item->GetFormattedTipText() : m_item->GetFormattedText();
}

QString CTLTip::Text() const { return m_item && isVisible() ? PlainCellText(ShownText()) : QString(); }

bool CTLTip::Show(bool visible) {
  if (!visible || !m_item) {
    hide();
    m_hideTimer.stop();
    return false;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  const zui::Rect virtualScreen = zui::Rect::fromQRect(screen ? screen->virtualGeometry() : QRect(0, 0, 1920, 1080));
  const zui::Rect margins = m_item->GetMargins();
  const bool singleLine = m_item->IsSingleLineTip();
  zui::Rect text = m_rect;
  text.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
  text.right = singleLine ? text.left + 2 * virtualScreen.Width() : std::min(text.right, virtualScreen.right);
  // A wrapped tip under 200 wide is given 400, even past the right screen edge; PlaceTipOnScreen
  // moves it back later.
  if (!singleLine && text.Width() < 200) text.right = text.left + 400;
  CMarkupPainter& formatter = m_item->GetFormatter();
  int lines = singleLine ? 1 : 0;
  formatter.DrawFormatted(nullptr, this, text, lines, ShownText(), kMarkupMeasureOnly | (singleLine ? kMarkupNoWrap : 0));
  zui::Rect tip(text.left - margins.left, text.top - margins.top, text.right + margins.right,
                text.bottom + margins.bottom + 1);
  tip = PlaceTipOnScreen(tip, virtualScreen, m_rect, singleLine);
  setGeometry(tip.toQRect());
  update();
  QWidget::show();
  if (m_hideAfter > 0) m_hideTimer.start(m_hideAfter * 1000, this);
  return true;
}

void CTLTip::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_hideTimer.timerId()) return QWidget::timerEvent(event);
  // A QBasicTimer repeats until it is stopped.
  m_hideTimer.stop();
  hide();
}

void CTLTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const zui::Rect client(0, 0, width(), height());
  painter.fillRect(client.toQRect(), zui::toQColor(zui::GetSysColor(zui::COLOR_INFOBK)));
  painter.setPen(zui::toQColor(zui::GetSysColor(zui::COLOR_INFOTEXT)));
  painter.drawRect(0, 0, width() - 1, height() - 1);
  if (!m_item) return;
  CMarkupPainter& formatter = m_item->GetFormatter();
  // The formatter is the cell's own, so its colours are saved here and put back after drawing.
  const COLORREF text = formatter.TextColor(), back = formatter.BackColor();
  formatter.SetColors(zui::GetSysColor(zui::COLOR_INFOTEXT), zui::GetSysColor(zui::COLOR_INFOBK));
  const zui::Rect margins = m_item->GetMargins();
  zui::Rect inner = client;
  inner.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
  const bool singleLine = m_item->IsSingleLineTip();
  int lines = singleLine ? 1 : 0;
  formatter.DrawFormatted(&painter, nullptr, inner, lines, ShownText(), singleLine ? kMarkupNoWrap : 0);
  formatter.SetColors(text, back);
}
