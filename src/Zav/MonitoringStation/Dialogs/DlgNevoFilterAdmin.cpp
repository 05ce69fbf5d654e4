/*
 * Lets the user edit a station's automatic filters in a grid and writes them back in one go when
 * OK is pressed. Reading and saving run as station jobs whose answers come back through
 * onAppMessage; while one is under way the grid and all buttons but Cancel are off. Until the
 * save, edits, new rows and deletions live only in the grid model and in a list of deleted
 * indexes. Each row's first item carries a serial, which identifies the row however the grid is
 * sorted, and the filter's index in the list object, which must stay in step with the deletions
 * recorded so far. SaveNevoFilters therefore replays the deletions first and writes the rows
 * afterwards.
 */
#include "MonitoringStation/Dialogs/DlgNevoFilterAdmin.h"

#include "FrameManager/FormatText.h"
#include "middleware/interfaces/IZavNevoAutomaticFilter.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using zav::com::Check;

// The term's id comes before the name's although the grid shows the name first, so the header
// labels have to be matched to the columns by name, not by counting up.
constexpr UINT IDS_FA_COL_TERM = 873, IDS_FA_COL_NAME = 874, IDS_FA_COL_FOLDER = 875, IDS_FA_COL_TO_INBOX = 876,
               IDS_FA_COL_ACTIVE = 877;
// The first three are formatted with the filter's name; the last one reports a missing name and so
// has none to insert.
constexpr UINT IDS_FA_NAME_EXISTS = 894, IDS_FA_NO_TERM = 895, IDS_FA_NO_FOLDER = 896, IDS_FA_NO_NAME = 897;
constexpr UINT IDS_FA_CAPTION = 26570, IDS_FA_INSERT = 26571, IDS_FA_DELETE = 26572, IDS_FA_OK = 26573, IDS_FA_CANCEL = 26574,
               IDS_FA_LOADING = 26579;

// The roles a row's first item carries.
constexpr int kFilterListIndexRole = Qt::UserRole + 1; // the filter's place in the list object, -1 for none yet
// Row numbers change when a header is clicked or a row is removed; code that has to find a row
// again later keeps this number instead.
constexpr int kFilterSerialRole = Qt::UserRole + 2;    // the order the records were added in
constexpr int kFilterSortRole = Qt::UserRole + 3;      // a cell's sort key: its text, or 0/1 for a check box

QString FilterText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
CComBSTR FilterBstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

// The folder column's editor: a drop-down whose only values are the named folders.
class CFolderDelegate : public QStyledItemDelegate {
 public:
  // Takes a pointer, not a copy, because the delegate is made before the folders are loaded; each
  // editor then reads the list as it stands when the cell is opened.
  CFolderDelegate(const QStringList* folders, QObject* parent) : QStyledItemDelegate(parent), m_folders(folders) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("FolderChoice"));
    combo->setEditable(false);
    combo->addItems(*m_folders);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // A folder that is no longer in the list, or an empty cell, gives -1 and so an empty choice.
    // Without this call the box would stay on the first folder, which it selects by itself when
    // filled, and closing the editor would write that folder into the cell.
    combo->setCurrentIndex(combo->findText(index.data(Qt::DisplayRole).toString()));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* combo = static_cast<QComboBox*>(editor);
    // Nothing chosen keeps what the cell had: only a named folder is written.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
  }

 private:
  const QStringList* m_folders;
};

} // namespace

// Runs inside the loading job. A failing count gives an empty list and a failing folder is
// skipped, so trouble with the folders does not stop the filters from being shown.
QStringList NevoNamedFolders(IZavNevoConnection* station) {
  QStringList names;
  LONG count = 0;
  if (!station || FAILED(station->get_m_NrOfRechercheNevo(&count))) return names;
  // Indexes 0 to 2 are never offered: with a count of 5 the folders at 3 and 4 are read, with a
  // count of 3 or less none.
  for (LONG i = 3; i < count; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    if (FAILED(station->get_m_RechercheNevo(i, &folder)) || !folder) continue; // one that cannot be had is left out
    CComBSTR name;
    if (SUCCEEDED(folder->get_m_Name(&name))) names << FilterText(name);
  }
  return names;
}

