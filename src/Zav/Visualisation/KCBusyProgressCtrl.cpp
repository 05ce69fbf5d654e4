/*
 * Draws a row of blocks and moves its lit part on each tick of a timer. The position, mode and
 * stepping rules live in m_steps; the widget feeds it settings, calls Step from the timer and asks
 * LitBlocks what to paint. Hosts can use the methods or send the BPM_ messages, which onAppMessage
 * maps to the same methods or to the colour fields.
 */
#include "Visualisation/KCBusyProgressCtrl.h"

#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QEvent>
#include <QPainter>

CKCBusyProgressCtrl::CKCBusyProgressCtrl(int blocks, int pos, QWidget* parent)
    : QWidget(parent),
      m_crBackground(zui::GetSysColor(zui::COLOR_BTNFACE)),
      m_crBlockFill(RGB(160, 190, 220)),
      m_crBlockBorder(RGB(50, 90, 135)),
      m_crActiveFill(RGB(50, 90, 135)),
      m_crActiveBorder(RGB(50, 90, 135)),
      m_timer(this) {
  // At least one block is kept here and in SetNumBlocks, because BlockWidth divides by the count.
  m_steps.numBlocks = blocks > 0 ? blocks : 1;
  m_steps.pos = pos;
  m_steps.subSteps = m_steps.numBlocks * m_steps.granularity;
  // Ten steps a second until SetInterval changes it.
  m_timer.setInterval(100);
  connect(&m_timer, &QTimer::timeout, this, [this] { StepIt(); });
  setAttribute(Qt::WA_OpaquePaintEvent);
  RecalcBlocks();
}

CKCBusyProgressCtrl::~CKCBusyProgressCtrl() { m_timer.stop(); }

int CKCBusyProgressCtrl::Reset() { return m_steps.Reset(); }

void CKCBusyProgressCtrl::Start() {
  // In progress mode the position comes from the host, so the timer is not started.
  if (m_steps.mode != zvis::BusySteps::kBusy) return;
  m_timer.start(); // restarting a running timer starts its interval over
}

void CKCBusyProgressCtrl::Stop() { m_timer.stop(); }

void CKCBusyProgressCtrl::StepIt() {
  m_steps.Step();
  update();
}

void CKCBusyProgressCtrl::SetNumBlocks(int blocks) {
  m_steps.numBlocks = blocks > 0 ? blocks : 1;
  RecalcBlocks();
  update();
}

void CKCBusyProgressCtrl::SetPos(int pos) {
  m_steps.pos = pos;
  update();
}

void CKCBusyProgressCtrl::SetGap(int gap) {
  m_nGap = gap;
  RecalcBlocks();
  update();
}

// A QTimer with interval 0 fires whenever the event loop is idle, so 1 ms is the least allowed.
void CKCBusyProgressCtrl::SetInterval(int ms) { m_timer.setInterval(ms > 0 ? ms : 1); }

void CKCBusyProgressCtrl::SetRange(int lower, int upper) {
  m_steps.lower = lower;
  m_steps.upper = upper;
}

void CKCBusyProgressCtrl::SetMode(int mode) {
  // The motion stops before the mode is checked, so even an unknown mode ends it. After a change
  // to busy mode, Start must be called again.
  Stop();
  if (m_steps.mode != zvis::BusySteps::kBusy && m_steps.mode != zvis::BusySteps::kProgress) return;
  if (mode != zvis::BusySteps::kBusy && mode != zvis::BusySteps::kProgress) return;
  m_steps.mode = mode;
  if (mode == zvis::BusySteps::kProgress) m_steps.step = 1;
  update();
}

void CKCBusyProgressCtrl::SetBusyType(int type) { m_steps.SetBusyType(type); }

void CKCBusyProgressCtrl::SetBlockMode(int mode) {
  m_steps.SetBlockMode(mode);
  update();
}

void CKCBusyProgressCtrl::SetGranularity(int granularity) {
  m_steps.SetGranularity(granularity > 0 ? granularity : 1);
  update();
}

void CKCBusyProgressCtrl::SetUseSysColour(bool use) {
  m_bUseSysColour = use;
  // Replaces a background set through BPM_SETCLRBACK; switching the option off keeps whatever
  // colour is current.
  if (use) m_crBackground = zui::GetSysColor(zui::COLOR_BTNFACE);
  update();
}

