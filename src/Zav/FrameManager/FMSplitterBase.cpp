/*
 * Builds and lays out a window that is split into two panes. SetPanes and Configure bind the panes
 * and the starting values once CreateSplitterWnd has made the titles; after that, moves and
 * resizes of the window run RecalcLayout. That repairs the window parentage through SetMode, turns
 * the stored bar position into a permitted one and hands it to ApplyLayout, which settles pane
 * states and size with the parent, computes the rectangles and places the windows. Pane states,
 * bar positions and overlap sizes are the state these steps share: layout reads them, and
 * StorePosition writes the outcome back.
 */
#include "FrameManager/FMSplitterBase.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/OverlapContainer.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/SplitterRects.h"

#include <QPainter>
#include <QResizeEvent>

CFMSplitterBase::CFMSplitterBase() : QWidget(nullptr), CFMFrameBase(this) {
  // paintEvent draws only the bar, so Qt is told not to fill the background before it.
  setAttribute(Qt::WA_NoSystemBackground);
}

CFMSplitterBase::~CFMSplitterBase() {
  SavePlacement(0);
  // The panes belong to their layout nodes: a pane still inside a container
  // must not go down with this window.
  for (int i = 0; i < 2; ++i)
    if (m_containers[i] && m_paneWnds[i] && m_paneWnds[i]->parentWidget() == m_containers[i].get()) {
      m_paneWnds[i]->hide();
      m_paneWnds[i]->setParent(GetWnd());
    }
  for (auto& container : m_containers) container.reset();
  for (auto& title : m_titles) title.reset();
}

int CFMSplitterBase::IndexOf(const CFMFrameBase* child) const {
  // Before SetPanes both children are null, so without this test a null child would match index 0.
  if (!child) return -1;
  if (child == m_children[0]) return 0;
  if (child == m_children[1]) return 1;
  return -1;
}

QWidget* CFMSplitterBase::PaneWindow(int index) const { return m_paneWnds[index]; }

int CFMSplitterBase::TitleHeight(int index) const {
  const CFMPaneTitleWnd* title = m_titles[index].get();
  const CFMPaneTitleProperties* properties = title ? title->GetProperties() : nullptr;
  // A hidden title counts as height 0, which leaves its strip to the pane.
  return properties && properties->m_shown ? properties->m_height : 0;
}

bool CFMSplitterBase::CreateSplitterWnd(int nodeId, const QString& name, const zui::Rect& rect, QWidget* parent,
                                        int frameId) {
  m_nodeId = nodeId;
  m_name = name;
  m_parentWnd = parent;
  setParent(parent);
  // SetMode reads this property from a pane window to number the container it builds around it.
  setProperty("controlId", frameId);
  setGeometry(rect.toQRect());
  for (int i = 0; i < 2; ++i) {
    m_titles[i] = std::make_unique<CFMPaneTitleWnd>();
    if (!m_titles[i]->Create(this, i)) return false;
  }
  // setParent hides a widget, so it has to be shown again. The resize events this may cause lay
  // nothing out yet, because m_ready stays false until Configure.
  show();
  return true;
}

// Needs the titles from CreateSplitterWnd and must come before Configure, which declares the
// splitter ready only when both pane windows are known. Two frames are required; with either one
// null nothing changes.
void CFMSplitterBase::SetPanes(CFMFrameBase* first, CFMFrameBase* second, CFMPaneTitleProperties* firstTitle,
                               CFMPaneTitleProperties* secondTitle) {
  if (!first || !second) return;
  m_children = {first, second};
  CFMPaneTitleProperties* properties[2] = {firstTitle, secondTitle};
  for (int i = 0; i < 2; ++i) {
    m_paneWnds[i] = m_children[i]->GetOwnWnd();
    if (m_paneWnds[i] && m_paneWnds[i]->parentWidget() != this) {
      m_paneWnds[i]->setParent(this);
      m_paneWnds[i]->show();
    }
    m_children[i]->SetParentFrame(this);
    if (m_titles[i]) {
      m_titles[i]->SetProperties(properties[i]);
      m_titles[i]->SetPane(m_children[i]);
    }
  }
  // The nearest ancestor that is a host view becomes the common window of this frame and both
  // children. It stays null if there is none. The destructor and ReplacePane park pane windows
  // there.
  QWidget* host = nullptr;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (dynamic_cast<IFMHostView*>(w)) {
      host = w;
      break;
    }
  SetWnd(host);
  for (CFMFrameBase* child : m_children) child->SetWnd(host);
  // Comes last because the closed extents are measured from the title properties set in the loop
  // above.
  UpdateAppearance();
}