// Runs as a job and works only on the copies it is given. The deletions must come in the order
// they were recorded, because each index counts in the list as the earlier deletions left it. The
// row indexes count in the list after all of them. The returned indexes run parallel to the rows,
// so the caller can store the index of each new filter with its row. Without a list it reports
// success and changes nothing.
NevoFilterSave SaveNevoFilters(IZavNevoAutomaticFilterList* list, const std::vector<LONG>& deletions,
                               const std::vector<NevoFilterRow>& rows) {
  NevoFilterSave result;
  for (const NevoFilterRow& row : rows) result.indexes.push_back(row.listIndex);
  if (!list) {
    result.saved = true;
    return result;
  }
  // A filter is deleted under the name the list holds for it, whatever its
  // row was renamed to meanwhile: the list finds it, and so does the server.
  for (const LONG index : deletions) {
    // With filters A, B, C, deleting A and then C was recorded as 0 and 1: index 0 finds A, the
    // list closes up to B, C, and index 1 then finds C.
    CComPtr<IZavNevoAutomaticFilter> filter;
    Check(list->get_m_NevoAutomaticFilter(index, &filter));
    if (!filter) continue;
    CComBSTR name;
    Check(filter->get_m_Name(&name));
    LONG removed = -1;
    Check(list->DeleteAutomaticFilter(name, &removed));
  }
  // Read only now, since the row indexes already allow for the deletions; a count taken earlier
  // would be too high.
  LONG count = 0;
  Check(list->get_m_NrOfNevoAutomaticFilter(&count));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const NevoFilterRow& row = rows[i];
    CComPtr<IZavNevoAutomaticFilter> filter;
    LONG index = row.listIndex;
    // Three cases: an index inside the list updates that filter, -1 creates one, and any other
    // value leaves the filter null, so the row is passed over below.
    if (index >= 0 && index < count) {
      Check(list->get_m_NevoAutomaticFilter(index, &filter));
    } else if (index == -1) {
      Check(list->CreateAutomaticFilter(&index, &filter));
      result.indexes[i] = index; // a second save after a failed one uses it, not a new filter
      ++count;
    }
    if (!filter) continue;
    Check(filter->put_m_Name(FilterBstr(row.name)));
    Check(filter->put_m_Suchbegriff(FilterBstr(row.term)));
    Check(filter->put_m_DestAblageName(FilterBstr(row.folder)));
    Check(filter->put_m_Active(row.active ? 1 : 0));
    // The list stores the opposite of what the grid shows: a ticked inbox column is written as 0,
    // an unticked one as 1. The loading job turns it round the same way.
    Check(filter->put_m_ExcludeFromInbox(row.toInbox ? 0 : 1));
  }
  const HRESULT saved = list->Save();
  Check(saved);
  // Only S_OK counts as saved. Another success code, such as S_FALSE, leaves this false, and the
  // dialog then stays open.
  result.saved = saved == S_OK;
  return result;
}

