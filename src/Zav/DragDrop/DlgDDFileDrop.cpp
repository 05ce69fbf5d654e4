/*
 * Asks for a file name in a small dialog that opens at the mouse pointer. The name has to be set
 * before the selection length, because new text drops a selection made earlier; the result is read
 * from m_name once the dialog has closed.
 */
#include "DragDrop/DlgDDFileDrop.h"

#include "uikit/Strings.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT kFdStringCaption = 26190;
constexpr UINT kFdStringLabel = 26191;
constexpr UINT kFdStringSave = 26192;
constexpr UINT kFdStringCancel = 26193;
} // namespace

CDlgDDFileDrop::CDlgDDFileDrop(QWidget* parent) : QDialog(parent) {
  setWindowTitle(zui::loadString(kFdStringCaption));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(zui::loadString(kFdStringLabel), this);
  m_edit = new QLineEdit(this);
  m_edit->setMinimumWidth(280);
  label->setBuddy(m_edit);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(zui::loadString(kFdStringSave), QDialogButtonBox::AcceptRole);
  save->setDefault(true);
  buttons->addButton(zui::loadString(kFdStringCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDDFileDrop::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDDFileDrop::reject);
  layout->addWidget(buttons);
}

void CDlgDDFileDrop::SetFileName(const QString& name) {
  m_name = name;
  m_edit->setText(name);
}

void CDlgDDFileDrop::SetSelectionLength(int count) {
  m_selection = count;
  if (count > 0) {
    m_edit->setSelection(0, count);
    m_edit->setFocus();
  }
}

void CDlgDDFileDrop::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  move(QCursor::pos());
  raise();
  activateWindow();
  // Selected again at each show, in case the selection was lost since it was set: with
  // "report.txt" and a count of 6, typing replaces "report".
  if (m_selection > 0) m_edit->setSelection(0, m_selection);
}

void CDlgDDFileDrop::accept() {
  // Only OK takes over the edited text; after Cancel m_name still holds the proposed name.
  m_name = m_edit->text();
  QDialog::accept();
}