void CFMSplitterBase::Configure(int orientation, int barWidth, int initialPosition, int firstState, int secondState,
                                bool movable, bool firstMayClose, bool secondMayClose, bool bothMayClose,
                                bool bothMayOpen) {
  // A negative width means the default of 3; a width of 0 is kept.
  m_barWidth = barWidth < 0 ? 3 : barWidth;
  m_mode = 0;
  // Only the position of the given orientation is set. With orientation 1 and position 120, the
  // stacked position becomes 120 and the side-by-side one -1, so a later turn computes its own
  // default in InitLayoutState.
  m_posStacked = orientation == 1 ? initialPosition : -1;
  m_posSideBySide = orientation == 0 ? initialPosition : -1;
  m_movable = movable;
  m_mayClose = {firstMayClose, secondMayClose};
  m_bothMayClose = bothMayClose;
  m_bothMayOpen = bothMayOpen;
  // A pair the rules forbid is replaced, not refused: both open if allowed, else only the first
  // open if the second may close, else only the second open.
  if (!AreStatesValid(firstState, secondState)) {
    if (bothMayOpen) firstState = 1, secondState = 1;
    else if (secondMayClose) firstState = 1, secondState = 0;
    else firstState = 0, secondState = 1;
  }
  // Must be set before SetOrientation, whose default position depends on whether the first pane is
  // closed.
  m_states = {firstState, secondState};
  if (m_paneWnds[0] && m_paneWnds[1] && m_titles[0] && m_titles[1]) {
    m_ready = true;
    SetOrientation(orientation);
  } else {
    m_orientation = orientation;
  }
}

void CFMSplitterBase::ReplacePane(CFMFrameBase* oldChild, CFMFrameBase* newChild) {
  const int index = IndexOf(oldChild);
  if (index < 0 || !newChild) return;
  QWidget* oldWnd = oldChild->GetOwnWnd();
  // Remembered before the old window is moved away, so that the new pane lands in the same place:
  // the overlap container in overlap mode, the splitter itself otherwise.
  QWidget* formerParent = oldWnd ? oldWnd->parentWidget() : this;
  if (oldWnd) {
    // The old pane is only hidden and parked under the host window, not deleted; its owner decides
    // what happens to it.
    oldWnd->hide();
    oldWnd->setParent(GetWnd());
  }
  m_children[index] = newChild;
  m_paneWnds[index] = newChild->GetOwnWnd();
  newChild->SetParentFrame(this);
  newChild->SetFrameInfo(GetFrameInfo());
  newChild->SetWnd(GetWnd());
  if (m_paneWnds[index]) {
    m_paneWnds[index]->setParent(formerParent ? formerParent : this);
    m_paneWnds[index]->show();
  }
  if (m_containers[index]) m_containers[index]->SetPane(newChild);
  if (m_titles[index]) m_titles[index]->SetPane(newChild);
}

QWidget* CFMSplitterBase::GetPaneHost(int index) const {
  // Without overlap the panes are direct children of the splitter. In overlap mode the result is
  // the pane's container, which is null until SetMode has built it.
  if (m_mode == 0) return const_cast<CFMSplitterBase*>(this);
  if (m_mode == 1 && (index == 0 || index == 1)) return m_containers[index].get();
  return nullptr;
}

int CFMSplitterBase::GetOverlapSize(int paneIndex) const {
  if (paneIndex != 0 && paneIndex != 1) return -1;
  return m_orientation == 1 ? m_overlapSize[paneIndex].cy : m_overlapSize[paneIndex].cx;
}

void CFMSplitterBase::SetOverlapSize(int paneIndex, int size) {
  if (paneIndex != 0 && paneIndex != 1) return;
  (m_orientation == 1 ? m_overlapSize[paneIndex].cy : m_overlapSize[paneIndex].cx) = size;
}

// Only records which pane is in front and tells the containers; no window is raised or moved. An
// index of -1 leaves neither container in front.
void CFMSplitterBase::SetActivePane(int paneIndex) {
  m_foreground = paneIndex;
  for (int i = 0; i < 2; ++i)
    if (m_containers[i]) m_containers[i]->m_inFront = (paneIndex == i);
}

