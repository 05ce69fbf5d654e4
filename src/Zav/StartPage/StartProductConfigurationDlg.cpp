/*
 * Builds a page for each product the user may use and moves its stored record into the controls
 * and back. A tab click or SelectProduct ends in ShowPage, which loads the page on its first
 * showing; for types 0 to 2 the templates have to arrive first. The loaders set the controls with
 * signals blocked, mark the page initialised and, where controls depend on each other, work out
 * their enabled state once at the end. On OK, accept asks the pages in a fixed order to save, and
 * a page that was never initialised writes nothing.
 */
#include "StartPage/StartProductConfigurationDlg.h"

#include "Controls/buttons/Checkbox.h"
#include "TabStrip/TabGroupDlg.h"
#include "TabStrip/TabStripTypes.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT IDS_CAPTION = 27960, IDS_OPEN_SEARCHES = 27961, IDS_TEMPLATE_TO_SELECT = 27962,
               IDS_EXECUTE = 27963, IDS_RESTORE = 27964;
constexpr UINT IDS_DISPLAY_PRODUCT = 240, IDS_FOLDER_TO_DISPLAY = 698, IDS_FOLDER_TWICE = 730,
               IDS_OPEN_FOLDERS = 732, IDS_RESTORE_FOLDERS = 733;
// Both the fixed height of the tab strip and the painting of the header and band use this value,
// so they stay aligned.
constexpr int kStripHeight = 35;
// The blank entry of a template row: name and owner a single space.
const QString kBlank = QStringLiteral(" ");

CString Text(const QString& text) { return CString(text.toStdU16String()); }
QString Text(const CString& text) { return QString::fromStdU16String(text.str()); }

} // namespace

// ----- one product's page -----

