// The hit list's mouse, wheel, keys, context menu, focus, tooltips and commands.
#include "HitList/Control/TLControl.h"

#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLTip.h"
#include "HitList/Control/TLTrefferItemContainer.h"
#include "HitList/Control/TLTrefferItemImage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

namespace {

zui::Point ToPoint(QPoint p) { return {p.x(), p.y()}; }

// Sets the modifiers of the event for the time it is handled.
class ModifierScope {
 public:
  ModifierScope(Qt::KeyboardModifiers& target, Qt::KeyboardModifiers mods) : m_target(target) { m_target = mods; }
  // The modifiers go back to none, not to an earlier value, so a scope opened inside another would
  // clear the outer one's modifiers too early.
  ~ModifierScope() { m_target = {}; }

 private:
  Qt::KeyboardModifiers& m_target;
};

} // namespace

void CTLControl::HideTip() {
  if (m_tip->isVisible()) m_tip->Show(false);
}

// Starting a running timer begins the wait again, so each new cell under the mouse gets the full
// interval before its tip.
void CTLControl::StartTipTimer() {
  if (m_tooltips) m_hoverTimer.start(QApplication::doubleClickInterval(), this);
}

// The old cell is told that the mouse left before the new one hears of it. For the same cell only
// the row and rectangle are refreshed. Without a cell the row becomes -1, whatever row was passed.
void CTLControl::SetHover(int row, TLItemPtr item, const zui::Rect& rect) {
  if (m_hoverItem.get() != item.get()) {
    if (m_hoverItem) m_hoverItem->OnMouseLeave();
    m_hoverItem = std::move(item);
    if (m_hoverItem) m_hoverItem->OnMouseMove(0, ToPoint(m_mouse));
  }
  m_hoverRow = m_hoverItem ? row : -1;
  m_hoverRect = rect;
}

// The owner is asked first and may take the click with a non-zero answer. Otherwise the cell under
// the mouse is asked, and the row is selected unless that cell wants the selection kept.
// Activation waits for the release.
void CTLControl::mousePressEvent(QMouseEvent* event) {
  ModifierScope scope(m_mods, event->modifiers());
  const QPoint pos = event->position().toPoint();
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  m_ctrlRow = -1;
  zui::Rect rect;
  const int index = RowFromPoint(pos, &rect);
  const int row = index >= 0 ? ViewRow(index) : -1;
  const QPoint screen = viewport()->mapToGlobal(pos);
  const int keys = static_cast<int>(event->modifiers());
  // Both early returns below stand before LockRedraw, so they leave the lock count balanced.
  const std::uint64_t rows = RowsGeneration();
  if (m_owner && m_owner->OnRowClick(index, keys, screen) != 0) return;
  if (RowsGeneration() != rows) return; // the row pressed is gone
  m_hoverTimer.stop();
  setFocus(Qt::MouseFocusReason);
  LockRedraw();
  if (row >= 0) {
    bool keepSelection = false;
    // No cell took the press: the row is selected without scrolling, and the click timer brings it
    // into view later. Until then the rows stay still for the second click of a double click.
    if (!LiveRow(row)->OnButtonDown(ToPoint(pos), keepSelection)) {
      SelectRow(index, false, false);
      m_clickTimer.start(QApplication::doubleClickInterval(), this);
    } else if (!keepSelection) {
      SelectRow(index, false, false);
    }
    // SelectRow or the cell may have reached the owner. If the rows were renumbered, the pressed
    // row is not remembered, and the release then does not act on a wrong row.
    if (RowsGeneration() == rows) {
      m_mouseDown = row;
      m_pressPoint = pos;
      m_pressedWithCtrl = event->modifiers() & Qt::ControlModifier;
      if (m_pressedWithCtrl) m_ctrlRow = row;
    }
  }
  SetRedrawPending();
  UnlockRedraw();
  // The owner hears of the click again once the selection is made and the lock released; this time
  // its answer is not used.
  if (m_owner) m_owner->OnRowClick(index, keys, screen);
}

