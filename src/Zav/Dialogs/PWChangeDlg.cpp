/*
 * Builds the password form from a control table and lets it close with Accepted only after
 * CheckPasswordChange finds no problem. accept reads the three fields and, on a failure, shows the
 * message, uses Field to find the edit concerned and leaves the form open. On success the new
 * password goes into m_strNewPassword, which GetNewPassword returns, so a caller reads it after
 * Accepted. The Help button and F1 open the same help topic.
 */
#include "Dialogs/PWChangeDlg.h"

#include "Controls/common/ControlServices.h"
#include "uikit/DialogTemplate.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr UINT IDS_PWCHANGE_CAPTION = 19100, IDS_PWCHANGE_OLD = 19101, IDS_PWCHANGE_NEW = 19102,
               IDS_PWCHANGE_CONFIRM = 19103, IDS_PWCHANGE_OK = 19104, IDS_PWCHANGE_CANCEL = 19105,
               IDS_PWCHANGE_HELP = 19106;
constexpr UINT IDOK_PWCHANGE = 1, IDCANCEL_PWCHANGE = 2, ID_HELP_PWCHANGE = 57670;

// The constructor looks up each edit and button by the id given here, so an id dropped or changed
// in this table must change there too. The labels have id 0 and are not looked up.
constexpr zui::DialogItem kPwChangeItems[] = {
    {zui::ControlKind::Static, 0, IDS_PWCHANGE_OLD, 7, 9, 90, 8},
    {zui::ControlKind::Edit, CPWChangeDlg::IDC_OLD_PASSWORD, 0, 100, 7, 110, 12, WS_VISIBLE | WS_TABSTOP | ES_PASSWORD},
    {zui::ControlKind::Static, 0, IDS_PWCHANGE_NEW, 7, 27, 90, 8},
    {zui::ControlKind::Edit, CPWChangeDlg::IDC_NEW_PASSWORD, 0, 100, 25, 110, 12, WS_VISIBLE | WS_TABSTOP | ES_PASSWORD},
    {zui::ControlKind::Static, 0, IDS_PWCHANGE_CONFIRM, 7, 45, 90, 8},
    {zui::ControlKind::Edit, CPWChangeDlg::IDC_CONFIRM_PASSWORD, 0, 100, 43, 110, 12,
     WS_VISIBLE | WS_TABSTOP | ES_PASSWORD},
    {zui::ControlKind::DefPushButton, IDOK_PWCHANGE, IDS_PWCHANGE_OK, 46, 66, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, IDCANCEL_PWCHANGE, IDS_PWCHANGE_CANCEL, 103, 66, 50, 14, WS_VISIBLE | WS_TABSTOP},
    {zui::ControlKind::PushButton, ID_HELP_PWCHANGE, IDS_PWCHANGE_HELP, 160, 66, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
// The right-hand button ends at 160 + 50 = 210 and the button row at 66 + 14 = 80, so 217 by 87
// leaves a margin of 7 at both edges.
constexpr zui::DialogTemplate kPwChangeTemplate{CPWChangeDlg::IDD, IDS_PWCHANGE_CAPTION, "MS Sans Serif", 8, 217, 87, kPwChangeItems};

} // namespace

CPWChangeDlg::CPWChangeDlg(const QString& loginPassword, QWidget* parent)
    : QDialog(parent), m_loginPassword(loginPassword) {
  const auto controls = zui::buildDialog(kPwChangeTemplate, this);
  // The casts are unchecked: these three ids must stay of kind Edit in the table.
  m_edtOldPassword = static_cast<QLineEdit*>(controls.at(IDC_OLD_PASSWORD));
  m_edtNewPassword = static_cast<QLineEdit*>(controls.at(IDC_NEW_PASSWORD));
  m_edtConfirmPassword = static_cast<QLineEdit*>(controls.at(IDC_CONFIRM_PASSWORD));
  for (QLineEdit* edit : {m_edtOldPassword, m_edtNewPassword, m_edtConfirmPassword}) {
    edit->setEchoMode(QLineEdit::Password);
    // Nothing of a password leaves the field through the clipboard or a drag.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setDragEnabled(false);
  }
  auto* ok = static_cast<QPushButton*>(controls.at(IDOK_PWCHANGE));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CPWChangeDlg::accept);
  connect(static_cast<QPushButton*>(controls.at(IDCANCEL_PWCHANGE)), &QPushButton::clicked, this, &QDialog::reject);
  connect(static_cast<QPushButton*>(controls.at(ID_HELP_PWCHANGE)), &QPushButton::clicked, this,
          [this] { ShowContextHelp(this, kHelpContext); });
}

QLineEdit* CPWChangeDlg::Field(PasswordField field) const {
  switch (field) {
    case PasswordField::Old: return m_edtOldPassword;
    case PasswordField::New: return m_edtNewPassword;
    case PasswordField::Confirm: return m_edtConfirmPassword;
  }
  return nullptr;
}

void CPWChangeDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at every show, so a form shown again also starts in the old password.
  m_edtOldPassword->setFocus(Qt::OtherFocusReason);
}

void CPWChangeDlg::accept() {
  const std::optional<PasswordProblem> problem = CheckPasswordChange(
      m_edtOldPassword->text(), m_loginPassword, m_edtNewPassword->text(), m_edtConfirmPassword->text());
  if (problem) {
    zui::messageBox(this, zui::loadString(problem->stringId), {}, MB_OK | MB_ICONERROR);
    QLineEdit* field = Field(problem->field);
    field->setFocus(Qt::OtherFocusReason);
    // With the whole entry selected, the next typing replaces it.
    field->selectAll();
    return;
  }
  // Stored before the base class closes the form, because slots on accepted or finished may
  // already read it.
  m_strNewPassword = m_edtNewPassword->text();
  QDialog::accept();
}

bool CPWChangeDlg::event(QEvent* event) {
  // F1 on any window of the dialog (the fields leave it to the dialog) opens its help topic.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    ShowContextHelp(this, kHelpContext);
    return true;
  }
  // Other keys must reach QDialog, which handles Enter and Escape.
  return QDialog::event(event);
}