CStartProductTypeConfigurationDlg::CStartProductTypeConfigurationDlg(int type, const StartConfigurationSources& sources,
                                                                     QWidget* parent)
    : QWidget(parent), m_type(type), m_sources(sources) {
  setObjectName(QString::number(IDD));
  auto* grid = new QGridLayout(this);
  const QString title = m_sources.title ? m_sources.title(type) : QString();
  m_display = new QCheckBox(zui::loadString(IDS_DISPLAY_PRODUCT).replace(QStringLiteral("%s"), title), this);
  m_display->setObjectName(QString::number(IDC_DISPLAY));
  m_display->setChecked(true);
  m_restore = new QCheckBox(zui::loadString(IsFolderPage() ? IDS_RESTORE_FOLDERS : IDS_RESTORE), this);
  m_restore->setObjectName(QString::number(IDC_RESTORE));
  m_count = new QComboBox(this);
  m_count->setObjectName(QString::number(IDC_COUNT));
  m_labelOpen = new QLabel(zui::loadString(IsFolderPage() ? IDS_OPEN_FOLDERS : IDS_OPEN_SEARCHES), this);
  m_labelTemplate = new QLabel(zui::loadString(IsFolderPage() ? IDS_FOLDER_TO_DISPLAY : IDS_TEMPLATE_TO_SELECT), this);
  m_labelExecute = new QLabel(zui::loadString(IDS_EXECUTE), this);
  m_labelOpen->setObjectName(QString::number(IDC_LABEL_OPEN));
  m_labelTemplate->setObjectName(QString::number(IDC_LABEL_TEMPLATE));
  m_labelExecute->setObjectName(QString::number(IDC_LABEL_EXECUTE));

  // m_rows holds kMaxRows entries, so the product's tab limit is capped to it: a limit of 8 gives
  // 5 rows, a limit of 3 gives 3.
  m_rowCount = std::min(kMaxRows, CParameterStore::Get_MaxTabs(type));
  // These two types offer only the display check box. With no rows and an empty count box, Save
  // writes a count of 0 and no searches.
  if (type == 3 || type == 4) {
    m_rowCount = 0;
    for (QWidget* w : {static_cast<QWidget*>(m_restore), static_cast<QWidget*>(m_count),
                       static_cast<QWidget*>(m_labelOpen), static_cast<QWidget*>(m_labelTemplate),
                       static_cast<QWidget*>(m_labelExecute)})
      w->hide();
    m_restore->setEnabled(false);
    m_count->setEnabled(false);
  } else if (IsFolderPage()) {
    m_labelExecute->hide();
    // There is one row per existing folder, up to five, so without folders the page has neither
    // rows nor counts to choose from.
    m_rowCount = std::min<int>(kMaxRows, static_cast<int>(m_sources.folderNames.size()));
  } else {
    m_restore->hide();
    // Disabled as well as hidden, because OnCountChanged ignores the restore tick only while the
    // box is disabled, and LoadRecord may tick it from the stored record.
    m_restore->setEnabled(false);
  }
  // Comes after the branches because type 6 passes through the last one and this replaces the row
  // count set above.
  if (type == 6) m_rowCount = 1; // one row, kept hidden

  grid->addWidget(m_display, 0, 0, 1, 3);
  grid->addWidget(m_restore, 1, 0, 1, 3);
  grid->addWidget(m_labelOpen, 2, 0);
  grid->addWidget(m_count, 2, 1, Qt::AlignLeft);
  grid->addWidget(m_labelTemplate, 3, 1);
  grid->addWidget(m_labelExecute, 3, 2, Qt::AlignHCenter);
  if (type != 3 && type != 4)
    for (int i = 1; i <= m_rowCount; ++i) m_count->addItem(QString::number(i));
  for (int i = 0; i < m_rowCount; ++i) {
    Row& row = m_rows[static_cast<std::size_t>(i)];
    row.combo = new CSuchvorlageComboBox(this);
    row.combo->setObjectName(QString::number(IDC_FIRST_TEMPLATE + i));
    row.combo->setMinimumWidth(320);
    grid->addWidget(row.combo, 4 + i, 1);
    if (!IsFolderPage()) {
      row.execute = new CCheckbox(this);
      row.execute->setObjectName(QString::number(IDC_FIRST_EXECUTE + i));
      grid->addWidget(row.execute, 4 + i, 2, Qt::AlignCenter);
    }
  }
  grid->setColumnStretch(1, 1);
  // The empty grid row below the last template row takes the spare height, which keeps the rows
  // together at the top.
  grid->setRowStretch(4 + m_rowCount, 1);
  if (m_count->count() > 0) m_count->setCurrentIndex(0);

  // Connected only after the boxes are filled, so no handler runs on a half-built page; the call
  // at the end sets the first enabled state.
  connect(m_count, &QComboBox::currentIndexChanged, this, [this] { OnCountChanged(); });
  connect(m_display, &QCheckBox::toggled, this, [this] { OnDisplayChanged(); });
  connect(m_restore, &QCheckBox::toggled, this, [this] { OnRestoreChanged(); });
  OnCountChanged();
}

LRESULT CStartProductTypeConfigurationDlg::onAppMessage(zui::AppMessage& message) {
  // A template box tells every change of its selection; the page reads them at OK.
  return message.message == WM_SV_COMBO_CHANGED ? 1 : 0;
}

// Safe to call on every showing: a loaded page keeps the user's edits, and a page still waiting
// does not fetch a second time.
void CStartProductTypeConfigurationDlg::LoadOnFirstShow() {
  if (m_initialised || m_fetching) return;
  if (m_type <= 2) {
    if (!m_sources.fetchTemplates) return;
    // Set before the call so that it also holds if the answer comes back at once, from within
    // fetchTemplates.
    m_fetching = true;
    // The page may be gone when the templates arrive; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<CStartProductTypeConfigurationDlg> self(this);
    m_sources.fetchTemplates(m_type, this, [self](std::vector<TemplateInfo> templates) {
      if (!self) return;
      self->m_fetching = false;
      self->Load(templates);
    });
    return;
  }
  Load({});
}

