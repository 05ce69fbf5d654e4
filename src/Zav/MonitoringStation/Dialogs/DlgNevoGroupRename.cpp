#include "MonitoringStation/Dialogs/DlgNevoGroupRename.h"

#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <algorithm>
#include <QVBoxLayout>

namespace {
constexpr UINT kOk = 26474, kCancel = 26475, kTooLong = 926;
} // namespace

CDlgNevoGroupRename::CDlgNevoGroupRename(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this)) {
  setObjectName(QStringLiteral("DlgNevoGroupRename"));
  m_edit->setObjectName(QStringLiteral("name"));
  m_edit->setMaxLength(kMaxName);
  m_edit->setMinimumWidth(240);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(kOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(zui::loadString(kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CDlgNevoGroupRename::UpdateControls() {
  // A group renamed without a caption of the caller's still says what it renames.
  setWindowTitle(m_strCaption.isEmpty() ? zui::loadString(IDS_GROUP_RENAME) : m_strCaption);
  // The edit itself would cut a longer name to its limit; the check at OK
  // refuses it instead, so no name is shortened unseen.
  m_edit->setMaxLength(std::max<int>(kMaxName, static_cast<int>(m_strName.size())));
  m_edit->setText(m_strName);
  m_edit->selectAll();
  m_edit->setFocus();
}

int CDlgNevoGroupRename::DoModal() {
  UpdateControls();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QChar CDlgNevoGroupRename::InvalidCharacter(const QString& name) {
  for (const QChar c : name)
    if (!c.isLetterOrNumber() && c != u'_') return c;
  return QChar();
}

void CDlgNevoGroupRename::accept() {
  const QString name = m_edit->text();
  if (name.size() > kMaxName) {
    // Too long for the name: said, and the dialog stays open.
    zui::messageBox(this, zui::loadString(kTooLong), QString(), MB_OK | MB_ICONEXCLAMATION);
    m_edit->setFocus();
    return;
  }
  if (name.isEmpty()) {
    if (!m_bAllowEmpty) {
      zui::messageBox(this, zui::loadString(m_nEmptyMessage), QString(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  } else if (const QChar invalid = InvalidCharacter(name); !invalid.isNull()) {
    zui::messageBox(this, zui::loadString(m_nInvalidMessage).replace(QStringLiteral("%c"), QString(invalid)), QString(),
                    MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_strName = name;
  QDialog::accept();
}
