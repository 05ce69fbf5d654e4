/*
 * Builds the password dialog from string resources and runs it modally through Ask. The text is
 * read from the field only once the dialog has been accepted.
 */
#include "PdfViewer/PdfPasswordDlg.h"

#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr UINT kStringCaption = 928; // "PDF Kennwort"
constexpr UINT kStringPrompt = 929;
} // namespace

CPdfPasswordDlg::CPdfPasswordDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PdfPasswordDlg"));
  setWindowTitle(zui::loadString(kStringCaption));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(zui::loadString(kStringPrompt), this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("PdfPassword"));
  m_edit->setEchoMode(QLineEdit::Password);
  // The field itself enforces the limit, so longer input cannot be typed or pasted whole.
  m_edit->setMaxLength(kMaxPasswordLength);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  m_edit->setFocus();
}

QString CPdfPasswordDlg::Password() const { return m_edit->text(); }

bool CPdfPasswordDlg::Ask(QWidget* parent, QString& password) {
  zui::ModalDialog<CPdfPasswordDlg> dialog(parent);
  if (!dialog.Accepted()) return false;
  // Written only after acceptance, so cancelling leaves the caller's string as it was. An empty
  // entry confirmed with OK still returns true; the result tells cancelling apart, not whether
  // something was typed.
  password = dialog->Password();
  return true;
}
