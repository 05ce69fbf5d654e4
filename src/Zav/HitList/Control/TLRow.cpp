/*
 * Loads, measures, draws and hit-tests one row of the hit list. Draw stores the row's rectangle,
 * fetches or requests the hit, measures again if it has just arrived, then paints the preview
 * strip at the bottom and the column cells above it. Measuring, drawing and hit-testing walk the
 * header's visible columns through the same helper, so their cell positions agree. The mouse
 * methods work on the stored rectangle and therefore expect points in the coordinates the row was
 * last placed in.
 */
#include "HitList/Control/TLRow.h"

#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/HitListStrings.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLTrefferItemContainer.h"
#include "HitList/Control/TLTrefferItemPicture.h"
#include "uikit/Strings.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// The counted pointer of a cell's child (the container holds it).
TLItemPtr ChildPtr(const CTLTrefferItem& top, const CTLTrefferItem* child) {
  // Looks through the direct children only; an item nested deeper gives null.
  if (const auto* children = top.ChildItems())
    for (const TLItemPtr& c : *children)
      if (c.get() == child) return c;
  return nullptr;
}

} // namespace

CTLRow::CTLRow(CTLControl* list, std::unique_ptr<CTLTreffer> entry) : m_list(list), m_entry(std::move(entry)) {}

// The background is the one stored by the last painting of the cells, so Draw builds the cell
// contexts after PaintRowBackground has returned.
TLDrawContext CTLRow::Context(QPainter* painter, const QPaintDevice* device, const zui::Rect& rect) const {
  TLDrawContext context;
  context.list = m_list;
  context.rect = rect;
  context.painter = painter;
  context.device = device;
  context.percent = m_percent;
  context.background = m_background;
  return context;
}

// A column without an item still moves x on, so the cells after it stay under their captions. With
// left 0 and widths 20, 30 and 100 the third cell spans 50 to 150, whether or not the second has
// an item.
template <class F>
void CTLRow::ForEachCell(int left, int top, int bottom, F&& f) const {
  int x = left;
  for (const CTLColumn* column : m_list->GetHeader()->Columns()) {
    const zui::Rect cell(x, top, x + column->m_width, bottom);
    x = cell.right;
    if (CTLTrefferItem* item = m_entry->GetItemForColumn(column->Key())) f(*column, item, cell);
  }
}

// Without the measure flag or an entry this just returns the present height. Otherwise it may also
// trigger the request for the hit, since the cells' heights depend on it.
int CTLRow::Measure(const QPaintDevice* device, bool measure) {
  if (!measure || !m_entry) return m_rect.Height();
  EnsureLoaded();
  int cellHeight = 0;
  const int top = m_rect.top;
  // The cells have zero height here; their widths are what the items measure against.
  ForEachCell(m_list->RowsAreaLeft(), top, top, [&](const CTLColumn&, CTLTrefferItem* item, const zui::Rect& cell) {
    TLDrawContext context = Context(nullptr, device, cell);
    cellHeight = std::max(cellHeight, item->GetHeight(context, true));
  });
  m_previewHeight = 0;
  if (m_entry->IsPreviewShown())
    if (CTLTrefferItemPreview* preview = m_entry->GetPreviewItem())
      m_previewHeight = preview->GetPreviewHeight(device, m_list->RowsAreaWidth());
  // A row whose hit has not arrived keeps the list's uniform height until it does.
  if (!m_entry->IsLoaded()) cellHeight = std::max(cellHeight, m_list->UniformRowHeight());
  // At least one pixel is kept for the cells, so a measured row is never empty. With top 100, a
  // preview of 30 and cells of 18 the bottom is 148.
  m_rect.bottom = top + m_previewHeight + std::max(cellHeight, 1);
  m_measuredWidth = m_list->RowsAreaWidth();
  m_generation = m_list->LayoutGeneration();
  return m_rect.Height();
}

// True means that the hit was taken over or requested, not that it is present; callers have to
// check IsLoaded. False means there was nothing to do, or no owner or hit index to ask with.
bool CTLRow::EnsureLoaded() {
  if (!m_entry || m_entry->IsLoaded()) return false;
  ITLOwner* owner = m_list->GetOwnerDlg();
  const int hitIndex = m_entry->GetTrefferIndex();
  if (!owner || hitIndex == -1) return false;
  if (!m_entry->GetTreffer())
    if (CComPtr<IZavTreffer> hit = owner->GetTrefferFromSearch(hitIndex)) {
      try {
        m_entry->SetTreffer(hit, owner->GetRowPicture(hitIndex));
      } catch (const _com_error&) {
        // The row stays unloaded; its next drawing asks again.
      }
    }
  if (m_entry->GetTreffer()) {
    m_entry->SetLoaded(true);
    m_list->Rows().Set(hitIndex, kRowLoaded, true);
    return true;
  }
  // Marked loaded but without a hit now: known to have none, or its hit was
  // let go by the search since it came (a long search keeps the hits near
  // those asked for lately). The owner is asked again; a row known to have
  // none is marked so again at once, the other gets its hit with its block.
  m_list->Rows().Set(hitIndex, kRowLoaded, false);
  // The owner may hand the hit back during this call, so the loaded mark is cleared before it.
  // Clearing it afterwards would wipe out the mark of a hit that came at once.
  owner->NotifyTrefferSelected(hitIndex);
  return true;
}

