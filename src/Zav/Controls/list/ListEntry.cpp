/*
 * Keeps the cells of one row and turns the visible columns of the header into strips for
 * measuring, drawing and hit testing. Draw stores the rectangle it was given, and CellFromPoint
 * walks the same strips from it, so mouse points must be in the coordinates of the last drawing.
 * Changes of a cell go through the entry to the list, which notifies and repaints.
 */
#include "Controls/list/ListEntry.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/list/ListControl.h"
#include "Controls/list/ListHeader.h"

CZavListEntry::~CZavListEntry() {
  // Only a cell that still names this entry is cleared; one since given to another entry keeps its
  // new owner.
  for (auto& [id, cell] : m_cells)
    if (cell && cell->GetOwnerEntry() == this) cell->SetOwnerEntry(nullptr);
}

// A null cell just removes the one stored under the id. A replacement goes to the end of m_cells,
// which can change which cell FindCell meets first.
CZavListEntryItem* CZavListEntry::SetCell(UINT_PTR columnId, CellRef cell) {
  for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
    if (it->first == columnId) {
      if (it->second && it->second->GetOwnerEntry() == this) it->second->SetOwnerEntry(nullptr);
      // The list keeps plain pointers to cells, so it must drop them before the erase can release
      // the cell.
      if (m_list) m_list->ForgetCell(it->second.get());
      m_cells.erase(it);
      break;
    }
  if (!cell) return nullptr;
  cell->SetOwnerEntry(this);
  m_cells.emplace_back(columnId, std::move(cell));
  return m_cells.back().second.get();
}

CZavListEntryItem* CZavListEntry::FindCell(UINT cellId) const {
  for (const auto& [id, cell] : m_cells)
    if (cell->GetCellId() == cellId) return cell.get();
  return nullptr;
}

CZavListEntryItem* CZavListEntry::GetCellByColumnId(UINT_PTR columnId) const {
  for (const auto& [id, cell] : m_cells)
    if (id == columnId) return cell.get();
  return nullptr;
}

CZavListEntryItem* CZavListEntry::GetCell(const CZavListColumn* column) const {
  return column ? GetCellByColumnId(column->m_key) : nullptr;
}

void CZavListEntry::NotifyChanged(CZavListEntryItem* cell, bool repaint) {
  if (!m_list) return;
  m_list->Notify(WM_LISTCELL_CHANGED, reinterpret_cast<WPARAM>(cell), 0);
  zui::Rect r;
  if (repaint && cell && cell->GetRect(r)) m_list->InvalidateCell(r);
}

// The tallest cell decides: cells of 18 and 30 with a gap of 1 give 31. Each cell gets its
// column's strip, since wrapped text depends on the width.
int CZavListRow::GetHeight(zui::Dc* dc, bool measure) {
  if (!measure || !m_list) return m_rect.Height();
  int height = 0;
  int x = m_rect.left;
  for (const CZavListColumn* column : m_list->GetHeader()->VisibleColumns()) {
    ListDrawContext context{m_list, zui::Rect(x, m_rect.top, x + column->m_width, m_rect.bottom), dc};
    if (CZavListEntryItem* cell = m_entry->GetCell(column)) height = std::max(height, cell->MeasureHeight(context, true));
    x += column->m_width;
  }
  return height + m_gap;
}

int CZavListRow::Draw(zui::Dc& dc, const zui::Rect& rect, UINT flags) {
  if (flags & 0x400) return 0;
  m_rect = rect;
  m_drawn = true;
  dc.FillSolidRect(zui::Rect(rect.left, rect.bottom - m_gap, rect.right, rect.bottom), kGapColor);
  dc.FillSolidRect(zui::Rect(rect.left, rect.top, rect.right, rect.bottom - m_gap), kRowColor);
  int x = rect.left;
  for (const CZavListColumn* column : m_list->GetHeader()->VisibleColumns()) {
    const zui::Rect cellRect(x, rect.top, x + column->m_width, rect.bottom - m_gap);
    if (CZavListEntryItem* cell = m_entry->GetCell(column)) m_list->DrawCell(dc, *this, *column, *cell, cellRect);
    x += column->m_width;
  }
  // The focus frame ends at x, the right edge of the last visible column, not at the edge of the
  // row.
  if (m_list->GetCurrentRow() == this && m_list->hasFocus())
    dc.DrawFocusRect(zui::Rect(rect.left, rect.top, x, rect.bottom - m_gap));
  return rect.Height();
}

CZavListEntryItem* CZavListRow::CellFromPoint(zui::Point point, zui::Rect& rect) const {
  int x = m_rect.left;
  for (const CZavListColumn* column : m_list->GetHeader()->VisibleColumns()) {
    const zui::Rect strip(x, m_rect.top, x + column->m_width, m_rect.bottom);
    if (strip.PtInRect(point)) {
      CZavListEntryItem* cell = m_entry->GetCell(column);
      if (!cell) return nullptr;
      rect = strip;
      return cell->HitTest(point, rect);
    }
    x += column->m_width;
  }
  return nullptr;
}

bool CZavListRow::OnLButtonDown(zui::Point point, bool& keepCurrentRow) {
  keepCurrentRow = false;
  zui::Rect rect;
  CZavListEntryItem* cell = CellFromPoint(point, rect);
  if (cell && cell->OnLButtonDown(keepCurrentRow)) {
    m_captured = cell;
    return true;
  }
  return false;
}

CZavListEntryItem* CZavListRow::OnLButtonUp(zui::Point point) {
  zui::Rect rect;
  CZavListEntryItem* cell = CellFromPoint(point, rect);
  // A click counts only when the button goes up over the cell that took the press.
  if (cell && cell == m_captured && cell->OnLButtonUp(m_list)) return cell;
  m_captured = nullptr;
  return nullptr;
}

bool CZavListRow::OnLButtonDblClk(zui::Point point) {
  zui::Rect rect;
  CZavListEntryItem* cell = CellFromPoint(point, rect);
  return cell && cell->OnLButtonDblClk();
}
