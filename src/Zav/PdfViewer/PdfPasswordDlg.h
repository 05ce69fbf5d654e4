#pragma once
// The password dialog of a protected PDF document: one password field (at
// most 511 characters) with OK and Cancel.
#include <QDialog>

class QLineEdit;

class CPdfPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxPasswordLength = 511;
  explicit CPdfPasswordDlg(QWidget* parent = nullptr);
  QString Password() const;
  QLineEdit* PasswordEdit() const { return m_edit; }

  // Asks for the password; false when cancelled.
  static bool Ask(QWidget* parent, QString& password);

 private:
  QLineEdit* m_edit = nullptr;
};
