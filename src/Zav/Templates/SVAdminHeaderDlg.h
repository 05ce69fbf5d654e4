#pragma once
// The strip above one product's templates in the administration: the
// product's title and the choice of its default template among all the
// templates the user may use (also those of other owners).
#include <QWidget>

class QComboBox;
class QLabel;

class CSVAdminHeaderDlg : public QWidget {
  Q_OBJECT
 public:
  // withChoice: false for the watched messages, which have a title only.
  CSVAdminHeaderDlg(const QString& title, bool withChoice, QWidget* parent);

  void AddSuchvorlage(const QString& name, const QString& owner);
  bool RemoveSuchvorlage(const QString& name, const QString& owner);
  bool RenameSuchvorlage(const QString& name, const QString& owner, const QString& newName);
  void SelectSuchvorlage(const QString& name, const QString& owner);
  QString GetCurSuchvorlageName() const;
  QString GetCurSuchvorlageUser() const;
  QComboBox* Choice() const { return m_choice; }

 private:
  int Find(const QString& name, const QString& owner) const;

  QLabel* m_title;
  QComboBox* m_choice = nullptr;
};
