/*
 * Lets the user pick who a message goes to, as one of four send-as kinds, and leaves the choice in
 * m_result. The caller presets the receiver and kind, then DoModal runs InitDialog, which collects
 * the candidates once and fills the controls from the members. From there m_nSendAs decides the
 * labels, the columns, which candidates are listed and whether the recipient list or the folder
 * view is shown. Typing, changing the kind and sorting only rearrange the view; accept reads the
 * fields back, checks them and writes m_result just before it closes the dialog.
 */
#include "MonitoringStation/Dialogs/DlgNevoSendOptions.h"

#include "FrameManager/FormatText.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace nevo_send_options;

namespace {

constexpr UINT IDS_CAPTION = 26483, IDS_KIND_BOX = 26484, IDS_RESPONSIBLE = 26489, IDS_CANCEL = 26475;
constexpr UINT IDS_ASSIGN = 838, IDS_SHORT_FORM = 939, IDS_RESPONSIBLE_UNKNOWN = 372;
constexpr UINT kKindText[4] = {26485, 26486, 26487, 26488};
// Indexed by the send-as kind, 0 to 3, like kKindText, so the two arrays must keep the same order
// although these ids do not ascend: kind 2 gives 834.
constexpr UINT kKindLabel[4] = {835, 836, 834, 837};
constexpr UINT IDS_KIV_FOLDER_LABEL = 963, IDS_KIV_FOLDER_BUTTON = 964;
constexpr UINT kNevoColumns[3] = {937, 938, 939};
constexpr int kNevoWidths[3] = {150, 100, 50};
constexpr UINT kOtherColumns[5] = {937, 940, 941, 942, 939};
constexpr int kOtherWidths[5] = {150, 125, 125, 150, 50};
// Item data role under which a row keeps its index into m_candidates.
constexpr int kCandidateRole = Qt::UserRole + 1;

} // namespace

