/*
 * Turns a window's menu into categories of commands and lets the user add them to or remove them
 * from its bars, with changes going straight to the host and nothing kept for a final
 * confirmation. CategoriesOf runs once, before the pages are built; picking a category fills the
 * command list through ShowCategory. Each selection change leads to UpdateButtons, which enables
 * the buttons that have something to act on. Command id 0 stands for "no command" throughout.
 */
#include "CommandBars/CustomizeDialog.h"

#include "CommandBars/ToolbarListModel.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

constexpr UINT IDS_CAPTION = 9150, IDS_TOOLBARS = 9151, IDS_COMMANDS = 9152, IDS_OPTIONS = 9153,
               IDS_CATEGORIES = 9154, IDS_COMMAND_LIST = 9155, IDS_TARGET_BAR = 9156, IDS_ADD = 9157,
               IDS_REMOVE = 9158, IDS_RESET = 9159, IDS_LARGE_ICONS = 9160, IDS_SCREEN_TIPS = 9161,
               IDS_NEW_MENU = 9162, IDS_CLOSE = 9163, IDS_ALL_COMMANDS = 9169, IDS_BUILTIN_MENUS = 9174;

// A menu or command text as a list shows it: no mnemonic, no key after a tab.
QString Plain(QString text) {
  // "&Save && Close\tCtrl+S" loses its key part here, becomes "Save \x01 Close" once the single
  // ampersands are removed, and ends as "Save & Close".
  text = text.section(QLatin1Char('\t'), 0, 0);
  // A doubled ampersand is a literal one, so it is parked as a control character while the
  // mnemonic marks are removed.
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

} // namespace

// One pass over the flattened menu: an entry at depth 0 opens a category, and deeper entries,
// including those of submenus, join the category opened last. The three collected lists follow the
// menu's own categories.
std::vector<CCustomizeDialog::Category> CCustomizeDialog::CategoriesOf(ICommandBarsHost& host, UINT menuId) {
  std::vector<Category> categories;
  std::vector<CCommandListModel::Entry> all, menus;
  std::set<UINT> seenAll;
  std::set<UINT> seenHere;
  for (const zui::MenuEntry& entry : zui::menuEntries(menuId)) {
    if (entry.depth == 0) {
      const QString name = Plain(zui::loadString(entry.textId));
      categories.push_back({name, {}});
      menus.push_back({0, name, {}});
      // Duplicates are tracked per category here but across the whole menu in seenAll, so a
      // command found in two popups is listed in both categories and once among all commands.
      seenHere.clear();
      continue;
    }
    // Skips entries without an id, entries before the first popup and repeats within a category.
    // The insert must come last, so that only entries really listed count as seen.
    if (entry.id == 0 || categories.empty() || !seenHere.insert(entry.id).second) continue;
    // The host must have an action for each command id in this menu, since its text and icon are
    // read at once.
    QAction* action = host.CommandAction(entry.id);
    const CCommandListModel::Entry command{entry.id, Plain(action->text()), action->icon()};
    categories.back().commands.push_back(command);
    if (seenAll.insert(entry.id).second) all.push_back(command);
  }
  QCollator collator;
  // Compares by the locale's rules rather than by character code; commands with equal texts stay
  // in menu order.
  std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return collator.compare(a.text, b.text) < 0; });
  categories.push_back({zui::loadString(IDS_ALL_COMMANDS), std::move(all)});
  categories.push_back({zui::loadString(IDS_BUILTIN_MENUS), std::move(menus)});
  categories.push_back({zui::loadString(IDS_NEW_MENU), {{0, zui::loadString(IDS_NEW_MENU), {}}}});
  return categories;
}

CCustomizeDialog::CCustomizeDialog(ICommandBarsHost& host, UINT menuId, QWidget* parent)
    : QDialog(parent), m_host(host), m_categoryData(CategoriesOf(host, menuId)) {
  // m_categoryData is already filled by the initialiser list, as MakeCommandsPage reads it.
  setWindowTitle(zui::loadString(IDS_CAPTION));
  m_pages = new QTabWidget(this);
  m_pages->addTab(MakeToolbarsPage(), zui::loadString(IDS_TOOLBARS));
  m_pages->addTab(MakeCommandsPage(), zui::loadString(IDS_COMMANDS));
  m_pages->addTab(MakeOptionsPage(), zui::loadString(IDS_OPTIONS));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(IDS_CLOSE), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages, 1);
  layout->addWidget(buttons);
  resize(520, 400);
  UpdateButtons();
}

QWidget* CCustomizeDialog::MakeToolbarsPage() {
  auto* page = new QWidget;
  m_toolbarModel = new CToolbarListModel(m_host.CommandBars(), this);
  m_toolbars = new QListView(page);
  m_toolbars->setModel(m_toolbarModel);
  m_reset = new QPushButton(zui::loadString(IDS_RESET), page);
  connect(m_reset, &QPushButton::clicked, this, [this] {
    // Without a current row there may be no bar to reset, hence the test.
    if (QToolBar* bar = m_toolbarModel->Bar(m_toolbars->currentIndex().row())) m_host.ResetBar(bar);
  });
  connect(m_toolbars->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel(zui::loadString(IDS_TOOLBARS), page), 0, 0);
  layout->addWidget(m_toolbars, 1, 0, 2, 1);
  layout->addWidget(m_reset, 1, 1);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(0, 1);
  return page;
}

