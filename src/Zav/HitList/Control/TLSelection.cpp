/*
 * Turns one click or key into changes of the selected flags, the anchor and the focus. An index
 * outside the view changes nothing; otherwise the context menu, Ctrl and plain or Shift cases are
 * tried in that order. Clearing in the pinned view touches pinned rows alone, so a selection
 * outside it survives.
 */
#include "HitList/Control/TLSelection.h"

#include <algorithm>

namespace {

void DeselectView(CTLRowTable& rows, bool pinnedView) {
  if (rows.SelectedCount() == 0) return;
  if (!pinnedView) return rows.SetAll(kRowSelected, false);
  for (int row : rows.Pinned()) rows.Set(row, kRowSelected, false);
}

} // namespace

void ApplySelectRule(CTLRowTable& rows, bool pinnedView, const TLSelectInput& in, TLSelectState& state) {
  const int index = in.index;
  if (index < 0 || index >= rows.ViewCount(pinnedView)) return;
  const int row = rows.ViewRow(pinnedView, index);
  const bool ctrl = in.ctrl && in.multiSelect;
  if (in.contextMenu) {
    if (!rows.Has(row, kRowSelected) && !in.ctrl) {
      DeselectView(rows, pinnedView);
      rows.Set(row, kRowSelected, true);
    }
    if (!in.ctrl) state.focus = index;
    return;
  }
  if (ctrl) {
    state.anchor = index;
    if (!(in.activate && index == in.ctrlIndex)) rows.Set(row, kRowSelected, !rows.Has(row, kRowSelected));
    state.focus = index;
    return;
  }
  if (in.activate || !rows.Has(row, kRowSelected)) {
    DeselectView(rows, pinnedView);
    rows.Set(row, kRowSelected, true);
  }
  if (in.shift) {
    const int count = rows.ViewCount(pinnedView);
    // The anchor may lie past the end of a view that has shrunk: anchor 9, index 2 and 5 rows
    // select 2 to 4.
    const int from = std::clamp(std::min(state.anchor, index), 0, count - 1);
    const int to = std::clamp(std::max(state.anchor, index), 0, count - 1);
    for (int i = from; i <= to; ++i) rows.Set(rows.ViewRow(pinnedView, i), kRowSelected, true);
  } else {
    state.anchor = index;
    rows.Set(row, kRowSelected, true);
  }
  state.focus = index;
}
