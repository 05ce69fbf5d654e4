#include "MonitoringStation/Dialogs/DlgNevoNotes.h"

#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT kNotesNoteCaption = 26470, kNotesMemoCaption = 26471, kNotesNumber = 26472, kNotesTitle = 26473;
constexpr UINT kNotesOk = 26474, kNotesCancel = 26475, kNotesDeleteCaption = 26476, kNotesDelete = 26477;
constexpr UINT kNotesDeleteMember = 26479;
} // namespace

CDlgNevoNotes::CDlgNevoNotes(bool kiv, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgNevoNotes"));
  setWindowTitle(zui::loadString(kiv ? kNotesMemoCaption : kNotesNoteCaption));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_number = new QLineEdit(this);
  m_number->setReadOnly(true);
  m_title = new QPlainTextEdit(this);
  m_title->setReadOnly(true);
  m_title->setFixedHeight(48);
  form->addRow(zui::loadString(kNotesNumber), m_number);
  form->addRow(zui::loadString(kNotesTitle), m_title);
  layout->addLayout(form);
  // Enter starts a new line: the note is text of several lines.
  m_note = new QPlainTextEdit(this);
  m_note->setObjectName(QStringLiteral("note"));
  m_note->setMinimumSize(360, 120);
  layout->addWidget(m_note);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(kNotesOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(zui::loadString(kNotesCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CDlgNevoNotes::UpdateControls() {
  m_number->setText(m_strMessageNumber);
  m_title->setPlainText(m_strTitle);
  m_note->setPlainText(m_strNote);
}

int CDlgNevoNotes::DoModal() {
  UpdateControls();
  m_note->setFocus();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgNevoNotes::accept() {
  m_strNote = m_note->toPlainText();
  QDialog::accept();
}

CDlgNevoReceiverDelete::CDlgNevoReceiverDelete(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgNevoReceiverDelete"));
  setWindowTitle(zui::loadString(kNotesDeleteCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(zui::loadString(kNotesDeleteMember), this));
  m_combo = new QComboBox(this);
  m_combo->setMinimumWidth(220);
  layout->addWidget(m_combo);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(kNotesDelete), QDialogButtonBox::AcceptRole);
  buttons->addButton(zui::loadString(kNotesCancel), QDialogButtonBox::RejectRole);
  // The help button of the template has nothing behind it: it is not shown.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CDlgNevoReceiverDelete::SetMembers(const std::vector<QString>& shortNames) {
  m_combo->clear();
  for (const QString& name : shortNames) m_combo->addItem(name);
  m_combo->setCurrentIndex(-1);
}

void CDlgNevoReceiverDelete::accept() {
  m_strChosen = m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
  QDialog::accept();
}