// Builds the window empty and starts the loading job at the end, when the controls its answer will
// touch exist. Without a station, or when no job was started, the window opens with no list:
// Insert stays off and OK merely closes it.
CDlgNevoFilterAdmin::CDlgNevoFilterAdmin(IZavNevoConnection* station, CStationJobs& jobs, QWidget* parent)
    : QDialog(parent), m_station(station), m_jobs(jobs) {
  setObjectName(QStringLiteral("DlgNevoFilterAdmin"));
  setWindowTitle(zui::loadString(IDS_FA_CAPTION));
  setSizeGripEnabled(true);
  setMinimumSize(400, 350);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 7);
  m_model = new QStandardItemModel(0, ColumnCount, this);
  m_model->setHorizontalHeaderLabels({zui::loadString(IDS_FA_COL_NAME), zui::loadString(IDS_FA_COL_TERM),
                                      zui::loadString(IDS_FA_COL_FOLDER), zui::loadString(IDS_FA_COL_TO_INBOX),
                                      zui::loadString(IDS_FA_COL_ACTIVE)});
  // The check box cells have no text to sort by, so every cell carries its own key under this
  // role.
  m_model->setSortRole(kFilterSortRole);
  m_grid = new QTreeView(this);
  m_grid->setObjectName(QStringLiteral("FilterGrid"));
  m_grid->setModel(m_model);
  m_grid->setRootIsDecorated(false);
  m_grid->setAllColumnsShowFocus(true);
  m_grid->setUniformRowHeights(false);
  m_grid->setWordWrap(true);
  m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  m_grid->setSortingEnabled(true);
  m_grid->sortByColumn(-1, Qt::AscendingOrder); // the list's own order until a header is clicked
  // The view does not take ownership of a delegate, so the grid is made its parent.
  m_grid->setItemDelegateForColumn(ColFolder, new CFolderDelegate(&m_folders, m_grid));
  // The widths share the room as 20 : 80 : 40 : 20 : 20.
  const int weights[] = {20, 80, 40, 20, 20};
  // The weights are multiplied by four, giving 80, 320, 160, 80 and 80 pixels, but no column
  // starts narrower than its header text needs. The term column is set to stretch below and then
  // takes whatever room is left.
  for (int column = 0; column < ColumnCount; ++column)
    m_grid->header()->resizeSection(column, std::max(weights[column] * 4, m_grid->header()->sectionSizeHint(column)));
  m_grid->header()->setStretchLastSection(false);
  m_grid->header()->setSectionResizeMode(ColTerm, QHeaderView::Stretch);
  layout->addWidget(m_grid, 1);
  m_status = new QLabel(zui::loadString(IDS_FA_LOADING), this);
  m_status->setContentsMargins(12, 0, 12, 0);
  layout->addWidget(m_status);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  m_insert = new QPushButton(zui::loadString(IDS_FA_INSERT), this);
  m_delete = new QPushButton(zui::loadString(IDS_FA_DELETE), this);
  m_ok = new QPushButton(zui::loadString(IDS_FA_OK), this);
  m_cancel = new QPushButton(zui::loadString(IDS_FA_CANCEL), this);
  m_ok->setDefault(true);
  for (QPushButton* button : {m_insert, m_delete, m_ok, m_cancel}) button->setMinimumWidth(75);
  buttons->addWidget(m_insert);
  buttons->addWidget(m_delete);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_insert, &QPushButton::clicked, this, &CDlgNevoFilterAdmin::OnInsert);
  connect(m_delete, &QPushButton::clicked, this, &CDlgNevoFilterAdmin::OnDelete);
  connect(m_ok, &QPushButton::clicked, this, &CDlgNevoFilterAdmin::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_model, &QStandardItemModel::itemChanged, this, &CDlgNevoFilterAdmin::OnItemChanged);
  connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  resize(700, 400);

  // Each opening reads a fresh list from the server, on the runner.
  if (m_station) {
    // The job captures its own reference to the connection and not the dialog, which may be closed
    // before the job runs.
    CComPtr<IZavNevoConnection> connection = m_station;
    m_loading = AskStation<NevoFilterLoad>(m_jobs, zui::windowId(this), WM_NEVO_FILTERS_LOADED, m_generation,
                                           [connection] {
                                             NevoFilterLoad load;
                                             Check(connection->GetNevoAutomaticFilterList(&load.list));
                                             LONG count = 0;
                                             if (load.list) Check(load.list->get_m_NrOfNevoAutomaticFilter(&count));
                                             for (LONG i = 0; i < count; ++i) {
                                               CComPtr<IZavNevoAutomaticFilter> filter;
                                               Check(load.list->get_m_NevoAutomaticFilter(i, &filter));
                                               if (!filter) continue;
                                               NevoFilterRow row;
                                               CComBSTR name, term, folder;
                                               LONG exclude = 0, active = 0;
                                               Check(filter->get_m_Name(&name));
                                               Check(filter->get_m_Suchbegriff(&term));
                                               Check(filter->get_m_DestAblageName(&folder));
                                               Check(filter->get_m_ExcludeFromInbox(&exclude));
                                               Check(filter->get_m_Active(&active));
                                               row.name = FilterText(name);
                                               row.term = FilterText(term);
                                               row.folder = FilterText(folder);
                                               row.toInbox = exclude == 0;
                                               row.active = active != 0;
                                               row.listIndex = i;
                                               load.rows.push_back(std::move(row));
                                             }
                                             load.folders = NevoNamedFolders(connection);
                                             return load;
                                           });
  }
  if (!m_loading) m_status->hide();
  UpdateButtons();
}

