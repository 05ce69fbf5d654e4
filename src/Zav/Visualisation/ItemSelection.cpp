/*
 * Turns mouse and key input on a row of items into a SelectionOutcome for the caller to carry out.
 * ButtonDown records a press, DragMove and ButtonUp work from that record, and ButtonUp clears it.
 * The handlers read m_selection and m_nFocusItem but do not write them, so the caller must bring
 * both up to date before the next input.
 */
#include "Visualisation/ItemSelection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Counts down when to lies below from, so from is the first element either way: Range(4, 2) gives
// {4, 3, 2}. KeyDown relies on this order for its Shift ranges.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  const int step = from <= to ? 1 : -1;
  for (int i = from;; i += step) {
    out.push_back(i);
    if (i == to) break;
  }
  return out;
}

std::vector<int> Toggled(std::vector<int> items, int item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it != items.end())
    items.erase(it);
  else
    items.push_back(item);
  return items;
}

} // namespace

void CItemSelection::ButtonDown(zui::Point point, int hitItem) {
  m_bButtonDown = true;
  m_ptDown = point;
  m_nDownItem = hitItem;
}

SelectionOutcome CItemSelection::DragMove(zui::Point point, int hitItem, bool dragSelect) {
  SelectionOutcome out;
  if (!m_bButtonDown || m_ptDown.x < 0) return out;
  // A move of 5 pixels on both axes is still a click; 6 on either axis makes it a drag. Coming
  // back within the threshold reports nothing, so what the drag last showed stays.
  if (std::abs(point.x - m_ptDown.x) <= kDragThreshold && std::abs(point.y - m_ptDown.y) <= kDragThreshold) return out;
  if (!m_bCaptured) {
    m_bCaptured = true;
    out.capture = true;
  }
  const int c = hitItem;
  if (!dragSelect) {
    if (c != m_nFocusItem) out.focus = c;
    return out;
  }
  if (!m_bDragSelecting) {
    m_bDragSelecting = true;
    m_beforeDrag = m_selection;
    out.focus = m_nDownItem;
  }
  const int p = m_nDownItem;
  if (c < 0)
    out.shown = std::vector<int>{};
  else if (p < 0 || p == c)
    out.shown = std::vector<int>{c}; // a drag from empty space takes no index below 0
  else if (m_selection.empty())
    out.shown = std::vector<int>{p, c};
  else
    out.shown = Range(std::min(p, c), std::max(p, c));
  return out;
}

SelectionOutcome CItemSelection::ButtonUp(int hitItem, Modifiers modifiers) {
  SelectionOutcome out;
  m_ptDown = {-1, -1};
  if (m_bCaptured) {
    m_bCaptured = false;
    out.release = true;
  }
  // Shift or Ctrl with a release on empty space leaves the selection alone. After Escape
  // m_bButtonDown is already false, so the release reports no choice either.
  if (m_bButtonDown && !((modifiers.shift || modifiers.ctrl) && hitItem == -1)) {
    std::vector<int> copy = m_selection;
    const int e = hitItem;
    if (!m_bDragSelecting) {
      if (modifiers.ctrl && e != -1 && !copy.empty()) {
        copy = Toggled(std::move(copy), e);
        out.focus = e;
      } else if (modifiers.shift && e != -1 && !copy.empty() && m_nFocusItem >= 0) {
        // The focus is not moved, so it stays the anchor: with focus 3, a Shift click on 6 gives
        // {3, 4, 5, 6} and a second one on 1 gives {1, 2, 3}.
        copy = Range(std::min(e, m_nFocusItem), std::max(e, m_nFocusItem));
      } else {
        copy = e == -1 ? std::vector<int>{} : std::vector<int>{e};
        out.focus = e;
      }
    }
    out.chosen = std::move(copy);
  }
  m_bButtonDown = false;
  m_bDragSelecting = false;
  m_nDownItem = -1;
  return out;
}

SelectionOutcome CItemSelection::DoubleClick() const {
  SelectionOutcome out;
  if (!m_selection.empty()) out.activated = m_selection;
  return out;
}

int CItemSelection::NextSelectable(int from, int direction, const Items& items) {
  if (items.count <= 0) return -1;
  int i = from;
  // Steps before it tests, so a valid from is tried last, after a full round. From -1, the way
  // right begins at 0 and the way left at the last item.
  for (int tried = 0; tried < items.count; ++tried) {
    if (direction < 0)
      i = i <= 0 ? items.count - 1 : i - 1;
    else
      i = (i < 0 || i >= items.count - 1) ? 0 : i + 1;
    if (!items.selectable || items.selectable(i)) return i;
  }
  return -1;
}

SelectionOutcome CItemSelection::KeyDown(Key key, Modifiers modifiers, const Items& items) {
  SelectionOutcome out;
  switch (key) {
    case Key::Enter:
      out.activated = m_selection;
      out.consumed = true;
      break;
    case Key::Escape:
      if (m_bDragSelecting) {
        out.shown = m_beforeDrag; // the drag is undone: what was selected before it comes back
        out.focus = m_nFocusItem;
        m_bDragSelecting = false;
        m_bButtonDown = false;
        if (m_bCaptured) {
          m_bCaptured = false;
          out.release = true;
        }
        out.redraw = true;
      }
      break; // never consumed: a dialog parent still sees it
    case Key::Space:
      if (m_nFocusItem != -1) {
        std::vector<int> copy = Toggled(m_selection, m_nFocusItem);
        out.shown = copy;
        out.chosen = std::move(copy);
        out.byKeyboard = true;
      }
      break;
    case Key::Left:
    case Key::Right: {
      out.consumed = true;
      const int next = NextSelectable(m_nFocusItem, key == Key::Left ? -1 : 1, items);
      if (next < 0) break; // no items, or none selectable: the focus stays, nothing is reported
      // The front of the selection is the fixed end of a Shift range. From {4} with focus 4,
      // Shift+Left gives {4, 3} and then {4, 3, 2}.
      const int anchor = m_selection.empty() ? 0 : m_selection.front();
      out.focus = next;
      if (modifiers.shift) {
        out.chosen = Range(anchor, next);
        out.byKeyboard = true;
      } else if (!modifiers.ctrl) {
        out.chosen = std::vector<int>{next};
        out.byKeyboard = true;
      }
      break;
    }
    case Key::Other: break;
  }
  return out;
}