void CKCBusyProgressCtrl::RecalcBlocks() { update(); }

// Each block has a gap after it, the last one too: 200 pixels, 10 blocks and a gap of 5 give (200
// - 50) / 10 = 15.
double CKCBusyProgressCtrl::BlockWidth() const {
  const int n = m_steps.numBlocks;
  return (static_cast<double>(width()) - n * m_nGap) / n;
}

zui::Rect CKCBusyProgressCtrl::BlockRect(int i) const {
  // The position is computed from the index in floating point and cut to whole pixels only at the
  // end, so rounding does not add up along the row. With width 15 and gap 5, block 2 spans 40 to
  // 55.
  const double w = BlockWidth();
  const double x = i * (m_nGap + w);
  return zui::Rect(static_cast<int>(x), 0, static_cast<int>(x + w), height());
}

LRESULT CKCBusyProgressCtrl::onAppMessage(zui::AppMessage& m) {
  const int w = static_cast<int>(m.wParam);
  const auto colour = static_cast<COLORREF>(m.wParam);
  switch (m.message) {
    case BPM_SETNUMBLOCKS: SetNumBlocks(w); break;
    case BPM_SETPOS: SetPos(w); break;
    case BPM_SETGAP: SetGap(w); break;
    case BPM_SETINTERVAL: SetInterval(w); break;
    case BPM_SETRANGE: SetRange(w, static_cast<int>(m.lParam)); break;
    case BPM_SETMODE: SetMode(w); break;
    case BPM_START: Start(); break;
    case BPM_END: Stop(); break;
    case BPM_STEPIT: StepIt(); break;
    case BPM_SETBUSYTYPE: SetBusyType(w); break;
    case BPM_SETBLOCKMODE: SetBlockMode(w); break;
    case BPM_SETGRANULARITY: SetGranularity(w); break;
    case BPM_SETCLRBACK: m_crBackground = colour; update(); break;
    case BPM_SETCLRBLOCKFILL: m_crBlockFill = colour; update(); break;
    case BPM_SETCLRBLOCKBORDER: m_crBlockBorder = colour; update(); break;
    case BPM_SETCLRACTIVEFILL: m_crActiveFill = colour; update(); break;
    case BPM_SETCLRACTIVEBORDER: m_crActiveBorder = colour; update(); break;
    case BPM_RECALC: RecalcBlocks(); break;
    case BPM_RESET: Reset(); break;
    case BPM_USESYSCOL: SetUseSysColour(m.wParam != 0); break;
    default: break;
  }
  // The answer is 0 for every message, so a host that wants the direction from Reset has to call
  // the method.
  return 0;
}

void CKCBusyProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  zui::Dc dc(painter);
  dc.FillSolidRect(zui::Rect::fromQRect(rect()), m_crBackground);
  const zvis::BusySteps::Lit lit = m_steps.LitBlocks();
  for (int i = 0; i < m_steps.numBlocks; ++i) {
    const zui::Rect block = BlockRect(i);
    // A single lit block excludes the bar: when single is 0 or more only that block is active,
    // otherwise the first full blocks are.
    const bool active = lit.single >= 0 ? i == lit.single : i < lit.full;
    dc.SelectPen(PS_SOLID, 0, active ? m_crActiveBorder : m_crBlockBorder);
    dc.SelectBrush(active ? m_crActiveFill : m_crBlockFill);
    dc.Rectangle(block);
    // The block after the full ones is drawn inactive and then partly filled inside its border.
    // With full 3, fraction 0.5 and width 15, block 3 starts at 60 and is filled from 61 to 68.
    // When all blocks are full, no index matches and nothing is added.
    if (lit.single < 0 && i == lit.full) {
      const int partial = static_cast<int>(lit.fraction * BlockWidth());
      if (partial != 0) {
        zui::Rect part = block;
        part.DeflateRect(1, 1);
        part.right = std::min(part.left + partial, block.right - 1);
        dc.FillSolidRect(part, m_crActiveFill);
      }
    }
  }
}

void CKCBusyProgressCtrl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A background set by message survives a palette change only while the system colour is switched
  // off.
  if (event->type() == QEvent::PaletteChange && m_bUseSysColour) {
    m_crBackground = zui::GetSysColor(zui::COLOR_BTNFACE);
    update();
  }
}