CDlgNevoFilterAdmin::~CDlgNevoFilterAdmin() {
  ++m_generation; // an answer still on its way finds no window to go to
}

// Has to be called after every change to the loading or saving flag, the list or the rows, as the
// buttons are not bound to these. Insert needs a list; OK does not, because accept closes the
// dialog when there is none.
void CDlgNevoFilterAdmin::UpdateButtons() {
  const bool busy = m_loading || m_saving;
  m_grid->setEnabled(!busy);
  m_insert->setEnabled(!busy && m_list);
  m_delete->setEnabled(!busy && m_grid->selectionModel()->hasSelection());
  m_ok->setEnabled(!busy);
}

// The cells must be added in column order: three texts, then two check boxes. The row goes to the
// end even when the grid is sorted, as the model sorts only when asked; OnInsert relies on this to
// find its new row.
void CDlgNevoFilterAdmin::AddRecord(const NevoFilterRow& row) {
  ++m_filling;
  QList<QStandardItem*> items;
  for (const QString& text : {row.name, row.term, row.folder}) {
    auto* item = new QStandardItem(text);
    item->setData(text, kFilterSortRole);
    items << item;
  }
  for (const bool ticked : {row.toInbox, row.active}) {
    auto* item = new QStandardItem;
    // Not editable, so a double click opens no text editor over the check box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(ticked ? 1 : 0, kFilterSortRole);
    items << item;
  }
  items[ColName]->setData(static_cast<int>(row.listIndex), kFilterListIndexRole);
  items[ColName]->setData(m_nextSerial++, kFilterSerialRole);
  m_model->appendRow(items);
  --m_filling;
}

// Runs on the window's side once the load has succeeded. Rows are added in list order, so their
// serials follow the list's own order.
void CDlgNevoFilterAdmin::ShowLoaded(NevoFilterLoad& load) {
  m_list = load.list;
  m_folders = load.folders;
  for (const NevoFilterRow& row : load.rows) AddRecord(row);
}

// Gives -1 when the row has been removed; callers that held a serial for a while must expect that.
int CDlgNevoFilterAdmin::RowOfSerial(int serial) const {
  for (int row = 0; row < m_model->rowCount(); ++row)
    if (m_model->item(row, ColName)->data(kFilterSerialRole).toInt() == serial) return row;
  return -1;
}

// Takes a position among the rows still present, not a serial. With serials 0, 1, 2 and the row of
// serial 1 deleted, position 1 means the row of serial 2.
int CDlgNevoFilterAdmin::RowOfRecord(int added) const {
  const std::vector<int> rows = RowsInAddedOrder();
  return added >= 0 && static_cast<std::size_t>(added) < rows.size() ? rows[static_cast<std::size_t>(added)] : -1;
}

// Serials are unique, so the order is fixed whatever the grid is sorted by. Saving and storing the
// returned indexes both use it, which is what lets them pair up by position.
std::vector<int> CDlgNevoFilterAdmin::RowsInAddedOrder() const {
  std::vector<int> rows;
  for (int row = 0; row < m_model->rowCount(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), [this](int a, int b) {
    return m_model->item(a, ColName)->data(kFilterSerialRole).toInt() < m_model->item(b, ColName)->data(kFilterSerialRole).toInt();
  });
  return rows;
}

NevoFilterRow CDlgNevoFilterAdmin::RowAt(int row) const {
  NevoFilterRow values;
  values.name = m_model->item(row, ColName)->text();
  values.term = m_model->item(row, ColTerm)->text();
  values.folder = m_model->item(row, ColFolder)->text();
  values.toInbox = m_model->item(row, ColToInbox)->checkState() == Qt::Checked;
  values.active = m_model->item(row, ColActive)->checkState() == Qt::Checked;
  values.listIndex = m_model->item(row, ColName)->data(kFilterListIndexRole).toInt();
  return values;
}