// The height returned can differ from bottom - top when the hit arrives during this drawing, so
// the caller should place the next row by the result.
int CTLRow::Draw(QPainter& painter, int left, int top, int right, int bottom, bool listFocus) {
  const QPaintDevice* device = painter.device();
  m_rect = zui::Rect(left, top, right, bottom);
  const bool wasLoaded = m_entry && m_entry->IsLoaded();
  EnsureLoaded();
  // Compares the state before and after instead of using EnsureLoaded's result, which is also true
  // for a request still open.
  if (m_entry && m_entry->IsLoaded() && !wasLoaded) {
    Measure(device, true);
    bottom = m_rect.bottom;
  }
  if (!m_entry) return m_rect.Height();
  const int hitIndex = m_entry->GetTrefferIndex();
  const bool selected = m_entry->IsSelected();
  int cellBottom = bottom;
  if (HasPreview()) {
    // With a row from 100 to 148 and a preview of 30, the preview takes 118 to 148 and the cells
    // 100 to 118. The strip is painted as not selected, even in a selected row. It is finished
    // before the cells' background is painted, because both use the same paint manager's
    // formatters.
    const zui::Rect area(left, bottom - m_previewHeight, right, bottom);
    m_list->PaintRowBackground(&painter, area, hitIndex, listFocus, true, false, m_entry.get(), false, false, 100);
    TLDrawContext context = Context(&painter, device, area);
    m_entry->GetPreviewItem()->Draw(context);
    cellBottom = area.top;
  }
  const zui::Rect cells(left, top, right, cellBottom);
  const bool current = m_list->CurrentRowIndex() == hitIndex;
  m_background = m_list->PaintRowBackground(&painter, cells, hitIndex, listFocus, false, selected, m_entry.get(),
                                            current, m_list->SearchAnchorIndex() == hitIndex, m_percent);
  // The frame encloses the whole row, preview included.
  if (current) m_list->PaintManager().DrawCurrentFrame(painter, m_rect);
  ForEachCell(left, top, cellBottom, [&](const CTLColumn&, CTLTrefferItem* item, const zui::Rect& cell) {
    TLDrawContext context = Context(&painter, device, cell);
    item->Draw(context);
  });
  if (!m_entry->IsLoaded()) {
    // Painted as loading until the hit's block has arrived.
    zui::Rect text(left + 24, top, right - 4, cellBottom);
    CMarkupPainter& formatter = m_list->PaintManager().Formatter(kFormatterTitle);
    painter.save();
    painter.setOpacity(0.6);
    formatter.DrawPlainText(painter, text, zui::loadString(kStringLoadingRow), DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    painter.restore();
  }
  // The focus row is tracked apart from the current row and the selection, so this mark can appear
  // on a row that is neither.
  if (listFocus && m_list->FocusRowIndex() == hitIndex) {
    QStyleOptionFocusRect option;
    option.initFrom(m_list->viewport());
    option.rect = m_rect.toQRect().adjusted(0, 0, 0, 0);
    m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, m_list->viewport());
  }
  return m_rect.Height();
}

// Finds the item under a point, the preview strip first. A cell's item may name one of its
// children instead of itself, and the rectangle is then the one its HitTest left behind.
TLItemPtr CTLRow::ItemAt(zui::Point point, zui::Rect* rectOut) {
  if (!m_entry) return nullptr;
  if (HasPreview() && point.y >= m_rect.bottom - m_previewHeight) {
    if (rectOut) *rectOut = zui::Rect(m_rect.left, m_rect.bottom - m_previewHeight, m_rect.right, m_rect.bottom);
    return m_entry->GetPreviewItem() ? m_entry->PreviewPtr() : nullptr;
  }
  TLItemPtr found;
  ForEachCell(m_list->RowsAreaLeft(), m_rect.top, m_rect.bottom - m_previewHeight,
              [&](const CTLColumn& column, CTLTrefferItem*, const zui::Rect& cell) {
                // The walk over the columns cannot be ended early, so the remaining ones are
                // skipped once an item is found.
                if (found || !cell.PtInRect(point)) return;
                // The walk hands out plain pointers; the entry's items are searched by key to get
                // the counted pointer that the caller may keep.
                for (const auto& [key, item] : m_entry->Items()) {
                  if (key != column.Key()) continue;
                  zui::Rect rect = cell;
                  if (CTLTrefferItem* hit = item->HitTest(point, rect)) {
                    found = hit == item.get() ? item : ChildPtr(*item, hit);
                    if (rectOut) *rectOut = rect;
                  }
                  break;
                }
              });
  return found;
}

// The item that accepts the press is held by a counted pointer, so it is still valid for
// comparison when the button comes up.
bool CTLRow::OnButtonDown(zui::Point point, bool& keepSelection) {
  keepSelection = false;
  TLItemPtr item = ItemAt(point, nullptr);
  if (item && item->OnLButtonDown(keepSelection)) {
    m_held = item;
    return true;
  }
  return false;
}

// A release counts only over the item that took the press; moving off it before letting go cancels
// the click.
TLItemPtr CTLRow::OnButtonUp(zui::Point point) {
  TLItemPtr item = ItemAt(point, nullptr);
  if (item && m_held && item.get() == m_held.get() && item->OnLButtonUp(m_list)) return item;
  m_held.reset();
  return nullptr;
}

bool CTLRow::WantsDoubleClick(zui::Point point) {
  TLItemPtr item = ItemAt(point, nullptr);
  return item && item->TakesDoubleClick();
}

// Measures the whole row, not just the preview. The layout is marked dirty before the redraw
// because a changed height shifts the rows below.
void CTLRow::RemeasurePreview(const QPaintDevice* device) {
  Measure(device, true);
  m_list->SetLayoutDirty();
  m_list->Redraw();
}
