// Splitter pane states: the rules which panes may be closed, opening and
// closing, dragging the bar, maximising and bringing a pane to the front.
#include "FrameManager/FMSplitterBase.h"

#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/OverlapContainer.h"
#include "FrameManager/PaneTitleWnd.h"
#include "uikit/AppMessage.h"
#include "uikit/Resources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

namespace {
constexpr UINT WM_COMMAND_FOCUS_MAXIMIZED = 33161; // the view moves the focus into the maximised part
constexpr UINT WM_COMMAND_MESSAGE = 0x0111;
} // namespace

// The title window stays owned by the splitter. A frame that is not one of the two children gives
// null.
CFMPaneTitleWnd* CFMSplitterBase::GetTitleWndOf(const CFMFrameBase* child) const {
  const int index = IndexOf(child);
  return index < 0 ? nullptr : m_titles[index].get();
}

int CFMSplitterBase::GetPaneStateOf(const CFMFrameBase* child) const {
  const int index = IndexOf(child);
  return index < 0 ? -1 : m_states[index];
}

// Accepts only 0 and 1. The result is that of the open or close method, and those return fixed
// values when they have nothing to do, so true does not prove that the state has changed.
bool CFMSplitterBase::SetPaneStateOf(const CFMFrameBase* child, int state, bool redraw) {
  const int index = IndexOf(child);
  if (index < 0 || (state != 0 && state != 1)) return false;
  if (index == 0) return state ? OpenFirstPane(redraw) : CloseFirstPane(redraw);
  return state ? OpenSecondPane(redraw) : CloseSecondPane(redraw);
}

int CFMSplitterBase::IsPaneMaximized(const CFMFrameBase* child) const {
  const int index = IndexOf(child);
  return index < 0 ? -1 : m_maximized[index];
}

// Any state other than 1 restores the pane. A pane already in the wanted condition returns true at
// once, which avoids moving windows between parents again.
bool CFMSplitterBase::MaximizePaneOf(const CFMFrameBase* child, int state) {
  const int index = IndexOf(child);
  if (index < 0) return false;
  if (state == 1) return m_maximized[index] ? true : SetMaximized(index, 1);
  return !m_maximized[index] ? true : SetMaximized(index, 0);
}

void CFMSplitterBase::ActivatePaneOf(const CFMFrameBase* child) {
  const int index = IndexOf(child);
  if (index >= 0) ActivatePane(index);
}

// Only stores the rules. The current states are not checked against them here; the next state
// change applies them.
void CFMSplitterBase::SetPaneRules(bool firstMayClose, bool secondMayClose, bool bothMayClose, bool bothMayOpen) {
  m_mayClose = {firstMayClose, secondMayClose};
  m_bothMayClose = bothMayClose;
  m_bothMayOpen = bothMayOpen;
}

bool CFMSplitterBase::AreStatesValid(int first, int second) const {
  // A rule that forbids one pair admits only the three others: a state
  // that is neither open nor closed never passes it.
  const bool open1 = first == 1, open2 = second == 1, closed1 = first == 0, closed2 = second == 0;
  if (!m_bothMayOpen && !((closed1 && (closed2 || open2)) || (open1 && closed2))) return false;
  if (!m_bothMayClose && !((open1 && (open2 || closed2)) || (closed1 && open2))) return false;
  // Anything other than open needs permission to be closed. If both pair rules are permissive,
  // these two checks are the only ones that decide.
  if (first != 1 && !m_mayClose[0]) return false;
  if (second != 1 && !m_mayClose[1]) return false;
  return true;
}

// The changed pane keeps its new state and the other one gives way. If the other would have to
// close but may not, the change is turned back and the result is false. With both panes open, pane
// 1 changed and only one allowed open, the pair becomes (0, 1), or (1, 0) if the first may not
// close.
bool CFMSplitterBase::NormalizeStates(int changedPane, int& first, int& second) const {
  if (first == 1 && second == 1 && !m_bothMayOpen) {
    if (changedPane == 0) {
      if (!m_mayClose[1]) {
        first = 0;
        second = 1;
        return false;
      }
      second = 0;
    } else {
      if (!m_mayClose[0]) {
        first = 1;
        second = 0;
        return false;
      }
      first = 0;
    }
  }
  if (first == 0 && second == 0 && !m_bothMayClose) {
    if (changedPane == 0) second = 1;
    else first = 1;
  }
  return true;
}