std::vector<NevoFilterRow> CDlgNevoFilterAdmin::Rows() const {
  std::vector<NevoFilterRow> rows;
  for (const int row : RowsInAddedOrder()) rows.push_back(RowAt(row));
  return rows;
}

// A row outside the model, such as the -1 of a failed search, is ignored.
void CDlgNevoFilterAdmin::OpenCell(int row, int column) {
  if (row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex index = m_model->index(row, column);
  m_grid->setCurrentIndex(index);
  m_grid->scrollTo(index);
  m_grid->edit(index);
}

void CDlgNevoFilterAdmin::OnInsert() {
  if (!m_list || m_loading || m_saving) return;
  AddRecord(NevoFilterRow{});
  const int row = m_model->rowCount() - 1;
  OpenCell(row, ColName);
  // Opening the cell may move only the current index (an editor closing
  // elsewhere leaves the view editing): the new row is selected either way.
  m_grid->selectionModel()->select(m_model->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateButtons();
}

// Changes only the grid and the recorded deletions. The list object is left alone until the save,
// so Cancel drops the deletions along with the other edits.
void CDlgNevoFilterAdmin::OnDelete() {
  if (m_loading || m_saving) return;
  // Serials are collected before anything is removed, because each removal shifts the row numbers
  // below it.
  std::vector<int> serials;
  for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
    serials.push_back(m_model->item(index.row(), ColName)->data(kFilterSerialRole).toInt());
  for (const int serial : serials) {
    const int row = RowOfSerial(serial);
    if (row < 0) continue;
    // With filters A, B, C, D at 0 to 3, deleting B and then D records 1, moves C to 1 and D to 2,
    // and then records 2. That is where the save will find D once B is gone. A row that was never
    // saved has -1 and is simply removed.
    const int listIndex = m_model->item(row, ColName)->data(kFilterListIndexRole).toInt();
    if (listIndex >= 0 && m_list) {
      // The list closes the gap at once: the later filters move up by one.
      m_deletions.push_back(listIndex);
      for (int other = 0; other < m_model->rowCount(); ++other) {
        QStandardItem* item = m_model->item(other, ColName);
        const int index = item->data(kFilterListIndexRole).toInt();
        if (index > listIndex) item->setData(index - 1, kFilterListIndexRole);
      }
    }
    m_model->removeRow(row);
  }
  UpdateButtons();
}

// Ignores changes made while m_filling is set, which includes the sort key this method writes
// itself.
void CDlgNevoFilterAdmin::OnItemChanged(QStandardItem* item) {
  if (m_filling || !item) return;
  // Writing the sort key reports another change of the same item; without the counter this method
  // would call itself again.
  ++m_filling;
  // The sort key follows the cell.
  if (item->isCheckable()) item->setData(item->checkState() == Qt::Checked ? 1 : 0, kFilterSortRole);
  else item->setData(item->text(), kFilterSortRole);
  --m_filling;
  if (item->column() != ColName) return;
  // The name is checked once the edit has ended, not inside the editor's commit.
  const int serial = m_model->item(item->row(), ColName)->data(kFilterSerialRole).toInt();
  zui::postAppMessage(this, WM_NEVO_FILTERNAME_VALIDATED, static_cast<WPARAM>(serial), 0,
                      std::make_unique<zui::PayloadOf<QString>>(item->text()));
}

// Tells the user about an empty or repeated name and opens the cell again, but does not undo the
// edit. The name can therefore still be wrong when OK is pressed, which is why accept checks all
// names again.
void CDlgNevoFilterAdmin::OnNameValidated(int serial, const QString& name) {
  const int row = RowOfSerial(serial);
  if (row < 0) return; // deleted meanwhile
  if (name.isEmpty()) {
    zui::messageBox(this, zui::loadString(IDS_FA_NO_NAME), {}, MB_OK);
    OpenCell(row, ColName);
    return;
  }
  // The comparison is exact: names that differ only in case count as different.
  for (int other = 0; other < m_model->rowCount(); ++other)
    if (other != row && m_model->item(other, ColName)->text() == name) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FA_NAME_EXISTS), name), {}, MB_OK);
      OpenCell(row, ColName);
      return;
    }
}

