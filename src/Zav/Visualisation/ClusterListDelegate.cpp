/*
 * Hands each valid cell to the list's PaintCell, the model column serving as the column kind, and
 * takes the row height from the list as well, so layout and painting agree.
 */
#include "Visualisation/ClusterListDelegate.h"

#include "Visualisation/ClusterListWnd.h"
#include "uikit/Dc.h"

#include <QPainter>

CClusterListDelegate::CClusterListDelegate(CClusterListWnd* list) : QStyledItemDelegate(list), m_list(list) {}

void CClusterListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) return;
  // PaintCell may change font and colours; restoring the painter keeps them from the next cell.
  painter->save();
  zui::Dc dc(*painter);
  m_list->PaintCell(&dc, zui::Rect::fromQRect(option.rect), index.row(), index.column(),
                    option.state.testFlag(QStyle::State_Selected));
  painter->restore();
}

QSize CClusterListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), m_list->RowHeight()};
}