CDlgNevoSendOptions::CDlgNevoSendOptions(NevoSendOptionsEnvironment env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env)) {
  setObjectName(QStringLiteral("DlgNevoSendOptions"));
  setWindowTitle(zui::loadString(IDS_CAPTION));
  setMinimumSize(475, 335);
  setSizeGripEnabled(true);

  m_kindBox = new QGroupBox(zui::loadString(IDS_KIND_BOX), this);
  auto* kinds = new QHBoxLayout(m_kindBox);
  for (int i = 0; i < 4; ++i) {
    m_kinds[i] = new QRadioButton(zui::loadString(kKindText[i]), m_kindBox);
    m_kinds[i]->setObjectName(QStringLiteral("sendAs%1").arg(i));
    kinds->addWidget(m_kinds[i]);
    // The clicked signal comes from the user's click and not from setChecked, so presetting a
    // button in InitDialog does not run OnSendAs.
    connect(m_kinds[i], &QRadioButton::clicked, this, [this, i] { OnSendAs(i); });
  }
  kinds->addStretch();

  m_kindLabel = new QLabel(this);
  m_search = new QLineEdit(this);
  m_search->setObjectName(QStringLiteral("search"));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("recipients"));
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->header()->setSectionsClickable(true);
  m_list->header()->setSortIndicatorShown(false);
  m_shortFormLabel = new QLabel(zui::loadString(IDS_SHORT_FORM), this);
  m_shortForm = new QLineEdit(this);
  m_shortForm->setObjectName(QStringLiteral("shortForm"));
  m_shortForm->setMaxLength(kMaxShortForm);
  m_responsibleLabel = new QLabel(zui::loadString(IDS_RESPONSIBLE), this);
  m_responsible = new QLineEdit(this);
  m_responsible->setObjectName(QStringLiteral("responsible"));
  m_ok = new QPushButton(this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setDefault(true);
  m_cancel = new QPushButton(zui::loadString(IDS_CANCEL), this);
  // m_folders stays null unless m_env.kiv is set. The KivZorb() branches below use it without a
  // null check, so KivZorb() may hold only when the view was created here.
  if (m_env.kiv) {
    m_folders = new CDlgZorbFolders(this);
    m_folders->setObjectName(QStringLiteral("zorbFolders"));
    m_folders->hide();
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_kindBox);
  auto* search = new QHBoxLayout;
  search->addWidget(m_kindLabel);
  search->addWidget(m_search, 1);
  layout->addLayout(search);
  layout->addWidget(m_list, 1);
  if (m_folders) layout->addWidget(m_folders, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(m_responsibleLabel, 0, 0);
  fields->addWidget(m_responsible, 0, 1);
  fields->addWidget(m_shortFormLabel, 1, 0);
  fields->addWidget(m_shortForm, 1, 1);
  layout->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);

  m_searchTimer.setSingleShot(true);
  m_searchTimer.setInterval(kSearchDelayMs);
  connect(&m_searchTimer, &QTimer::timeout, this, [this] { OnSearchTimer(); });
  // Each edit restarts the single-shot timer, so the list is filtered once, kSearchDelayMs after
  // the last keystroke. textEdited ignores setText, so the preset text starts no search.
  connect(m_search, &QLineEdit::textEdited, this, [this] { m_searchTimer.start(); });
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Filling the list selects its first row. During InitDialog that must not replace the preset
    // short form with the one derived from that row.
    if (m_bInitDone) UpdateShortForm();
  });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  connect(m_ok, &QPushButton::clicked, this, &CDlgNevoSendOptions::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgNevoSendOptions::~CDlgNevoSendOptions() = default;

// Call it before DoModal: InitDialog copies these members into the controls. An e-mail receiver is
// represented by its address, any other by its full name.
void CDlgNevoSendOptions::SetSelectedRecipient(const NevoReceiver& receiver) {
  m_result = receiver;
  m_strSearch = receiver.m_bEMail ? receiver.m_strEMail : receiver.m_strFullName;
  m_strShortForm = receiver.m_strAlias;
}

void CDlgNevoSendOptions::SetRecipientType(int type) {
  // A type without a matching send-as kind leaves the current kind unchanged.
  if (const std::optional<int> sendAs = SendAsOfType(type)) m_nSendAs = *sendAs;
}

void CDlgNevoSendOptions::InitDialog() {
  m_bInitDone = false;
  // The preset kind is matched against the admitted kinds before it serves as an index into
  // m_kinds and before the labels and the list are built from it.
  m_nSendAs = AdmittedSendAs(m_nSendAs, m_env.editorsNeeded);
  m_kinds[m_nSendAs]->setChecked(true);
  m_candidates = CollectCandidates(m_env.users, m_env.regions, m_env.ownStation);
  ArrangeSendAsButtons();
  SetSendAsLabels();
  if (KivZorb()) {
    m_list->hide();
    m_folders->show();
    m_folders->SetFolders(m_env.zorbFolders);
    m_folders->Search(m_strSearch);
    // The stored folder is selected after the folders are set and searched. The stored full name
    // is the responsible person here, as AcceptKivFolder writes it.
    m_folders->SelectFolderId(m_result.m_strZorbFolder);
    m_strResponsible = m_result.m_strFullName;
  } else {
    if (m_folders) m_folders->SetFolders(m_env.zorbFolders);
    // The preset name is dropped as a filter, so the dialog opens with all candidates of the kind
    // rather than just those matching the previous receiver.
    m_strSearch.clear();
    FillRecipientList(QString());
  }
  ShowKindControls();
  m_responsibleMap.clear();
  // Offers users with userTyp 0 whose editorTyp contains the bit of value 2: 3 qualifies, 1 does
  // not. The key is the lower-cased display name, so of two names differing only in case the later
  // user wins.
  for (const RecipientRecord& user : m_env.users)
    if (user.userTyp == 0 && (user.editorTyp & 2)) m_responsibleMap[user.displayBenutzername.toLower()] = user;
  QStringList names;
  for (const auto& [name, user] : m_responsibleMap) names << user.displayBenutzername;
  auto* completer = new QCompleter(names, m_responsible);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  m_responsible->setCompleter(completer);
  m_search->setText(m_strSearch);
  m_shortForm->setText(m_strShortForm);
  m_responsible->setText(m_strResponsible);
  m_search->setFocus();
  m_bInitDone = true;
}

int CDlgNevoSendOptions::DoModal() {
  InitDialog();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgNevoSendOptions::ArrangeSendAsButtons() {
  // A kind the installation does not admit is not offered; the box closes up.
  m_kinds[kZav]->setVisible(m_env.editorsNeeded & 1);
  m_kinds[kZorb]->setVisible(m_env.editorsNeeded & 2);
}

void CDlgNevoSendOptions::SetSendAsLabels() {
  // One text normally serves both the search label and the OK button, where IDS_ASSIGN is appended
  // after a blank. The folder view needs a different text for each.
  UINT label = kKindLabel[m_nSendAs], button = label;
  if (KivZorb()) {
    label = IDS_KIV_FOLDER_LABEL;
    button = IDS_KIV_FOLDER_BUTTON;
  }
  m_kindLabel->setText(zui::loadString(label));
  m_ok->setText(zui::loadString(button) + u' ' + zui::loadString(IDS_ASSIGN));
}

void CDlgNevoSendOptions::ShowKindControls() {
  m_responsibleLabel->setVisible(KivZorb());
  m_responsible->setVisible(KivZorb());
}

void CDlgNevoSendOptions::FillRecipientList(const QString& filter) {
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  const int columns = ColumnCount(m_nSendAs);
  // The headers are rebuilt only when the column count changes or no header text exists yet, so
  // widths the user has dragged survive a new filter.
  if (m_list->columnCount() != columns || m_list->headerItem()->text(0).isEmpty()) {
    const UINT* ids = columns == 3 ? kNevoColumns : kOtherColumns;
    const int* widths = columns == 3 ? kNevoWidths : kOtherWidths;
    QStringList headers;
    for (int i = 0; i < columns; ++i) headers << zui::loadString(ids[i]);
    m_list->setColumnCount(columns);
    m_list->setHeaderLabels(headers);
    for (int i = 0; i < columns; ++i) m_list->setColumnWidth(i, widths[i]);
  }
  QList<QTreeWidgetItem*> rows;
  for (std::size_t i = 0; i < m_candidates.size(); ++i) {
    const NevoReceiver& candidate = m_candidates[i];
    // The index i counts all candidates, including those skipped here, so a row's position in the
    // list is not its candidate index.
    if (!HasKind(candidate, m_nSendAs) || !MatchesFilter(candidate, filter)) continue;
    auto* row = new QTreeWidgetItem(RowTexts(candidate, m_nSendAs));
    // The row names its candidate; the candidates outlive every row.
    row->setData(0, kCandidateRole, static_cast<int>(i));
    rows.append(row);
  }
  m_list->addTopLevelItems(rows);
  // Selecting the first row raises itemSelectionChanged, which updates the short form once
  // InitDialog is done. With no match nothing is selected.
  if (!rows.isEmpty()) m_list->setCurrentItem(rows.first());
  m_list->setUpdatesEnabled(true);
}

// Goes through the stored index and not the row position, so it stays right after SortByColumn has
// moved the rows. The pointer leads into m_candidates and is valid until InitDialog collects them
// again. A row that does not exist gives null.
const NevoReceiver* CDlgNevoSendOptions::RowReceiver(int row) const {
  const QTreeWidgetItem* item = m_list->topLevelItem(row);
  if (!item) return nullptr;
  const int index = item->data(0, kCandidateRole).toInt();
  return index >= 0 && index < static_cast<int>(m_candidates.size()) ? &m_candidates[static_cast<std::size_t>(index)] : nullptr;
}

void CDlgNevoSendOptions::UpdateShortForm() {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // Without a selection, for instance when the filter matches nothing, the short form keeps its
  // last text.
  if (selected.isEmpty()) return;
  const NevoReceiver* receiver = RowReceiver(m_list->indexOfTopLevelItem(selected.first()));
  if (!receiver) return;
  m_strShortForm = ShortFormFor(*receiver, m_nSendAs);
  m_shortForm->setText(m_strShortForm);
}

void CDlgNevoSendOptions::OnSearchTimer() {
  m_searchTimer.stop();
  m_strSearch = m_search->text();
  if (KivZorb()) {
    m_folders->Search(m_strSearch);
    return;
  }
  FillRecipientList(m_strSearch);
  UpdateShortForm();
}

void CDlgNevoSendOptions::OnSendAs(int sendAs) {
  if (sendAs < 0 || sendAs > 3) return;
  // The kind must be set first, because SetSendAsLabels, KivZorb and FillRecipientList all read
  // it.
  m_nSendAs = sendAs;
  m_kinds[sendAs]->setChecked(true);
  SetSendAsLabels();
  // Taken straight from the field, so text typed while the search timer is still running already
  // applies to the new kind.
  m_strSearch = m_search->text();
  if (KivZorb()) {
    m_list->hide();
    m_folders->show();
    m_folders->Search(m_strSearch);
  } else {
    if (m_folders) m_folders->hide();
    m_list->show();
    FillRecipientList(m_strSearch);
  }
  m_search->setFocus();
  ShowKindControls();
}

void CDlgNevoSendOptions::SortByColumn(int column) {
  if (column < 0 || column >= m_list->columnCount()) return;
  // A second click on the same column reverses the order; another column starts ascending.
  m_bSortAscending = column == m_nSortColumn ? !m_bSortAscending : true;
  m_nSortColumn = column;
  // Ordinal with case, as the texts stand.
  QList<QTreeWidgetItem*> rows;
  while (m_list->topLevelItemCount() > 0) rows.append(m_list->takeTopLevelItem(0));
  const bool ascending = m_bSortAscending;
  // The stable sort keeps rows with equal texts in their previous order, in both directions, so
  // sorting by one column and then another groups by the second and orders within it by the first.
  // Ascending, "Zeta" comes before "alpha", since capitals have the lower codes.
  std::stable_sort(rows.begin(), rows.end(), [column, ascending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const int order = a->text(column).compare(b->text(column));
    return ascending ? order < 0 : order > 0;
  });
  // takeTopLevelItem handed the rows over without deleting them; this gives them back to the list,
  // which owns them again.
  m_list->addTopLevelItems(rows);
}

// Expects accept to have read the fields into the members. Every refusal returns before m_result
// is touched, so the earlier receiver remains.
bool CDlgNevoSendOptions::AcceptKivFolder() {
  const int index = m_folders->GetSelectedFolder();
  const ZorbFolderEntry* folder = m_folders->Folder(index);
  if (!folder) {
    zui::messageBox(this, zui::loadString(IDS_NODE_NOT_SELECTED));
    return false;
  }
  if (folder->readOnly) {
    zui::messageBox(this, zui::loadString(IDS_NODE_READONLY));
    return false;
  }
  const auto responsible = m_responsibleMap.find(m_strResponsible.toLower());
  // The lookup ignores case but the spelling must then match exactly: "desk a" finds the entry
  // "Desk A" and is still refused. An empty field is allowed and leaves the key empty.
  const bool known = responsible != m_responsibleMap.end() && responsible->second.displayBenutzername == m_strResponsible;
  if (!m_strResponsible.isEmpty() && !known) {
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_RESPONSIBLE_UNKNOWN), m_strResponsible));
    return false;
  }
  NevoReceiver receiver;
  receiver.m_bZorb = 1;
  receiver.m_strZorbFolder = folder->id;
  receiver.m_strFullName = m_strResponsible;
  if (known) receiver.m_strKey = responsible->second.benutzername;
  // An empty short form is replaced by the path of the chosen folder.
  receiver.m_strAlias = m_strShortForm.isEmpty() ? m_folders->GetSelectedFolderPath() : m_strShortForm;
  m_result = receiver;
  return true;
}