void CStartProductTypeConfigurationDlg::Load(const std::vector<TemplateInfo>& templates) {
  if (m_initialised) return;
  if (IsFolderPage()) return LoadFolderRecord();
  if (m_type == 6) return LoadInboxRecord();
  for (int i = 0; i < m_rowCount; ++i) {
    CSuchvorlageComboBox* combo = TemplateCombo(i);
    combo->ResetContent();
    // The blank entry lets the user choose no template for a row; Save turns it into an empty name
    // and owner.
    combo->AddOrUpdate(kBlank, kBlank, kNoPicture, 0);
    for (const TemplateInfo& info : templates) combo->AddSuchvorlage(info);
  }
  LoadRecord();
}

void CStartProductTypeConfigurationDlg::LoadRecord() {
  // Without a store these values stand: product shown, count 1 and no templates.
  DWORD display = 1, restore = 1, count = 1;
  std::vector<StartProductSearch> searches;
  if (m_sources.store) m_sources.store->Get_StartProduct(m_type, display, restore, count, searches);
  // Without the blockers each setter would run its handler while the record is only partly loaded.
  // OnDisplayChanged at the end does that work once.
  const QSignalBlocker blockDisplay(m_display), blockRestore(m_restore), blockCount(m_count);
  m_display->setChecked(display != 0);
  m_restore->setChecked(restore != 0);
  if (m_count->count() > 0)
    m_count->setCurrentIndex(std::clamp(static_cast<int>(count) - 1, -1, m_count->count() - 1));
  for (int i = 0; i < m_rowCount; ++i) {
    CSuchvorlageComboBox* combo = TemplateCombo(i);
    CCheckbox* execute = ExecuteCheck(i);
    bool found = false, automatic = false;
    if (i < static_cast<int>(searches.size())) {
      const StartProductSearch& search = searches[static_cast<std::size_t>(i)];
      // A stored blank stands for the blank entry.
      QString name = Text(search.templateName), owner = Text(search.templateOwner);
      // Reverses what Save does with the blank entry, whose name and owner are stored empty but
      // listed as single spaces.
      if (name.isEmpty() && owner.isEmpty()) name = owner = kBlank;
      const int index = combo->FindSuchvorlageIndex(name, owner);
      combo->SetCurSel(index);
      found = index >= 0;
      // Applied only if the template was found: a row whose template no longer exists must not
      // keep its tick to run at once.
      automatic = search.automatic != 0;
    } else {
      combo->SetCurSel(-1);
    }
    if (execute) execute->SetCheck(found && automatic ? 1 : 0);
  }
  m_initialised = true;
  OnDisplayChanged();
}

// Folders use the same boxes as templates, with the folder name as the name and a blank owner, so
// the lookup below has to pass the blank owner too.
void CStartProductTypeConfigurationDlg::LoadFolderRecord() {
  for (int i = 0; i < m_rowCount; ++i) {
    CSuchvorlageComboBox* combo = TemplateCombo(i);
    combo->ResetContent();
    for (const QString& folder : m_sources.folderNames) combo->AddOrUpdate(folder, kBlank, kNoPicture, 0);
  }
  DWORD display = 1, restore = 1, count = 1;
  std::vector<StartProductSearch> searches;
  if (m_sources.store) m_sources.store->Get_StartProduct(m_type, display, restore, count, searches);
  // A folder deleted since is no longer opened.
  std::erase_if(searches, [this](const StartProductSearch& search) {
    const QString name = Text(search.templateName);
    return std::find(m_sources.folderNames.begin(), m_sources.folderNames.end(), name) == m_sources.folderNames.end();
  });
  const QSignalBlocker blockDisplay(m_display), blockRestore(m_restore), blockCount(m_count);
  // If none of the stored folders is left and the last ones are not to be restored, there is
  // nothing to open, so the page comes up with display unticked.
  m_display->setChecked(display != 0 && (!searches.empty() || restore != 0));
  m_restore->setChecked(restore != 0);
  if (m_count->count() > 0)
    m_count->setCurrentIndex(std::clamp(static_cast<int>(count) - 1, -1, m_count->count() - 1));
  for (int i = 0; i < m_rowCount; ++i) {
    CSuchvorlageComboBox* combo = TemplateCombo(i);
    const bool has = i < static_cast<int>(searches.size()) && !searches[static_cast<std::size_t>(i)].templateName.IsEmpty();
    combo->SetCurSel(has ? combo->FindSuchvorlageIndex(Text(searches[static_cast<std::size_t>(i)].templateName), kBlank)
                         : -1);
  }
  m_initialised = true;
  OnDisplayChanged();
}