void CFMSplitterBase::SetPositionOfOrientation(int position) {
  (m_orientation == 1 ? m_posStacked : m_posSideBySide) = position;
}

void CFMSplitterBase::SetSplitPos(int position) {
  const zui::Size size = ClientSizeNow();
  // The position is fitted as if both panes were open, with scratch states, while the layout below
  // keeps the real ones.
  int first = 1, second = 1;
  int p = PositionForStates(size, 1, 1, position, m_foreground);
  p = FitPosition(size, first, second, p, false, m_foreground);
  // Stored here as well because ApplyLayout stores a position only while both panes are open;
  // without this, a position set while one is closed would be lost.
  SetPositionOfOrientation(p);
  ApplyLayout(size, m_states[0], m_states[1], p, m_foreground, false, 0, 0);
}

void CFMSplitterBase::ChangeOrientation(int orientation) {
  if (m_orientation != orientation) SetOrientation(orientation);
}

// Reloads or derives the positions for the new orientation but places no windows; a RecalcLayout
// has to follow for the change to show.
void CFMSplitterBase::SetOrientation(int orientation) {
  m_orientation = orientation;
  InitLayoutState(0);
}

// Puts the bar just behind the first pane at its minimum size. Stacked, with a bar width of 3, a
// title of 20 and a minimum height of 100, the position is 1 + 20 + 100 = 121, so the bar starts
// at pixel 120.
int CFMSplitterBase::DefaultPosition() const {
  if (auto* pane = dynamic_cast<CFMDialogBase*>(m_paneWnds[0].data())) {
    zui::Size minimum, maximum;
    pane->GetMinMaxSize(minimum, maximum);
    int position = LowerHalf() + (m_orientation == 1 ? TitleHeight(0) : m_closedExtent[0]);
    // A pane that is closed and allowed to close needs only its title or closed strip, so its
    // minimum size is left out.
    if (!(m_states[0] == 0 && m_mayClose[0])) position += m_orientation == 1 ? minimum.cy : minimum.cx;
    return position;
  }
  // A nested splitter or other window is taken at its present size instead.
  if (m_paneWnds[0]) return (m_orientation == 1 ? m_paneWnds[0]->height() : m_paneWnds[0]->width()) + LowerHalf();
  return LowerHalf();
}

void CFMSplitterBase::InitLayoutState(int variant) {
  for (auto& title : m_titles)
    if (title) title->SetOrientation(m_orientation);
  // Runs before the defaults so that they fill only what the stored placement left unset.
  LoadPlacement(variant);
  if (GetSplitPos() < 0) SetPositionOfOrientation(DefaultPosition());
  if (m_foreground == -1) m_foreground = 0;
  for (auto& size : m_overlapSize) {
    // An unset overlap size becomes two thirds of the window: 400 for a width of 600.
    if (size.cx == -1) size.cx = width() * 2 / 3;
    if (size.cy == -1) size.cy = height() * 2 / 3;
  }
  for (int i = 0; i < 2; ++i)
    if (m_titles[i]) {
      m_titles[i]->SetButtonMode(m_mode);
      m_titles[i]->SetMaximizedDisplay(m_maximized[i]);
    }
  UpdateTitleStates();
}

void CFMSplitterBase::UpdateTitleStates() {
  // In overlap mode a title shows whether its pane is in front; otherwise it shows whether the
  // pane is open.
  for (int i = 0; i < 2; ++i)
    if (m_titles[i]) m_titles[i]->SetStateDisplay(m_mode == 1 ? (m_foreground == i ? 1 : 0) : m_states[i]);
}

