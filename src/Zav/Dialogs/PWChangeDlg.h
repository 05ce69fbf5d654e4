#pragma once
// The password change: the old password of the current login and twice the
// new one, checked before anything reaches the server. The fields show only
// placeholder characters; the texts live in the dialog and nowhere else.
#include "Dialogs/PasswordRules.h"
#include "uikit/WinDefs.h"

#include <QDialog>

class QLineEdit;

class CPWChangeDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 176;
  static constexpr UINT IDC_OLD_PASSWORD = 1048, IDC_NEW_PASSWORD = 1049, IDC_CONFIRM_PASSWORD = 1050;
  static constexpr DWORD kHelpContext = 0x21001;

  // `loginPassword`: the password the current login was made with.
  CPWChangeDlg(const QString& loginPassword, QWidget* parent = nullptr);

  QString GetNewPassword() const { return m_strNewPassword; }
  QLineEdit* Field(PasswordField field) const;

  // Closes with Accepted only when every check passes; otherwise shows the
  // first failure and selects the field to correct.
  void accept() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString m_loginPassword;
  QLineEdit* m_edtOldPassword = nullptr; // children of the dialog
  QLineEdit* m_edtNewPassword = nullptr;
  QLineEdit* m_edtConfirmPassword = nullptr;
  QString m_strNewPassword;
};
