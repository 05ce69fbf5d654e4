#pragma once
// The rows of the typed-cell list as a Qt model. Columns are the header's
// items; a row is a CZavListRow whose entry holds the typed cells. Two kinds
// of models:
// - CZavListRowsModel owns its rows, which the owner adds and fills one by
//   one (the settings lists);
// - CZavListSourceModel reads a large row source of the program (hits): a
//   row's cells are made only when the row is shown, rows that left the view
//   are let go, and sorting reorders an index over the source, so the list
//   costs a few bytes a row whatever the row count.
#include "Controls/list/ListEntry.h"

#include <QAbstractTableModel>

#include <functional>
#include <unordered_map>
#include <vector>

class CZavListHeader;

class CZavListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role {
    SortKeyRole = Qt::UserRole, // the value rows are sorted by
    CellKindRole,               // ListCellKind of the cell
    CellRole,                   // the cell (CZavListEntryItem*) as quintptr
  };

  explicit CZavListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Binds the model to its list (rows notify it) and header (the columns).
  virtual void Attach(CZavListControl* list, CZavListHeader* header);
  // The column count follows the header: call after adding a column there.
  void ColumnsChanged();

  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The row at a display position, made when needed; null outside.
  virtual CZavListRow* Row(int row) = 0;
  // The row when it exists already, else null.
  virtual CZavListRow* PeekRow(int row) const = 0;
  // The display position of a row, or -1.
  virtual int RowIndexOf(const CZavListRow* row) const = 0;
  // True when every row has the height of the first one measured.
  virtual bool HasUniformRows() const { return false; }
  // Lets go of made rows outside [first, last] that are not in keep.
  virtual void ReleaseRows(int first, int last, const std::vector<const CZavListRow*>& keep);
  // Visits every made row (embedded windows, hover and tip bookkeeping).
  virtual void ForEachRow(const std::function<void(CZavListRow&)>& visit) const = 0;
  // The value a cell sorts by.
  virtual QVariant SortKeyAt(int row, int column) const;

  CZavListEntryItem* CellAt(const QModelIndex& index) const;
  UINT_PTR ColumnKey(int column) const;

 protected:
  CZavListControl* m_list = nullptr;
  CZavListHeader* m_header = nullptr;
  int m_columnCount = 0;
};

// Sorts positions by their keys (numbers numerically, texts by the German
// collation, case ignored); equal keys keep their order.
std::vector<int> SortedPositions(const std::vector<QVariant>& keys, Qt::SortOrder order);

class CZavListRowsModel : public CZavListModel {
  Q_OBJECT
 public:
  using CZavListModel::CZavListModel;
  ~CZavListRowsModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  void sort(int column, Qt::SortOrder order) override;

  CZavListRow* Row(int row) override { return PeekRow(row); }
  CZavListRow* PeekRow(int row) const override;
  int RowIndexOf(const CZavListRow* row) const override;
  void ForEachRow(const std::function<void(CZavListRow&)>& visit) const override;

  // Appends a row (or inserts it at the front); returns its index.
  int AddRow(bool atFront);
  bool DeleteRow(int index);
  void Clear();

 private:
  std::vector<std::unique_ptr<CZavListRow>> m_rows;
};

class CZavListSourceModel : public CZavListModel {
  Q_OBJECT
 public:
  using CZavListModel::CZavListModel;
  ~CZavListSourceModel() override;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rowCount; }
  void sort(int column, Qt::SortOrder order) override;

  CZavListRow* Row(int row) override;
  CZavListRow* PeekRow(int row) const override;
  int RowIndexOf(const CZavListRow* row) const override;
  bool HasUniformRows() const override { return true; }
  void ReleaseRows(int first, int last, const std::vector<const CZavListRow*>& keep) override;
  void ForEachRow(const std::function<void(CZavListRow&)>& visit) const override;
  QVariant SortKeyAt(int row, int column) const override;

  // A new row set (new search, new result): one model reset.
  void Reset();
  // The source grew by rows at its end: one insertion.
  void RowsAppended(int count);
  // Rows made at most, beyond those in view.
  void SetCacheLimit(int rows) { m_cacheLimit = rows; }
  std::size_t MadeRowCount() const { return m_made.size(); }
  // The source row shown at a display position.
  int SourceRow(int row) const { return m_order.empty() ? row : m_order[row]; }

 protected:
  virtual int SourceRowCount() const = 0;
  // Fills the entry of a source row with its cells.
  virtual void FillEntry(int sourceRow, CZavListEntry& entry) = 0;
  // The sort key of a source row's column (the cell text unless overridden).
  virtual QVariant SourceSortKey(int sourceRow, UINT_PTR columnKey) const;

 private:
  int m_rowCount = 0;
  std::vector<int> m_order;    // display position → source row; empty: the same
  std::vector<int> m_position; // source row → display position; empty: the same
  std::unordered_map<int, std::unique_ptr<CZavListRow>> m_made; // by source row
  int m_cacheLimit = 256;
};
