#pragma once
// A static text with its own colours that can blink a number of times to
// draw attention (the alarm app bar): blink colour for one duration, normal
// colour for another, ending on the normal colour.
#include "uikit/Timers.h"
#include "uikit/WinDefs.h"

#include <QLabel>

class CBeyondStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CBeyondStatic(QWidget* parent = nullptr);

  void SetTextColor(COLORREF colour);
  void SetBkColor(COLORREF colour);
  void SetBlinkColor(COLORREF colour) { m_blinkColor = colour; }
  void StartBlink(int count, int blinkMs, int normalMs);
  void StopBlink();

  COLORREF GetCurrentBkColor() const { return m_currentBkColor; }
  int GetBlinkCounter() const { return m_counter; }
  bool IsBlinking() const { return m_timers.isActive(kBlinkTimer); }

 signals:
  // The background colour shown changed (each step of a blink).
  void backgroundChanged(COLORREF colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr UINT kBlinkTimer = 1;
  void OnTimer(UINT id);
  void ShowColour(COLORREF colour);

  COLORREF m_currentBkColor;
  COLORREF m_normalBkColor;
  COLORREF m_textColor;
  COLORREF m_blinkColor;
  int m_counter = 3;
  int m_blinkMs = 500;
  int m_normalMs = 500;
  zui::TimerSet m_timers;
};
