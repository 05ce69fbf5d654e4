/*
 * Serves list cells, headers and sort orders to Qt views, with two ways of keeping rows. The
 * common part turns a view column into the header's column key, takes the row from the derived
 * model through Row and looks up the cell by that key. The rows model stores rows in display
 * order, so an entry's index is its display row. The source model stores them by source row, so
 * there the index is the source row, and m_order and m_position translate between the two. Both
 * sorts collect keys, pass them to SortedPositions and then remap the persistent indexes.
 */
#include "Controls/list/ListModel.h"

#include "Controls/list/ListControl.h"
#include "Controls/list/ListHeader.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <numeric>

// ---- common part ---------------------------------------------------------------

void CZavListModel::Attach(CZavListControl* list, CZavListHeader* header) {
  m_list = list;
  m_header = header;
  m_columnCount = header ? header->GetColumnCount() : 0;
}

// Announces just the added range: growing from 3 to 5 columns reports 3 to 4. The count changes
// between the begin and end calls, as Qt requires, because views may read columnCount when the
// insertion ends.
void CZavListModel::ColumnsChanged() {
  const int wanted = m_header ? m_header->GetColumnCount() : 0;
  if (wanted > m_columnCount) {
    beginInsertColumns({}, m_columnCount, wanted - 1);
    m_columnCount = wanted;
    endInsertColumns();
  }
}

int CZavListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columnCount; }

UINT_PTR CZavListModel::ColumnKey(int column) const {
  const CZavListColumn* c = m_header ? m_header->GetColumn(column) : nullptr;
  return c ? c->m_key : 0;
}

// Row is not const since it may create the row, hence the cast: with the source model, merely
// reading a cell's text builds and caches its whole row. The cell lives in the row's entry, so the
// pointer lasts no longer than the row.
CZavListEntryItem* CZavListModel::CellAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  CZavListRow* row = const_cast<CZavListModel*>(this)->Row(index.row());
  return row ? row->GetEntry()->GetCellByColumnId(ColumnKey(index.column())) : nullptr;
}

QVariant CZavListModel::data(const QModelIndex& index, int role) const {
  // Answered before CellAt because the source model computes sort keys without Row, so asking for
  // one leaves m_made as it is.
  if (role == SortKeyRole) return index.isValid() ? SortKeyAt(index.row(), index.column()) : QVariant();
  CZavListEntryItem* cell = CellAt(index);
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return cell->GetText();
    case CellKindRole: return static_cast<int>(cell->Kind());
    case CellRole: return QVariant::fromValue(reinterpret_cast<quintptr>(cell));
    default: return {};
  }
}

QVariant CZavListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !m_header) return {};
  const CZavListColumn* c = m_header->GetColumn(section);
  if (!c) return {};
  if (role == Qt::DisplayRole) return c->GetHeaderText();
  if (role == Qt::ToolTipRole) return c->m_tooltip.isEmpty() ? QVariant() : QVariant(c->m_tooltip);
  return {};
}

void CZavListModel::ReleaseRows(int, int, const std::vector<const CZavListRow*>&) {}

QVariant CZavListModel::SortKeyAt(int row, int column) const {
  CZavListRow* r = const_cast<CZavListModel*>(this)->Row(row);
  CZavListEntryItem* cell = r ? r->GetEntry()->GetCellByColumnId(ColumnKey(column)) : nullptr;
  return cell ? cell->SortKey() : QVariant();
}

// Element i of the result is the old position of the key that belongs at place i. One text key
// among numbers sends the whole column through the collator as text.
std::vector<int> SortedPositions(const std::vector<QVariant>& keys, Qt::SortOrder order) {
  std::vector<int> positions(keys.size());
  std::iota(positions.begin(), positions.end(), 0);
  auto isNumber = [](const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Double:
      case QMetaType::Bool:
      case QMetaType::QDateTime:
      // An invalid key, as from a row without this cell, counts as a number so that gaps do not
      // turn a numeric column into a text sort.
      case QMetaType::UnknownType: return true;
      default: return false;
    }
  };
  const bool descending = order == Qt::DescendingOrder;
  if (std::all_of(keys.begin(), keys.end(), isNumber)) {
    std::vector<double> numbers(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const QVariant& k = keys[i];
      // Dates compare as milliseconds, and invalid keys sink below ordinary values. Keys 5,
      // invalid, 5, 2 give positions 1, 3, 0, 2 ascending and 0, 2, 3, 1 descending.
      numbers[i] = k.typeId() == QMetaType::QDateTime ? static_cast<double>(k.toDateTime().toMSecsSinceEpoch())
                   : k.isValid()                      ? k.toDouble()
                                                      : -1e300;
    }
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
      // Descending swaps the operands instead of reversing the result, so equal keys stay in their
      // given order in both directions.
      return descending ? numbers[b] < numbers[a] : numbers[a] < numbers[b];
    });
    return positions;
  }
  QCollator collator(QLocale(QLocale::German, QLocale::Germany));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Digits inside texts compare by value, so "Item 9" comes before "Item 10".
  collator.setNumericMode(true);
  std::vector<QCollatorSortKey> sortKeys;
  sortKeys.reserve(keys.size());
  for (const QVariant& k : keys) sortKeys.push_back(collator.sortKey(k.toString()));
  std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
    return descending ? sortKeys[b].compare(sortKeys[a]) < 0 : sortKeys[a].compare(sortKeys[b]) < 0;
  });
  return positions;
}