// The release finishes what the press began, on the row pressed and not on the one now under the
// mouse. After a drag or a loss of focus m_mouseDown is -1, and nothing is selected.
void CTLControl::mouseReleaseEvent(QMouseEvent* event) {
  ModifierScope scope(m_mods, event->modifiers());
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  LockRedraw();
  if (const int row = m_mouseDown; m_rows.IsValid(row)) {
    const std::uint64_t rows = RowsGeneration();
    const TLItemPtr item = LiveRow(row)->OnButtonUp(ToPoint(event->position().toPoint()));
    // A cell's button tells the owner, who may have emptied the list meanwhile.
    const bool rowKept = RowsGeneration() == rows;
    // A row already handled with Ctrl stands in m_ctrlRow and is passed over here; selecting it
    // again would undo the toggle.
    if (rowKept && !item && row != m_ctrlRow) {
      SelectRow(ViewIndex(row), false, true);
      m_clickTimer.start(QApplication::doubleClickInterval(), this);
    } else if (rowKept && item && item->GetName() == u"Expand") {
      LiveRow(row)->RemeasurePreview(viewport());
      EnsureVisible(row);
    } else if (rowKept && item && item->GetName() == u"Selected") {
      const auto* check = dynamic_cast<const CTLTrefferItemCheck*>(item.get());
      PinSelection(row, check && check->IsChecked());
    }
  }
  m_mouseDown = -1;
  m_ctrlRow = -1;
  SetRedrawPending();
  UnlockRedraw();
}