// Only the display flag of this record reaches the controls. Everything else is hidden, so no
// enabled state has to be worked out afterwards.
void CStartProductTypeConfigurationDlg::LoadInboxRecord() {
  DWORD display = 1, restore = 1, count = 1;
  std::vector<StartProductSearch> searches;
  if (m_sources.store) m_sources.store->Get_StartProduct(m_type, display, restore, count, searches);
  for (QWidget* w : {static_cast<QWidget*>(m_restore), static_cast<QWidget*>(m_count),
                     static_cast<QWidget*>(m_labelOpen), static_cast<QWidget*>(m_labelTemplate),
                     static_cast<QWidget*>(m_labelExecute)})
    w->hide();
  if (TemplateCombo(0)) TemplateCombo(0)->hide();
  if (ExecuteCheck(0)) ExecuteCheck(0)->hide();
  const QSignalBlocker block(m_display);
  m_display->setChecked(display != 0);
  m_initialised = true;
}

// Enables the first n rows, n being the chosen count: with 2 chosen out of 5 rows, rows 0 and 1
// are enabled. No selection is index -1 and therefore enables none.
void CStartProductTypeConfigurationDlg::OnCountChanged() {
  const int n = m_count->currentIndex() + 1;
  // The restore tick counts only while its box is enabled, which is the case on the folder page
  // alone.
  const bool on = m_display->isChecked() && !(m_restore->isEnabled() && m_restore->isChecked());
  for (int i = 0; i < m_rowCount; ++i) {
    const bool enabled = on && i < n;
    TemplateCombo(i)->setEnabled(enabled);
    if (CCheckbox* execute = ExecuteCheck(i)) execute->setEnabled(enabled);
  }
}

void CStartProductTypeConfigurationDlg::OnDisplayChanged() {
  // These pages have no controls that depend on the display tick.
  if (m_type == 3 || m_type == 4 || m_type == 6) return;
  if (m_display->isChecked()) {
    m_count->setEnabled(true);
    if (IsFolderPage()) {
      // Has to come before the call below, since OnRestoreChanged returns at once while the box is
      // disabled and the rows would stay as they were.
      m_restore->setEnabled(true);
      OnRestoreChanged();
    } else {
      OnCountChanged();
    }
    return;
  }
  // The values are kept, only greyed: Save still stores the count and the rows of a product that
  // is not displayed.
  m_count->setEnabled(false);
  m_restore->setEnabled(false);
  for (int i = 0; i < m_rowCount; ++i) {
    TemplateCombo(i)->setEnabled(false);
    if (CCheckbox* execute = ExecuteCheck(i)) execute->setEnabled(false);
  }
}

void CStartProductTypeConfigurationDlg::OnRestoreChanged() {
  if (!m_restore->isEnabled()) return;
  // Restoring the last folders makes the chosen ones irrelevant, so the count and the rows are
  // locked until the tick is removed.
  if (m_restore->isChecked()) {
    m_count->setEnabled(false);
    for (int i = 0; i < m_rowCount; ++i) TemplateCombo(i)->setEnabled(false);
    return;
  }
  m_count->setEnabled(true);
  OnCountChanged();
}

