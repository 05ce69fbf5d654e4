/*
 * Builds a coloured strip with a bold title and, when asked, a box of templates. The functions
 * behind the box identify a template by its name and owner together, through one shared search,
 * and do nothing or return an empty result when the strip has no box.
 */
#include "Templates/SVAdminHeaderDlg.h"

#include "uikit/Strings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr UINT IDS_DEFAULT_TEMPLATE = 24643;
constexpr QRgb kHeaderBackground = 0xC5C2B9; // red C5, green C2, blue B9
} // namespace

CSVAdminHeaderDlg::CSVAdminHeaderDlg(const QString& title, bool withChoice, QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette look = palette();
  // QColor ignores the alpha part of a QRgb, so the constant needs none and the colour is opaque.
  look.setColor(QPalette::Window, QColor(kHeaderBackground));
  setPalette(look);
  setFixedHeight(32);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 2, 10, 2);
  m_title = new QLabel(title, this);
  QFont bold = m_title->font();
  bold.setPixelSize(18);
  bold.setBold(true);
  m_title->setFont(bold);
  row->addWidget(m_title);
  row->addStretch();
  if (!withChoice) return;
  auto* label = new QLabel(zui::loadString(IDS_DEFAULT_TEMPLATE), this);
  m_choice = new QComboBox(this);
  m_choice->setMinimumWidth(230);
  label->setBuddy(m_choice);
  row->addWidget(label);
  row->addWidget(m_choice);
}

// Gives the position in the box, or -1 for an unknown pair and for a strip without a box. The
// owner is compared through the item data.
int CSVAdminHeaderDlg::Find(const QString& name, const QString& owner) const {
  if (!m_choice) return -1;
  for (int i = 0; i < m_choice->count(); ++i)
    if (m_choice->itemText(i) == name && m_choice->itemData(i).toString() == owner) return i;
  return -1;
}

void CSVAdminHeaderDlg::AddSuchvorlage(const QString& name, const QString& owner) {
  // A pair already listed is left as it is, so adding it twice makes one item.
  if (!m_choice || Find(name, owner) >= 0) return;
  // Sorted by name, as the box lists them.
  int at = 0;
  while (at < m_choice->count() && QString::localeAwareCompare(m_choice->itemText(at), name) <= 0) ++at;
  m_choice->insertItem(at, name, owner);
  // Qt selects the first item put into an empty box by itself. This undoes it, so that a choice
  // comes from SelectSuchvorlage or the user.
  if (m_choice->count() == 1) m_choice->setCurrentIndex(-1);
}

bool CSVAdminHeaderDlg::RemoveSuchvorlage(const QString& name, const QString& owner) {
  const int index = Find(name, owner);
  if (index < 0) return false;
  m_choice->removeItem(index);
  return true;
}

bool CSVAdminHeaderDlg::RenameSuchvorlage(const QString& name, const QString& owner, const QString& newName) {
  const int index = Find(name, owner);
  if (index < 0) return false;
  m_choice->setItemText(index, newName);
  return true;
}

void CSVAdminHeaderDlg::SelectSuchvorlage(const QString& name, const QString& owner) {
  // An unknown pair gives -1, which clears the choice.
  if (m_choice) m_choice->setCurrentIndex(Find(name, owner));
}

QString CSVAdminHeaderDlg::GetCurSuchvorlageName() const {
  return m_choice && m_choice->currentIndex() >= 0 ? m_choice->currentText() : QString();
}

QString CSVAdminHeaderDlg::GetCurSuchvorlageUser() const {
  return m_choice && m_choice->currentIndex() >= 0 ? m_choice->currentData().toString() : QString();
}