void CTLControl::mouseMoveEvent(QMouseEvent* event) {
  ModifierScope scope(m_mods, event->modifiers());
  m_mouse = event->position().toPoint();
  if (!(event->modifiers() & Qt::ControlModifier)) m_ctrlRow = -1;
  // A move with the button held far enough from the pressed row drags the
  // selection out (a press with Ctrl keeps toggling rows instead; Ctrl
  // taken only after the press drags with the drop menu).
  if (m_dragEnabled && m_owner && (event->buttons() & Qt::LeftButton) && m_rows.IsValid(m_mouseDown) &&
      !m_pressedWithCtrl &&
      (m_mouse - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    const int row = m_mouseDown;
    // The pressed row is forgotten before the drag starts, so later moves cannot start a second
    // drag and the release selects nothing. The click timer is stopped so that it does not scroll
    // the list meanwhile.
    m_mouseDown = -1;
    m_clickTimer.stop();
    m_owner->StartTrefferDrag(viewport(), row);
    return;
  }
  // While the mouse stays in the rectangle of the hover cell, no row or cell is looked up. Without
  // a cell the rectangle is empty and each move looks again.
  if (!m_hoverRect.PtInRect(ToPoint(m_mouse)) || !m_hoverItem) {
    zui::Rect rowRect;
    const int index = RowFromPoint(m_mouse, &rowRect);
    const int row = index >= 0 ? ViewRow(index) : -1;
    zui::Rect itemRect;
    TLItemPtr item = row >= 0 ? LiveRow(row)->ItemAt(ToPoint(m_mouse), &itemRect) : nullptr;
    // Ctrl taken after the press acts on the pressed row once: m_ctrlRow then blocks further moves
    // and the release, until a move without Ctrl clears it.
    if ((event->modifiers() & Qt::ControlModifier) && row >= 0 && row == m_mouseDown && m_ctrlRow != row) {
      SelectRow(index, false, true);
      m_ctrlRow = row;
    }
    if (item.get() != m_hoverItem.get()) {
      SetHover(row, item, item ? itemRect : zui::Rect());
      if (m_hoverItem) StartTipTimer();
    }
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CTLControl::leaveEvent(QEvent* event) {
  // A tip timer may still be running. If no cell is hovered when it fires, ShowTipNow only clears
  // the tip.
  SetHover(-1, nullptr, {});
  QAbstractScrollArea::leaveEvent(event);
}

void CTLControl::mouseDoubleClickEvent(QMouseEvent* event) {
  ModifierScope scope(m_mods, event->modifiers());
  // The second click has come, so the delayed scroll of the first one is called off.
  m_clickTimer.stop();
  if (event->button() != Qt::LeftButton || m_focus < 0) return;
  const int index = RowFromPoint(event->position().toPoint(), nullptr);
  const int row = m_focus;
  // Only the focus row can be activated: a double click on another row, or below the last one,
  // does nothing.
  if (index < 0 || ViewRow(index) != row) return;
  if (LiveRow(row)->WantsDoubleClick(ToPoint(event->position().toPoint()))) return;
  m_activated = row;
  // Each notification may empty the list (a host shows the hit and resets
  // its rows): the handler stops at once then.
  const std::uint64_t rows = RowsGeneration();
  if (m_owner) {
    m_owner->NotifyTrefferAction(row, 0, 1);
    if (RowsGeneration() != rows) return;
    m_owner->NotifyDoubleClick();
    if (RowsGeneration() != rows) return;
  }
  UpdateReadOf(row);
}

void CTLControl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal wheel movement has no vertical delta and is dropped.
  if (delta == 0) return;
  if (event->modifiers() & Qt::ControlModifier) {
    if (m_owner) m_owner->ZoomListFont(delta > 0, m_withHeader);
    return;
  }
  m_hoverTimer.stop();
  ScrollLines(WheelLines(m_wheel, delta, m_wheelDelta, m_linesPerNotch));
}

void CTLControl::keyPressEvent(QKeyEvent* event) {
  ModifierScope scope(m_mods, event->modifiers());
  const int n = ViewCount();
  // With no row in the current view, which may be the pinned one, every key goes to the base
  // class, even Return and Escape.
  if (n == 0) return QAbstractScrollArea::keyPressEvent(event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int focus = m_focus >= 0 ? ViewIndex(m_focus) : -1;
  auto target = [&](TLKey key) {
    TLPageState page{n, focus, m_top, m_lastVisible, m_previousPageTop};
    // Rows not yet drawn count with an estimated height. One page from the focus row on is
    // measured first, so that a page step rests on real heights.
    MeasureFrom(std::max(focus, 0), RowsAreaHeight());
    SelectRow(KeyTarget(View(), key, page, RowsAreaHeight()), true, true);
  };
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (const int row = m_focus; row >= 0 && m_owner) {
        m_activated = row;
        const std::uint64_t rows = RowsGeneration();
        m_owner->NotifyTrefferAction(row, 0, 1);
        if (RowsGeneration() == rows) UpdateReadOf(row);
      }
      return;
    case Qt::Key_Escape:
      if (m_owner) m_owner->OnEscape();
      return;
    case Qt::Key_Space:
      if (m_focus >= 0) {
        PinSelection(m_focus, !IsPinned(m_focus));
        EnsureVisible(m_focus);
      }
      return;
    // With Ctrl, the page and arrow keys scroll and do not select; Home and End select with or
    // without it.
    case Qt::Key_PageUp: return ctrl ? OnScrollAction(QAbstractSlider::SliderPageStepSub) : target(TLKey::PageUp);
    case Qt::Key_PageDown: return ctrl ? OnScrollAction(QAbstractSlider::SliderPageStepAdd) : target(TLKey::PageDown);
    case Qt::Key_Home: return target(TLKey::Home);
    case Qt::Key_End: return target(TLKey::End);
    case Qt::Key_Up: return ctrl ? OnScrollAction(QAbstractSlider::SliderSingleStepSub) : target(TLKey::Up);
    case Qt::Key_Down: return ctrl ? OnScrollAction(QAbstractSlider::SliderSingleStepAdd) : target(TLKey::Down);
    case Qt::Key_Left:
      // The flag is changed before the preview is measured again, and only then is the row brought
      // into view, since its height has changed.
      if (m_focus >= 0 && IsPreviewShown(m_focus)) {
        m_rows.Set(m_focus, kRowPreviewShown, false);
        LiveRow(m_focus)->RemeasurePreview(viewport());
        EnsureVisible(m_focus);
      }
      return;
    case Qt::Key_Right:
      if (m_focus >= 0 && !IsPreviewShown(m_focus)) {
        CTLRow* live = LiveRow(m_focus);
        MeasureRow(m_focus);
        // A row without a preview cell never gets the flag, so Right leaves it as it is.
        if (live->Entry()->HasPreviewItem()) {
          m_rows.Set(m_focus, kRowPreviewShown, true);
          live->RemeasurePreview(viewport());
          EnsureVisible(m_focus);
        }
      }
      return;
    default: return QAbstractScrollArea::keyPressEvent(event);
  }
}

void CTLControl::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::OtherFocusReason);
  m_hoverTimer.stop();
  QPoint screen = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    zui::Rect rect;
    // A focus row missing from the pinned view has index -1, fails this test and leaves the menu
    // at the mouse pointer.
    if (m_focus >= 0 && ViewIndex(m_focus) >= m_top && ViewIndex(m_focus) <= m_lastVisible) {
      const std::int64_t origin = View().Top(m_top);
      // Row tops count from the start of the view, so the top row's is subtracted. With tops 0, 40
      // and 100, m_top 1 and a focus row at index 2 that is 50 high, top is 60 and the menu opens
      // at 60 + 25 = 85.
      const int top = static_cast<int>(View().Top(ViewIndex(m_focus)) - origin);
      screen = viewport()->mapToGlobal(QPoint(RowsAreaWidth() / 2, top + View().Height(ViewIndex(m_focus)) / 2));
    } else {
      screen = QCursor::pos();
    }
  }
  const QPoint local = viewport()->mapFromGlobal(screen);
  m_contextMenuMode = true;
  // The header is tested in the control's coordinates, the rows below in those of the viewport.
  if (m_header->isVisible() && m_header->geometry().contains(mapFromGlobal(screen))) {
    m_contextMenuMode = false;
    m_header->GetColumnMenu()->exec(screen);
  } else if (viewport()->rect().contains(local)) {
    const int index = RowFromPoint(local, nullptr);
    if (index >= 0) SelectRow(index, true, true);
    // The mode covers only the selecting of the row and must end before the menu opens, as a menu
    // can keep this call waiting.
    m_contextMenuMode = false;
    if (m_owner && index >= 0) m_owner->ShowContextMenu(screen);
  }
  m_contextMenuMode = false;
  viewport()->update();
}