// Safe to repeat with the same mode: RecalcLayout does so each time to put windows back under the
// right parent. Mode 1 gives each pane a container, any other mode makes the panes direct children
// again.
void CFMSplitterBase::SetMode(int mode) {
  m_mode = mode;
  for (auto& title : m_titles)
    if (title) title->SetButtonMode(mode);
  UpdateTitleStates();
  for (int i = 0; i < 2; ++i) {
    QWidget* pane = m_paneWnds[i];
    if (mode == 1) {
      if (!m_containers[i]) {
        m_containers[i] = std::make_unique<COverlapContainer>();
        if (m_children[i])
          m_containers[i]->CreateContainer(i, m_children[i], this, pane ? pane->property("controlId").toInt() + 100 : 100);
      } else if (m_containers[i]->parentWidget() != this) {
        m_containers[i]->setParent(this);
      }
      if (pane && pane->parentWidget() != m_containers[i].get()) {
        // setParent hides the widget, so its own hidden flag is saved and restored. isVisible
        // would not do, since it is also false while merely an ancestor is hidden.
        const bool visible = !pane->isHidden();
        pane->setParent(m_containers[i].get());
        pane->setVisible(visible);
      }
      m_containers[i]->m_inFront = (m_foreground == i);
      if (m_children[i] && m_children[i]->GetParentFrame() != this) m_children[i]->SetParentFrame(this);
    } else {
      if (pane && pane->parentWidget() != this) {
        const bool visible = !pane->isHidden();
        pane->setParent(this);
        pane->setVisible(visible);
      }
      // The pane has to be moved out first, because deleting the container would delete the child
      // widgets still inside it.
      m_containers[i].reset();
      if (m_children[i]) m_children[i]->SetParentFrame(this);
    }
  }
  // Z-order: first title, first pane, second title, second pane (last on top).
  QWidget* order[4] = {m_titles[0].get(), m_containers[0] ? m_containers[0].get() : PaneWindow(0),
                       m_titles[1].get(), m_containers[1] ? m_containers[1].get() : PaneWindow(1)};
  for (QWidget* w : order)
    if (w) w->raise();
}

bool CFMSplitterBase::RecalcLayout(int moveMode) {
  // Comes first because ApplyLayout places containers in overlap mode, and these must exist by
  // then.
  SetMode(m_mode);
  const zui::Size size = ClientSizeNow();
  int first = m_states[0], second = m_states[1];
  int p = PositionForStates(size, first, second, GetSplitPos(), m_foreground);
  p = FitPosition(size, first, second, p, false, m_foreground);
  return ApplyLayout(size, m_states[0], m_states[1], p, m_foreground, false, moveMode, moveMode);
}

bool CFMSplitterBase::MoveFrame(const zui::Rect& rect) {
  show();
  // The resize event must not start a layout of its own here. The explicit call below also covers
  // a move without a change of size, and uses mode 1 to pass the rectangles down to the children.
  m_relayoutOnSize = false;
  setGeometry(rect.toQRect());
  m_relayoutOnSize = true;
  return RecalcLayout(1);
}

