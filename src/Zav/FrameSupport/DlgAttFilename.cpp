/*
 * Lets the user order and tick the parts of an attachment's file name and set a maximum title
 * length. The constructor fills the list from the options, the arrow buttons move rows within the
 * list only, and accept checks the length before it writes anything back. Cancelling therefore
 * leaves the options as they were. The options are not owned and must outlive the dialog; without
 * them it opens with an empty list and length 0.
 */
#include "FrameSupport/DlgAttFilename.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "FrameManager/FormatText.h"
#include "Output/OutputOptions.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The seven ids must stay consecutive, because accept adds the part number to this one: part 3
// reads string 215.
constexpr UINT kStringFirstPart = 212; // 212 to 218: the labels of the parts 0 to 6
constexpr UINT kStringCaption = 26160;
constexpr UINT kStringParts = 26161;
constexpr UINT kStringUp = 26162;
constexpr UINT kStringDown = 26163;
constexpr UINT kStringTitleLength = 26164;
constexpr UINT kStringOk = 26165;
constexpr UINT kStringCancel = 26166;
constexpr UINT kStringRange = 26167;
// Lies above Qt::UserRole, clear of the roles Qt uses itself.
constexpr int kKindRole = Qt::UserRole + 60;

} // namespace

CDlgAttFilename::CDlgAttFilename(COutputOptions* options, QWidget* parent) : QDialog(parent), m_options(options) {
  setWindowTitle(zui::loadString(kStringCaption));
  auto* layout = new QVBoxLayout(this);
  auto* partsLabel = new QLabel(zui::loadString(kStringParts), this);
  layout->addWidget(partsLabel);
  auto* row = new QHBoxLayout;
  m_list = new CCheckListCtrl(this);
  m_list->m_selectionGuard = false; // every part may be selected and moved
  partsLabel->setBuddy(m_list);
  row->addWidget(m_list, 1);
  auto* moves = new QVBoxLayout;
  m_up = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), {}, this);
  m_up->setToolTip(zui::loadString(kStringUp));
  m_down = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), {}, this);
  m_down->setToolTip(zui::loadString(kStringDown));
  moves->addWidget(m_up);
  moves->addWidget(m_down);
  moves->addStretch();
  row->addLayout(moves);
  layout->addLayout(row);
  auto* lengthRow = new QHBoxLayout;
  auto* lengthLabel = new QLabel(zui::loadString(kStringTitleLength), this);
  m_length = new QLineEdit(this);
  m_length->setMaximumWidth(60);
  lengthLabel->setBuddy(m_length);
  lengthRow->addWidget(lengthLabel);
  lengthRow->addWidget(m_length);
  lengthRow->addStretch();
  layout->addLayout(lengthRow);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(kStringOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(zui::loadString(kStringCancel), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAttFilename::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgAttFilename::reject);
  connect(m_up, &QPushButton::clicked, this, &CDlgAttFilename::OnUp);
  connect(m_down, &QPushButton::clicked, this, &CDlgAttFilename::OnDown);

  m_length->setText(u"0"_qs);
  // The widgets and connections are complete at this point, so the dialog also works without
  // options.
  if (!m_options) return;
  for (const COutputFileField& field : m_options->FileFields) {
    const int item = m_list->InsertItem(m_list->count(), QString::fromStdU16String(field.name.str()), nullptr,
                                        field.selected != FALSE);
    // The row carries its part number as item data, because its position no longer tells the part
    // once rows have been moved.
    m_list->item(item)->setData(kKindRole, field.part);
  }
  m_length->setText(QString::number(m_options->AttTitleLength));
}

void CDlgAttFilename::OnUp() {
  const int item = m_list->GetSelectedItem();
  // Row 0 cannot go higher, and a negative index means that nothing is selected.
  if (item > 0) m_list->MoveItemUp(item);
}

void CDlgAttFilename::OnDown() {
  const int item = m_list->GetSelectedItem();
  // The last row stays where it is; with 5 rows only 0 to 3 can move down.
  if (item >= 0 && item + 1 < m_list->count()) m_list->MoveItemDown(item);
}

void CDlgAttFilename::accept() {
  bool number = false;
  const int length = m_length->text().trimmed().toInt(&number);
  // Empty text and text that is not a number fail toInt; 0 and kMaxTitleLength themselves are
  // allowed. On failure the dialog stays open with the focus in the field, and nothing has been
  // written yet.
  if (!number || length < 0 || length > kMaxTitleLength) {
    zui::messageBox(this, zui::FormatText(zui::loadString(kStringRange), 0, kMaxTitleLength), {}, MB_OK | MB_ICONWARNING);
    m_length->setFocus();
    return;
  }
  if (m_options) {
    // Takes the smaller count so that neither the rows nor the records are read past their end.
    const int fields = std::min<int>(m_list->count(), static_cast<int>(m_options->FileFields.size()));
    for (int j = 0; j < fields; ++j) {
      // Row j is written into record j, so the order of the records becomes the order shown. If
      // part 3 was moved to the top, FileFields[0] now gets part 3 with its tick and label.
      COutputFileField& field = m_options->FileFields[static_cast<std::size_t>(j)];
      field.part = m_list->item(j)->data(kKindRole).toInt();
      field.selected = m_list->GetCheck(j) ? TRUE : FALSE;
      // The label follows the part, whatever the record held before.
      if (field.part >= 0 && field.part <= 6)
        field.name = CString(zui::loadString(kStringFirstPart + static_cast<UINT>(field.part)).toStdU16String());
    }
    m_options->AttTitleLength = length;
  }
  // The base call closes the dialog with the accepted result, so it comes after the options are
  // written and the caller finds them up to date.
  QDialog::accept();
}
