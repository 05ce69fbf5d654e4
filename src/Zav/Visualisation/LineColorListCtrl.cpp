/*
 * Paints a list with repeating line colours, sharing the work between two places. The delegate
 * colours the cells of existing rows, and the list's paintEvent continues the pattern below the
 * last row. Both read m_lineColors, and the setters repaint the viewport because that is where an
 * item view draws.
 */
#include "Visualisation/LineColorListCtrl.h"

#include "uikit/Color.h"

#include <QMouseEvent>
#include <QPainter>

CLockableHeaderCtrl::CLockableHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A QHeaderView created by hand is not clickable by default, unlike the one QTreeView makes for
  // itself.
  setSectionsClickable(true);
}

void CLockableHeaderCtrl::SetLocked(bool locked) {
  m_locked = locked;
  // Fixed sections neither follow a drag of their divider nor show the sizing cursor.
  setSectionResizeMode(locked ? QHeaderView::Fixed : QHeaderView::Interactive);
}

void CLockableHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class is skipped entirely, so its double-click signals are not emitted while locked.
  if (m_locked) return; // no sizing to the contents either
  QHeaderView::mouseDoubleClickEvent(event);
}

CLineColorListCtrl::CLineColorListCtrl(QWidget* parent)
    : QTreeView(parent),
      m_header(new CLockableHeaderCtrl(this)),
      m_selBackColor(zui::GetSysColor(zui::COLOR_HIGHLIGHT)),
      m_selTextColor(zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT)) {
  setHeader(m_header);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  // setItemDelegate takes no ownership; the list owns the delegate as its parent.
  setItemDelegate(new CLineColorDelegate(this));
}

COLORREF CLineColorListCtrl::SetLineColor(int line, COLORREF colour) {
  const COLORREF before = m_lineColors.Set(line, colour);
  viewport()->update();
  return before;
}

COLORREF CLineColorListCtrl::RemoveLineColor(int line) {
  const COLORREF colour = m_lineColors.Remove(line);
  viewport()->update();
  return colour;
}

void CLineColorListCtrl::SetSelectionColors(COLORREF back, COLORREF text) {
  m_selBackColor = back;
  m_selTextColor = text;
  viewport()->update();
}

void CLineColorListCtrl::paintEvent(QPaintEvent* event) {
  const auto& entries = m_lineColors.Entries();
  if (!entries.empty() && model()) {
    QPainter painter(viewport()); // ends before the rows are painted over it
    const int rows = model()->rowCount(rootIndex());
    // All rows share one height, so the first row's serves for the stripes; an empty list
    // estimates it from the font.
    const int rowHeight = rows > 0 ? this->rowHeight(model()->index(0, 0, rootIndex())) : fontMetrics().height() + 4;
    int y = 0;
    if (rows > 0) {
      const QRect last = visualRect(model()->index(rows - 1, 0, rootIndex()));
      // bottom() is the last pixel inside the row: three rows of 20 end at 59, so the stripes
      // begin at 60.
      y = last.isValid() ? last.bottom() + 1 : 0;
    }
    // k goes on from the row count to keep the pattern unbroken: after 3 rows with 2 colours, the
    // first stripe takes entry 3 % 2 = 1. A height of 0 would never advance y, hence the check.
    for (int k = rows; y < viewport()->height() && rowHeight > 0; ++k, y += rowHeight) {
      const auto& e = entries[static_cast<std::size_t>(k) % entries.size()];
      painter.fillRect(QRect(0, y, viewport()->width(), rowHeight),
                       e.set ? zui::toQColor(e.colour) : palette().base().color());
    }
  }
  QTreeView::paintEvent(event);
}

CLineColorDelegate::CLineColorDelegate(CLineColorListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

void CLineColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  if (!selected) {
    QStyleOptionViewItem plain = option;
    if (auto colour = m_list->LineColors().ForRow(index.row())) {
      painter->fillRect(option.rect, zui::toQColor(*colour));
      plain.backgroundBrush = zui::toQColor(*colour);
    }
    QStyledItemDelegate::paint(painter, plain, index);
    return;
  }
  // Selected cells bypass the base class, so only their text is drawn, without icons or check
  // boxes.
  painter->fillRect(option.rect, zui::toQColor(m_list->SelBackColor()));
  const QRect text = option.rect.adjusted(index.column() == 0 ? 2 : 6, 0, 0, 0);
  // Elided to the width left after the inset: a 100-pixel cell leaves 98 in column 0 and 94 in the
  // others.
  const QString shown = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width());
  painter->save();
  painter->setPen(zui::toQColor(m_list->SelTextColor()));
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown); // plain text: never markup
  painter->restore();
}