bool CStartProductTypeConfigurationDlg::Save() {
  // Templates may still be on their way or never have been asked for. Writing now would replace
  // the stored record with the controls' initial state.
  if (!m_initialised) return true;
  StartProductConfig config;
  config.rechercheType = m_type;
  config.display = m_display->isChecked() ? 1 : 0;
  config.lastOpened = IsFolderPage() && m_restore->isChecked() ? 1 : 0;
  // An empty count box, or one without a selection, is stored as 0.
  config.count = m_count->count() > 0 ? static_cast<DWORD>(m_count->currentIndex() + 1) : 0;
  // Rows beyond the count are stored too, so raising the count later brings their templates back.
  for (int i = 0; i < m_rowCount; ++i) {
    CSuchvorlageComboBox* combo = TemplateCombo(i);
    const bool selected = combo->currentIndex() >= 0;
    QString name = selected ? combo->GetCurSuchvorlage() : combo->currentText();
    QString owner = selected ? combo->GetCurUser() : QString();
    if (name == kBlank && owner == kBlank) name.clear(), owner.clear();
    StartProductSearch search;
    search.templateName = Text(name);
    search.templateOwner = Text(owner);
    search.automatic = ExecuteCheck(i) && ExecuteCheck(i)->GetCheck() != 0 ? 1 : 0;
    config.searches.push_back(std::move(search));
  }
  if (IsFolderPage()) {
    // Only the folders that would open are compared: with a count of 2, the rows A, B, A pass;
    // with a count of 3 they are refused. The return comes before Put_StartProduct, so a refused
    // page leaves its record unchanged.
    const std::size_t opened = std::min<std::size_t>(config.count, config.searches.size());
    for (std::size_t i = 0; i < opened; ++i)
      for (std::size_t j = i + 1; j < opened; ++j)
        if (config.searches[i].templateName == config.searches[j].templateName) {
          zui::messageBox(this, zui::loadString(IDS_FOLDER_TWICE).replace(QStringLiteral("%s"), Text(config.searches[i].templateName)),
                          {}, MB_OK | MB_ICONWARNING);
          return false;
        }
  }
  if (m_sources.store) m_sources.store->Put_StartProduct(config);
  return true;
}

// ----- the dialog -----

CStartProductConfigurationDlg::CStartProductConfigurationDlg(StartConfigurationSources sources, QWidget* parent)
    : QDialog(parent), m_sources(std::move(sources)) {
  setObjectName(QString::number(IDD));
  setWindowTitle(zui::loadString(IDS_CAPTION));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  m_tabs = new CTabGroupDlg(this);
  m_tabs->setObjectName(QString::number(IDC_TABGROUP));
  m_tabs->setFixedHeight(kStripHeight);
  m_tabs->SetGroupMenu(false);
  layout->addWidget(m_tabs);
  m_pageArea = new QWidget(this);
  auto* pages = new QVBoxLayout(m_pageArea);
  pages->setContentsMargins(10, 10, 10, 0);
  layout->addWidget(m_pageArea, 1);
  for (int type = 0; type < kTypes; ++type) {
    const QString title = m_sources.title ? m_sources.title(type) : QString::number(type);
    const COLORREF colour = m_sources.colour ? m_sources.colour(type) : RGB(255, 255, 255);
    // The strip learns the group of every type, but a tab and a page follow only for products the
    // user may use; the others keep a null entry in m_pages.
    m_tabs->SetGroup(title, type, colour, CParameterStore::Get_MaxTabs(type), false);
    if (!m_sources.productShown || !m_sources.productShown(type)) continue;
    m_tabs->AddTab(type, type, title, QString(), false, false, -1);
    // The page keeps a reference, not a copy, so it must be given the member, which lives as long
    // as the dialog, and not the constructor's parameter, which has been moved from.
    auto* page = new CStartProductTypeConfigurationDlg(type, m_sources, m_pageArea);
    page->hide();
    page->setEnabled(false);
    pages->addWidget(page);
    m_pages[static_cast<std::size_t>(type)] = page;
  }
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  m_buttons->setContentsMargins(10, 0, 10, 0);
  // accept is virtual, so OK reaches the override below, which saves before it closes.
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_buttons, &QDialogButtonBox::helpRequested, this, [this] {
    if (m_sources.help) m_sources.help();
  });
  m_buttons->button(QDialogButtonBox::Help)->setEnabled(static_cast<bool>(m_sources.help));
  layout->addWidget(m_buttons);
  m_tabs->Recalc();
  // The first product shows at once; the strip's own answer follows.
  for (int type = 0; type < kTypes; ++type)
    if (Page(type)) {
      m_tabs->SetSel(type);
      ShowPage(type);
      break;
    }
}

