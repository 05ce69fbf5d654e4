#pragma once
// One row of the typed-cell list: its entry (the cells by column id, the
// data object that names the row's data, the row index) and the row that
// measures, draws and passes the mouse to its cells.
#include "Controls/list/ListCells.h"
#include "platform/com/ComPtr.h"

#include <utility>
#include <vector>

class CZavListColumn;

class CZavListEntry {
 public:
  CZavListEntry(CZavListControl* list, int index) : m_list(list), m_index(index) {}
  virtual ~CZavListEntry();
  CZavListEntry(const CZavListEntry&) = delete;
  CZavListEntry& operator=(const CZavListEntry&) = delete;

  // Stores the cell under the column id, replacing (and releasing) the one
  // there; the cell gets this entry as its owner.
  CZavListEntryItem* SetCell(UINT_PTR columnId, CellRef cell);
  // The first cell whose own cell id is the id.
  CZavListEntryItem* FindCell(UINT cellId) const;
  // The cell stored under the column's id.
  CZavListEntryItem* GetCell(const CZavListColumn* column) const;
  CZavListEntryItem* GetCellByColumnId(UINT_PTR columnId) const;
  // WM_LISTCELL_CHANGED for the cell; with repaint the cell is redrawn.
  void NotifyChanged(CZavListEntryItem* cell, bool repaint);

  void SetData(IUnknown* data) { m_data = data; }
  IUnknown* GetData() const { return m_data.get(); }
  int GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  CZavListControl* GetList() const { return m_list; }
  const std::vector<std::pair<UINT_PTR, CellRef>>& Cells() const { return m_cells; }

 private:
  CZavListControl* m_list;
  std::vector<std::pair<UINT_PTR, CellRef>> m_cells; // in insertion order
  CComPtr<IUnknown> m_data;
  int m_index;
};

class CZavListRow {
 public:
  CZavListRow(CZavListControl* list, std::unique_ptr<CZavListEntry> entry) : m_entry(std::move(entry)), m_list(list) {}
  virtual ~CZavListRow() = default;

  CZavListEntry* GetEntry() const { return m_entry.get(); }
  // Without measuring, the height of the last drawing (100 before it).
  virtual int GetHeight(zui::Dc* dc, bool measure);
  // Draws the row into rect; returns its height. Flag 0x400 draws nothing.
  virtual int Draw(zui::Dc& dc, const zui::Rect& rect, UINT flags = 0);
  virtual bool OnLButtonDown(zui::Point point, bool& keepCurrentRow);
  virtual CZavListEntryItem* OnLButtonUp(zui::Point point);
  virtual bool OnLButtonDblClk(zui::Point point);
  CZavListEntryItem* CellFromPoint(zui::Point point, zui::Rect& rect) const;

  const zui::Rect& GetRect() const { return m_rect; }
  bool IsDrawn() const { return m_drawn; }
  // Before its first drawing: the height it will have (the list measures it ahead).
  void SetMeasuredHeight(int height) {
    if (!m_drawn) m_rect.bottom = m_rect.top + height;
  }
  int GetGap() const { return m_gap; }
  CZavListEntryItem* GetCapturedCell() const { return m_captured; }
  void ForgetCapturedCell() { m_captured = nullptr; }

  static constexpr COLORREF kGapColor = RGB(197, 194, 185);
  static constexpr COLORREF kRowColor = RGB(233, 230, 222);

 private:
  std::unique_ptr<CZavListEntry> m_entry;
  CZavListControl* m_list;
  CZavListEntryItem* m_captured = nullptr;
  int m_gap = 1;
  zui::Rect m_rect{0, 0, 0, 100};
  bool m_drawn = false;
};
