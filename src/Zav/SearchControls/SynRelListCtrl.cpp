/*
 * Draws heading rows itself, leaves the other rows to the delegate the check list had before, and
 * sorts the rows by their records. Painting and sorting both reach a record through the pointer
 * stored under ItemDataRole.
 */
#include "SearchControls/SynRelListCtrl.h"

#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

const QColor kHeadingGrey(170, 170, 170);

// The role holds a CItemData address as an integer, so it must be cast back to exactly that type
// first; the dynamic_cast then gives null for an empty role or another record type.
const CSynRelItemData* RecordOf(const QModelIndex& index) {
  return dynamic_cast<const CSynRelItemData*>(
      reinterpret_cast<CItemData*>(index.data(CCheckListCtrl::ItemDataRole).value<quintptr>()));
}

// Headings drawn here, every other row by the check list's own delegate.
class CSynRelDelegate : public QStyledItemDelegate {
 public:
  CSynRelDelegate(QAbstractItemDelegate* rows, QObject* parent) : QStyledItemDelegate(parent), m_rows(rows) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CSynRelItemData* record = RecordOf(index);
    if (!record || record->Kind() != 0) {
      if (m_rows) m_rows->paint(painter, option, index);
      return;
    }
    painter->save();
    painter->fillRect(option.rect, option.palette.base());
    painter->setPen(kHeadingGrey);
    painter->setFont(option.font);
    // The 4 pixels match the 2-pixel inset on each side of the text below.
    const QString text = option.fontMetrics.elidedText(record->Display(), Qt::ElideRight, option.rect.width() - 4);
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return m_rows ? m_rows->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  // A guarded pointer, as this delegate does not own the other one; it turns null if that one is
  // deleted.
  QPointer<QAbstractItemDelegate> m_rows;
};

} // namespace

CSynRelListCtrl::CSynRelListCtrl(QWidget* parent) : CCheckListCtrl(parent) {
  // itemDelegate() is evaluated before the replacement takes effect, and Qt does not delete the
  // old delegate, so it can go on painting rows.
  setItemDelegate(new CSynRelDelegate(itemDelegate(), this));
}

int CSynRelListCtrl::CompareItems(const CSynRelItemData* a, const CSynRelItemData* b) {
  // Rows without a record sort before all others and are equal among themselves.
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  if (a->Group() != b->Group()) return a->Group() < b->Group() ? -1 : 1;
  if (a->Kind() != b->Kind()) return a->Kind() < b->Kind() ? -1 : 1;
  return QString::compare(a->GetText(), b->GetText(), Qt::CaseSensitive);
}

void CSynRelListCtrl::SortItems() {
  // takeItem hands over the items without deleting them, so their data survives. Until addItem
  // returns them, the list does not own them.
  std::vector<QListWidgetItem*> items;
  while (count() > 0) items.push_back(takeItem(0));
  auto record = [](QListWidgetItem* item) {
    return dynamic_cast<const CSynRelItemData*>(reinterpret_cast<CItemData*>(item->data(ItemDataRole).value<quintptr>()));
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](QListWidgetItem* a, QListWidgetItem* b) { return CompareItems(record(a), record(b)) < 0; });
  for (QListWidgetItem* item : items) addItem(item);
}
