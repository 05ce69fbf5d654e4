/*
 * Lets the user choose which edition of each collected hit is to be used. The hits are first read
 * into plain rows of title, source and editions; the control shows these in a table with one combo
 * box per row, below a mode that applies to the whole list. Rows and the choice list belong
 * together by position, and SaveSelection writes the chosen keys back along that order. The user's
 * standard edition is kept in the settings by name and preselects the rows. The dialog around the
 * control saves only when it is accepted.
 */
#include "HitList/Shared/ListDialog/MutationSelection.h"

#include "HitList/Shared/ListDialog/ComText.h"

#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/SelectedTreffer.h"
#include "HitList/Control/HitListStrings.h"
#include "HitList/Control/TrefferFields.h"
#include "Output/TripString.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr UINT kStringAllEditions = 64, kStringNoEditions = 65, kStringDetailed = 66;
constexpr UINT kStringTitle = 212, kStringSource = 214, kStringEdition = 62;
constexpr UINT kStringQuestion = 1834, kStringModeLabel = 1835, kStringAlways = 1440;
constexpr UINT kStringSelectSame = 67, kStringStandardEdition = 68, kStringUse = 57347, kStringUseAndSave = 59141;


// The title as one plain line.
QString PlainTitle(const QString& title) {
  CTripString parsed;
  parsed.Parse(CString(title.toStdU16String()), nullptr);
  QString plain = QString::fromStdU16String(parsed.ToPlainText(0).str());
  // Breaks become blanks first, since a break beside a blank leaves several in a row, which the
  // loop below then reduces to one.
  plain.replace(u"\r\n"_qs, u" "_qs);
  while (plain.contains(u"  "_qs)) plain.replace(u"  "_qs, u" "_qs);
  return plain;
}

// A missing hit, a missing source or a failed read gives an empty cell; the row itself stays.
QString SourceName(IZavTreffer* hit) {
  CComPtr<IZavQuelle> source;
  CComBSTR name;
  if (hit && SUCCEEDED(hit->get_m_Quelle(&source)) && source && SUCCEEDED(source->get_m_Name(&name))) return TextOfBstr(name);
  return {};
}
} // namespace

// Names that are empty or cannot be read are skipped, so "North", "" and "South" give "North,
// South" without a stray comma.
QString EditionDisplayText(IZavTreffer* edition) {
  if (!edition) return {};
  LONG count = 0;
  if (FAILED(edition->get_m_NrOfMutationNames(&count))) return {};
  QStringList names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    if (SUCCEEDED(edition->get_m_MutationName(i, &name)) && name.Length() > 0) names << TextOfBstr(name);
  }
  return names.join(u", "_qs);
}

// Returns the position of an exact match. Without one, fallback decides: with editions "A" and "B"
// and the name "C" the result is 0 with it and -1 without; an empty list always gives -1.
int EditionForName(const QStringList& editions, const QString& name, bool fallback) {
  const int at = editions.indexOf(name);
  if (at >= 0) return at;
  return fallback && !editions.isEmpty() ? 0 : -1;
}

// Offers up to two entries. With standard "A", a row showing "A" gets only the first, as saving it
// again would change nothing, and a row showing "B" gets both. With both texts empty the result is
// empty.
std::vector<TLMutationMenuEntry> StandardEditionEntries(const QString& standard, const QString& rowValue) {
  std::vector<TLMutationMenuEntry> entries;
  if (!standard.isEmpty()) entries.push_back({ID_MUTATION_USE_STANDARD, zui::loadString(kStringUse).replace(u"%s"_qs, standard)});
  if (!rowValue.isEmpty() && rowValue != standard)
    entries.push_back({ID_MUTATION_SAVE_STANDARD, zui::loadString(kStringUseAndSave).replace(u"%s"_qs, rowValue)});
  return entries;
}

namespace {
std::vector<TLEditionRow::Edition> EditionsOf(IZavTreffer* hit) {
  std::vector<TLEditionRow::Edition> editions;
  CComPtr<IZavSuche> suche;
  LONG count = 0, index = -1;
  if (!hit || FAILED(hit->get_m_Suche(&suche)) || !suche || FAILED(hit->get_m_NrOfMutations(&count)) ||
      FAILED(hit->get_m_IndexSuche(&index)))
    return editions; // a hit without its search offers no editions
  for (LONG v = 0; v < count; ++v) {
    CComPtr<IZavTreffer> edition;
    // An edition that cannot be fetched is left out and the rest still follow, so a position in
    // the result need not equal its number in the search.
    if (FAILED(suche->get_m_Treffer(index, v, &edition)) || !edition) continue;
    CComBSTR key;
    edition->get_m_UniKey(&key);
    editions.push_back({EditionDisplayText(edition), TextOfBstr(key)});
  }
  return editions;
}
} // namespace

std::vector<TLEditionRow> ReadEditionRows(const TLChoiceList& list) {
  std::vector<TLEditionRow> rows;
  rows.reserve(list.size());
  // Each choice gives a row, even one without a hit, because the rows are matched to the list by
  // position later.
  for (const TLEditionChoice& choice : list) {
    IZavTreffer* hit = choice.hit;
    const TrefferFields fields = hit ? ReadTrefferFields(hit) : TrefferFields{};
    rows.push_back({PlainTitle(fields.titel), SourceName(hit), EditionsOf(hit)});
  }
  return rows;
}