void CTLControl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (m_owner) m_owner->OnListFocus();
  Redraw();
}

void CTLControl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The release may now go elsewhere; without this a later move could still drag the old row.
  m_mouseDown = -1;
  Redraw();
}

void CTLControl::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_clickTimer.timerId()) {
    // A QBasicTimer repeats until stopped, so the click and hover timers are stopped at their
    // first event; the animation timer runs on until AnimationStep ends it.
    m_clickTimer.stop();
    if (m_focus >= 0) EnsureVisible(m_focus);
  } else if (event->timerId() == m_hoverTimer.timerId()) {
    m_hoverTimer.stop();
    ShowTipNow();
  } else if (event->timerId() == m_animationTimer.timerId()) {
    AnimationStep();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

int CTLControl::AnimateRow(int row, int mode) {
  const int index = ViewIndex(row);
  // One row beyond each edge still counts: with rows 10 to 20 shown, 9 to 21 are animated. A row
  // not in the view has index -1 and is refused even when m_top is 0.
  if (!m_rows.IsValid(row) || !isVisible() || index < std::max(0, m_top - 1) || index > m_lastVisible + 1) return 1;
  // Disappearing shows 66, 33 and 0 percent, appearing 16 up to 100, a step every 50 ms.
  m_animatedRow = row;
  m_animationSteps = mode == 1 ? 3 : 6;
  // Mode 1 counts from 3 * 1 - 1 = 2 down to 0. Mode 0 starts at -1 and falls to -6, so the
  // absolute value used for the percentage rises.
  m_animationStep = m_animationSteps * mode - 1;
  m_animationLeft = m_animationSteps;
  // A row that just arrived has no entry yet: it gets one now (a loading row until its hit comes).
  if (!LiveRow(row)) return 1;
  AnimationStep();
  if (m_animationLeft > 0) m_animationTimer.start(50, this);
  return 1;
}

void CTLControl::AnimationStep() {
  // The row is looked up without making it anew: once it has been dropped from the live rows, the
  // animation ends.
  auto it = m_live.find(m_animatedRow);
  if (it == m_live.end() || m_animationLeft <= 0) {
    m_animationTimer.stop();
    return;
  }
  it->second->ShowPercentage() = std::abs(m_animationStep) * 100 / m_animationSteps;
  viewport()->repaint();
  --m_animationStep;
  if (--m_animationLeft == 0) m_animationTimer.stop();
}

void CTLControl::ShowTipNow() {
  if (!m_hoverItem || m_hoverItem->IsDetached()) {
    m_tip->ClearItem();
    return;
  }
  if (m_tip->Item() == m_hoverItem.get() && m_tip->isVisible()) return;
  // In a monitoring list a cut-off title gets no text tip as long as title lines are shown.
  const bool monitoringTitle = m_env.monitoringList && IsTitleItem(m_hoverItem.get()) && m_titleLines > 0;
  const bool textTip = m_hoverItem->IsTruncated() && !m_hoverItem->GetText().isEmpty() && !monitoringTitle;
  TLItemPtr shown;
  bool own = false;
  // The cell's own tip goes first, then that of its linked cell, and last the full text of a
  // cut-off cell.
  if (m_hoverItem->HasTip()) {
    shown = m_hoverItem;
    own = true;
  } else if (m_hoverItem->HasLinkedTip()) {
    // The linked cell lives in the same entry as the hover cell.
    for (const auto& [key, item] : m_hoverItem->GetOwnerEntry()->Items())
      if (item.get() == m_hoverItem->GetLinkedItem()) shown = item;
    own = true;
  } else if (textTip) {
    shown = m_hoverItem;
  }
  if (!shown) return;
  m_tip->SetItem(shown, m_hoverItem);
  zui::Rect rect;
  if (!shown->GetRect(rect)) rect = m_hoverRect;
  if (own) shown->OnShowTip();
  if (!shown->PlaceTip(rect)) {
    const int cursor = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // A tip that does not place itself goes to the mouse, half a small icon lower. With the
    // rectangle at 40, 100, the mouse at 70, 110 and an icon of 16, it moves by 30 and 18 to 70,
    // 118.
    rect.OffsetRect(m_mouse.x() - rect.left, m_mouse.y() + cursor / 2 - rect.top);
  }
  const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
  rect.OffsetRect(origin.x(), origin.y());
  m_tip->SetTipRect(rect);
  // The owner gets the tip filled and placed, just before it is shown.
  if (m_owner) m_owner->PrepareTip(*m_tip, shown.get());
  m_tip->Show(true);
}

bool CTLControl::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Leave:
      HideTip();
      break;
    case QEvent::MouseMove:
      if (m_tip->isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!m_tip->geometry().contains(global)) {
          const QPoint local = static_cast<QMouseEvent*>(event)->position().toPoint();
          const int index = RowFromPoint(local, nullptr);
          TLItemPtr under = index >= 0 ? LiveRow(ViewRow(index))->ItemAt(ToPoint(local), nullptr) : nullptr;
          // This runs before mouseMoveEvent, so m_hoverItem is still the cell of the previous
          // move. The tip stays while the mouse is over it, over its cell or over that hover cell.
          if (under.get() != m_tip->Item() && under.get() != m_hoverItem.get()) HideTip();
        }
      }
      break;
    default: break;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