// The second comparison must read m_states after the first step, because closing or opening one
// pane can switch its partner. From (1, 0) to (0, 1) with both closed forbidden, closing the first
// pane already opens the second and no further call is made.
bool CFMSplitterBase::SetBothPaneStates(int first, int second, bool redraw) {
  bool result = true;
  if (first != m_states[0]) result = (first ? OpenFirstPane(redraw) : CloseFirstPane(redraw)) && result;
  if (second != m_states[1]) result = (second ? OpenSecondPane(redraw) : CloseSecondPane(redraw)) && result;
  return result;
}

// m_guard holds 0 while a pane is closing, 1 while it is opening and -1 otherwise. A close request
// that arrives from within the opening of the same pane is therefore ignored. In overlap mode
// closing means bringing the other pane to the front.
bool CFMSplitterBase::CloseFirstPane(bool redraw) {
  if (m_guard[0] == 1) return true;
  if (m_mode == 1) {
    if (m_foreground == 0) ActivatePane(1);
    return true;
  }
  if (!m_mayClose[0]) return true;
  m_guard[0] = 0;
  // If both panes may not be closed together, closing this one opens its partner in the same
  // layout pass, so the forbidden pair is not applied in between.
  const int second = (!m_bothMayClose && m_states[1] == 0) ? 1 : m_states[1];
  const bool result = SetPaneStates(0, second, redraw);
  m_guard[0] = -1;
  return result;
}

// Mirrors CloseFirstPane, but the early exits return false here. Callers that combine the results
// have to reckon with that difference.
bool CFMSplitterBase::CloseSecondPane(bool redraw) {
  if (m_guard[1] == 1) return false;
  if (m_mode == 1) {
    if (m_foreground == 1) ActivatePane(0);
    return false;
  }
  if (!m_mayClose[1]) return false;
  m_guard[1] = 0;
  const int first = (!m_bothMayClose && m_states[0] == 0) ? 1 : m_states[0];
  const bool result = SetPaneStates(first, 0, redraw);
  m_guard[1] = -1;
  return result;
}

// A request to open that arrives while this pane is closing is dropped by the guard. In overlap
// mode the pane is only brought to the front, and the result is false even then.
bool CFMSplitterBase::OpenFirstPane(bool redraw) {
  if (m_guard[0] == 0) return false;
  if (m_mode == 1) {
    if (m_foreground == 1) ActivatePane(0);
    return false;
  }
  m_guard[0] = 1;
  const int second = (!m_bothMayOpen && m_states[1] == 1) ? 0 : m_states[1];
  const bool result = SetPaneStates(1, second, redraw);
  m_guard[0] = -1;
  return result;
}

bool CFMSplitterBase::OpenSecondPane(bool redraw) {
  if (m_guard[1] == 0) return true;
  if (m_mode == 1) {
    if (m_foreground == 0) ActivatePane(1);
    return true;
  }
  m_guard[1] = 1;
  // Where only one pane may be open, the first closes in the same step as the second opens.
  const int first = (!m_bothMayOpen && m_states[0] == 1) ? 0 : m_states[0];
  const bool result = SetPaneStates(first, 1, redraw);
  m_guard[1] = -1;
  return result;
}

