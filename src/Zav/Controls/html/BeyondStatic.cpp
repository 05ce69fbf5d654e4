/*
 * Paints a label on a background of its own and blinks it by a timer that re-arms itself with
 * alternating delays. Colour changes pass through ShowColour, which stores, repaints and signals,
 * so listeners can follow each step.
 */
#include "Controls/html/BeyondStatic.h"

#include "uikit/Color.h"

#include <QPainter>

CBeyondStatic::CBeyondStatic(QWidget* parent)
    : QLabel(parent), m_currentBkColor(zui::GetSysColor(zui::COLOR_BTNFACE)), m_normalBkColor(m_currentBkColor),
      m_textColor(zui::GetSysColor(zui::COLOR_BTNTEXT)), m_blinkColor(m_currentBkColor),
      m_timers(this, [this](UINT id) { OnTimer(id); }) {}

void CBeyondStatic::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  repaint();
}

void CBeyondStatic::SetBkColor(COLORREF colour) {
  m_normalBkColor = colour;
  ShowColour(colour);
}

void CBeyondStatic::ShowColour(COLORREF colour) {
  m_currentBkColor = colour;
  repaint();
  emit backgroundChanged(colour);
}

void CBeyondStatic::StartBlink(int count, int blinkMs, int normalMs) {
  // Two steps per blink: a count of 2 gives 4, and the ticks show blink, normal, blink, normal,
  // then a last tick at 0 kills the timer.
  m_counter = 2 * std::max(0, count);
  m_blinkMs = blinkMs;
  m_normalMs = normalMs;
  ShowColour(m_blinkColor);
  m_timers.SetTimer(kBlinkTimer, 0);
}

void CBeyondStatic::StopBlink() {
  // At counter 0 the final tick is left to run; it ends the timer itself.
  if (m_counter != 0 && m_timers.isActive(kBlinkTimer)) m_timers.KillTimer(kBlinkTimer);
}

void CBeyondStatic::OnTimer(UINT id) {
  if (id != kBlinkTimer) return;
  const int c = m_counter;
  ShowColour(c % 2 == 1 || c == 0 ? m_normalBkColor : m_blinkColor);
  if (c != 0) {
    m_counter = c - 1;
    m_timers.SetTimer(kBlinkTimer, static_cast<UINT>(std::max(0, c % 2 == 0 ? m_blinkMs : m_normalMs)));
  } else {
    m_timers.KillTimer(kBlinkTimer);
  }
}

void CBeyondStatic::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before QLabel opens its own on the same widget.
    QPainter painter(this);
    painter.fillRect(rect(), zui::toQColor(m_currentBkColor));
  }
  QPalette p = palette();
  p.setColor(QPalette::WindowText, zui::toQColor(m_textColor));
  // Setting the palette triggers another paint, so an unconditional call would repaint endlessly.
  if (palette() != p) setPalette(p);
  QLabel::paintEvent(event);
}
