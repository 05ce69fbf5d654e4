/*
 * Turns bar actions, wheel turns and size changes into one pixel offset per axis and shifts the
 * owner's child widgets to match. Bar actions and the wheel become scroll codes and meet in
 * scroll(); a new owner or content size goes through updateScrollInfo(). Both hand moveContent()
 * the difference between old and new offset, so the stored offset, the bar's value and the
 * children's places have to change together.
 */
#include "FrameManager/ScrollHelper.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
int g_wheelLines = 0; // 0: ask the system
}

CScrollHelper::CScrollHelper() = default;

CScrollHelper::~CScrollHelper() { DetachWnd(); }

// Detaches first, so a second attach leaves no old bars behind. The new bars stay hidden until
// SetDisplaySize or OnSize measures the owner.
void CScrollHelper::AttachWnd(QWidget* owner) {
  DetachWnd();
  m_owner = owner;
  if (!owner) return;
  auto makeBar = [&](Qt::Orientation orientation, bool vertical) {
    auto* bar = new QScrollBar(orientation, owner);
    bar->hide();
    bar->setSingleStep(kLineStep);
    // Qt emits this after the slider position has moved but before the value follows, so the slot
    // can still correct the position.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, vertical, bar](int action) {
      UINT code;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        // Other actions, such as a jump to an end, are undone by putting the slider back on the
        // stored offset.
        default: {
          const QSignalBlocker block(bar);
          bar->setSliderPosition(vertical ? m_scrollY : m_scrollX);
          return;
        }
      }
      scroll(vertical, code, bar->sliderPosition());
    });
    return bar;
  };
  m_hbar = makeBar(Qt::Horizontal, false);
  m_vbar = makeBar(Qt::Vertical, true);
}

// May run repeatedly: the QPointers read null once the bars are gone.
void CScrollHelper::DetachWnd() {
  delete m_hbar.data();
  delete m_vbar.data();
  m_owner = nullptr;
}

QScrollBar* CScrollHelper::horizontalBar() const { return m_hbar; }
QScrollBar* CScrollHelper::verticalBar() const { return m_vbar; }

void CScrollHelper::SetWheelScrollLines(int lines) { g_wheelLines = lines; }

void CScrollHelper::SetDisplaySize(int width, int height) {
  m_displayWidth = width;
  m_displayHeight = height;
  if (m_owner) updateScrollInfo();
}

void CScrollHelper::OnSize(UINT, int, int) { updateScrollInfo(); }

void CScrollHelper::placeBars() {
  if (!m_owner || !m_hbar || !m_vbar) return;
  const int extent = m_owner->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_owner);
  const int w = m_owner->width(), h = m_owner->height();
  // isVisibleTo also works while the owner is hidden. With both bars shown, an owner 400 wide and
  // an extent of 16, the horizontal bar is 384 wide.
  const bool both = m_hbar->isVisibleTo(m_owner) && m_vbar->isVisibleTo(m_owner);
  m_hbar->setGeometry(0, h - extent, w - (both ? extent : 0), extent);
  m_vbar->setGeometry(w - extent, 0, extent, h - (both ? extent : 0));
  m_hbar->raise();
  m_vbar->raise();
}

// The bars overlay the owner's edges, so the whole window is available.
void CScrollHelper::updateScrollInfo() {
  if (!m_owner) return;
  auto fit = [](int available, int display, int& page, int& pos, QScrollBar* bar) {
    const int current = bar ? bar->value() : pos;
    int shift;
    if (available < display) {
      // Keeps the offset in proportion to the page: offset 300 with a page growing from 400 to 500
      // becomes 375, and the children shift by -75. A page of 0, as before the first measuring,
      // must not be divided by.
      if (page > 0 && pos > 0) pos = static_cast<int>(static_cast<double>(pos) * available / page);
      page = available;
      pos = std::min(pos, display - available - 1);
      shift = current - pos;
      if (bar) {
        const QSignalBlocker block(bar);
        bar->setRange(0, display - page);
        bar->setPageStep(page);
        bar->setValue(pos);
        bar->show();
      }
    } else {
      page = 0;
      pos = 0;
      shift = current;
      if (bar) {
        const QSignalBlocker block(bar);
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setValue(0);
        bar->hide();
      }
    }
    return shift;
  };
  const int dx = fit(m_owner->width(), m_displayWidth, m_pageWidth, m_scrollX, m_hbar);
  const int dy = fit(m_owner->height(), m_displayHeight, m_pageHeight, m_scrollY, m_vbar);
  if (dx != 0 || dy != 0) moveContent(dx, dy);
  placeBars();
}

void CScrollHelper::OnHScroll(UINT code, int trackPos) { scroll(false, code, trackPos); }
void CScrollHelper::OnVScroll(UINT code, int trackPos) { scroll(true, code, trackPos); }

void CScrollHelper::scroll(bool vertical, UINT code, int trackPos) {
  if (!m_owner || code > SB_THUMBTRACK) return;
  int& pos = vertical ? m_scrollY : m_scrollX;
  const int page = vertical ? m_pageHeight : m_pageWidth;
  const int display = vertical ? m_displayHeight : m_displayWidth;
  QScrollBar* bar = vertical ? m_vbar : m_hbar;
  int delta = 0;
  switch (code) {
    case SB_LINEUP: delta = -kLineStep; break;
    case SB_LINEDOWN: delta = kLineStep; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    default: delta = (trackPos >= 0 ? trackPos : bar ? bar->sliderPosition() : pos) - pos; break;
  }
  // With content 1000, page 400 and offset 570, a line down wants 630 and is held at 600, so delta
  // becomes 30.
  const int wanted = std::clamp(pos + delta, 0, std::max(0, display - page));
  delta = wanted - pos;
  // Done even when nothing scrolls, so a thumb pushed past the limit returns before Qt copies its
  // position into the value.
  if (bar) {
    const QSignalBlocker block(bar); // no second action from our own move
    bar->setSliderPosition(pos + delta);
  }
  if (delta == 0) return;
  pos += delta;
  if (bar) {
    const QSignalBlocker block(bar);
    bar->setValue(pos);
  }
  moveContent(vertical ? 0 : -delta, vertical ? -delta : 0);
}

bool CScrollHelper::OnMouseWheel(UINT, int delta, QPoint) {
  // An empty range leaves nothing to scroll; false lets the caller pass the wheel on.
  if (!m_owner || !m_vbar || m_vbar->minimum() == m_vbar->maximum()) return false;
  const int lines = g_wheelLines != 0 ? g_wheelLines : QApplication::wheelScrollLines();
  if (lines == -1) {
    OnVScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
    return true;
  }
  // With 3 lines, a delta of 240 gives n = 6 and two steps, 120 pixels; less than one notch of 120
  // still makes one step.
  const int n = lines * (std::abs(delta) / 120);
  const int steps = n < 6 ? 1 : n / 3;
  for (int i = 0; i < steps; ++i) OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN);
  return true;
}

// The children move, not the pixels: the owner may still be hidden.
void CScrollHelper::moveContent(int dx, int dy) {
  for (QObject* child : m_owner->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || w == m_hbar || w == m_vbar) continue;
    w->move(w->pos() + QPoint(dx, dy));
  }
  m_owner->update();
  placeBars();
}