// Starts the save but does not close the window; that happens in onAppMessage when the job reports
// success. The first fault found stops it and opens the cell concerned.
void CDlgNevoFilterAdmin::accept() {
  if (m_loading || m_saving) return;
  // Without a list there is nothing to save.
  if (!m_list) {
    // Ends as a cancel, so the caller is not told that filters were saved.
    QDialog::reject();
    return;
  }
  const std::vector<int> order = RowsInAddedOrder();
  // Rows are checked one at a time in the order they were added, inactive ones too. A missing
  // folder in the first row is thus reported before a missing name in the second.
  for (const int row : order) {
    const NevoFilterRow values = RowAt(row);
    if (values.name.isEmpty()) {
      zui::messageBox(this, zui::loadString(IDS_FA_NO_NAME), {}, MB_OK);
      OpenCell(row, ColName);
      return;
    }
    // Two rows of one name would be one filter on the server: the later one
    // would overwrite the earlier.
    for (const int other : order)
      if (other != row && m_model->item(other, ColName)->text() == values.name) {
        zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FA_NAME_EXISTS), values.name), {}, MB_OK);
        OpenCell(row, ColName);
        return;
      }
    if (values.term.isEmpty()) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FA_NO_TERM), values.name), {}, MB_OK);
      OpenCell(row, ColTerm);
      return;
    }
    if (values.folder.isEmpty()) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FA_NO_FOLDER), values.name), {}, MB_OK);
      OpenCell(row, ColFolder);
      return;
    }
  }
  // The job gets its own reference to the list and copies of the deletions and rows. The window's
  // side only tests or copies m_list; its methods are called inside the jobs, so the two do not
  // use the object at once.
  CComPtr<IZavNevoAutomaticFilterList> list = m_list;
  std::vector<LONG> deletions = m_deletions;
  std::vector<NevoFilterRow> rows = Rows();
  m_saving = AskStation<NevoFilterSave>(m_jobs, zui::windowId(this), WM_NEVO_FILTERS_SAVED, m_generation,
                                        [list, deletions, rows] { return SaveNevoFilters(list, deletions, rows); });
  // The list object has taken the deletions once the job runs, failed save or not.
  if (m_saving) m_deletions.clear();
  UpdateButtons();
}

// Answers 1 for the three messages it knows, even when a result is no longer current and is
// dropped, and 0 for any other.
LRESULT CDlgNevoFilterAdmin::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_NEVO_FILTERNAME_VALIDATED) {
    if (const QString* name = message.payloadAs<QString>()) OnNameValidated(static_cast<int>(message.wParam), *name);
    return 1;
  }
  if (message.message == WM_NEVO_FILTERS_LOADED) {
    StationResult<NevoFilterLoad>* result = CurrentResult<NevoFilterLoad>(message, m_generation);
    if (!result) return 1;
    // Cleared before UpdateButtons, which would otherwise keep the grid locked. After a failed
    // load m_list is still null, so nothing can be inserted and OK just closes.
    m_loading = false;
    m_status->hide();
    if (result->Failed()) zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    else ShowLoaded(result->value);
    UpdateButtons();
    return 1;
  }
  if (message.message == WM_NEVO_FILTERS_SAVED) {
    StationResult<NevoFilterSave>* result = CurrentResult<NevoFilterSave>(message, m_generation);
    if (!result) return 1;
    // The controls are released before any message box, and a failed save leaves the window open
    // with the user's rows intact.
    m_saving = false;
    UpdateButtons();
    if (result->Failed()) {
      zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
      return 1;
    }
    // The rows keep the filters the save created.
    const std::vector<int> order = RowsInAddedOrder();
    // Position i in the result belongs to the i-th row in added order, the order Rows() sent them
    // in. A new row sent with -1 whose filter was created at 2 now holds 2, so pressing OK again
    // updates that filter.
    for (std::size_t i = 0; i < order.size() && i < result->value.indexes.size(); ++i)
      m_model->item(order[i], ColName)->setData(static_cast<int>(result->value.indexes[i]), kFilterListIndexRole);
    // The base class is named because a plain accept() would call the override above and start
    // another save.
    if (result->value.saved) QDialog::accept();
    return 1;
  }
  return 0;
}
