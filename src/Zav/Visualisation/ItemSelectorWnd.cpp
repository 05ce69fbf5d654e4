/*
 * Connects Qt events to the selection rules and carries out their answers on the window. A mouse
 * or key handler copies m_selState into m_rules with SyncRules, calls the rule, and passes the
 * outcome to Apply where there is one. m_selState is the state that is drawn and archived; m_rules
 * holds only a working copy of the selection and focus, next to the state of the press. Layout
 * follows the size recorded by resizeEvent and waits for showEvent while the view is hidden.
 */
#include "Visualisation/ItemSelectorWnd.h"

#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

CItemSelection::Key KeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CItemSelection::Key::Enter;
    case Qt::Key_Escape: return CItemSelection::Key::Escape;
    case Qt::Key_Space: return CItemSelection::Key::Space;
    case Qt::Key_Left: return CItemSelection::Key::Left;
    case Qt::Key_Right: return CItemSelection::Key::Right;
    default: return CItemSelection::Key::Other;
  }
}

CItemSelection::Modifiers ModifiersOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier)};
}

zui::Point PointOf(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

} // namespace

// The order is the archive format: focus, the four edges of the rectangle, the count, then the
// items. Both branches must keep to it, and the casts fix the width of each value.
void IItemSelectorWnd::State::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_nFocusItem);
    for (int v : {m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.bottom})
      ar << static_cast<std::int32_t>(v);
    ar << static_cast<DWORD>(m_selection.size());
    for (int item : m_selection) ar << static_cast<std::int32_t>(item);
    return;
  }
  State loaded = *this; // a short archive leaves the selection as it was
  std::int32_t focus = -1;
  ar >> focus;
  loaded.m_nFocusItem = focus;
  for (int* v : {&loaded.m_rcClient.left, &loaded.m_rcClient.top, &loaded.m_rcClient.right, &loaded.m_rcClient.bottom}) {
    std::int32_t value = 0;
    ar >> value;
    *v = value;
  }
  DWORD count = 0;
  ar >> count;
  // loaded began as a copy, which keeps the unarchived sizes, so the old items have to go before
  // the archived ones are added.
  loaded.m_selection.clear();
  for (DWORD i = 0; i < count; ++i) {
    std::int32_t item = 0;
    ar >> item; // throws at the end of a short archive before the count is believed
    loaded.m_selection.push_back(item);
  }
  *this = std::move(loaded);
}

IItemSelectorWnd::IItemSelectorWnd(QWidget* parent) : QWidget(parent) {
  m_pWnd = this;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent); // Draw paints every pixel
}

IItemSelectorWnd::~IItemSelectorWnd() = default;

void IItemSelectorWnd::Serialize(CArchive& ar) {
  IGenericVisualisationWnd::Serialize(ar);
  m_selState.Serialize(ar);
  // The archived rectangle still has to be read to reach the selection behind it, but the window's
  // present size is what counts.
  if (ar.IsLoading()) m_selState.m_rcClient = zui::Rect::fromQRect(rect());
}

// Needed before a rule runs: DragMove compares with the focus, and ButtonUp and KeyDown build on
// the selection, both of which may have changed through SetSelection since the last event.
void IItemSelectorWnd::SyncRules() {
  m_rules.m_selection = m_selState.m_selection;
  m_rules.m_nFocusItem = m_selState.m_nFocusItem;
}

void IItemSelectorWnd::RepaintRect(const zui::Rect& r) {
  if (!r.IsRectEmpty()) repaint(r.toQRect());
}

void IItemSelectorWnd::SetSelection(std::vector<int> items, int focusItem) {
  // A hidden view shows nothing and a disabled one only its background, so the state is stored
  // without working out any rectangles.
  if (isEnabled() && isVisible()) {
    ShowSelection(std::move(items));
    SetFocusItem(focusItem);
  } else {
    m_selState.m_selection = std::move(items);
    m_selState.m_nFocusItem = focusItem;
  }
  m_nHoverItem = -1;
}