bool CFMSplitterBase::ApplyLayout(zui::Size size, int firstState, int secondState, int position, int foreground,
                                  bool redraw, int firstMoveMode, int secondMoveMode) {
  const bool overlap = m_mode == 1 && m_containers[0] && m_containers[1];
  if (!(overlap || (m_paneWnds[0] && m_paneWnds[1]))) return false;
  bool parentAgreed = false;
  // While a pane is maximized, states, size negotiation and the stored position are left alone, so
  // the earlier split is still there on restoring.
  if (!m_maximized[0] && !m_maximized[1]) {
    const int wanted[2] = {firstState, secondState};
    for (int i = 0; i < 2; ++i)
      if (wanted[i] != m_states[i]) {
        if (i == 0) wanted[i] ? OpenFirstPane(redraw) : CloseFirstPane(redraw);
        else wanted[i] ? OpenSecondPane(redraw) : CloseSecondPane(redraw);
      }
    zui::Size answered;
    if (AskParentSize(size, &answered)) {
      parentAgreed = true;
      size = answered;
    }
    // Read back from the members, not taken from the wanted values, since the open and close calls
    // decide what the states become.
    int a = m_states[0], b = m_states[1];
    position = FitPosition(size, a, b, position, false, foreground);
    StorePosition(position, size, foreground);
  }
  // From here on only the settled values count; the states passed in are no longer used.
  SplitterPlacement placement;
  placement.size = size;
  placement.orientation = m_orientation;
  placement.position = position;
  placement.lowerHalf = LowerHalf();
  placement.barGap = GetBarGap();
  placement.titleHeights = {TitleHeight(0), TitleHeight(1)};
  placement.secondOpen = m_states[1] == 1;
  placement.secondClosedExtent = m_closedExtent[1];
  placement.maximized = {m_maximized[0] != 0, m_maximized[1] != 0};
  const SplitterRects placed = PlaceSplitterPanes(placement);
  const bool splitterOpen = GetPaneState() == 1;
  const int moveModes[2] = {firstMoveMode, secondMoveMode};
  for (int i = 0; i < 2; ++i) {
    if (CFMPaneTitleWnd* title = m_titles[i].get()) {
      if (!placed.titles[i].IsRectEmpty()) {
        title->setGeometry(placed.titles[i].toQRect());
        title->show();
      } else {
        title->hide();
      }
    }
    QWidget* window = m_containers[i] && m_mode == 1 ? static_cast<QWidget*>(m_containers[i].get()) : PaneWindow(i);
    if (!window) continue;
    const bool maximisedOther = m_maximized[1 - i] != 0;
    if (!placed.panes[i].IsRectEmpty() && m_states[i] == 1 && splitterOpen && !maximisedOther) {
      window->show();
      // Mode 1 sends the rectangle through the pane's own move method, which for a splitter lays
      // out its children at once. Otherwise only the geometry is set, and a nested splitter
      // follows through its resize event.
      if (moveModes[i] == 1) {
        if (m_mode == 1 && m_containers[i]) m_containers[i]->MovePane(placed.panes[i]);
        else if (m_children[i]) m_children[i]->MoveFrame(placed.panes[i]);
      } else {
        window->setGeometry(placed.panes[i].toQRect());
      }
    } else {
      const zui::Rect& r = placed.panes[i];
      // A closed pane shrinks to nothing along the split but keeps its extent across it. A nested
      // splitter skips layout at such a size, as resizeEvent ignores a zero width or height.
      if (m_orientation == 1) window->setGeometry(r.left, r.top, r.Width(), 0);
      else window->setGeometry(r.left, r.top, 0, r.Height());
      window->hide();
    }
  }
  // Set before the repaint, which draws the bar from this rectangle.
  m_barRect = placed.bar;
  update();
  for (auto& title : m_titles)
    if (title) title->UpdateButtons();
  if (size == ClientSizeNow()) return true;
  const bool taken = parentAgreed && RequestSize(size);
  // The panes were placed for the size asked of the parent. Where the parent
  // did not take it, they are placed again in the window as it is: else they
  // would leave part of it bare until the next resize.
  if (ClientSizeNow() != size && ClientSizeNow().cx > 0 && ClientSizeNow().cy > 0 && !m_placingAgain) {
    // The flag stops the recursion: the inner layout may miss its size again, but does not start a
    // third one.
    m_placingAgain = true;
    RecalcLayout(0);
    m_placingAgain = false;
  }
  return taken;
}

bool CFMSplitterBase::UpdateAppearance() {
  for (auto& title : m_titles)
    if (!title || !title->UpdateFromProperties()) return false;
  CFMTheme* theme = FMGetTheme();
  for (int i = 0; i < 2; ++i) {
    const int h = TitleHeight(i);
    if (h <= 0 || !theme) {
      m_closedExtent[i] = 0;
      continue;
    }
    // Measuring needs a painter, and a widget may be painted on only during its paint event, so a
    // one-pixel image serves instead.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    zui::Dc dc(painter);
    // The title's edge is drawn inside it, as with the static-edge style.
    const zui::Rect r = theme->GetStateButtonRect(dc, zui::Rect(0, 0, 100, h - 2), 1, m_orientation, i, 1);
    // The button's left margin is repeated on its right, plus 2 for the edge. A button from 3 to
    // 15 gives 3 + 15 + 2 = 20.
    m_closedExtent[i] = r.left + r.right + 2;
  }
  return true;
}

void CFMSplitterBase::Serialize(CArchive& ar) {
  if (!m_titles[0] || !m_titles[1]) return;
  m_titles[0]->Serialize(ar);
  m_titles[1]->Serialize(ar);
  // This order is the archive format: both titles, these integers, then one byte for the bar gap.
  // One list serves both directions; reordering or extending it makes existing archives
  // unreadable.
  std::int32_t* fields[] = {&m_orientation, &m_mode, &m_states[0], &m_states[1], &m_maximized[0], &m_maximized[1],
                            &m_posStacked, &m_posSideBySide, &m_overlapSize[0].cx, &m_overlapSize[0].cy,
                            &m_overlapSize[1].cx, &m_overlapSize[1].cy, &m_foreground};
  if (ar.IsStoring()) {
    for (std::int32_t* f : fields) ar << *f;
    ar << static_cast<BYTE>(m_barGapShown ? 1 : 0);
  } else {
    for (std::int32_t* f : fields) ar >> *f;
    BYTE gap = 0;
    ar >> gap;
    m_barGapShown = gap != 0;
  }
}

