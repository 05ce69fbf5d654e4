#pragma once
// The name of a drop file, asked at the mouse when the user wants to name
// the files a drop writes: the proposed name with its stem selected, so
// that typing replaces the name and keeps the extension.
#include <QDialog>

class QLineEdit;

class CDlgDDFileDrop : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgDDFileDrop(QWidget* parent = nullptr);

  void SetFileName(const QString& name);
  // The first count characters are selected when the dialog opens.
  void SetSelectionLength(int count);
  QString GetFileName() const { return m_name; }
  void accept() override;
  QLineEdit* Edit() const { return m_edit; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString m_name;
  int m_selection = 0;
  QLineEdit* m_edit = nullptr;
};