void CDlgNevoSendOptions::accept() {
  m_strSearch = m_search->text();
  m_strShortForm = m_shortForm->text();
  m_strResponsible = m_responsible->text();
  // The kind is remembered even when a check below keeps the dialog open.
  if (m_env.storeLastType) m_env.storeLastType(GetRecipientType());
  if (KivZorb()) {
    if (AcceptKivFolder()) QDialog::accept();
    return;
  }
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // The row may be null; ChooseReceiver then has only the kind, the search text and the short form
  // to decide by.
  const NevoReceiver* row = selected.isEmpty() ? nullptr : RowReceiver(m_list->indexOfTopLevelItem(selected.first()));
  Choice choice = ChooseReceiver(row, m_nSendAs, m_strSearch, m_strShortForm);
  if (choice.error) {
    const QString text = zui::loadString(choice.error);
    zui::messageBox(this, choice.errorArgument.isEmpty() ? text : zui::FormatText(text, choice.errorArgument));
    // An error that carries an argument sends the user back to the search field; other errors
    // leave the focus alone.
    if (choice.errorArgument.size()) m_search->setFocus();
    return;
  }
  m_result = choice.receiver;
  // The qualified call ends the modal loop with Accepted; an unqualified accept() would call this
  // override again.
  QDialog::accept();
}