CFMFrameBase* CFMSplitterBase::FindMaximizingSplitter() {
  // Tested before the children, so the outermost splitter with a maximized pane wins, then the
  // first child's branch before the second's.
  if (m_maximized[0] || m_maximized[1]) return this;
  for (CFMFrameBase* child : m_children)
    if (CFMFrameBase* hit = child ? child->FindMaximizingSplitter() : nullptr) return hit;
  return nullptr;
}

CFMFrameBase* CFMSplitterBase::GetMaximizedFrame() {
  if (m_maximized[0]) return m_children[0];
  if (m_maximized[1]) return m_children[1];
  for (CFMFrameBase* child : m_children)
    if (CFMFrameBase* hit = child ? child->GetMaximizedFrame() : nullptr) return hit;
  return nullptr;
}

void CFMSplitterBase::SetEnabled(int state, int argument) {
  for (int i = 0; i < 2; ++i) {
    QWidget* window = m_containers[i] && m_mode == 1 ? static_cast<QWidget*>(m_containers[i].get()) : PaneWindow(i);
    if (!window) continue;
    // Enabling brings back only panes whose state is open; a closed one stays hidden.
    if (state == 0) window->hide();
    else if (state == 1 && m_states[i] == 1) window->show();
  }
  CFMFrameBase::SetEnabled(state, argument);
}

void CFMSplitterBase::paintEvent(QPaintEvent*) {
  if (m_maximized[0] || m_maximized[1]) return;
  CFMTheme* theme = FMGetTheme();
  if (!theme) return;
  QPainter painter(this);
  zui::Dc dc(painter);
  theme->DrawSplitterBar(dc, m_orientation, m_barRect, m_movable);
}

void CFMSplitterBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Skipped until Configure has finished, while MoveFrame sets the geometry, and for a splitter
  // collapsed to nothing.
  if (width() != 0 && height() != 0 && m_ready && m_relayoutOnSize) RecalcLayout(0);
}

void CFMSplitterBase::closeEvent(QCloseEvent* event) {
  SavePlacement(0);
  QWidget::closeEvent(event);
}

// In overlap mode the bar position becomes the size of the front pane. Stacked, with a bar width
// of 3, a height of 400 and position 121, the first pane gets 121 - 1 = 120, or the second 400 - 2
// - 121 = 277.
void CFMSplitterBase::StorePosition(int position, zui::Size size, int foreground) {
  if (m_mode == 1 && m_containers[0] && m_containers[1]) {
    const int f = foreground == -1 ? 0 : foreground;
    SetActivePane(f);
    if (m_orientation == 1) {
      if (f == 0) m_overlapSize[0].cy = position - LowerHalf();
      else m_overlapSize[1].cy = size.cy - UpperHalf() - position;
    } else if (f == 0) {
      m_overlapSize[0].cx = position - LowerHalf();
      // Side by side, the pane behind reaches at least 50 pixels under the front one but never
      // shrinks. At width 600 and position 401 it gets 600 - 2 - 401 + 50 = 247, unless it was
      // already wider.
      m_overlapSize[1].cx = std::max(m_overlapSize[1].cx, size.cx - UpperHalf() - position + 50);
    } else {
      m_overlapSize[1].cx = size.cx - UpperHalf() - position;
      m_overlapSize[0].cx = std::max(m_overlapSize[0].cx, position - LowerHalf() + 50);
    }
    for (int i = 0; i < 2; ++i) {
      m_containers[i]->m_orientation = m_orientation;
      m_containers[i]->m_keptWidth = m_overlapSize[i].cx;
      m_containers[i]->m_keptHeight = m_overlapSize[i].cy;
    }
    return;
  }
  // With a pane closed the bar sits at an edge, and storing that would lose the split to return
  // to.
  if (m_mode == 0 && m_states[0] == 1 && m_states[1] == 1) SetPositionOfOrientation(position);
}
