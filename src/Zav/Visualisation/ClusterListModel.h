#pragma once
// The rows of the cluster list for its view: one row per cluster, one
// column per column kind (the column's index is its kind). The hits and
// keywords are texts; the chart and the hit bar are the delegate's to paint
// and answer a blank. The header gives the columns' titles, the time
// column the header text the window spreads over it.
#include <QAbstractTableModel>

#include "Visualisation/ClusterListState.h"

class CClusterListModel : public QAbstractTableModel {
 public:
  // The state belongs to the window, which tells the model before and after changing its rows.
  explicit CClusterListModel(const CClusterListState* state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void SetTimeHeader(const QString& text);
  // The titles changed (a new language, a layout).
  void TitlesChanged();

 private:
  const CClusterListState* m_state;
  QString m_timeHeader;
};
