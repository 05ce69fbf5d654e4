/*
 * Measures, places and paints a popup for one text. Show stores the text and margins that
 * paintEvent later uses, so both must work with the same font and margins for the text to fit.
 */
#include "Controls/list/ListTip.h"

#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CZavListTip::CZavListTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CZavListTip::Show(const QString& text, const zui::Rect& screenRect, const zui::Rect& margins, const zui::Rect& cellRect) {
  m_text = text;
  m_margins = margins;
  // The one-pixel image only provides a device to measure on before the widget is painted.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  const QRect virtualScreen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                                 : QRect(0, 0, 1920, 1080);
  zui::Rect measured = screenRect;
  measured.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
  // A very wide limit keeps the width from constraining the text; DT_CALCRECT then shrinks the
  // rectangle to what it needs.
  measured.right = 2 * (virtualScreen.x() + virtualScreen.width());
  measured.bottom = measured.top;
  dc.DrawText(text, measured, DT_CALCRECT);
  zui::Rect r = measured;
  r.left -= margins.left;
  r.top -= margins.top;
  r.right += margins.right;
  r.bottom += margins.bottom;
  // A tip lower than its cell is centred on it: heights 21 and 17 move it down by 2.
  if (cellRect.Height() > r.Height()) r.OffsetRect(0, (cellRect.Height() - r.Height()) / 2);
  const int screenRight = virtualScreen.x() + virtualScreen.width();
  // A tip past the screen's right edge moves left as a whole, so it stays readable.
  if (r.right > screenRight) r.OffsetRect(screenRight - r.right, 0);
  // Runs after the right-edge shift, so a tip wider than the screen keeps its beginning visible.
  if (r.left < virtualScreen.x()) r.OffsetRect(virtualScreen.x() - r.left, 0);
  m_rect = r;
  setGeometry(r.toQRect());
  update();
  show();
}

void CZavListTip::HideTip() {
  m_text.clear();
  hide();
}

void CZavListTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  const zui::Rect client(0, 0, width(), height());
  dc.FillSolidRect(client, zui::GetSysColor(zui::COLOR_INFOBK));
  dc.FrameRect(client, zui::GetSysColor(zui::COLOR_INFOTEXT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(zui::GetSysColor(zui::COLOR_INFOTEXT));
  zui::Rect text = client;
  // Removing the margins that Show added gives back the measured text area.
  text.DeflateRect(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
  dc.DrawText(m_text, text, 0);
}
