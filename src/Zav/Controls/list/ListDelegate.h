#pragma once
// The delegate of the typed-cell list: paints one cell by its kind through
// the cell object (text with wrapping and ellipsis, images by state, check
// boxes, buttons; HTML and dialog cells place their windows) and measures it.
#include <QStyledItemDelegate>

#include "uikit/Dc.h"

class CZavListControl;

class CZavListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CZavListDelegate(CZavListControl* list);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CZavListControl* m_list;
};
