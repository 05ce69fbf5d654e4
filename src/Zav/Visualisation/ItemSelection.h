#pragma once
// How a row or field of pickable items is selected with the mouse and the
// keys, apart from any window: the selected indices, the focus item (also
// the anchor of Shift ranges) and the state of a press or drag. Each input
// answers what the window is to do: show a selection, move the focus,
// report a chosen selection, activate one, take or give back the mouse.
#include "uikit/Geometry.h"

#include <functional>
#include <optional>
#include <vector>

struct SelectionOutcome {
  std::optional<std::vector<int>> shown;  // the selection to show (not reported)
  std::optional<int> focus;               // the new focus item
  std::optional<std::vector<int>> chosen; // the selection the user chose
  bool byKeyboard = false;                // how chosen was made
  std::optional<std::vector<int>> activated;
  bool capture = false;  // take the mouse for a drag
  bool release = false;  // give it back
  bool redraw = false;   // repaint the whole view
  bool consumed = false; // the key is used up
};

class CItemSelection {
 public:
  // A press moves less than this many pixels on both axes and stays a click.
  static constexpr int kDragThreshold = 5;

  enum class Key { Enter, Escape, Space, Left, Right, Other };
  struct Modifiers {
    bool shift = false;
    bool ctrl = false;
  };
  // What the keys need to know of the items.
  struct Items {
    int count = 0;
    std::function<bool(int)> selectable; // null: every item
  };

  void ButtonDown(zui::Point point, int hitItem);
  // leftHeld: the left button is down during the move; hit: the item under the point.
  SelectionOutcome DragMove(zui::Point point, int hitItem, bool dragSelect);
  SelectionOutcome ButtonUp(int hitItem, Modifiers modifiers);
  // The press ends without a choice (the drag meant something else).
  void CancelPress() {
    m_bButtonDown = m_bDragSelecting = false;
    m_nDownItem = -1;
    m_ptDown = {-1, -1};
  }
  SelectionOutcome DoubleClick() const;
  SelectionOutcome KeyDown(Key key, Modifiers modifiers, const Items& items);

  // The view shows a selection (ShowSelection) or moves the focus.
  void SetShown(std::vector<int> items) { m_selection = std::move(items); }
  void SetFocus(int item) { m_nFocusItem = item; }

  // The next selectable item from `from` in the direction (+1, -1), wrapping;
  // -1 when there are no items or none is selectable (one pass at most).
  static int NextSelectable(int from, int direction, const Items& items);

  std::vector<int> m_selection;
  int m_nFocusItem = -1;
  bool m_bButtonDown = false;
  bool m_bDragSelecting = false;
  bool m_bCaptured = false;
  int m_nDownItem = -1;
  zui::Point m_ptDown{-1, -1};

 private:
  std::vector<int> m_beforeDrag; // what Escape gives back during a drag
};
