#pragma once
// The selection rule of the hit list for one click or key on a row (view
// indexes throughout): Ctrl toggles a row and moves the anchor, Shift selects
// from the anchor, a right-click keeps a selection it lands in, and a click
// without activation on a selected row keeps the selection so that several
// rows can be dragged. Pure: it changes only the row table and the state.
#include "HitList/Control/RowTable.h"

struct TLSelectInput {
  int index = -1;            // the row in the current view
  bool ctrl = false;
  bool shift = false;
  bool multiSelect = true;   // off: Ctrl acts as a plain click
  bool contextMenu = false;  // the context menu is being prepared
  bool activate = false;
  int ctrlIndex = -1;        // the row a Ctrl+drag already toggled
};

struct TLSelectState {
  int anchor = 0;
  int focus = -1;
};

// Applies the rule; the focus becomes the row (except for a right-click with Ctrl).
void ApplySelectRule(CTLRowTable& rows, bool pinnedView, const TLSelectInput& in, TLSelectState& state);
