#pragma once
// The commands of one category of the customise dialog: text and picture of
// each command's action, its id in IdRole (0 for a whole menu).
#include <QAbstractListModel>
#include <QIcon>

#include <vector>

class CCommandListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = Qt::UserRole };
  struct Entry {
    unsigned id;
    QString text;
    QIcon icon;
  };
  using QAbstractListModel::QAbstractListModel;

  void SetEntries(std::vector<Entry> entries);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Entry> m_entries;
};