CDlgMutationSelectCtrl::CDlgMutationSelectCtrl(TLChoiceList& list, bool compact, QWidget* parent)
    : QWidget(parent), m_list(list) {
  // The widgets must exist before the rows are filled and the mode is selected.
  Build(compact);
  Refill();
  SelectMode(-1);
}

CDlgMutationSelectCtrl::CDlgMutationSelectCtrl(TLChoiceList& list, const std::vector<TLEditionRow>& rows, bool compact,
                                               QWidget* parent)
    : QWidget(parent), m_list(list) {
  Build(compact);
  // Takes rows that were read beforehand, so no hit is queried here; the choice list still
  // receives the keys on saving.
  Fill(rows);
  SelectMode(-1);
}

void CDlgMutationSelectCtrl::Build(bool compact) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_question = new QLabel(zui::loadString(kStringQuestion), this);
  m_question->setWordWrap(true);
  m_question->setVisible(!compact);
  layout->addWidget(m_question);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(zui::loadString(kStringModeLabel), this));
  m_mode = new QComboBox(this);
  row->addWidget(m_mode, 1);
  layout->addLayout(row);
  m_table = new QTableWidget(0, 3, this);
  m_table->setHorizontalHeaderLabels({zui::loadString(kStringTitle), zui::loadString(kStringSource), zui::loadString(kStringEdition)});
  m_table->setColumnWidth(0, 150);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_table, &QWidget::customContextMenuRequested, this, &CDlgMutationSelectCtrl::ShowRowMenu);
  layout->addSpacing(10);
  layout->addWidget(m_table, 1);
  SetModeItems(false);
  // Connected only after the modes are in. A change of mode by the user has to enable or disable
  // the table, which depends on the mode.
  connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { EnableControls(true); });
}

void CDlgMutationSelectCtrl::Refill() { Fill(ReadEditionRows(m_list)); }

void CDlgMutationSelectCtrl::Fill(const std::vector<TLEditionRow>& rows) {
  // The smaller size wins, so each table row has a counterpart both in the rows and in the choice
  // list.
  const int count = static_cast<int>(std::min(rows.size(), m_list.size()));
  m_table->setRowCount(count);
  for (int row = 0; row < count; ++row) {
    const TLEditionRow& shown = rows[static_cast<std::size_t>(row)];
    m_table->setItem(row, 0, new QTableWidgetItem(shown.title));
    m_table->setItem(row, 1, new QTableWidgetItem(shown.source));
    auto* box = new QComboBox(m_table);
    // The text is what the user sees and what names are compared with; the key travels as item
    // data for SaveSelection.
    for (const TLEditionRow::Edition& edition : shown.editions) box->addItem(edition.text, edition.key);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_table->setCellWidget(row, 2, box);
  }
  // Every row starts with the user's standard edition where it has it, else with its first.
  const QString standard = HitListSettings().GetStringOption(kStringOptionStandardEdition);
  if (!standard.isEmpty()) ApplyEditionName(standard, true);
  // Passes on the current state, so filling a disabled control does not enable it.
  EnableControls(m_mode->isEnabled());
}

void CDlgMutationSelectCtrl::ApplyEditionName(const QString& name, bool fallback) {
  for (int row = 0; row < m_table->rowCount(); ++row) {
    auto* box = qobject_cast<QComboBox*>(m_table->cellWidget(row, 2));
    if (!box || box->count() == 0) continue; // a hit without its search has no editions
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    // On -1 the row keeps its present choice. This is how an edition can be spread over the list
    // without disturbing hits that do not have it.
    if (const int edition = EditionForName(texts, name, fallback); edition >= 0) box->setCurrentIndex(edition);
  }
  m_table->viewport()->update();
}

// Gives the shown text and not the key, because editions are matched across hits by name while a
// key belongs to one hit.
QString CDlgMutationSelectCtrl::RowValue(int row) const {
  auto* box = qobject_cast<QComboBox*>(m_table->cellWidget(row, 2));
  return box && box->currentIndex() >= 0 ? box->currentText() : QString();
}

void CDlgMutationSelectCtrl::OnMenuCommand(UINT id, int row) {
  const QString value = RowValue(row);
  switch (id) {
  case ID_MUTATION_SELECT_SAME:
    // Sets the edition of this row in the other rows that offer it too; an empty value would match
    // nothing useful and is ignored.
    if (!value.isEmpty()) ApplyEditionName(value, false);
    break;
  case ID_MUTATION_USE_STANDARD:
    ApplyEditionName(HitListSettings().GetStringOption(kStringOptionStandardEdition), false);
    break;
  case ID_MUTATION_SAVE_STANDARD:
    if (value.isEmpty()) break;
    // Stored at once and not on accepting the dialog, so a later Cancel does not take the new
    // standard back.
    HitListSettings().PutStringOption(kStringOptionStandardEdition, value);
    ApplyEditionName(value, false);
    break;
  default: break;
  }
}