QWidget* CCustomizeDialog::MakeCommandsPage() {
  auto* page = new QWidget;
  QStringList names;
  for (const Category& category : m_categoryData) names << category.name;
  m_categoryModel = new QStringListModel(names, this);
  m_commandModel = new CCommandListModel(this);
  m_categories = new QListView(page);
  m_categories->setModel(m_categoryModel);
  m_commands = new QListView(page);
  m_commands->setModel(m_commandModel);
  m_targetBar = new QComboBox(page);
  // By name: a sign-in or sign-out while the dialog is open builds the bars anew.
  for (QToolBar* bar : m_host.CommandBars()) m_targetBar->addItem(bar->windowTitle(), bar->objectName());
  m_add = new QPushButton(zui::loadString(IDS_ADD), page);
  m_remove = new QPushButton(zui::loadString(IDS_REMOVE), page);
  connect(m_categories->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { ShowCategory(current.row()); });
  connect(m_commands->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  connect(m_add, &QPushButton::clicked, this, [this] {
    // The bar is looked up at the click rather than remembered, because the pointer could have
    // gone stale since the combo box was filled.
    if (QToolBar* bar = ChosenBar(); bar && SelectedCommand()) m_host.AddCommandToBar(bar, SelectedCommand());
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    if (QToolBar* bar = ChosenBar(); bar && SelectedCommand()) m_host.RemoveCommandFromBar(bar, SelectedCommand());
  });
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel(zui::loadString(IDS_CATEGORIES), page), 0, 0);
  layout->addWidget(new QLabel(zui::loadString(IDS_COMMAND_LIST), page), 0, 1);
  layout->addWidget(m_categories, 1, 0);
  layout->addWidget(m_commands, 1, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(zui::loadString(IDS_TARGET_BAR), page));
  row->addWidget(m_targetBar, 1);
  row->addWidget(m_add);
  row->addWidget(m_remove);
  layout->addLayout(row, 2, 0, 1, 2);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(0, 1);
  // Comes after the connections and after the buttons exist: selecting the first category calls
  // ShowCategory, which fills the command list and updates the buttons.
  if (!m_categoryData.empty()) m_categories->setCurrentIndex(m_categoryModel->index(0));
  return page;
}

QWidget* CCustomizeDialog::MakeOptionsPage() {
  auto* page = new QWidget;
  const CommandBarsOptions options = m_host.Options();
  m_largeIcons = new QCheckBox(zui::loadString(IDS_LARGE_ICONS), page);
  // Both boxes are set before toggled is connected; otherwise showing the stored options would
  // write them back, and ApplyOptions would run while the second box is still null.
  m_largeIcons->setChecked(options.largeIcons);
  m_screenTips = new QCheckBox(zui::loadString(IDS_SCREEN_TIPS), page);
  m_screenTips->setChecked(options.screenTips);
  connect(m_largeIcons, &QCheckBox::toggled, this, &CCustomizeDialog::ApplyOptions);
  connect(m_screenTips, &QCheckBox::toggled, this, &CCustomizeDialog::ApplyOptions);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(m_largeIcons);
  layout->addWidget(m_screenTips);
  layout->addStretch(1);
  return page;
}

void CCustomizeDialog::ShowCategory(int row) {
  // An invalid current index has row -1, which empties the command list.
  m_commandModel->SetEntries(row >= 0 && row < static_cast<int>(m_categoryData.size()) ? m_categoryData[row].commands
                                                                                        : std::vector<CCommandListModel::Entry>{});
  // Needed here because a model reset clears the view's current index without emitting
  // currentChanged.
  UpdateButtons();
}

UINT CCustomizeDialog::SelectedCommand() const {
  // Returns 0 both when nothing is selected and when the entry is a whole menu or the new-menu
  // entry, so callers need a single test.
  return m_commands->currentIndex().isValid() ? m_commands->currentIndex().data(CCommandListModel::IdRole).toUInt() : 0;
}

QToolBar* CCustomizeDialog::ChosenBar() const {
  const QString name = m_targetBar->currentData().toString();
  for (QToolBar* bar : m_host.CommandBars())
    if (bar->objectName() == name) return bar;
  // No present bar carries the chosen name, for example after the bars were rebuilt; the click
  // then does nothing.
  return nullptr;
}

// Also runs while the pages are still being built, so widgets may be null. m_reset is created
// after m_toolbars, so testing the button covers the list as well.
void CCustomizeDialog::UpdateButtons() {
  // Whole menus and new menus go onto menus, not onto these bars.
  const bool command = m_commands && SelectedCommand() != 0;
  if (m_add) m_add->setEnabled(command);
  if (m_remove) m_remove->setEnabled(command);
  if (m_reset) m_reset->setEnabled(m_toolbars->currentIndex().isValid());
}

// The host takes the options as one value, so a change to either box sends the state of both.
void CCustomizeDialog::ApplyOptions() { m_host.SetOptions({m_largeIcons->isChecked(), m_screenTips->isChecked()}); }
