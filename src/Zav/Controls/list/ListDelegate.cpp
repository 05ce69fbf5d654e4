/*
 * Bridges Qt's delegate calls to the cell objects: both methods look the cell up in the list's
 * current model by index and let it draw or measure itself through a zui::Dc.
 */
#include "Controls/list/ListDelegate.h"

#include "Controls/list/ListControl.h"
#include "Controls/list/ListModel.h"
#include "uikit/Color.h"

#include <QPainter>

CZavListDelegate::CZavListDelegate(CZavListControl* list) : QStyledItemDelegate(list), m_list(list) {}

void CZavListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  CZavListEntryItem* cell = m_list->ListModel()->CellAt(index);
  if (!cell) return;
  zui::Dc dc(*painter);
  dc.SelectFont(option.font);
  dc.SetTextColor(zui::fromQColor(option.palette.color(QPalette::Text)));
  dc.SetBkMode(TRANSPARENT);
  cell->Draw(ListDrawContext{m_list, zui::Rect::fromQRect(option.rect), &dc});
}

QSize CZavListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  CZavListEntryItem* cell = m_list->ListModel()->CellAt(index);
  if (!cell) return {};
  // Measuring text needs a painter on some device; one pixel is enough. The image is declared
  // before the painter so that it outlives it.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  zui::Dc dc(painter);
  dc.SelectFont(option.font);
  const zui::Rect rect = zui::Rect::fromQRect(option.rect);
  return QSize(cell->MeasureWidth(dc), cell->MeasureHeight(ListDrawContext{m_list, rect, &dc}, true));
}