void CDlgMutationSelectCtrl::ShowRowMenu(const QPoint& at) {
  // The position is relative to the table's viewport, as is the mapping for the menu below; a
  // click beneath the last row gives -1 and no menu.
  const int row = m_table->rowAt(at.y());
  if (row < 0) return;
  QMenu menu(this);
  menu.addAction(zui::loadString(kStringSelectSame))->setData(ID_MUTATION_SELECT_SAME);
  QMenu* standard = menu.addMenu(zui::loadString(kStringStandardEdition));
  for (const TLMutationMenuEntry& entry :
       StandardEditionEntries(HitListSettings().GetStringOption(kStringOptionStandardEdition), RowValue(row)))
    standard->addAction(entry.caption)->setData(entry.id);
  // Without a standard and without a value in the row there are no entries, and the submenu is
  // greyed.
  standard->setEnabled(!standard->isEmpty());
  // A menu closed without a choice returns null and nothing happens; otherwise the id stored in
  // the action selects the command.
  if (QAction* chosen = menu.exec(m_table->viewport()->mapToGlobal(at))) OnMenuCommand(chosen->data().toUInt(), row);
}

void CDlgMutationSelectCtrl::SetModeItems(bool twoOnly) {
  // Clearing and adding entries changes the current index, and the connected handler would then
  // enable a control that was disabled. The blocker prevents this, so the state is applied by hand
  // at the end.
  const QSignalBlocker quiet(m_mode);
  m_mode->clear();
  // The order on screen differs from the mode values: index 0 is mode 1 and index 1 is mode 0. The
  // value is therefore stored as item data, and an index must not be used as a mode.
  for (const auto& [mode, text] : {std::pair{1, kStringAllEditions}, {0, kStringNoEditions}, {2, kStringDetailed}})
    if (mode != 2 || !twoOnly) m_mode->addItem(zui::loadString(text), mode);
  // A stored detailed choice the list no longer offers starts at the first mode.
  if (twoOnly && HitListSettings().GetOption(kOptionEditions) == 2) m_mode->setCurrentIndex(0);
  else SelectMode(-1);
  EnableControls(m_mode->isEnabled());
}

// A position in the combo box and not a mode value; -1 before the box exists or when nothing is
// selected.
int CDlgMutationSelectCtrl::GetModeIndex() const { return m_mode ? m_mode->currentIndex() : -1; }

int CDlgMutationSelectCtrl::Mode() const { return m_mode->currentData().toInt(); }

void CDlgMutationSelectCtrl::SelectMode(int index) {
  // An index out of range, such as -1, stands for the stored mode. A stored 0 is found at index 1;
  // a value not on offer gives -1, which the next line turns into the first entry.
  if (index < 0 || index >= m_mode->count()) index = m_mode->findData(static_cast<int>(HitListSettings().GetOption(kOptionEditions)));
  m_mode->setCurrentIndex(std::max(0, index));
}

void CDlgMutationSelectCtrl::EnableControls(bool enable) {
  m_mode->setEnabled(enable);
  // Choosing editions row by row only makes sense in the detailed mode, so the table needs both
  // the enabled control and mode 2.
  m_table->setEnabled(enable && Mode() == 2);
}

// Writes the mode to the settings and a key into each choice that has a row. The keys are written
// in every mode, so readers have to consult the mode as well. A row without editions gets an empty
// key, which replaces an earlier one.
void CDlgMutationSelectCtrl::SaveSelection() {
  HitListSettings().PutOption(kOptionEditions, static_cast<DWORD>(Mode()));
  for (int row = 0; row < m_table->rowCount() && row < static_cast<int>(m_list.size()); ++row) {
    auto* box = qobject_cast<QComboBox*>(m_table->cellWidget(row, 2));
    m_list[static_cast<std::size_t>(row)].key = box && box->currentIndex() >= 0 ? box->currentData().toString() : QString();
  }
}

CDlgMutationSelection::CDlgMutationSelection(TLChoiceList& list, QWidget* parent) : QDialog(parent) {
  setWindowTitle(zui::loadString(kStringEditions));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 20, 10);
  // Not compact, so the question above the mode is visible.
  m_control = new CDlgMutationSelectCtrl(list, false, this);
  layout->addWidget(m_control, 1);
  m_always = new QCheckBox(zui::loadString(kStringAlways), this);
  // The option is the reverse of the box: 0 means do not ask again and shows as ticked, and accept
  // writes it back the same way.
  m_always->setChecked(HitListSettings().GetOption(kOptionEditionChoice) == 0);
  layout->addWidget(m_always);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(520, 360);
}

void CDlgMutationSelection::accept() {
  // The choice list is filled before the base class closes the dialog, so the caller finds the
  // keys once it returns. Cancel skips this and leaves the list and both options untouched.
  m_control->SaveSelection();
  // A ticked box stops the collections from asking next time.
  HitListSettings().PutOption(kOptionEditionChoice, m_always->isChecked() ? 0 : 1);
  QDialog::accept();
}
