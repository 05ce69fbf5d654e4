#pragma once
// A row of blocks that shows the program waiting for the server: one lit
// block (or a growing bar) moving along the row, or in progress mode the
// share of a range. The motion runs on a timer of the user-interface
// thread: "running" is the timer, and it ends with the window.
#include <QTimer>
#include <QWidget>

#include "Visualisation/BusySteps.h"
#include "uikit/AppMessage.h"
#include "uikit/Geometry.h"

// The messages a host may send instead of the calls (wParam, lParam as noted).
constexpr UINT BPM_SETNUMBLOCKS = 0x4C9;   // blocks
constexpr UINT BPM_SETPOS = 0x4CA;         // position
constexpr UINT BPM_SETGAP = 0x4CB;         // pixels
constexpr UINT BPM_SETINTERVAL = 0x4CC;    // ms
constexpr UINT BPM_SETRANGE = 0x4CD;       // lower, upper
constexpr UINT BPM_SETMODE = 0x4CE;        // 1 busy, 2 progress
constexpr UINT BPM_START = 0x4CF;
constexpr UINT BPM_END = 0x4D0;
constexpr UINT BPM_STEPIT = 0x4D1;
constexpr UINT BPM_SETBUSYTYPE = 0x4D2;    // 1 bounce, 2 loop forward, 4 loop backward
constexpr UINT BPM_SETBLOCKMODE = 0x4D3;   // 1 one block, 2 growing bar
constexpr UINT BPM_SETGRANULARITY = 0x4D4; // sub-steps per block
constexpr UINT BPM_SETCLRBACK = 0x4D5;
constexpr UINT BPM_SETCLRBLOCKFILL = 0x4D6;
constexpr UINT BPM_SETCLRBLOCKBORDER = 0x4D7;
constexpr UINT BPM_SETCLRACTIVEFILL = 0x4D8;
constexpr UINT BPM_SETCLRACTIVEBORDER = 0x4D9;
constexpr UINT BPM_RECALC = 0x4DA;
constexpr UINT BPM_RESET = 0x4DB;
constexpr UINT BPM_USESYSCOL = 0x4DC;      // bool

class CKCBusyProgressCtrl : public QWidget, public zui::AppMessageHandler {
 public:
  CKCBusyProgressCtrl(int blocks, int pos, QWidget* parent = nullptr);
  ~CKCBusyProgressCtrl() override;

  // Back to the start of the motion; the new direction (1 outside busy mode).
  int Reset();
  // Starts the motion (busy mode only); a running one starts over.
  void Start();
  void Stop();
  bool IsRunning() const { return m_timer.isActive(); }
  // One step of the motion and a repaint.
  void StepIt();

  void SetNumBlocks(int blocks);
  void SetPos(int pos);
  void SetGap(int gap);
  void SetInterval(int ms);
  void SetRange(int lower, int upper);
  void SetMode(int mode);
  void SetBusyType(int type);
  void SetBlockMode(int mode);
  void SetGranularity(int granularity);
  void SetUseSysColour(bool use);
  void RecalcBlocks();

  const zvis::BusySteps& Steps() const { return m_steps; }
  // Where block i lies: the blocks share the width less the gaps (measured
  // at every use, so a resize while hidden is taken up too).
  zui::Rect BlockRect(int index) const;

  COLORREF m_crBackground;
  COLORREF m_crBlockFill;
  COLORREF m_crBlockBorder;
  COLORREF m_crActiveFill;
  COLORREF m_crActiveBorder;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double BlockWidth() const;
  zvis::BusySteps m_steps;
  QTimer m_timer;
  int m_nGap = 5;
  bool m_bUseSysColour = true;
};