// Stores the new states, tells the children, then looks for a layout: first within the present
// size, then with the parent's consent to another size, and finally forced into what the parent
// allows. The states stay stored even if the layout call fails.
bool CFMSplitterBase::SetPaneStates(int first, int second, bool redraw) {
  if (!m_titles[0] || !m_titles[1] || !m_paneWnds[0] || !m_paneWnds[1] || !GetWnd()) return false;
  const int wanted[2] = {first, second};
  bool changed = false;
  for (int i = 0; i < 2; ++i)
    if (wanted[i] != m_states[i]) {
      m_states[i] = wanted[i];
      changed = true;
      if (m_children[i]) m_children[i]->SetEnabled(wanted[i], redraw ? 1 : 0);
    }
  UpdateTitleStates();
  if (!changed) {
    // Without a state change there is no new layout, but the title buttons are still refreshed.
    for (auto& title : m_titles) title->UpdateButtons();
    return true;
  }
  const zui::Size size = ClientSizeNow();
  zui::Size fitted;
  int a = 0, b = 0, p = 0;
  if (FitSize(size, m_states[0], m_states[1], GetSplitPos(), m_foreground, fitted, a, b, p))
    return ApplyLayout(fitted, a, b, p, m_foreground, redraw, 0, 0);
  zui::Size answered;
  // The parent is asked first and the states are compared afterwards. If the panes proposed other
  // states than the ones just set, the fitted size is not used even when the parent agrees.
  if (AskParentSize(fitted, &answered) && a == m_states[0] && b == m_states[1])
    return ApplyLayout(fitted, a, b, p, m_foreground, redraw, 0, 0);
  // An answer of zero in both directions counts as no answer, and the present size is kept.
  const zui::Size target = answered.cx || answered.cy ? answered : size;
  int x = m_states[0], y = m_states[1];
  int q = PositionForStates(target, x, y, GetSplitPos(), m_foreground);
  // State changes are switched off so that the bar gives way and the states set above survive.
  q = FitPosition(target, x, y, q, false, m_foreground);
  return ApplyLayout(target, m_states[0], m_states[1], q, m_foreground, redraw, 0, 0);
}

bool CFMSplitterBase::ApplyStates(zui::Size size, int position, int first, int second, bool flag) {
  if (m_mode != 0 && m_mode != 1) return false;
  int states[2] = {first, second};
  if (m_mode == 0) {
    // True if the second pane alone changed; then the first gives way. From (1, 0) to (1, 1) with
    // only one allowed open, the result is (0, 1), or (1, 0) if the first may not close. In all
    // other cases the second gives way first.
    const bool onlySecond = states[0] == m_states[0] && states[1] != m_states[1];
    if (!m_bothMayOpen && states[0] == 1 && states[1] == 1) {
      if (onlySecond) {
        if (m_mayClose[0]) states[0] = 0;
        else states[1] = 0;
      } else {
        if (m_mayClose[1]) states[1] = 0;
        else states[0] = 0;
      }
    }
    if (!m_bothMayClose && states[0] == 0 && states[1] == 0) {
      if (onlySecond) states[0] = 1;
      else states[1] = 1;
    }
    // Must follow the corrections above, since a pane closed by them pins the bar to its edge.
    position = PositionForStates(size, states[0], states[1], position, m_foreground);
  } else {
    states[0] = states[1] = 1;
  }
  const bool result = ApplyLayout(size, states[0], states[1], position, m_foreground, flag, 0, 0);
  OnSplitterMoved(flag ? 1 : 0);
  return result;
}

// ----- dragging the bar -----

void CFMSplitterBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_movable) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Called for each left press on a movable splitter, before it is known whether the press hit the
  // bar.
  OnSplitterTrackStart();
  const QPoint point = event->position().toPoint();
  if (m_barRect.PtInRect(zui::Point::fromQPoint(point))) {
    m_trackerRect = zui::Rect(0, 0, width(), height());
    m_dragging = true;
    const int barStart = m_orientation == 1 ? m_barRect.top : m_barRect.left;
    // Distance from the mouse to the position line, kept for the whole drag so that the bar does
    // not jump to the pointer. A bar starting at 98 with a lower half of 2, pressed at 101, gives
    // -1, and 101 - 1 is position 100.
    m_grabOffset = barStart + LowerHalf() - Axis(point);
    int a = m_states[0], b = m_states[1];
    m_dragStart = FitPosition(ClientSizeNow(), a, b, Axis(point) + m_grabOffset, false, m_foreground);
    m_trackerOffset = m_dragStart;
    DrawTracker(true);
    // Has to be read before the splitter takes the focus. The splitter needs the focus itself so
    // that Escape and a loss of focus reach it and can end the drag.
    m_previousFocus = QApplication::focusWidget();
    setFocus(Qt::OtherFocusReason);
    setCursor(zui::loadCursor(m_orientation == 1 ? zui::IDC_SIZENS : zui::IDC_SIZEWE));
  }
  QWidget::mousePressEvent(event);
}

void CFMSplitterBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (m_barRect.PtInRect(zui::Point::fromQPoint(point)))
    setCursor(zui::loadCursor(m_orientation == 1 ? zui::IDC_SIZENS : zui::IDC_SIZEWE));
  else if (!m_dragging)
    unsetCursor();
  if (m_dragging) {
    int a = m_states[0], b = m_states[1];
    // State changes are allowed, so the ghost can snap to where a pane would close. Only the local
    // copies change; m_states stays as it is until the release.
    m_trackerOffset = FitPosition(ClientSizeNow(), a, b, Axis(point) + m_grabOffset, true, m_foreground);
    DrawTracker(true);
  }
  QWidget::mouseMoveEvent(event);
}

void CFMSplitterBase::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging && event->button() == Qt::LeftButton) EndDrag(true, Axis(event->position().toPoint()));
  QWidget::mouseReleaseEvent(event);
}

void CFMSplitterBase::keyPressEvent(QKeyEvent* event) {
  if (m_dragging && event->key() == Qt::Key_Escape) {
    EndDrag(false, 0);
    return;
  }
  QWidget::keyPressEvent(event);
}

void CFMSplitterBase::focusOutEvent(QFocusEvent* event) {
  // Ends the drag without applying it and without giving the focus back, since another window is
  // just receiving it.
  if (m_dragging) EndDrag(false, 0, false);
  QWidget::focusOutEvent(event);
}

void CFMSplitterBase::hideEvent(QHideEvent* event) {
  if (m_dragging) EndDrag(false, 0, false);
  QWidget::hideEvent(event);
}

// The end of a drag: the ghost goes; on release the new position is applied.
void CFMSplitterBase::EndDrag(bool apply, int mouseAxis, bool restoreFocus) {
  DrawTracker(false);
  // Cleared before the focus is handed back below: that makes the splitter lose the focus, and
  // focusOutEvent would otherwise end the drag a second time.
  m_dragging = false;
  m_dragStart = -1;
  update(m_barRect.toQRect());
  unsetCursor();
  if (apply) {
    const zui::Size size = ClientSizeNow();
    int states[2] = {m_states[0], m_states[1]};
    // The same fitting as in mouseMoveEvent, so the bar lands where the ghost would be for this
    // mouse position. The states it proposes are then corrected by the pair rules.
    int m = FitPosition(size, states[0], states[1], mouseAxis + m_grabOffset, true, m_foreground);
    if (m_mode == 0) {
      const bool onlySecond = states[0] == m_states[0] && states[1] != m_states[1];
      if (!m_bothMayOpen && states[0] == 1 && states[1] == 1) {
        if (onlySecond) {
          if (m_mayClose[0]) states[0] = 0;
          else states[0] = 1, states[1] = 0;
        } else {
          if (m_mayClose[1]) states[1] = 0;
          else states[0] = 0, states[1] = 1;
        }
      }
      if (!m_bothMayClose && states[0] == 0 && states[1] == 0) {
        if (onlySecond) states[0] = 1;
        else states[1] = 1;
      }
      // With both panes open this keeps m, and with one closed it moves the bar to that pane's
      // edge.
      m = PositionForStates(size, states[0], states[1], m, m_foreground);
    } else {
      states[0] = states[1] = 1;
    }
    ApplyLayout(size, states[0], states[1], m, m_foreground, true, 0, 0);
    OnSplitterMoved(1);
  }
  // A drag lost to another window leaves the focus where that window put it.
  if (restoreFocus && m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
}

// The ghost bar: a dark strip over the splitter's top pane area, shown while
// the bar is dragged; it lies above the panes so it can cross their borders.
void CFMSplitterBase::DrawTracker(bool show) {
  if (!show) {
    if (m_ghost) m_ghost->hide();
    return;
  }
  // Created on the first drag and then reused; as a child widget it is deleted with the splitter.
  // Mouse events pass through it to the splitter.
  if (!m_ghost) {
    m_ghost = new QWidget(this);
    m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ghost->setAutoFillBackground(true);
    QPalette palette = m_ghost->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 96));
    m_ghost->setPalette(palette);
  }
  const int thickness = GetBarGap() > 0 ? GetBarGap() : 1;
  // The tracker offset is a position line, so the lower half is taken off to get the edge of the
  // strip.
  const int start = m_trackerOffset - LowerHalf();
  if (m_orientation == 1) m_ghost->setGeometry(m_trackerRect.left, start, m_trackerRect.Width(), thickness);
  else m_ghost->setGeometry(start, m_trackerRect.top, thickness, m_trackerRect.Height());
  m_ghost->setVisible(GetBarGap() > 0);
  m_ghost->raise();
}

