#pragma once
// One source group of the monitoring lists' colouring: its source short
// names, edited as a sorted list. Names are added trimmed and once whatever
// their letter case; several can be deleted at once. OK gives the names in
// list order joined with "|"; Cancel gives nothing.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CNevoGroupDefDlg : public QDialog {
  Q_OBJECT
 public:
  enum : int { IDC_LABEL = 1687, IDC_LIST = 1686, IDC_EDIT = 1684, IDC_ADD = 1685, IDC_DELETE = 1390, IDC_OK = 1711 };
  // group: 1 to 3; sources: the group's stored text ("a|b|c").
  CNevoGroupDefDlg(int group, const QString& sources, QWidget* parent = nullptr);

  // The stored text split at "|" and "_", empty pieces left out.
  static QStringList SplitGroup(const QString& sources);

  void OnAdd();
  void OnDelete();
  void OnOK();
  // The text OK stored; empty before OK.
  const QString& GroupText() const { return m_text; }
  QStringList Names() const;

  QListWidget* List() const { return m_list; }
  QLineEdit* Entry() const { return m_edit; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* DeleteButton() const { return m_delete; }

 private:
  void UpdateAddButton();
  void UpdateDeleteButton();
  // The row of a name, ignoring letter case; -1 when it is not listed.
  int Find(const QString& name) const;
  void InsertSorted(const QString& name);

  int m_nGroup;
  QString m_text;
  QLabel* m_label = nullptr;
  QListWidget* m_list = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