CStartProductConfigurationDlg::~CStartProductConfigurationDlg() = default;

void CStartProductConfigurationDlg::SelectProduct(int type) {
  if (!Page(type)) return;
  m_tabs->SetSel(type);
  ShowPage(type);
}

// The one place where the shown page changes. The strip's message may repeat a direct call for the
// same type, which does no harm because a page loads only once.
void CStartProductConfigurationDlg::ShowPage(int type) {
  CStartProductTypeConfigurationDlg* selected = Page(type);
  if (!selected) return;
  m_shown = selected;
  for (CStartProductTypeConfigurationDlg* page : m_pages) {
    if (!page) continue;
    page->setVisible(page == selected);
    page->setEnabled(page == selected);
  }
  selected->LoadOnFirstShow();
  // The band under the strip takes its colour from m_shown and has to be painted again.
  update();
}

LRESULT CStartProductConfigurationDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == TAB_MSG_SELCHANGED && message.lParam) {
    // Both numbers given to AddTab are the product type, so the tab's key can be used directly as
    // the page index.
    ShowPage(reinterpret_cast<const TabRecord*>(message.lParam)->key);
    return 1;
  }
  return message.message == TAB_MSG_SELCHANGING ? 1 : 0;
}

// A refusing page is brought to the front and keeps the dialog open, but the loop goes on, so a
// refusal by the folder page (5) does not stop page 6 from being saved. Records written before the
// refusal stay written, and the next OK writes them again.
void CStartProductConfigurationDlg::accept() {
  // The order the records are written in; the specialist databases only with their right.
  std::vector<int> order = {0, 1, 2, 4};
  if (m_sources.fieldGroupsErlaubt) order.push_back(3);
  order.push_back(5);
  order.push_back(6);
  bool failed = false;
  for (int type : order) {
    CStartProductTypeConfigurationDlg* page = Page(type);
    // Products without a page are passed over and their records stay untouched.
    if (!page || page->Save()) continue;
    failed = true;
    SelectProduct(type);
    if (type == 6) break;
  }
  if (!failed) QDialog::accept();
}

void CStartProductConfigurationDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  const COLORREF header = m_sources.headerColour ? m_sources.headerColour() : RGB(255, 255, 255);
  p.fillRect(QRect(0, 0, width() - 10, kStripHeight), zui::toQColor(header));
  // The band under the strip in the selected product's colour.
  const COLORREF band = m_shown && m_sources.colour ? m_sources.colour(m_shown->Type()) : RGB(255, 255, 255);
  // The band's 6 pixels fit within the 10 pixel top margin of the page area, so the page's
  // controls do not cover it.
  p.fillRect(QRect(0, kStripHeight, width(), 6), zui::toQColor(band));
}

bool CStartProductConfigurationDlg::event(QEvent* event) {
  // Without a help callback F1 goes on to the normal dialog handling, just as the Help button is
  // then disabled.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && m_sources.help) {
    m_sources.help();
    return true;
  }
  return QDialog::event(event);
}