// ---- rows owned by the model ---------------------------------------------------

CZavListRowsModel::~CZavListRowsModel() = default;

int CZavListRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

CZavListRow* CZavListRowsModel::PeekRow(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row].get() : nullptr;
}

// The entry's index is only a hint, confirmed by comparing pointers, which avoids a search. The
// row must still exist, since its entry is read first.
int CZavListRowsModel::RowIndexOf(const CZavListRow* row) const {
  if (!row) return -1;
  const int index = row->GetEntry()->GetIndex();
  return PeekRow(index) == row ? index : -1;
}

void CZavListRowsModel::ForEachRow(const std::function<void(CZavListRow&)>& visit) const {
  for (const auto& row : m_rows) visit(*row);
}

int CZavListRowsModel::AddRow(bool atFront) {
  const int index = atFront ? 0 : static_cast<int>(m_rows.size());
  auto row = std::make_unique<CZavListRow>(m_list, std::make_unique<CZavListEntry>(m_list, index));
  beginInsertRows({}, index, index);
  if (atFront) {
    // Every entry index must equal the row's place in m_rows, or RowIndexOf answers -1, so the
    // existing rows move up by one.
    for (auto& r : m_rows) r->GetEntry()->SetIndex(r->GetEntry()->GetIndex() + 1);
    m_rows.insert(m_rows.begin(), std::move(row));
  } else {
    m_rows.push_back(std::move(row));
  }
  endInsertRows();
  return index;
}

bool CZavListRowsModel::DeleteRow(int index) {
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
  for (std::size_t i = index + 1; i < m_rows.size(); ++i) m_rows[i]->GetEntry()->SetIndex(static_cast<int>(i) - 1);
  beginRemoveRows({}, index, index);
  // Holds the row until the function returns, so it is destroyed only after endRemoveRows has told
  // the views.
  std::unique_ptr<CZavListRow> removed = std::move(m_rows[index]);
  m_rows.erase(m_rows.begin() + index);
  endRemoveRows();
  return true;
}

void CZavListRowsModel::Clear() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