void IItemSelectorWnd::ShowSelection(std::vector<int> items) {
  // The comparison includes the order: {1, 2} and {2, 1} count as different and lead to a repaint.
  if (items == m_selState.m_selection) return;
  auto range = [](const std::vector<int>& v) {
    if (v.empty()) return std::pair{-1, -1};
    auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return std::pair{*lo, *hi};
  };
  // Only the lowest and highest index matter here, so {7, 2} asks for the rectangle of 2..7, gaps
  // included. An empty selection asks for -1..-1.
  const auto [oldLo, oldHi] = range(m_selState.m_selection);
  const zui::Rect oldRect = GetItemsRect(oldLo, oldHi);
  // Stored before any repaint, because repaint() draws at once and Draw must already find the new
  // selection.
  m_selState.m_selection = std::move(items);
  if (m_selState.m_selection.empty()) {
    RepaintRect(oldRect);
    return;
  }
  const auto [newLo, newHi] = range(m_selState.m_selection);
  const zui::Rect newRect = GetItemsRect(newLo, newHi);
  zui::Rect overlap;
  // Separate areas are painted one by one, which spares the items between them; overlapping ones
  // are joined so that the shared part is not drawn twice.
  if (!overlap.IntersectRect(oldRect, newRect)) {
    RepaintRect(oldRect);
    RepaintRect(newRect);
  } else {
    zui::Rect both;
    both.UnionRect(oldRect, newRect);
    RepaintRect(both);
  }
}

void IItemSelectorWnd::SetFocusItem(int item) {
  const int old = m_selState.m_nFocusItem;
  if (old != -1) {
    const zui::Rect r = GetItemRect(old);
    if (!r.IsRectEmpty()) {
      // The old item is drawn while no item has the focus. As repaint() draws at once, leaving the
      // old index in place would paint its focus mark again.
      m_selState.m_nFocusItem = -1;
      RepaintRect(r);
    }
  }
  m_selState.m_nFocusItem = item;
  if (item != -1) RepaintRect(GetItemRect(item));
}

// The selection and focus are updated before the view's handlers run, so those already see the new
// state. A chosen selection is not stored here: after a plain click only the focus has moved, and
// OnSelectionChosen decides whether the choice is shown.
void IItemSelectorWnd::Apply(const SelectionOutcome& out) {
  if (out.capture) grabMouse();
  if (out.release) releaseMouse();
  if (out.shown) ShowSelection(*out.shown);
  if (out.focus) SetFocusItem(*out.focus);
  if (out.redraw) repaint();
  if (out.chosen) OnSelectionChosen(*out.chosen, out.byKeyboard);
  if (out.activated) OnItemsActivated(*out.activated);
}

CItemSelection::Items IItemSelectorWnd::ItemsForKeys() {
  return {GetItemCount(), [this](int i) { return IsItemSelectable(i); }};
}

void IItemSelectorWnd::paintEvent(QPaintEvent* event) {
  // Keeps a repaint that is set off from within Draw from opening a second painter on the same
  // widget.
  if (m_bPainting) return;
  m_bPainting = true;
  QPainter painter(this); // Qt's backing store already paints through a buffer
  // The region asked for as the painter's own clip: a drawing can leave out what lies outside it.
  if (event && event->region() != QRegion(rect())) painter.setClipRegion(event->region());
  zui::Dc dc(painter);
  if (isEnabled())
    Draw(&dc);
  else
    dc.FillSolidRect(zui::Rect::fromQRect(rect()), GetBackColor()); // a disabled view shows its background only
  m_bPainting = false;
}

void IItemSelectorWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int cx = width(), cy = height();
  // A size with a zero side is not recorded, so the last usable size and layout remain.
  if (cx == 0 || cy == 0) return;
  m_selState.m_rcClient = zui::Rect(0, 0, cx, cy);
  m_selState.m_cxCurrent = cx;
  m_selState.m_cyCurrent = cy;
  if (isVisible()) {
    OnLayout(cx, cy);
    m_selState.m_cxLaidOut = cx;
    m_selState.m_cyLaidOut = cy;
  } else {
    m_selState.m_cxLaidOut = m_selState.m_cyLaidOut = -1; // laid out when shown
  }
}

void IItemSelectorWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const State& s = m_selState;
  if (s.m_cxCurrent <= 0 || s.m_cyCurrent <= 0) return;
  // Shown again at the size already laid out, the view keeps its layout. If it was resized to 300
  // x 200 while hidden, the laid-out size is -1 and OnLayout runs with 300 and 200.
  if (s.m_cxCurrent == s.m_cxLaidOut && s.m_cyCurrent == s.m_cyLaidOut) return;
  OnLayout(s.m_cxCurrent, s.m_cyCurrent);
  m_selState.m_cxLaidOut = s.m_cxCurrent;
  m_selState.m_cyLaidOut = s.m_cyCurrent;
}

void IItemSelectorWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  SyncRules();
  const zui::Point p = PointOf(event->position());
  m_rules.ButtonDown(p, HitTest(p));
}

void IItemSelectorWnd::mouseMoveEvent(QMouseEvent* event) {
  const zui::Point p = PointOf(event->position());
  if (event->buttons().testFlag(Qt::LeftButton)) {
    SyncRules();
    Apply(m_rules.DragMove(p, HitTest(p), m_bDragSelect));
    return;
  }
  // Qt delivers moves without a pressed button only when mouse tracking is on, so a view that sets
  // m_bTrackHover needs that as well.
  if (!m_bTrackHover) return;
  m_nHoverItem = HitTest(p);
  if (m_nHoverItem != m_nLastHoverItem) {
    // Only what the old and the new hovered item look like changes.
    zui::Rect both = GetHoverRepaintRect(m_nLastHoverItem);
    both.UnionRect(both, GetHoverRepaintRect(m_nHoverItem));
    if (!both.IsRectEmpty()) repaint(both.toQRect());
  }
  m_nLastHoverItem = m_nHoverItem;
}

void IItemSelectorWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  SyncRules();
  const zui::Point p = PointOf(event->position());
  Apply(m_rules.ButtonUp(HitTest(p), ModifiersOf(event->modifiers())));
}

// Qt sends this in place of the second press. ButtonDown is not called for it, so the release that
// follows finds no press and chooses nothing.
void IItemSelectorWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  SyncRules();
  Apply(m_rules.DoubleClick());
}

void IItemSelectorWnd::keyPressEvent(QKeyEvent* event) {
  if (OnKey(event->key())) return;
  SyncRules();
  const SelectionOutcome out = m_rules.KeyDown(KeyOf(event->key()), ModifiersOf(event->modifiers()), ItemsForKeys());
  Apply(out);
  if (!out.consumed) QWidget::keyPressEvent(event); // Escape and the rest reach the parent
}

void IItemSelectorWnd::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void IItemSelectorWnd::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void IItemSelectorWnd::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Both are cleared, so coming back onto the same item counts as a change and paints its hover
  // look again.
  m_nHoverItem = m_nLastHoverItem = -1;
  if (isVisible()) repaint();
}

void IItemSelectorWnd::contextMenuEvent(QContextMenuEvent* event) {
  QPoint client = event->pos();
  if (event->reason() == QContextMenuEvent::Keyboard)
    client = rect().center();
  else
    setFocus(Qt::MouseFocusReason);
  const int item = HitTest({client.x(), client.y()});
  const auto& sel = m_selState.m_selection;
  if (item < 0 || std::find(sel.begin(), sel.end(), item) == sel.end()) return; // only on a selected item
  if (!m_pHost) return;
  QMenu* menu = m_pHost->CreateContextMenu();
  // popup() returns while the menu is still open, so the menu must outlive this call; it is not
  // deleted here.
  if (menu && !menu->actions().isEmpty()) menu->popup(mapToGlobal(client));
}
