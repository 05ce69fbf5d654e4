// The hit list's content: rows, their records and entries near the view,
// selection, pinning, insertion and removal, and the hits of the rows.
#include "HitList/Control/TLControl.h"

#include <limits>

#include "FrameManager/FrameServices.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLTip.h"
#include "app/trace/TraceLog.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/StripPaintedStyle.h"

#include <QScrollBar>

#include <limits>
#include <stdexcept>

namespace {

// Two hit objects are the same hit when their identities are.
bool SameHit(IZavTreffer* a, IZavTreffer* b) {
  // A null pointer matches nothing, not even another null.
  if (!a || !b) return false;
  if (a == b) return true;
  CComPtr<IUnknown> ua, ub;
  // COM guarantees one IUnknown pointer per object, while other interface pointers to the same
  // object may differ. If a query fails, its pointer stays null and the hits count as different.
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub));
  return ua && ua == ub;
}

} // namespace

CTLControl::CTLControl(bool withHeader, QWidget* parent)
    : QAbstractScrollArea(parent), m_withHeader(withHeader), m_header(new CTLHeader(this, withHeader)),
      m_tip(new CTLTip(this)) {
  setObjectName(QStringLiteral("TLControl"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar runs the list's height: drawn in bands, it costs the UI thread no thread pool's wake-ups.
  verticalScrollBar()->setStyle(zui::StripPaintedStyle());
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport before a paint event, so the painting has to cover the whole
  // exposed area.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setViewportMargins(0, m_header->GetHeaderHeight(), 0, 0);
  bool ok = false;
  const int delta = FrameServices().GetIniString(u"ZAV"_qs, u"WHEEL_DELTA"_qs, u"120"_qs).toInt(&ok);
  // A missing number, zero or a negative setting falls back to 120, so m_wheelDelta is positive.
  m_wheelDelta = ok && delta > 0 ? delta : 120;
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CTLControl::OnScrollAction);
  ResetContent();
}

CTLControl::~CTLControl() {
  // Items refer back to their row's entry, so the hover item and the tip let go of theirs before
  // m_live destroys the entries.
  m_hoverItem.reset();
  m_tip->ClearItem();
  m_live.clear();
}

CTLPaintManager& CTLControl::PaintManager() const {
  // A control without an owner still paints, with the manager for 0.
  return m_owner ? m_owner->GetPaintManager() : TLPaintManager(0);
}

void CTLControl::SetEntryEnv(bool monitoringList, bool monitoringContext, bool kiv) {
  m_env.monitoringList = monitoringList;
  m_env.monitoringContext = monitoringContext;
  m_env.kiv = kiv;
}

void CTLControl::ResetContent() {
  WriteTraceLog(CString(u"CTLControl::ResetContent start"), 0);
  LockRedraw();
  RowsRenumbered();
  HideTip();
  // As in the destructor, held items go before the rows they belong to.
  m_hoverItem.reset();
  m_tip->ClearItem();
  m_live.clear();
  m_pinnedView = false;
  m_top = m_savedTop = m_previousPageTop = m_largestTop = m_lastVisible = m_anchor = 0;
  m_keepVisible = -1;
  m_current = m_focus = m_searchAnchor = m_mouseDown = m_ctrlRow = m_activated = m_hoverRow = -1;
  m_selectionOrdinal = 0;
  m_selectionRow = -1;
  // The table is emptied but keeps its uniform height; SetTrefferCount replaces that with a fresh
  // estimate.
  m_rows.Reset(0, m_rows.Heights().Uniform());
  SetLayoutDirty();
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  WriteTraceLog(CString(u"CTLControl::ResetContent end"), 0);
}

void CTLControl::SetTrefferCount(int count) {
  LockRedraw();
  ResetContent();
  m_anchor = 0;
  m_uniformAdapted = false;
  m_rows.Reset(std::max(0, count), EstimateUniformHeight());
  SetLayoutDirty();
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
}

// ----- rows near the view -----

CTLRow* CTLControl::LiveRow(int row) {
  // Returns the row's object and creates it on first use, without loading its hit. m_live owns the
  // object, so the pointer is valid until the row is dropped, and a caller that only wants
  // existing rows must search m_live itself.
  if (!m_rows.IsValid(row)) return nullptr;
  auto it = m_live.find(row);
  if (it != m_live.end()) return it->second.get();
  TLEntryEnv env = m_env;
  env.withHeader = m_withHeader;
  env.rowStyle = m_rowStyle;
  auto entry = std::make_unique<CTLTreffer>(this, m_owner, row, env);
  auto made = std::make_unique<CTLRow>(this, std::move(entry));
  return m_live.emplace(row, std::move(made)).first->second.get();
}

void CTLControl::UpdateReadOf(int row) {
  if (CTLRow* live = LiveRow(row)) live->Entry()->UpdateRead();
}

CTLTreffer* CTLControl::GetTrefferEntry(int row) {
  CTLRow* live = LiveRow(row);
  if (!live) return nullptr;
  // Unlike LiveRow, this asks for the hit's data before handing out the entry.
  live->EnsureLoaded();
  return live->Entry();
}

void CTLControl::ForgetItemsOf(int row) {
  // Call this while the row's entry still exists and has its old index, because the tip is matched
  // through that index.
  if (m_hoverRow == row) {
    m_hoverItem.reset();
    m_hoverRow = -1;
  }
  if (m_tip->Item() && m_tip->Item()->GetOwnerEntry() && m_tip->Item()->GetOwnerEntry()->GetTrefferIndex() == row) {
    HideTip();
    m_tip->ClearItem();
  }
}

void CTLControl::DropLiveRows(int from, int to) {
  // Both ends of the range are included. The held items are released before the erase, which
  // returns the next valid iterator.
  for (auto it = m_live.lower_bound(from); it != m_live.end() && it->first <= to;) {
    ForgetItemsOf(it->first);
    it = m_live.erase(it);
  }
}

void CTLControl::ReleaseFarRows() {
  // At least 40 rows, or a whole page if that is more, stay on either side. With rows 100 to 119
  // showing in the full view, rows 60 to 159 are kept.
  const int margin = std::max(40, m_lastVisible - m_top + 1);
  const int first = ViewRow(std::max(0, std::min(m_top, ViewCount() - 1)));
  const int last = ViewRow(std::max(0, std::min(m_lastVisible, ViewCount() - 1)));
  for (auto it = m_live.begin(); it != m_live.end();) {
    const int row = it->first;
    // The rows under the mouse and of a pressed button stay wherever they are, since m_hoverRow
    // and m_mouseDown still name them.
    const bool keep = (row >= first - margin && row <= last + margin) || row == m_hoverRow || row == m_mouseDown;
    if (keep) {
      ++it;
      continue;
    }
    ForgetItemsOf(row);
    it = m_live.erase(it);
  }
}

void CTLControl::ShiftLiveRows(int from, int delta) {
  // A new map is built because keys cannot change in place. With from = 4 and delta = 3, row 4
  // moves to 7 and row 3 stays. For a negative delta the target key must already be free, or
  // emplace would discard the moved row.
  std::map<int, std::unique_ptr<CTLRow>> shifted;
  for (auto& [row, live] : m_live) {
    const int moved = row >= from ? row + delta : row;
    if (row >= from) live->Entry()->SetTrefferIndex(moved);
    shifted.emplace(moved, std::move(live));
  }
  m_live = std::move(shifted);
  auto move = [&](int& index) {
    if (index >= from) index += delta;
  };
  // The callers pass a from of 0 or more, so an index of -1 remains -1.
  for (int* index : {&m_current, &m_focus, &m_searchAnchor, &m_mouseDown, &m_ctrlRow, &m_activated, &m_hoverRow, &m_keepVisible})
    move(*index);
  if (m_selectionRow >= from) m_selectionRow += delta;
}

void CTLControl::SetItem(int row, IZavTreffer* hit, const QImage& picture) {
  if (!m_rows.IsValid(row)) return;
  auto it = m_live.find(row);
  if (!hit) {
    // No hit to show: the row stays empty instead of loading.
    if (it != m_live.end()) it->second->Entry()->SetLoaded(true);
  } else if (it != m_live.end()) {
    try {
      it->second->Entry()->SetTreffer(hit, picture);
    } catch (const _com_error&) {
      return; // stays unloaded; the next drawing asks again
    }
    it->second->Entry()->SetLoaded(true);
  }
  // This is also set when the row has no live object: the flag then tells GetTreffer that the
  // owner can be asked for the hit.
  m_rows.Set(row, kRowLoaded, true);
  SetLayoutDirty();
  SetRedrawPending();
  if (!IsRedrawLocked()) Redraw();
}

// ----- hits of rows -----

int CTLControl::GetTrefferIndex(int row) {
  const int count = m_rows.Count();
  if (count == 0 || row < 0) return -1;
  // A row past the end becomes the last one: 12 in a list of 10 gives 9.
  return std::min(row, count - 1);
}

CComPtr<IZavTreffer> CTLControl::GetTreffer(int row, bool fetch) {
  // An invalid row throws here, while most row methods ignore it or return an empty result, so
  // callers check the index first.
  if (!m_rows.IsValid(row)) throw std::out_of_range("hit list row");
  auto it = m_live.find(row);
  if (it != m_live.end() && it->second->Entry()->GetTreffer()) return it->second->Entry()->GetTreffer();
  if (!m_owner) return nullptr;
  // Without fetch, the owner is asked only for rows already marked as loaded. With fetch, the
  // result can still be null while the block is on its way, so callers must handle null.
  CComPtr<IZavTreffer> hit = (fetch || m_rows.Has(row, kRowLoaded)) ? m_owner->GetTrefferFromSearch(row) : nullptr;
  if (!hit && fetch) m_owner->NotifyTrefferSelected(row); // it comes with its block
  return hit;
}

CComPtr<IZavTreffer> CTLControl::GetFocusTreffer() { return m_focus >= 0 ? GetTreffer(m_focus, true) : nullptr; }

int CTLControl::GetSelectedIndex(int n, bool restart) {
  int ordinal = restart ? -1 : m_selectionOrdinal;
  int row = restart ? -1 : m_selectionRow;
  // The stored position only helps going forward; a smaller n starts again from the first row.
  if (!restart && n < m_selectionOrdinal) {
    ordinal = -1;
    row = -1;
  }
  // The scan goes on after the row found last, so asking for 0 with restart and then for 1, 2 …
  // passes through the table once.
  for (int r = row + 1; r < m_rows.Count(); ++r) {
    if (!m_rows.Has(r, kRowSelected)) continue;
    if (++ordinal == n) {
      m_selectionOrdinal = ordinal;
      m_selectionRow = r;
      return r;
    }
  }
  // A failed search leaves the stored position as it was.
  return -1;
}

CComPtr<IZavTreffer> CTLControl::GetSelectedTreffer(int n, bool restart, bool fetch, int* rowOut) {
  const int row = GetSelectedIndex(n, restart);
  if (rowOut) *rowOut = row;
  return row >= 0 ? GetTreffer(row, fetch) : nullptr;
}

int CTLControl::GetCurPinnedIndex() const {
  // The focus row wins over the current row. The result is a position among the pinned rows, or -1
  // if the chosen row is not pinned.
  const int row = m_focus >= 0 ? m_focus : m_current;
  return row >= 0 ? m_rows.ViewIndexOf(true, row) : -1;
}

CTLTreffer* CTLControl::GetNextSelected(int n, bool restart, int* rowOut) {
  const int row = GetSelectedIndex(n, restart);
  if (rowOut) *rowOut = row;
  return row >= 0 ? GetTrefferEntry(row) : nullptr;
}

bool CTLControl::StepTreffer(int start, int offset, bool display, CComPtr<IZavTreffer>& hit, int& rowOut) {
  hit = nullptr;
  rowOut = -1;
  const int count = ViewCount();
  const int current = m_focus >= 0 ? m_focus : m_current;
  // The 64-bit type keeps from + offset from overflowing for large offsets.
  long long from = 0;
  switch (start) {
    case 0:
      // A relative step needs a focus or current row that the view holds; otherwise nothing is
      // returned.
      from = current >= 0 ? ViewIndex(current) : -1;
      if (from < 0) return false;
      break;
    case 1: from = 0; break;
    case 2: from = count - 1; break;
    default: return false;
  }
  // The two extreme offsets mean the first and the last row of the view, whatever the start; other
  // offsets are added to it.
  const long long target = offset == std::numeric_limits<int>::min()   ? 0
                           : offset == std::numeric_limits<int>::max() ? count - 1
                                                                       : from + offset;
  if (target < 0 || target >= count) return false;
  const int row = ViewRow(static_cast<int>(target));
  hit = GetTreffer(row, true);
  // This is a view index, while m_activated and the owner get the table row. With pinned rows 3
  // and 8, a step to row 8 gives 1 here. The hit may still be null although the method returns
  // true.
  rowOut = static_cast<int>(target);
  if (display) {
    m_activated = row;
    if (m_owner) m_owner->NotifyTrefferAction(row, 0, 1);
  }
  return true;
}

int CTLControl::FindTrefferIndex(IZavTreffer* hit, int mode) {
  CComPtr<IZavTreffer> keep(hit);
  if (!hit || m_rows.Count() == 0) return -1;
  // Modes 1 and 2 look at the live rows first, which needs no call to the owner. Mode 2 ends
  // there; the others go on through the rows marked as loaded.
  if (mode == 1 || mode == 2)
    for (const auto& [row, live] : m_live)
      if (SameHit(live->Entry()->GetTreffer(), hit)) return row;
  if (mode == 2 || !m_owner) return -1;
  for (int row = 0; row < m_rows.Count(); ++row) {
    if (!m_rows.Has(row, kRowLoaded)) continue;
    if (SameHit(m_owner->GetTrefferFromSearch(row), hit)) return row;
  }
  return -1;
}

CComPtr<IZavTreffer> CTLControl::GetPinnedTreffer(int index) {
  if (index < 0 || index >= GetPinnedCount()) return nullptr;
  return GetTreffer(m_rows.Pinned()[static_cast<std::size_t>(index)], true);
}

bool CTLControl::CountUnloadedSelected(int& count) const {
  count = 0;
  for (int row = 0; row < m_rows.Count(); ++row)
    if (m_rows.Has(row, kRowSelected) && !m_rows.Has(row, kRowLoaded)) ++count;
  // True means that each selected row is loaded, which also holds when nothing is selected.
  return count == 0;
}

// ----- selection and pinning -----

void CTLControl::SetCurSel(int row, bool scroll) {
  if (!m_rows.IsValid(row)) return;
  // This moves the current row alone; selection flags and m_focus stay as they are.
  m_current = row;
  if (scroll) EnsureVisible(row);
  Redraw();
}

void CTLControl::ResetCurSel(bool redraw) {
  m_current = -1;
  if (redraw) Redraw();
}

int CTLControl::SetFocusIndex(int index) {
  if (index == -1) return 0;
  // The anchor is set first because SelectRow passes it on to the selection rule.
  m_anchor = index;
  return SelectRow(index, true, true);
}

int CTLControl::SelectRow(int index, bool scroll, bool activate) {
  if (index < 0 || index >= ViewCount()) return 0;
  LockRedraw();
  TLSelectInput in;
  in.index = index;
  in.ctrl = m_mods & Qt::ControlModifier;
  in.shift = m_mods & Qt::ShiftModifier;
  in.multiSelect = MultiSelect();
  in.contextMenu = m_contextMenuMode;
  in.activate = activate;
  in.ctrlIndex = m_ctrlRow >= 0 ? ViewIndex(m_ctrlRow) : -1;
  // The rule works on view indexes. m_anchor is one already, but m_focus is a table row and is
  // converted here and back afterwards. In a pinned view of rows 3 and 8, focus row 8 goes in as 1
  // and comes back as 8.
  TLSelectState state{m_anchor, m_focus >= 0 ? ViewIndex(m_focus) : -1};
  ApplySelectRule(m_rows, m_pinnedView, in, state);
  m_anchor = state.anchor;
  m_focus = state.focus >= 0 ? ViewRow(state.focus) : -1;
  // The owner may change the list while it handles a notification. The generation is compared
  // after each such call, because index and row could then name other rows.
  const std::uint64_t rows = m_rowsGeneration;
  if (m_owner) m_owner->NotifySelectionChanged(0, 0, 0);
  SetRedrawPending();
  UnlockRedraw();
  if (m_rowsGeneration != rows) return 0;
  int result = 0;
  if (scroll) {
    const int before = m_top;
    EnsureVisible(ViewRow(index));
    // 1 tells the caller that the page really moved; a row that was already in view gives 0.
    result = m_top != before ? 1 : 0;
  }
  // Activation happens only for a plain selection, so extending it with Ctrl or Shift does not
  // change the shown hit.
  if (!in.ctrl && !in.shift && activate && m_focus >= 0 && m_owner) {
    const int row = m_focus;
    const bool shown = m_owner->ConfirmActivation(row);
    // After a renumbering, row is stale and must not be stored in m_activated.
    if (m_rowsGeneration != rows) return result;
    if (shown) m_activated = row;
    UpdateReadOf(row);
  }
  return result;
}

void CTLControl::SetSelected(int row, bool selected) {
  LockRedraw();
  if (row == -1) {
    // -1 means the whole view, so in the pinned view the unpinned rows keep their marks.
    if (m_pinnedView)
      for (int p : m_rows.Pinned()) m_rows.Set(p, kRowSelected, selected);
    else
      m_rows.SetAll(kRowSelected, selected);
  } else if (m_rows.IsValid(row)) {
    m_rows.Set(row, kRowSelected, selected);
  }
  SetRedrawPending();
  UnlockRedraw();
}

void CTLControl::SetPreviewShown(int row, bool shown) {
  if (row == -1) m_rows.SetAll(kRowPreviewShown, shown);
  else if (m_rows.IsValid(row)) m_rows.Set(row, kRowPreviewShown, shown);
  SetLayoutDirty();
  Redraw();
}

bool CTLControl::IsPreviewShown(int row) const {
  // -1 asks whether all rows show their preview; an empty list answers true.
  if (row == -1) {
    for (int r = 0; r < m_rows.Count(); ++r)
      if (!m_rows.Has(r, kRowPreviewShown)) return false;
    return true;
  }
  return m_rows.IsValid(row) && m_rows.Has(row, kRowPreviewShown);
}

bool CTLControl::IsPinned(int row) const {
  if (row == -1) return GetPinnedCount() == m_rows.Count();
  return m_rows.IsValid(row) && m_rows.Has(row, kRowPinned);
}

bool CTLControl::SetPinned(int row, bool on) {
  if (row == -1) {
    m_rows.SetAllPinned(on);
    // Live entries hold their own pinned state, so they are updated along with the table.
    for (auto& [r, live] : m_live) live->Entry()->SetPinned(on);
    if (m_owner) m_owner->NotifySelectionChanged(1, 0, 0);
    Redraw();
    return true;
  }
  if (!m_rows.IsValid(row)) return false;
  const bool changed = m_rows.SetPinned(row, on);
  if (auto it = m_live.find(row); it != m_live.end()) it->second->Entry()->SetPinned(on);
  // For a single row the owner hears only of real changes, while the call for all rows reports
  // each time.
  if (changed && m_owner) m_owner->NotifySelectionChanged(1, 0, 0);
  Redraw();
  return changed;
}

void CTLControl::PinSelection(int row, bool on) {
  if (!m_rows.IsValid(row)) return;
  const std::uint64_t rows = m_rowsGeneration;
  LockRedraw();
  SetPinned(row, on);
  // A row inside the selection stands for the whole selection; a row outside it is changed alone.
  // SetPinned notifies the owner each time, so the loop stops as soon as the rows are renumbered.
  if (m_rowsGeneration == rows && m_rows.Has(row, kRowSelected))
    for (int r = m_rows.Count() - 1; r >= 0 && m_rowsGeneration == rows; --r)
      if (m_rows.Has(r, kRowSelected)) SetPinned(r, on);
  if (m_rowsGeneration == rows && !on && m_pinnedView) {
    RebuildPinnedView();
    // With no pinned row left the view would be empty, so the view command is sent, and a
    // remaining focus row is selected again without scrolling or activation.
    if (GetPinnedCount() == 0) {
      onCommand(ID_TL_PINNED_ONLY);
      if (m_focus >= 0) SelectRow(ViewIndex(m_focus), false, false);
    }
  }
  SetRedrawPending();
  UnlockRedraw();
}

void CTLControl::RebuildPinnedView() {
  // Selected rows outside the pinned ones lose their mark; the focus moves to a pinned row.
  int previousPinned = -1;
  int focusTarget = -1;
  bool focusLost = false;
  for (int row = 0; row < m_rows.Count(); ++row) {
    const bool pinned = m_rows.Has(row, kRowPinned);
    if (pinned) {
      // The focus prefers the nearest pinned row above and takes the next one below only if there
      // is none. With rows 2 and 9 pinned, focus 5 moves to 2; with only 9 pinned, it moves to 9.
      if (focusLost && focusTarget < 0) focusTarget = row;
      previousPinned = row;
      // Without any focus, the first pinned row gets it and is selected as well.
      if (m_focus < 0) {
        m_focus = row;
        m_rows.Set(row, kRowSelected, true);
      }
      continue;
    }
    if (m_rows.Has(row, kRowSelected)) m_rows.Set(row, kRowSelected, false);
    if (row == m_focus) {
      focusLost = true;
      focusTarget = previousPinned;
    }
  }
  // Assigned after the loop, since the loop compares each row with the old focus.
  if (focusLost) m_focus = focusTarget;
}

void CTLControl::SetPinnedView(bool on) {
  if (on == m_pinnedView) return;
  LockRedraw();
  RowsRenumbered(); // the view's indexes now count other rows
  m_keepVisible = -1;
  m_anchor = 0;
  if (on) {
    // The full list's top is kept aside and comes back when the pinned view is left.
    m_savedTop = m_top;
    m_pinnedView = true;
    RebuildPinnedView();
    m_top = 0;
  } else {
    m_pinnedView = false;
    m_top = m_savedTop;
  }
  SetLayoutDirty();
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
}

// ----- arrival and removal -----

int CTLControl::InsertTreffers(bool atTop, int count) {
  // Returns the index of the first new row when inserting at the top, of the last one when
  // appending, and -1 when there is nothing to insert.
  if (count <= 0) return -1;
  LockRedraw();
  const bool wasEmpty = m_rows.Count() == 0;
  if (wasEmpty) m_top = m_largestTop = m_lastVisible = 0;
  std::uint8_t flags = kRowArrived;
  if (m_owner && m_owner->GetHighlightNewHits()) flags |= kRowNewHit;
  int result;
  // One shift of the rows for the whole arrival: the row table and its height sums move once.
  if (atTop) {
    // Only an insertion at the top changes the numbers of existing rows; appending leaves them
    // valid.
    RowsRenumbered();
    ShiftLiveRows(0, count);
    m_rows.Insert(0, flags, count);
    const int last = m_rows.Count() - 1;
    if (!wasEmpty) {
      // The page moves along with its rows, so the same ones stay in view: with top 10 and 3
      // arrivals, the top becomes 13.
      m_top = std::min(m_top + count, last);
      m_largestTop = std::min(m_largestTop + count, last);
      m_lastVisible = std::min(m_lastVisible + count, last);
      m_anchor = std::min(m_anchor + count, last);
    }
    result = 0;
  } else {
    m_rows.Insert(m_rows.Count(), flags, count);
    result = m_rows.Count() - 1;
  }
  if (wasEmpty) m_top = 0;
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  return result;
}

bool CTLControl::RemoveRow(int row, int* removed) {
  if (removed) *removed = -1;
  if (row < 0 || row >= m_rows.Count()) return false;
  LockRedraw();
  RowsRenumbered();
  // The owner hears of the shown hit's removal once the row is gone.
  const bool activatedGone = m_activated == row;
  if (activatedGone) m_activated = -1;
  // Marks on the removed row are cleared before the shift, which only moves indexes above it and
  // would leave them on the row that takes its place.
  if (m_focus == row) m_focus = -1;
  if (m_current == row) m_current = -1;
  if (m_searchAnchor == row) m_searchAnchor = -1;
  if (m_keepVisible == row) m_keepVisible = -1;
  // The live row goes first, so that its key is free when row + 1 moves down to it.
  DropLiveRows(row, row);
  m_rows.Remove(row);
  ShiftLiveRows(row + 1, -1);
  if (removed) *removed = row;
  AfterRemoval();
  SetRedrawPending();
  UnlockRedraw();
  if (activatedGone && m_owner) m_owner->OnCurrentTrefferRemoved(1);
  return true;
}

bool CTLControl::RemoveRows(const std::vector<int>& newIndex) {
  // An empty list means nothing to remove and counts as success, while a wrong size changes
  // nothing and fails.
  if (newIndex.empty()) return true;
  if (static_cast<int>(newIndex.size()) != m_rows.Count()) return false;
  LockRedraw();
  RowsRenumbered();
  // With newIndex {0, -1, 1}, row 2 maps to 1 and row 1 to -1. An index of -1 or past the end also
  // gives -1, so unset marks stay unset.
  auto moved = [&](int index) { return index >= 0 && index < static_cast<int>(newIndex.size()) ? newIndex[static_cast<std::size_t>(index)] : -1; };
  // Determined now, because m_activated is overwritten with its new number below.
  const bool activatedGone = m_activated >= 0 && moved(m_activated) == -1;
  std::map<int, std::unique_ptr<CTLRow>> kept;
  for (auto& [row, live] : m_live) {
    const int to = moved(row);
    if (to < 0) {
      // The row's entry is still alive here; it is destroyed when m_live is replaced.
      ForgetItemsOf(row);
      continue;
    }
    live->Entry()->SetTrefferIndex(to);
    kept.emplace(to, std::move(live));
  }
  m_live = std::move(kept);
  for (int* index : {&m_current, &m_focus, &m_searchAnchor, &m_mouseDown, &m_ctrlRow, &m_activated, &m_hoverRow, &m_keepVisible})
    *index = moved(*index);
  m_rows.RemoveMarked(newIndex);
  // Removed rows change the count of selected rows before a given one, so the stored search
  // position is dropped.
  m_selectionOrdinal = 0;
  m_selectionRow = -1;
  AfterRemoval();
  SetRedrawPending();
  UnlockRedraw();
  if (activatedGone && m_owner) m_owner->OnCurrentTrefferRemoved(1);
  return true;
}

void CTLControl::AfterRemoval() {
  const int last = m_rows.Count() - 1;
  m_top = std::min(m_top, last);
  m_largestTop = std::min(m_largestTop, last);
  m_lastVisible = std::min(m_lastVisible, last);
  // The old anchor may name a removed row, so a new range starts from the focus or from the first
  // index.
  m_anchor = m_focus >= 0 ? m_focus : 0;
  m_hoverItem.reset();
  m_hoverRow = -1;
  SetLayoutDirty();
  UpdateScrollBar();
  // -1 marks a page without rows. InsertTreffers sets these back to 0 when the first rows arrive.
  if (m_rows.Count() == 0) m_top = m_largestTop = m_lastVisible = -1;
}

bool CTLControl::RemoveTreffer(IZavTreffer* hit, int* row) {
  // Holds a reference to the hit while the row and its entry, which may hold another, are
  // destroyed.
  CComPtr<IZavTreffer> keep(hit);
  if (row) *row = -1;
  // Only live rows are searched, so a hit far from the view gives false. The loop must end with
  // the removal, because RemoveRow replaces m_live.
  for (const auto& [r, live] : m_live)
    if (SameHit(live->Entry()->GetTreffer(), hit)) return RemoveRow(r, row);
  return false;
}

// ----- state of rows -----

void CTLControl::InvalidateTrefferData() {
  // Only the loaded state is dropped; selection, pins and heights survive, and live rows stay in
  // place to be filled again.
  for (int row = 0; row < m_rows.Count(); ++row) m_rows.Set(row, kRowLoaded, false);
  for (auto& [row, live] : m_live) {
    live->Entry()->SetLoaded(false);
    live->ForgetHeldItem();
  }
}

void CTLControl::RefreshReadState(int fromIndex, int toIndex) {
  // The range is in view indexes and is cut to the view. Rows without a live object are skipped
  // rather than created.
  for (int i = std::max(0, fromIndex); i <= toIndex && i < ViewCount(); ++i)
    if (auto it = m_live.find(ViewRow(i)); it != m_live.end()) it->second->Entry()->UpdateRead();
}

void CTLControl::RefreshVisibleReadState() { RefreshReadState(m_top, m_lastVisible); }

int CTLControl::FindText(const QString& text, int flags, bool fromEdge, int* stopAt, int startAt) {
  if (stopAt) *stopAt = -1;
  const int count = m_rows.Count();
  if (count == 0 || text.isEmpty()) return -1;
  const bool forward = flags & 1;
  const Qt::CaseSensitivity cs = (flags & 4) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  int start;
  if (startAt >= 0) {
    start = startAt;
  } else if (fromEdge) {
    start = forward ? 0 : count - 1;
  } else {
    // A repeated search goes on next to the last match: with the anchor at 7, it starts at 8
    // forward or at 6 backward. Without an anchor it starts from the focus, and without that from
    // the edge.
    if (m_searchAnchor < 0) m_searchAnchor = m_focus;
    start = m_searchAnchor < 0 ? (forward ? 0 : count - 1) : m_searchAnchor + (forward ? 1 : -1);
  }
  // The search does not wrap around; it ends at the first or last row.
  for (int row = start; row >= 0 && row < count; row += forward ? 1 : -1) {
    QStringList texts;
    if (auto it = m_live.find(row); it != m_live.end() && it->second->Entry()->IsLoaded()) {
      texts = it->second->Entry()->SearchTexts();
    } else if (CComPtr<IZavTreffer> hit = m_owner ? m_owner->GetTrefferFromSearch(row) : nullptr) {
      // A temporary entry supplies the texts, so searching a long list does not fill m_live with
      // rows far from the view.
      CTLTreffer probe(this, m_owner, row, TLEntryEnv{m_withHeader, m_rowStyle, m_env.monitoringList, m_env.monitoringContext, m_env.kiv});
      try {
        probe.SetTreffer(hit);
      } catch (const _com_error&) {
        continue;
      }
      texts = probe.SearchTexts();
    } else if (stopAt) {
      *stopAt = row; // the caller loads the rows from here and searches on
      return -1;
    } else {
      const std::uint64_t rows = m_rowsGeneration;
      if (m_owner) m_owner->NotifyTrefferSelected(row); // searched once its block is here
      // If the owner renumbered the rows during the request, row and count no longer fit and the
      // search ends. Otherwise this row is passed over in the current run.
      if (m_rowsGeneration != rows) return -1;
      continue;
    }
    for (const QString& t : texts)
      if (t.contains(text, cs)) {
        const std::uint64_t rows = m_rowsGeneration;
        SelectRow(ViewIndex(row), false, true);
        if (m_rowsGeneration != rows) return -1;
        // Stored only after the generation check, so the anchor is not set to a stale row.
        m_searchAnchor = row;
        EnsureVisible(row);
        return row;
      }
  }
  return -1;
}

int CTLControl::SortByColumn(const QString& key, int direction) {
  // Sorting is left to the owner; the new order is applied to the rows by ApplySortOrder.
  return m_owner ? m_owner->ColumnSort(key, direction) : 0;
}

bool CTLControl::ApplySortOrder(const std::vector<int>& newRow) {
  // Permute checks the order before it changes anything, so a refused one leaves the control
  // untouched.
  if (!m_rows.Permute(newRow)) return false;
  RowsRenumbered();
  // Live entries still carry their old row index, so they are dropped and created again when
  // needed.
  DropLiveRows(0, std::numeric_limits<int>::max());
  const int count = m_rows.Count();
  auto move = [&](int& row) {
    if (row >= 0 && row < count) row = newRow[static_cast<std::size_t>(row)];
  };
  // These marks follow their rows to the new places, while m_top stays, so the page shows whatever
  // was sorted into it.
  for (int* row : {&m_current, &m_focus, &m_searchAnchor, &m_ctrlRow, &m_activated, &m_selectionRow}) move(*row);
  m_mouseDown = m_hoverRow = -1;
  m_keepVisible = -1;
  SetLayoutDirty();
  Redraw();
  return true;
}

int CTLControl::GetColumnContentWidth(const CTLColumn* column) {
  int widest = column ? column->m_minWidth : 0;
  if (!column) return widest;
  // Only the rows of the current page are measured, which keeps the cost independent of the list's
  // length; the width can differ after scrolling.
  for (int i = m_top; i <= m_lastVisible && i < ViewCount(); ++i)
    if (CTLRow* live = LiveRow(ViewRow(i)))
      if (CTLTrefferItem* item = live->Entry()->GetItemForColumn(column->Key()))
        widest = std::max(widest, item->GetOptimalWidth(viewport()));
  return widest;
}

void CTLControl::SetTitleLines(int lines) {
  m_titleLines = lines;
  SetLayoutDirty();
  Redraw();
}

void CTLControl::NotifyHeaderChange(int flag) {
  if (m_owner) m_owner->NotifyHeaderChange(flag);
}

COLORREF CTLControl::PaintRowBackground(QPainter* painter, const zui::Rect& rect, int hitIndex, bool listFocus,
                                        bool preview, bool selected, const CTLTreffer* entry, bool current, bool anchor,
                                        int percent) {
  const bool taskMode = m_owner && m_owner->GetRechercheType() == 8;
  // The hit index decides the stripe rather than the place on screen, so neighbours with hit
  // indexes 2 and 4 get the same shade.
  return PaintManager().PaintRow(painter, rect, IsEvenHitIndex(hitIndex), listFocus, preview, selected, entry, current,
                                 anchor, percent, taskMode);
}
