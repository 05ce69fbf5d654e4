/*
 * Takes an option page through two separate states: m_loaded says the members hold values,
 * m_created says the controls have been set up. Values go from Load into the members and through
 * ToControls into the controls, and come back through FromControls and Write on Save. Either state
 * may come first: values loaded before the page is shown wait in the members, and the first
 * showing displays them without reading again. The helpers for rows, boxes and edits accept null
 * controls, so the result of a lookup by id can be passed on untested.
 */
#include "Options/OptionPageBase.h"

#include "Controls/common/Branding.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "Controls/buttons/Checkbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr UINT kStrRange = 27100; // "Please enter an integer between %1 and %2."
}

COptionPageBase::COptionPageBase(const COptionsContext& context, const zui::DialogTemplate& dlg) : m_context(context) {
  m_items = zui::buildDialog(dlg, this);
  m_title = zui::loadString(dlg.captionId);
  setWindowTitle({});
  // Margins and spacing in dialog units, so that they follow the font.
  const zui::Size bu = zui::DialogBaseUnits(font());
  const zui::Rect margin = zui::MapDialogRect(zui::Rect(0, 0, 7, 7), bu);
  const zui::Rect spacing = zui::MapDialogRect(zui::Rect(0, 0, 4, 3), bu);
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(margin.Width(), margin.Height(), margin.Width(), margin.Height());
  m_grid->setHorizontalSpacing(spacing.Width());
  m_grid->setVerticalSpacing(spacing.Height());
  m_grid->setColumnStretch(1, 1);
  // The template's size is a floor only: an explicit minimum would replace
  // the layout's own, and a sheet opened small would squeeze the controls.
  const zui::Rect least = zui::MapDialogRect(zui::Rect(0, 0, dlg.cx, dlg.cy), bu);
  m_least = QSize(least.Width(), least.Height());
}

COptionPageBase::~COptionPageBase() = default;

QSize COptionPageBase::minimumSizeHint() const { return QWidget::minimumSizeHint().expandedTo(m_least); }
QSize COptionPageBase::sizeHint() const { return QWidget::sizeHint().expandedTo(m_least); }

// Null for an id the template lacks; the typed lookups below also give null when the control is of
// another kind.
QWidget* COptionPageBase::Item(UINT id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second;
}
QCheckBox* COptionPageBase::Check(UINT id) const { return qobject_cast<QCheckBox*>(Item(id)); }
CCheckbox* COptionPageBase::OwnCheck(UINT id) const { return qobject_cast<CCheckbox*>(Item(id)); }
QComboBox* COptionPageBase::Combo(UINT id) const { return qobject_cast<QComboBox*>(Item(id)); }
QLabel* COptionPageBase::Label(UINT id) const { return qobject_cast<QLabel*>(Item(id)); }
QLineEdit* COptionPageBase::Edit(UINT id) const { return qobject_cast<QLineEdit*>(Item(id)); }
QPushButton* COptionPageBase::Button(UINT id) const { return qobject_cast<QPushButton*>(Item(id)); }

void COptionPageBase::LoadValues(bool defaultsOnly) {
  m_loaded = true;
  Load(defaultsOnly);
  if (m_created) {
    ToControls();
    UpdateEnabling();
  }
}

// The flag is set before the work, so a nested call returns at once. InitDialog has to precede
// ToControls: an index set on a combo box that has no entries yet would select nothing.
void COptionPageBase::EnsureCreated() {
  if (m_created) return;
  m_created = true;
  if (m_context.kiv) ApplyBrandingToWindow(this);
  InitDialog();
  if (!m_loaded) Load(false);
  m_loaded = true;
  ToControls();
  UpdateEnabling();
}

void COptionPageBase::showEvent(QShowEvent* event) {
  EnsureCreated();
  QWidget::showEvent(event);
}

bool COptionPageBase::Validate() {
  if (!m_loaded || !m_created) return true;
  const QString error = RangeError();
  if (error.isEmpty()) return true;
  zui::messageBox(this, error, {}, MB_ICONEXCLAMATION);
  return false;
}

