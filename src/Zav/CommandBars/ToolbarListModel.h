#pragma once
// The bars of a window as a list: name and a check box that shows or hides the bar.
#include <QAbstractListModel>
#include <QPointer>
#include <QToolBar>

#include <vector>

class CToolbarListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CToolbarListModel(std::vector<QToolBar*> bars, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QToolBar* Bar(int row) const;

 private:
  std::vector<QPointer<QToolBar>> m_bars;
};
