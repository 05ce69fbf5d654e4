/*
 * Serves the window's CClusterListState to the view without holding rows itself: texts are read
 * from the state on request, and just the time header is stored here. The window therefore has to
 * bracket a change of rows with BeginReset and EndReset.
 */
#include "Visualisation/ClusterListModel.h"

CClusterListModel::CClusterListModel(const CClusterListState* state, QObject* parent)
    : QAbstractTableModel(parent), m_state(state) {}

int CClusterListModel::rowCount(const QModelIndex& parent) const {
  // A tree view also asks for the children of a row; a valid parent has none, which keeps the list
  // flat.
  return parent.isValid() ? 0 : m_state->RowCount();
}

int CClusterListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : zvis::kClusterListColumns;
}

QVariant CClusterListModel::data(const QModelIndex& index, int role) const {
  // RowCount is 0 while the state's lists disagree in length, so the indexing below stays in
  // range.
  if (!index.isValid() || index.row() >= m_state->RowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case zvis::kColumnHits: return QString::number(m_state->counts[row]);
      case zvis::kColumnKeywords: return m_state->descriptions[row];
      default: return QStringLiteral(" ");
    }
  }
  if (role == Qt::AccessibleTextRole && index.column() == zvis::kColumnKeywords) return m_state->descriptions[row];
  return {};
}

QVariant CClusterListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= zvis::kClusterListColumns) return {};
  if (section == zvis::kColumnTime) return m_timeHeader;
  return m_state->columns.Column(section).title;
}

void CClusterListModel::SetTimeHeader(const QString& text) {
  // An unchanged text sends no signal, which spares the header a repaint.
  if (text == m_timeHeader) return;
  m_timeHeader = text;
  emit headerDataChanged(Qt::Horizontal, zvis::kColumnTime, zvis::kColumnTime);
}

void CClusterListModel::TitlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, zvis::kClusterListColumns - 1); }