// A page loaded but never shown writes its members as Load left them; reading its unfilled
// controls first would overwrite them.
bool COptionPageBase::Save() {
  if (!m_loaded) return SaveUnloaded();
  if (m_created) FromControls();
  return Write();
}

// Any flag but 0 loads the defaults alone. Either way the page then counts as loaded, so a later
// Save writes even if it was never shown.
bool COptionPageBase::Reset(int flag) {
  LoadValues(flag != 0);
  return true;
}

// The first call for an id also places the group box in the page's grid, so the order of first
// calls is the order of the groups on the page.
QGridLayout* COptionPageBase::GroupGrid(UINT groupId) {
  if (auto it = m_groupGrids.find(groupId); it != m_groupGrids.end()) return it->second;
  auto* group = qobject_cast<QGroupBox*>(Item(groupId));
  if (!group) return m_grid;
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(1, 1);
  m_groupGrids[groupId] = grid;
  AddRow(m_grid, group);
  return grid;
}

void COptionPageBase::AddRow(QGridLayout* grid, QWidget* control) {
  if (!control) return;
  grid->addWidget(control, grid->rowCount(), 0, 1, 3);
}

void COptionPageBase::AddRow(QGridLayout* grid, QWidget* label, QWidget* field, QWidget* extra) {
  // Taken once: adding the label makes rowCount grow, and the field would otherwise land a row
  // lower.
  const int row = grid->rowCount();
  if (label) grid->addWidget(label, row, 0);
  if (field) grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
  if (extra) grid->addWidget(extra, row, 2);
}

// Gives the spare height to the row after the last one, so it belongs after the page's other rows.
void COptionPageBase::AddStretch() { m_grid->setRowStretch(m_grid->rowCount(), 1); }

void COptionPageBase::ShowRow(bool shown, std::initializer_list<QWidget*> controls) {
  for (QWidget* w : controls) {
    if (!w) continue;
    w->setVisible(shown);
    // Showing a row also enables it, so finer enabling rules must be applied after this call.
    w->setEnabled(shown);
  }
}

void COptionPageBase::SetCheck(QCheckBox* box, int value) {
  if (box) box->setChecked(value != 0);
}
int COptionPageBase::GetCheck(QCheckBox* box) { return box && box->isChecked() ? 1 : 0; }
void COptionPageBase::SetCheck(CCheckbox* box, int value) {
  if (box) box->SetCheck(value != 0 ? 1 : 0);
}
int COptionPageBase::GetCheck(CCheckbox* box) { return box && box->GetCheck() != 0 ? 1 : 0; }

void COptionPageBase::SetComboIndex(QComboBox* combo, int index) {
  if (!combo) return;
  // With three entries, index 3 gives no selection, and GetComboIndex then returns the kept value.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int COptionPageBase::GetComboIndex(QComboBox* combo, int kept) {
  if (!combo || combo->currentIndex() < 0) return kept;
  return combo->currentIndex();
}

void COptionPageBase::SelectByData(QComboBox* combo, int data) {
  if (combo) combo->setCurrentIndex(combo->findData(data));
}

void COptionPageBase::FillCombo(QComboBox* combo, std::initializer_list<UINT> stringIds) {
  if (!combo) return;
  combo->clear();
  // The entries carry no item data, so such a combo box is read by index and not through
  // SelectByData.
  for (UINT id : stringIds) combo->addItem(zui::loadString(id));
}

// On failure value stays untouched. With 1 to 10, " 10 " gives 10, while "11" and an empty text
// are refused.
bool COptionPageBase::ReadNumber(QLineEdit* edit, int min, int max, int& value) {
  if (!edit) return true;
  bool ok = false;
  const int number = edit->text().trimmed().toInt(&ok);
  if (!ok || number < min || number > max) return false;
  value = number;
  return true;
}

QString COptionPageBase::RangeText(int min, int max) {
  return zui::loadString(kStrRange).arg(min).arg(max);
}
