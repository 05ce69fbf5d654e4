/*
 * Presents tool bars as checkable rows without owning them. Access to a row goes through Bar(),
 * whose guarded pointer turns null when the bar is destroyed; such a row stays in the count but
 * has no data and no flags, so the other rows keep their numbers.
 */
#include "CommandBars/ToolbarListModel.h"

CToolbarListModel::CToolbarListModel(std::vector<QToolBar*> bars, QObject* parent) : QAbstractListModel(parent) {
  for (QToolBar* bar : bars) m_bars.emplace_back(bar);
}

int CToolbarListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_bars.size());
}

QToolBar* CToolbarListModel::Bar(int row) const {
  return row >= 0 && row < static_cast<int>(m_bars.size()) ? m_bars[row].data() : nullptr;
}

QVariant CToolbarListModel::data(const QModelIndex& index, int role) const {
  QToolBar* bar = Bar(index.row());
  if (!bar) return {};
  switch (role) {
    case Qt::DisplayRole: return bar->windowTitle();
    // Uses isHidden() rather than !isVisible(), so a bar whose window is not shown yet still
    // counts as checked.
    case Qt::CheckStateRole: return bar->isHidden() ? Qt::Unchecked : Qt::Checked;
    default: return {};
  }
}

bool CToolbarListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  QToolBar* bar = Bar(index.row());
  if (!bar || role != Qt::CheckStateRole) return false;
  bar->setVisible(value.toInt() == Qt::Checked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags CToolbarListModel::flags(const QModelIndex& index) const {
  return Bar(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}