// ----- maximising and activating -----

bool CFMSplitterBase::SetMaximized(int paneIndex, int state) {
  if (paneIndex != 0 && paneIndex != 1) return false;
  FrameServices().PutBool(kOptionPaneMaximized, state != 0);
  if (state) ActivatePane(paneIndex);
  // Copied only after ActivatePane, which can call SetMaximized itself; an earlier copy would miss
  // the flags set there.
  std::array<int, 2> flags = m_maximized;
  if (state) {
    flags[paneIndex] = 1;
    flags[1 - paneIndex] = 0;
  } else {
    flags[paneIndex] = 0;
  }
  for (int i = 0; i < 2; ++i)
    if (flags[i] != m_maximized[i]) {
      // The flag is stored before the title and the child are told, so whatever they query in
      // return already sees the new value.
      m_maximized[i] = flags[i];
      if (m_titles[i]) m_titles[i]->SetMaximizedDisplay(flags[i]);
      if (m_children[i]) m_children[i]->CallParentHook(flags[i]);
    }
  QWidget* host = GetWnd();
  CFMFrameInfo* root = GetFrameInfo();
  QWidget* rootWnd = root ? root->GetWindow() : nullptr;
  if (m_maximized[0] || m_maximized[1]) {
    if (rootWnd && rootWnd != this) rootWnd->hide();
    // Qt hides a widget when its parent changes, hence the show() after it. The restoring branch
    // calls show() for the same reason.
    if (host && parentWidget() != host) {
      setParent(host);
      show();
    }
    QWidget* paneWnd = PaneWindow(m_maximized[0] ? 0 : 1);
    QWidget* focused = QApplication::focusWidget();
    // Posted rather than called, so the focus moves only after this rearrangement has finished. It
    // is left out if the focus is already inside the maximised pane.
    if (host && !(paneWnd && focused && (focused == paneWnd || paneWnd->isAncestorOf(focused))))
      zui::postAppMessage(host, WM_COMMAND_MESSAGE, WM_COMMAND_FOCUS_MAXIMIZED, 0);
    const QSize before = size();
    if (host) setGeometry(0, 0, host->width(), host->height());
    raise();
    // An unchanged size brings no resize event, so the layout has to be started by hand.
    if (size() == before) RecalcLayout(0);
  } else {
    if (m_parentWnd && parentWidget() != m_parentWnd) setParent(m_parentWnd);
    if (rootWnd) rootWnd->show();
    show();
    if (auto* view = dynamic_cast<IFMHostView*>(host)) view->RecalcLayout();
    else RecalcLayout(0);
  }
  return true;
}

// In split mode there is no front pane, so an open pane passes the request up to the parent
// splitter, and so on until one in overlap mode can act on it.
void CFMSplitterBase::ActivatePane(int paneIndex) {
  QWidget* host = GetWnd();
  if (!host || (paneIndex != 0 && paneIndex != 1)) return;
  if (m_mode == 0) {
    if (m_states[paneIndex] == 1)
      if (CFMSplitterBase* parent = GetParentSplitter()) parent->ActivatePaneOf(this);
    return;
  }
  if (auto* view = dynamic_cast<IFMHostView*>(host)) {
    CFMFrameBase* maximised = view->GetMaximizedFrame();
    QWidget* paneWnd = PaneWindow(paneIndex);
    QWidget* maxWnd = maximised ? maximised->GetOwnWnd() : nullptr;
    // Another frame is maximised and does not contain this pane, so it would cover the pane. It is
    // restored and this pane takes over the maximised place.
    if (maximised && maximised != m_children[paneIndex] && !(maxWnd && paneWnd && maxWnd->isAncestorOf(paneWnd))) {
      view->RestoreMaximizedPane();
      SetMaximized(paneIndex, 1);
    }
  }
  // Checked after the step above, because SetMaximized calls back into this method and may have
  // switched the front pane already.
  if (m_foreground != paneIndex) {
    SetActivePane(paneIndex);
    UpdateTitleStates();
    RecalcLayout(0);
  }
}
