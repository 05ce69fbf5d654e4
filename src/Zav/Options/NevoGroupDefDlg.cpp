/*
 * Lets the user edit the source names of one colour group and hands them back as one text. The
 * constructor splits the stored text and sorts the pieces into the list widget, which is from then
 * on the only working copy: adding and deleting change its items and nothing else. OnOK reads the
 * list back into m_text before it accepts, so GroupText() has a meaning only after an accepted
 * dialog.
 */
#include "Options/NevoGroupDefDlg.h"

#include "uikit/Strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr UINT kGroupDefCaption = 1056, kGroupDefListLabel = 839;
constexpr UINT kGroupDefEntryLabel = 27786, kGroupDefAdd = 27787, kGroupDefDelete = 27788, kGroupDefOk = 27789, kGroupDefCancel = 27790;
} // namespace

CNevoGroupDefDlg::CNevoGroupDefDlg(int group, const QString& sources, QWidget* parent)
    : QDialog(parent), m_nGroup(group) {
  // A "%d" in the caption text becomes the group's number; a caption without it stays as it is.
  setWindowTitle(zui::loadString(kGroupDefCaption).replace(QStringLiteral("%d"), QString::number(m_nGroup)));
  auto* layout = new QGridLayout(this);
  m_label = new QLabel(zui::loadString(kGroupDefListLabel), this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("1686"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_label->setBuddy(m_list);
  auto* entryLabel = new QLabel(zui::loadString(kGroupDefEntryLabel), this);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("1684"));
  entryLabel->setBuddy(m_edit);
  m_add = new QPushButton(zui::loadString(kGroupDefAdd), this);
  m_delete = new QPushButton(zui::loadString(kGroupDefDelete), this);
  m_ok = new QPushButton(zui::loadString(kGroupDefOk), this);
  m_cancel = new QPushButton(zui::loadString(kGroupDefCancel), this);
  layout->addWidget(m_label, 0, 0);
  // The list spans rows 1 to 4 beside the three buttons in rows 1 to 3. Row 4 takes the spare
  // height, so the buttons stay together at the top.
  layout->addWidget(m_list, 1, 0, 4, 1);
  layout->addWidget(entryLabel, 5, 0);
  layout->addWidget(m_edit, 6, 0);
  layout->addWidget(m_add, 6, 1);
  layout->addWidget(m_delete, 1, 1);
  layout->addWidget(m_ok, 2, 1);
  layout->addWidget(m_cancel, 3, 1);
  layout->setRowStretch(4, 1);

  connect(m_add, &QPushButton::clicked, this, &CNevoGroupDefDlg::OnAdd);
  connect(m_delete, &QPushButton::clicked, this, &CNevoGroupDefDlg::OnDelete);
  connect(m_ok, &QPushButton::clicked, this, &CNevoGroupDefDlg::OnOK);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // textChanged fires for clear() too, so the button states also follow when OnAdd empties the
  // entry.
  connect(m_edit, &QLineEdit::textChanged, this, &CNevoGroupDefDlg::UpdateAddButton);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CNevoGroupDefDlg::UpdateDeleteButton);

  for (const QString& name : SplitGroup(sources)) InsertSorted(name);
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  m_ok->setDefault(true);
  // Nothing has been typed yet, so no signal has set the states of the two buttons; they are set
  // here once.
  UpdateAddButton();
  UpdateDeleteButton();
}

// "a|b_c||d" gives a, b, c, d. Blanks around a piece are kept; OnAdd trims them itself.
QStringList CNevoGroupDefDlg::SplitGroup(const QString& sources) {
  return sources.split(QRegularExpression(QStringLiteral("[|_]")), Qt::SkipEmptyParts);
}

QStringList CNevoGroupDefDlg::Names() const {
  QStringList names;
  for (int i = 0; i < m_list->count(); ++i) names << m_list->item(i)->text();
  return names;
}

int CNevoGroupDefDlg::Find(const QString& name) const {
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Needs a list that is already in order. A name equal to a listed one goes behind it: "b" into A,
// B, c lands in row 2.
void CNevoGroupDefDlg::InsertSorted(const QString& name) {
  // Sorted without regard to letter case, as the names are compared.
  int row = 0;
  while (row < m_list->count() && m_list->item(row)->text().compare(name, Qt::CaseInsensitive) <= 0) ++row;
  m_list->insertItem(row, name);
}

void CNevoGroupDefDlg::UpdateAddButton() {
  const bool any = !m_edit->text().isEmpty();
  m_add->setEnabled(any);
  // Enter in the entry adds the name; otherwise it confirms the dialog.
  m_add->setDefault(any);
  m_ok->setDefault(!any);
}

void CNevoGroupDefDlg::UpdateDeleteButton() { m_delete->setEnabled(!m_list->selectedItems().isEmpty()); }

void CNevoGroupDefDlg::OnAdd() {
  // "|" and "_" separate the stored names: an entry holding them is taken as
  // the names it would be read back as, so what the list shows is what is kept.
  const QStringList pieces = SplitGroup(m_edit->text());
  // Cleared first, so that afterwards exactly the names just entered are selected, whether new or
  // already listed.
  m_list->clearSelection();
  for (const QString& piece : pieces) {
    const QString name = piece.trimmed();
    if (name.isEmpty()) continue;
    int row = Find(name);
    if (row < 0) {
      InsertSorted(name);
      // The insertion does not tell its row, so the name is looked up again.
      row = Find(name);
    }
    m_list->item(row)->setSelected(true);
    // The Select flag adds to the selection; without it each name would deselect the one before.
    m_list->setCurrentRow(row, QItemSelectionModel::Select);
  }
  m_edit->clear();
}

void CNevoGroupDefDlg::OnDelete() {
  // Deleting an item also takes it out of its list widget. selectedItems() returns a list of its
  // own, so the loop is not disturbed.
  for (QListWidgetItem* item : m_list->selectedItems()) delete item;
  UpdateDeleteButton();
}

void CNevoGroupDefDlg::OnOK() {
  // An emptied list gives an empty text, the same as before OK: only the dialog's result tells the
  // two apart.
  m_text = Names().join(QLatin1Char('|'));
  accept();
}
