#pragma once
// CTLRow: one row of the hit list while it is near the view. It owns the
// row's hit entry and measures, draws and hit-tests the row through the
// entry's cells: one per visible column of the header, and in the block
// layout the preview strip below them.
#include "HitList/Control/TLTreffer.h"

#include <memory>

class CTLControl;

class CTLRow {
 public:
  CTLRow(CTLControl* list, std::unique_ptr<CTLTreffer> entry);

  CTLTreffer* Entry() const { return m_entry.get(); }
  // With measure the row lays its cells out anew; the height.
  int Measure(const QPaintDevice* device, bool measure);
  int Draw(QPainter& painter, int left, int top, int right, int bottom, bool listFocus);
  // The cell that takes a button-down, up or double-click at the point.
  bool OnButtonDown(zui::Point point, bool& keepSelection);
  TLItemPtr OnButtonUp(zui::Point point);
  bool WantsDoubleClick(zui::Point point);
  // The cell under a point with its rectangle; null when none.
  TLItemPtr ItemAt(zui::Point point, zui::Rect* rect);
  // Binds the hit when the entry is not loaded yet, else asks for it; true when it asked.
  bool EnsureLoaded();
  void RemeasurePreview(const QPaintDevice* device);
  bool HasTitle() const { return m_entry && m_entry->HasTitle(); }
  bool HasPreview() const { return m_entry && m_entry->IsPreviewShown() && m_entry->GetPreviewItem(); }
  bool HasEditions() const { return m_entry && m_entry->NrOfMutations() > 1; }
  int HitIndex() const { return m_entry ? m_entry->GetTrefferIndex() : -1; }
  void ForgetHeldItem() { m_held.reset(); }
  const zui::Rect& Rect() const { return m_rect; }
  int MeasuredWidth() const { return m_measuredWidth; }
  int MeasuredGeneration() const { return m_generation; }
  int& ShowPercentage() { return m_percent; }
  COLORREF Background() const { return m_background; }

 private:
  TLDrawContext Context(QPainter* painter, const QPaintDevice* device, const zui::Rect& rect) const;
  // Cells of the visible columns in display order with their rectangles.
  template <class F>
  void ForEachCell(int left, int top, int bottom, F&& f) const;

  CTLControl* m_list;
  std::unique_ptr<CTLTreffer> m_entry;
  TLItemPtr m_held;
  int m_previewHeight = 0;
  int m_percent = 100;
  zui::Rect m_rect{0, 0, 0, 100};
  COLORREF m_background = 0;
  int m_measuredWidth = -1;
  int m_generation = -1;
};