bool CTLControl::event(QEvent* event) {
  // A key used as a shortcut may arrive only as ShortcutOverride, with no key press after it.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) HideTip();
  return QAbstractScrollArea::event(event);
}

// ----- commands -----

bool CTLControl::onCommand(UINT id) {
  if (CTLColumn* column = m_header->ColumnOfCommand(id)) {
    m_header->ToggleColumn(column->Key());
    return true;
  }
  switch (id) {
    case ID_TL_PINNED_ONLY: SetPinnedView(!m_pinnedView); return true;
    case ID_TL_SCROLL_TOP:
      // Otherwise rows measured later could pull the row last brought into view back and undo this
      // scroll.
      m_keepVisible = -1;
      SetTop(0);
      return true;
    case ID_TL_SCROLL_END: ScrollToEnd(); return true;
    case ID_TL_CHAIN:
      if (CTLRow* live = m_focus >= 0 ? LiveRow(m_focus) : nullptr; live && live->HasTitle() && m_owner)
        m_owner->StartChainSearch(m_focus);
      return true;
    default: return false;
  }
}

bool CTLControl::onUpdateCommand(zui::CmdUI& ui) {
  OnUpdateCmdUI(ui);
  return true;
}

void CTLControl::OnUpdateCmdUI(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  // An id that no branch knows ends up disabled.
  bool enable = false;
  if (id == ID_TL_CHAIN) {
    CTLRow* live = m_focus >= 0 ? LiveRow(m_focus) : nullptr;
    enable = live && live->HasTitle();
  } else if ((id >= 32848 && id <= 32872) || (id >= 37403 && id <= 37502)) {
    enable = true;
  } else if (id == ID_TL_PINNED_ONLY) {
    // The pinned view can still be left after its last row was unpinned.
    enable = m_pinnedView || GetPinnedCount() > 0;
    ui.SetCheck(m_pinnedView ? 1 : 0);
  } else if (id == 32875 || id == 32896) {
    CTLRow* live = m_focus >= 0 ? LiveRow(m_focus) : nullptr;
    enable = live && live->HasEditions();
  } else if (id == ID_TL_SCROLL_TOP) {
    enable = m_top > 0;
  } else if (id == ID_TL_SCROLL_END) {
    enable = m_top < m_largestTop;
  }
  ui.Enable(enable);
}