// Only the owning pointers move, so a CZavListRow pointer held elsewhere stays valid across a
// sort.
void CZavListRowsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= m_columnCount || m_rows.size() < 2) return;
  std::vector<QVariant> keys(m_rows.size());
  for (std::size_t i = 0; i < m_rows.size(); ++i) keys[i] = SortKeyAt(static_cast<int>(i), column);
  const std::vector<int> positions = SortedPositions(keys, order);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newIndex(m_rows.size());
  std::vector<std::unique_ptr<CZavListRow>> sorted;
  sorted.reserve(m_rows.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // newIndex is the inverse of positions. Keys 30, 10, 20 give positions 1, 2, 0 and newIndex 2,
    // 0, 1: old row 0 ends up at row 2.
    newIndex[positions[i]] = static_cast<int>(i);
    sorted.push_back(std::move(m_rows[positions[i]]));
    sorted.back()->GetEntry()->SetIndex(static_cast<int>(i));
  }
  m_rows = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  // Persistent indexes, such as those of a selection, must follow their rows to the new places.
  for (const QModelIndex& i : before) after.push_back(index(newIndex[i.row()], i.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- rows read from a source ---------------------------------------------------

CZavListSourceModel::~CZavListSourceModel() = default;

// Drops the sort order along with the made rows, so display and source rows coincide until the
// next sort. A negative source count is taken as zero.
void CZavListSourceModel::Reset() {
  beginResetModel();
  m_made.clear();
  m_order.clear();
  m_position.clear();
  m_rowCount = std::max(0, SourceRowCount());
  endResetModel();
}

void CZavListSourceModel::RowsAppended(int count) {
  if (count <= 0) return;
  beginInsertRows({}, m_rowCount, m_rowCount + count - 1);
  // Without a sort both vectors stay empty. With one, new rows go to the end unsorted, where
  // display position equals source row: adding 2 rows to 5 appends 5 and 6 to each vector.
  if (!m_order.empty())
    for (int i = 0; i < count; ++i) {
      m_order.push_back(m_rowCount + i);
      m_position.push_back(m_rowCount + i);
    }
  m_rowCount += count;
  endInsertRows();
}

CZavListRow* CZavListSourceModel::PeekRow(int row) const {
  if (row < 0 || row >= m_rowCount) return nullptr;
  auto it = m_made.find(SourceRow(row));
  return it == m_made.end() ? nullptr : it->second.get();
}

// The row is cached under its source row, so a later sort changes where it is shown but does not
// rebuild it.
CZavListRow* CZavListSourceModel::Row(int row) {
  if (row < 0 || row >= m_rowCount) return nullptr;
  const int source = SourceRow(row);
  auto& slot = m_made[source];
  if (!slot) {
    auto entry = std::make_unique<CZavListEntry>(m_list, source);
    FillEntry(source, *entry);
    slot = std::make_unique<CZavListRow>(m_list, std::move(entry));
  }
  return slot.get();
}

int CZavListSourceModel::RowIndexOf(const CZavListRow* row) const {
  if (!row) return -1;
  const int source = row->GetEntry()->GetIndex();
  auto it = m_made.find(source);
  if (it == m_made.end() || it->second.get() != row) return -1;
  return m_position.empty() ? source : m_position[source];
}

// Visits in no particular order. The callback must not make or release rows, because that can
// invalidate the running iteration.
void CZavListSourceModel::ForEachRow(const std::function<void(CZavListRow&)>& visit) const {
  for (const auto& [source, row] : m_made) visit(*row);
}

// Does nothing until the made rows exceed the limit plus the range: with a limit of 256 and rows
// 100 to 129 in view, up to 286 stay. Beyond that, all rows outside the range and not in keep go,
// not just the surplus.
void CZavListSourceModel::ReleaseRows(int first, int last, const std::vector<const CZavListRow*>& keep) {
  if (static_cast<int>(m_made.size()) <= m_cacheLimit + (last - first + 1)) return;
  for (auto it = m_made.begin(); it != m_made.end();) {
    const int position = m_position.empty() ? it->first : m_position[it->first];
    const bool kept = std::find(keep.begin(), keep.end(), it->second.get()) != keep.end();
    if (!kept && (position < first || position > last)) {
      // The list must drop its references while the row still exists; the erase destroys it.
      if (m_list) m_list->ForgetRow(it->second.get());
      it = m_made.erase(it);
    } else {
      ++it;
    }
  }
}

// Fills a temporary entry that has no list, so sorting does not put every row into m_made. The
// cost is one FillEntry per source row in each sort.
QVariant CZavListSourceModel::SourceSortKey(int sourceRow, UINT_PTR columnKey) const {
  CZavListEntry entry(nullptr, sourceRow);
  const_cast<CZavListSourceModel*>(this)->FillEntry(sourceRow, entry);
  CZavListEntryItem* cell = entry.GetCellByColumnId(columnKey);
  return cell ? cell->SortKey() : QVariant();
}

QVariant CZavListSourceModel::SortKeyAt(int row, int column) const {
  if (row < 0 || row >= m_rowCount) return {};
  return SourceSortKey(SourceRow(row), ColumnKey(column));
}

void CZavListSourceModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= m_columnCount || m_rowCount < 2) return;
  const UINT_PTR key = ColumnKey(column);
  std::vector<QVariant> keys(m_rowCount);
  // Keys are gathered by source row, not by display position, so the sorted positions serve
  // directly as m_order and ties fall back to source order.
  for (int source = 0; source < m_rowCount; ++source) keys[source] = SourceSortKey(source, key);
  std::vector<int> positions = SortedPositions(keys, order);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<int> oldOrder = m_order;
  m_order = std::move(positions);
  m_position.assign(m_rowCount, 0);
  // Inverts the order: m_order 2, 0, 1 gives m_position 1, 2, 0.
  for (int i = 0; i < m_rowCount; ++i) m_position[m_order[i]] = i;
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (const QModelIndex& i : before) {
    // The old index refers to the previous order, so it is first turned into a source row through
    // the saved copy.
    const int source = oldOrder.empty() ? i.row() : oldOrder[i.row()];
    after.push_back(index(m_position[source], i.column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
