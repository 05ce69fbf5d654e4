/*
 * Serves one category's entries as a flat Qt list; SetEntries swaps all rows inside a model reset,
 * so attached views drop indexes into the old rows.
 */
#include "CommandBars/CommandListModel.h"

void CCommandListModel::SetEntries(std::vector<Entry> entries) {
  beginResetModel();
  m_entries = std::move(entries);
  endResetModel();
}

int CCommandListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CCommandListModel::data(const QModelIndex& index, int role) const {
  if (index.row() < 0 || index.row() >= static_cast<int>(m_entries.size())) return {};
  const Entry& entry = m_entries[index.row()];
  switch (role) {
    case Qt::DisplayRole: return entry.text;
    case Qt::DecorationRole: return entry.icon;
    case IdRole: return entry.id;
    default: return {};
  }
}
