#include "MonitoringStation/FrameWndNevo.h"

#include "Alarms/AlarmSound.h"
#include "Dialogs/AblageDialogs.h"
#include "Dialogs/MessageCheckWnd.h"
#include "app/helpers/SearchHelpers.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr UINT WM_NEVO_MODE_SET = 0xA620; // payload StationResult<int>: the mode now set
constexpr UINT IDS_TITLE = 840, IDS_TITLE_KIV = 971, IDS_CLOSING = 860, IDS_DAY = 866, IDS_NIGHT = 867;
constexpr UINT IDS_MONITORED = 63, IDS_START_QUESTION = 869, IDS_CLOSE_QUESTION = 870, IDS_SWITCH = 871;
constexpr UINT IDS_RENAME = 51, IDS_NEW_FOLDER = 285, IDS_REPLACE_FOLDER = 582, IDS_INVALID_FOLDER_NAME = 583,
             IDS_NOT_EMPTY = 845, IDS_FOLDER_EXISTS = 872;
// The list commands the window's menu hands to the list on view.
constexpr UINT ID_COPY = 57634, ID_SELECT_ALL = 57642;
constexpr LONG kCompletedFolder = 2, kFirstNamedFolder = 3;
constexpr int kListMinHeight = 100;
constexpr int kOptAlarmSound = 6, kOptAlarmVisual = 7, kOptAlarmDuration = 8, kOptKeepVisual = 41;
constexpr int kBeepTone = 0x10; // 440 Hz
constexpr int kOptFrameState = 94, kOptAutoClose = 102, kOptStartCheck = 103, kOptCloseCheck = 104,
              kOptStartSwitch = 105, kOptCloseSwitch = 106, kOptForceCheck = 111;

// Menu 999 as a table: the file, edit, view, tools and profile popups.
constexpr zui::MenuEntry kMenu[] = {
    {0, 0, 26410}, {1, 33320, 26411}, {1, 0, 0}, {1, 32793, 26412}, {1, 57608, 26413}, {1, 0, 0},
    {1, 34253, 26414}, {1, 0, 0}, {1, 34252, 26415}, {1, 0, 0}, {1, 33258, 26416}, {1, 0, 0},
    {1, CFrameWndNevo::ID_EXIT, 26417},
    {0, 0, 26420}, {1, 57635, 26421}, {1, 57634, 26422}, {1, 32772, 26423}, {1, 0, 0}, {1, 33299, 26424},
    {1, 0, 0}, {1, 36359, 26425}, {1, 57636, 26426}, {1, 57642, 26427}, {1, 0, 0}, {1, 0, 26428},
    {2, 33100, 26429}, {2, 37373, 26430}, {1, 0, 0}, {1, CFrameWndNevo::ID_DAY_MODE, 26431}, {1, 0, 0},
    {1, CFrameWndNevo::ID_NIGHT_MODE, 26432},
    {0, 0, 26440}, {1, 37375, 26441}, {1, 37376, 26442}, {1, 0, 0}, {1, CFrameWndNevo::ID_STATUS_BAR, 26443},
    {0, 0, 26450}, {1, 33141, 26451},
    {0, 0, 26460}, {1, 33198, 26461}, {1, 33199, 26462},
};

// Accelerator table 999 (the lone Ctrl key goes through the event filter).
std::vector<zui::Accelerator> Accelerators() {
  std::vector<zui::Accelerator> table = {
      {37375, Qt::CTRL | Qt::Key_Plus},      {37375, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)},
      {37376, Qt::CTRL | Qt::Key_Minus},     {37376, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)},
      {32779, Qt::CTRL | Qt::Key_J},         {32778, Qt::CTRL | Qt::Key_H},
      {57669, Qt::SHIFT | Qt::Key_F1},       {32798, Qt::CTRL | Qt::SHIFT | Qt::Key_U},
      {57634, Qt::CTRL | Qt::Key_C},         {32782, Qt::CTRL | Qt::SHIFT | Qt::Key_A},
      {36359, Qt::CTRL | Qt::Key_F},         {57636, Qt::CTRL | Qt::SHIFT | Qt::Key_F},
      {32772, Qt::CTRL | Qt::SHIFT | Qt::Key_C}, {57642, Qt::CTRL | Qt::Key_A},
      {34257, Qt::ALT | Qt::Key_S},          {34257, Qt::CTRL | Qt::ALT | Qt::Key_S},
      {34257, Qt::ALT | Qt::Key_V},          {57608, Qt::CTRL | Qt::SHIFT | Qt::Key_P},
      {32793, Qt::CTRL | Qt::Key_P},         {33320, Qt::CTRL | Qt::Key_S},
      {33121, Qt::ALT | Qt::Key_Down},       {33124, Qt::ALT | Qt::Key_End},
      {32776, Qt::CTRL | Qt::Key_I},         {32777, Qt::CTRL | Qt::SHIFT | Qt::Key_I},
      {36259, Qt::CTRL | Qt::SHIFT | Qt::Key_M}, {36356, Qt::CTRL | Qt::Key_U},
      {37505, Qt::ALT | Qt::Key_Left},
  };
  for (int digit = 0; digit <= 9; ++digit) {
    const UINT id = digit == 0 ? 37380u : 37380u + static_cast<UINT>(digit);
    const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit);
    for (Qt::KeyboardModifiers extra : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      table.push_back({id, QKeyCombination(Qt::ControlModifier | extra, key)});
      table.push_back({id, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier | extra, key)});
    }
  }
  return table;
}

QString FolderText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

CComBSTR FolderBstr(const QString& text) {
  return CComBSTR(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

void CheckFolderCall(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

// Reads a folder's list and its count on the runner, so that a new folder
// initialises there and never later on the user-interface thread.
LONG CountOnRunner(IZavNevoConnection* connection, LONG index) {
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> list;
  LONG hits = 0;
  if (index >= 0 && SUCCEEDED(connection->get_m_RechercheNevo(index, &folder)) && folder &&
      SUCCEEDED(folder->get_m_Suche(&list)) && list)
    list->get_m_NrOfTreffer(&hits);
  return hits;
}

} // namespace

CFrameWndNevo::CFrameWndNevo(CNevoSession& session, NevoFrameHost host, const NevoSignInResult& signIn)
    : m_session(session),
      m_host(std::move(host)),
      m_mode(signIn.mode),
      m_nightAvailable(signIn.nightAvailable),
      m_description(signIn.description),
      m_router(std::make_unique<zui::CommandRouter>(this)) {
  setObjectName(QStringLiteral("FrameWndNevo"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(300, 400);
  m_router->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });
}

CFrameWndNevo::~CFrameWndNevo() = default;

QString CFrameWndNevo::Branded(UINT id) const { return zui::loadString(id); }

QRect CFrameWndNevo::UsableRect(const QRect& stored) {
  const QRect fallback(0, 0, 800, 600);
  if (stored.width() <= 0 || stored.height() <= 0) return fallback;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(stored)) return stored;
  return fallback;
}

void CFrameWndNevo::CreateBars() {
  // Five status panes: message, mode, monitored station, owned stations, transient message.
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    m_panes[i] = new QLabel(this);
    m_panes[i]->setObjectName(QStringLiteral("nevoPane%1").arg(i));
    m_panes[i]->setMinimumWidth(i < 2 ? 200 : 0);
    statusBar()->addWidget(m_panes[i], i >= 2 ? 1 : 0);
  }
  // Menu 999.
  std::vector<QMenu*> stack;
  for (const zui::MenuEntry& entry : kMenu) {
    stack.resize(static_cast<std::size_t>(entry.depth));
    if (entry.id == 0 && entry.textId == 0) {
      if (!stack.empty()) stack.back()->addSeparator();
      continue;
    }
    if (entry.id == 0) {
      QMenu* popup = entry.depth == 0 ? menuBar()->addMenu(zui::loadString(entry.textId))
                                      : stack.back()->addMenu(zui::loadString(entry.textId));
      m_router->watchMenu(popup);
      stack.push_back(popup);
      continue;
    }
    QAction* action = m_router->action(entry.id);
    action->setText(zui::loadString(entry.textId));
    action->setShortcuts({});
    stack.back()->addAction(action);
  }
  std::map<UINT, QList<QKeySequence>> keys;
  for (const zui::Accelerator& accel : Accelerators()) keys[accel.id].append(QKeySequence(accel.keys));
  for (auto& [id, sequences] : keys) {
    QAction* action = m_router->action(id);
    action->setShortcuts(sequences);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  const bool kiv = m_host.kiv && m_host.kiv();
  m_router->action(37375)->setVisible(kiv);
  m_router->action(37376)->setVisible(kiv);
  m_router->action(37373)->setVisible(kiv);
  m_router->action(33100)->setVisible(!kiv);

  // The button bar's dock, 150 pixels high; its buttons come with the sending.
  m_dock = new QDockWidget(this);
  m_dock->setObjectName(QStringLiteral("nevoButtonDock"));
  m_dock->setTitleBarWidget(new QWidget(m_dock));
  m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto* bar = new QWidget(m_dock);
  bar->setFixedHeight(150);
  m_dock->setWidget(bar);
  addDockWidget(Qt::TopDockWidgetArea, m_dock);

  // The folder tabs over the station's lists.
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  m_tabs = new QTabBar(central);
  m_tabs->setObjectName(QStringLiteral("nevoTabs"));
  m_tabs->setMovable(false); // the tabs keep the folders' order
  m_tabs->setExpanding(false);
  m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(m_tabs);
  m_pages = new QStackedWidget(central);
  m_pages->setObjectName(QStringLiteral("nevoPages"));
  layout->addWidget(m_pages, 1);
  setCentralWidget(central);

  QString title = Branded(kiv ? IDS_TITLE_KIV : IDS_TITLE);
  if (!m_description.isEmpty()) title += QStringLiteral(" - ") + m_description;
  setWindowTitle(title);
  UpdateStatusPanes();
  ReloadFolders();
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
    if (m_rebuildingTabs) return;
    for (LONG folder : FoldersOfTab(tab)) { // looked at
      m_flagged.erase(folder);
      StopFlash(folder);
    }
    UpdateTabColors();
    ShowTabPage(tab);
    AppServices().TimestampLog(QStringLiteral("Monitoring tab shown: %1").arg(m_tabs->tabText(tab)));
  });
  connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int tab) { BeginRename(tab); });
  connect(m_tabs, &QWidget::customContextMenuRequested, this, &CFrameWndNevo::ShowTabMenu);
  ShowTabPage(m_tabs->currentIndex());
  if (IZavNevoConnection* connection = m_session.Connection()) {
    m_watch = std::make_unique<CFolderWatch>(zui::windowId(this), m_generation);
    m_watch->Bind(m_session.Jobs(), connection);
  }
  qApp->installEventFilter(this);
}

bool CFrameWndNevo::IsTabFlagged(int tab) const {
  for (LONG folder : FoldersOfTab(tab)) {
    if (const auto flash = m_flashes.find(folder); flash != m_flashes.end()) return flash->second.red;
    if (m_flagged.count(folder)) return true;
  }
  return false;
}

std::vector<LONG> CFrameWndNevo::FoldersOfTab(int tab) const {
  if (tab < 0 || static_cast<std::size_t>(tab) >= m_tabFolders.size()) return {};
  return m_tabFolders[static_cast<std::size_t>(tab)];
}

int CFrameWndNevo::TabOfFolder(LONG folder) const {
  for (std::size_t tab = 0; tab < m_tabFolders.size(); ++tab)
    if (std::find(m_tabFolders[tab].begin(), m_tabFolders[tab].end(), folder) != m_tabFolders[tab].end())
      return static_cast<int>(tab);
  return -1;
}

std::vector<CFrameWndNevo::Folder> CFrameWndNevo::ReadFolders() const {
  std::vector<Folder> folders;
  IZavNevoConnection* connection = m_session.Connection();
  LONG count = 0;
  if (!connection || FAILED(connection->get_m_NrOfRechercheNevo(&count))) return folders;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    if (FAILED(connection->get_m_RechercheNevo(i, &folder)) || !folder) continue;
    Folder entry;
    entry.index = i;
    CComBSTR name;
    folder->get_m_Name(&name);
    entry.name = FolderText(name);
    if (SUCCEEDED(folder->get_m_Suche(&entry.list)) && entry.list) entry.list->get_m_NrOfTreffer(&entry.hits);
    folders.push_back(std::move(entry));
  }
  return folders;
}

void CFrameWndNevo::ReloadFolders() {
  // Names and counts are the middleware's cached values: no poller lock, no server call.
  if (!m_tabs || !m_session.Connection()) return;
  std::vector<Folder> folders = ReadFolders();
  // The list the tab on view shows stays on view, wherever its tab goes.
  IZavSuche* shown = nullptr;
  if (const std::vector<LONG> old = FoldersOfTab(m_tabs->currentIndex()); !old.empty())
    for (const Folder& folder : m_folders)
      if (folder.index == old.back()) shown = folder.list;

  // The inbox (the new messages and the inbox share it), the named folders by name, the completed folder.
  std::vector<std::vector<LONG>> tabs;
  std::vector<QString> labels;
  std::vector<LONG> inbox;
  LONG inboxHits = 0;
  QString inboxName;
  std::vector<const Folder*> named;
  const Folder* completed = nullptr;
  for (const Folder& folder : folders) {
    if (folder.index <= 1) {
      inbox.push_back(folder.index);
      inboxHits += folder.hits;
      if (folder.index == 1 || inboxName.isEmpty()) inboxName = folder.name;
    } else if (folder.index == kCompletedFolder) {
      completed = &folder;
    } else {
      named.push_back(&folder);
    }
  }
  std::stable_sort(named.begin(), named.end(), [](const Folder* a, const Folder* b) { return a->name < b->name; });
  const auto label = [](const QString& name, LONG hits) { return QStringLiteral("%1 (%2)").arg(name).arg(hits); };
  if (!inbox.empty()) {
    tabs.push_back(inbox);
    labels.push_back(label(inboxName, inboxHits));
  }
  for (const Folder* folder : named) {
    tabs.push_back({folder->index});
    labels.push_back(label(folder->name, folder->hits));
  }
  if (completed) {
    tabs.push_back({completed->index});
    labels.push_back(label(completed->name, completed->hits));
  }

  m_rebuildingTabs = true;
  const bool sameTabs = tabs == m_tabFolders;
  m_folders = std::move(folders);
  m_tabFolders = std::move(tabs);
  while (m_tabs->count() > static_cast<int>(labels.size())) m_tabs->removeTab(m_tabs->count() - 1);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (static_cast<int>(i) < m_tabs->count()) m_tabs->setTabText(static_cast<int>(i), labels[i]);
    else m_tabs->addTab(labels[i]);
  }
  if (!sameTabs && shown)
    for (const Folder& folder : m_folders)
      if (folder.list == shown && TabOfFolder(folder.index) >= 0) m_tabs->setCurrentIndex(TabOfFolder(folder.index));
  m_rebuildingTabs = false;
  if (!sameTabs) {
    DropPagesOf(m_folders);
    ShowTabPage(m_tabs->currentIndex());
  }
  UpdateTabColors();
}

void CFrameWndNevo::UpdateTabColors() {
  if (!m_tabs) return;
  for (int tab = 0; tab < m_tabs->count(); ++tab)
    m_tabs->setTabTextColor(tab, IsTabFlagged(tab) ? QColor(Qt::red) : QColor());
}

LONG CFrameWndNevo::NevoOption(int id) const {
  if (m_host.nevoOption) return m_host.nevoOption(id);
  switch (id) {
    case 1: return 4;
    case 2: return 2;
    case 3: return 1;
    case kOptAlarmDuration: return 5;
    default: return 0;
  }
}

void CFrameWndNevo::QueueAlarm(LONG folder, ULONG count) {
  // The new hits stand at the end of the list; the worker reads them (a read may fetch).
  CComPtr<IZavSuche> list;
  LONG total = 0;
  for (const Folder& entry : m_folders)
    if (entry.index == folder) {
      list = entry.list;
      total = entry.hits;
    }
  if (!list || count == 0) return;
  const LONG first = std::max<LONG>(0, total - static_cast<LONG>(count));
  std::map<int, LONG> options;
  for (LONG prio : {1, 2, 3, 4, 5, 6}) options[NevoSignalOption(prio)] = NevoOption(NevoSignalOption(prio));
  AskStation<NevoAlarmResult>(m_session.Jobs(), zui::windowId(this), WM_NEVO_ALARM, m_generation,
                              [list, first, total, folder, options] {
                                std::vector<NevoArrivedHit> hits;
                                LONG now = 0;
                                list->get_m_NrOfTreffer(&now);
                                for (LONG i = first; i < std::min(total, now); ++i) {
                                  CComPtr<IZavTreffer> hit;
                                  PrioLevel prio{};
                                  LONG known = 0;
                                  // A hit that cannot be read sets off nothing.
                                  if (FAILED(list->get_m_Treffer(i, 0, &hit)) || !hit || FAILED(hit->get_m_Prio(&prio)) ||
                                      FAILED(hit->get_m_KnownByUser(&known)))
                                    continue;
                                  hits.push_back({static_cast<LONG>(prio), known != 0});
                                }
                                NevoAlarmResult result;
                                result.folder = folder;
                                result.alarm = ComputeNevoAlarm(hits, [&options](int id) {
                                  const auto found = options.find(id);
                                  return found == options.end() ? 0 : found->second;
                                });
                                return result;
                              });
}

void CFrameWndNevo::RaiseAlarm(LONG folder, const NevoAlarmSignal& alarm) {
  if (!alarm.due) return;
  bool sound = true;
  if (NevoOption(kOptAlarmSound)) {
    sound = alarm.signal >= 1;
    if (sound) {
      m_pendingBeeps += static_cast<int>(alarm.signal);
      if (!m_beepTimer) m_beepTimer = startTimer(kBeepGapMs);
    }
  }
  if (NevoOption(kOptAlarmVisual) && sound && folder != kCompletedFolder) StartTabFlash(alarm.signal, folder);
}

void CFrameWndNevo::StartTabFlash(LONG count, LONG folder) {
  Flash& flash = m_flashes[folder];
  if (flash.timer) killTimer(flash.timer);
  flash.red = true;
  flash.remaining = count <= 0 ? 1 : count;
  flash.interval = NevoFlashIntervalMs(count, NevoOption(kOptAlarmDuration));
  flash.timer = startTimer(flash.interval);
  UpdateTabColors();
}

void CFrameWndNevo::StopFlash(LONG folder) {
  const auto found = m_flashes.find(folder);
  if (found == m_flashes.end()) return;
  if (found->second.timer) killTimer(found->second.timer);
  m_flashes.erase(found);
}

int CFrameWndNevo::FlashInterval(LONG folder) const {
  const auto found = m_flashes.find(folder);
  return found == m_flashes.end() || !found->second.timer ? 0 : found->second.interval;
}

void CFrameWndNevo::DropPagesOf(const std::vector<Folder>& folders) {
  // A page whose folder went (deleted, replaced) goes with it.
  const auto present = [&](IZavSuche* list) {
    return std::any_of(folders.begin(), folders.end(), [&](const Folder& folder) { return folder.list == list; });
  };
  for (auto page = m_pageList.begin(); page != m_pageList.end();) {
    if (std::all_of(page->lists.begin(), page->lists.end(), present)) {
      ++page;
      continue;
    }
    for (NevoListPane& pane : page->panes) pane.pane->SetSuche(nullptr, nullptr, 0, nullptr, QString());
    delete page->widget;
    page = m_pageList.erase(page);
  }
}

void CFrameWndNevo::ShowTabPage(int tab) {
  if (!m_pages) return;
  std::vector<IZavSuche*> lists;
  std::vector<const Folder*> shown;
  for (LONG index : FoldersOfTab(tab))
    for (const Folder& folder : m_folders)
      if (folder.index == index && folder.list) {
        lists.push_back(folder.list);
        shown.push_back(&folder);
      }
  if (lists.empty()) return;
  for (const Page& page : m_pageList)
    if (page.lists == lists) {
      m_pages->setCurrentWidget(page.widget);
      return;
    }
  // The tab shows for the first time: its lists are made and given their folders.
  Page page;
  page.lists = lists;
  auto* splitter = new QSplitter(Qt::Vertical, m_pages);
  splitter->setObjectName(QStringLiteral("nevoPage"));
  splitter->setChildrenCollapsible(false);
  const NevoListFactory& make = m_host.makeList ? m_host.makeList : NevoListFactory(MakeNevoHitList);
  for (const Folder* folder : shown) {
    NevoListPane pane = make(splitter, m_session.Connection());
    if (!pane.widget || !pane.pane) continue;
    pane.widget->setObjectName(QStringLiteral("nevoList%1").arg(folder->index));
    // Its tool bar folds what does not fit: two lists share a page of the default window.
    pane.widget->setMinimumHeight(kListMinHeight);
    splitter->addWidget(pane.widget);
    pane.widget->show();
    pane.pane->SetSuche(folder->list, nullptr, 0, nullptr, folder->name);
    page.panes.push_back(pane);
  }
  // The new messages take a third above the inbox, once the page has its height.
  page.split = page.panes.size() < 2;
  if (!page.split) splitter->setStretchFactor(static_cast<int>(page.panes.size()) - 1, 2);
  page.widget = splitter;
  m_pages->addWidget(splitter);
  m_pages->setCurrentWidget(splitter);
  m_pageList.push_back(std::move(page));
}

std::vector<IListPane*> CFrameWndNevo::ShownLists() const {
  std::vector<IListPane*> panes;
  if (!m_pages) return panes;
  for (const Page& page : m_pageList)
    if (page.widget == m_pages->currentWidget())
      for (const NevoListPane& pane : page.panes) panes.push_back(pane.pane);
  return panes;
}

zui::CommandTarget* CFrameWndNevo::ShownListCommands() const {
  if (!m_pages) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  for (const Page& page : m_pageList) {
    if (page.widget != m_pages->currentWidget() || page.panes.empty()) continue;
    for (const NevoListPane& pane : page.panes)
      if (focus && (focus == pane.widget || pane.widget->isAncestorOf(focus))) return pane.commands;
    return page.panes.back().commands; // the inbox, below the new messages
  }
  return nullptr;
}

void CFrameWndNevo::StepTab(bool forward) {
  const int count = m_tabs ? m_tabs->count() : 0;
  if (count == 0) return;
  const int current = m_tabs->currentIndex();
  int next = forward ? current + 1 : current - 1;
  if (current < 0) next = forward ? 0 : count - 1;
  m_tabs->setCurrentIndex((next + count) % count);
}

bool CFrameWndNevo::CanRenameTab(int tab) const {
  const std::vector<LONG> folders = FoldersOfTab(tab);
  return m_session.Connection() && folders.size() == 1 && folders[0] >= kFirstNamedFolder;
}

void CFrameWndNevo::BeginRename(int tab) {
  if (!CanRenameTab(tab)) return;
  if (!m_renameEdit) {
    m_renameEdit = new QLineEdit(m_tabs);
    m_renameEdit->setObjectName(QStringLiteral("nevoRenameEdit"));
    m_renameEdit->setMaxLength(200);
    connect(m_renameEdit, &QLineEdit::returnPressed, this, [this] {
      const int renamed = m_renameTab;
      const QString text = m_renameEdit->text();
      m_renameTab = -1;
      m_renameEdit->hide();
      RenameTab(renamed, text);
    });
  }
  m_renameTab = tab;
  for (const Folder& folder : m_folders)
    if (folder.index == FoldersOfTab(tab)[0]) m_renameEdit->setText(folder.name);
  m_renameEdit->setGeometry(m_tabs->tabRect(tab));
  m_renameEdit->selectAll();
  m_renameEdit->show();
  m_renameEdit->setFocus();
}

bool CFrameWndNevo::RenameTab(int tab, const QString& text) {
  if (!CanRenameTab(tab)) return false;
  const LONG index = FoldersOfTab(tab)[0];
  QString old;
  for (const Folder& folder : m_folders)
    if (folder.index == index) old = folder.name;
  const QString name = text.trimmed();
  if (name.isEmpty() || !IsSimpleText(CString(name.toStdU16String()))) {
    zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (name == old) return false;
  const bool replace =
      std::any_of(m_folders.begin(), m_folders.end(), [&](const Folder& folder) { return folder.name == name; });
  if (replace && zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), name), {},
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  return AskStation<NevoFolderChange>(
      m_session.Jobs(), zui::windowId(this), WM_NEVO_FOLDERS_CHANGED, m_generation, [connection, old, name, replace] {
        NevoFolderChange change;
        change.name = name;
        if (replace) {
          // Counted again here: an arrival since the question makes the folder one that cannot go.
          LONG other = -1;
          if (SUCCEEDED(connection->IndexRechercheNevo(FolderBstr(name), &other)) && other >= 0) {
            if (CountOnRunner(connection, other) > 0) {
              change.notEmpty = true;
              return change;
            }
            CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(name)));
          }
        }
        CheckFolderCall(connection->RenameRechercheNevo(FolderBstr(old), FolderBstr(name)));
        if (FAILED(connection->IndexRechercheNevo(FolderBstr(name), &change.folder))) change.folder = -1;
        return change;
      });
}

void CFrameWndNevo::CreateFolder() {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection) return;
  const std::vector<Folder> folders = ReadFolders();
  QStringList existing;
  for (const Folder& folder : folders) existing.append(folder.name);
  QString name;
  if (m_host.askFolderName) {
    if (!m_host.askFolderName(this, existing, name)) return;
  } else {
    CDlgAblageProperties dialog(QString(), existing, true, this);
    dialog.SetCaption(zui::loadString(IDS_NEW_FOLDER));
    if (dialog.exec() != QDialog::Accepted) return;
    name = dialog.Name();
  }
  name = name.trimmed();
  if (name.isEmpty()) return;
  for (const Folder& folder : folders)
    if (folder.name == name) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_EXISTS), name), {}, MB_OK);
      return;
    }
  AskStation<NevoFolderChange>(m_session.Jobs(), zui::windowId(this), WM_NEVO_FOLDERS_CHANGED, m_generation,
                               [connection, name] {
                                 NevoFolderChange change;
                                 change.name = name;
                                 CComPtr<IZavRechercheNevo> folder;
                                 CheckFolderCall(connection->CreateRechercheNevo(FolderBstr(name), &change.folder, &folder));
                                 CountOnRunner(connection, change.folder);
                                 return change;
                               });
}

void CFrameWndNevo::Rewatch() {
  // The folders' places changed: the watch follows them anew.
  IZavNevoConnection* connection = m_session.Connection();
  if (!connection || m_prepared) return;
  if (m_watch) m_watch->Unbind(m_session.Jobs());
  m_flagged.clear();
  m_watch = std::make_unique<CFolderWatch>(zui::windowId(this), m_generation);
  m_watch->Bind(m_session.Jobs(), connection);
}

void CFrameWndNevo::OnFolderChange(zui::AppMessage& message) {
  auto* result = CurrentResult<NevoFolderChange>(message, m_generation);
  if (!result) return;
  if (result->Failed()) zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
  else if (result->value.notEmpty)
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_NOT_EMPTY), result->value.name), {}, MB_OK | MB_ICONWARNING);
  ReloadFolders();
  Rewatch();
  if (!result->Failed() && !result->value.notEmpty)
    AppServices().TimestampLog(QStringLiteral("Monitoring folder named: %1").arg(result->value.name));
  if (!result->Failed() && !result->value.notEmpty && result->value.folder >= 0) {
    const int tab = TabOfFolder(result->value.folder);
    if (tab >= 0) m_tabs->setCurrentIndex(tab);
  }
}

void CFrameWndNevo::ShowTabMenu(const QPoint& at) {
  const int tab = m_tabs->tabAt(at);
  QMenu menu(this);
  QAction* create = menu.addAction(zui::loadString(IDS_NEW_FOLDER));
  create->setEnabled(m_session.Connection() != nullptr);
  QAction* rename = menu.addAction(zui::loadString(IDS_RENAME));
  rename->setEnabled(CanRenameTab(tab));
  QAction* chosen = menu.exec(m_tabs->mapToGlobal(at));
  if (chosen == create) CreateFolder();
  else if (chosen == rename) BeginRename(tab);
}

void CFrameWndNevo::UpdateStatusPanes() {
  if (!m_session.Connection() || !m_panes[1]) return;
  m_panes[1]->setText(m_mode == EMNight ? Branded(IDS_NIGHT) : m_mode == EMDay ? Branded(IDS_DAY) : QString());
  LONG owned = 0;
  QString text;
  IZavNevoConnection* connection = m_session.Connection();
  if (SUCCEEDED(connection->get_m_NrOfOwnedNevoStations(&owned)))
    for (LONG i = 0; i < owned; ++i) {
      CComBSTR code;
      if (SUCCEEDED(connection->get_m_OwnedNevoStationKuerzel(i, &code))) text += FolderText(code) + QLatin1Char(' ');
    }
  if (text != m_ownedStationsText) {
    m_ownedStationsText = text;
    m_panes[3]->setText(text);
  }
}

void CFrameWndNevo::ShowStatusMessage(const QString& text) {
  if (!m_panes[4]) return;
  m_panes[4]->setText(text);
  if (m_statusMessageTimer) killTimer(m_statusMessageTimer);
  m_statusMessageTimer = startTimer(kStatusMessageMs);
}

void CFrameWndNevo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_beepTimer) {
    // One beep each gap while beeps are due.
    killTimer(m_beepTimer);
    m_beepTimer = 0;
    if (m_pendingBeeps > 0) {
      --m_pendingBeeps;
      if (m_host.beep) m_host.beep();
      else {
        if (!m_sound) m_sound = std::make_unique<CAlarmSound>();
        m_sound->Play(kBeepTone);
      }
      m_beepTimer = startTimer(kBeepGapMs);
    }
    return;
  }
  for (auto flash = m_flashes.begin(); flash != m_flashes.end(); ++flash) {
    if (flash->second.timer != event->timerId()) continue;
    flash->second.red = !flash->second.red;
    if (--flash->second.remaining <= 0) {
      killTimer(flash->second.timer);
      flash->second.timer = 0;
      // With the option the tab stays red until it is looked at.
      const int tab = TabOfFolder(flash->first);
      if (NevoOption(kOptKeepVisual) && (tab < 0 || tab != m_tabs->currentIndex())) flash->second.red = true;
      else m_flashes.erase(flash);
    }
    UpdateTabColors();
    return;
  }
  if (event->timerId() == m_statusMessageTimer) {
    killTimer(m_statusMessageTimer);
    m_statusMessageTimer = 0;
    if (m_panes[4]) m_panes[4]->clear();
    return;
  }
  QMainWindow::timerEvent(event);
}

void CFrameWndNevo::SetMode(NevoModus mode) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection) return;
  const unsigned generation = m_generation;
  AskStation<int>(m_session.Jobs(), zui::windowId(this), WM_NEVO_MODE_SET, generation, [connection, mode] {
    if (FAILED(connection->put_m_NevoModus(mode))) throw _com_error(E_FAIL);
    return static_cast<int>(mode);
  });
  m_mode = mode; // shown at once; a failure puts it back
  UpdateStatusPanes();
}

// The mode question with its "do not ask again" box: the answer switches the
// mode, and the tick keeps the answer in the switch option for later starts.
void CFrameWndNevo::AskModeSwitch(const QString& question, int checkOption, int switchOption, NevoModus mode) {
  CDlgQuestionCheck box(0, this);
  box.m_strMessage = question;
  box.m_bCloseAllowed = 0;
  const int answer = box.DoModal();
  const DWORD askAgain = box.m_nCheck ? 0 : 1;
  if (answer == IDOK) {
    m_host.putOption(checkOption, askAgain);
    SetMode(mode);
    if (box.m_nCheck) m_host.putOption(switchOption, 1);
  } else if (box.m_bNo) {
    m_host.putOption(checkOption, askAgain);
    m_host.putOption(switchOption, 0);
  }
}

void CFrameWndNevo::CheckModeAtStart() {
  if (!m_session.Connection() || m_mode != EMNight) return;
  const QString question = Branded(IDS_START_QUESTION);
  if (m_host.getOption(kOptForceCheck)) {
    if (zui::messageBox(this, question, {}, MB_YESNO | MB_ICONWARNING) == IDYES) SetMode(EMDay);
    return;
  }
  if (m_host.getOption(kOptStartCheck)) {
    AskModeSwitch(question, kOptStartCheck, kOptStartSwitch, EMDay);
    return;
  }
  if (m_host.getOption(kOptStartSwitch)) SetMode(EMDay);
}

bool CFrameWndNevo::AskNightModeOnClose(bool& asked) {
  asked = false;
  if (!m_session.Connection() || m_mode != EMDay) return false;
  const QString question = Branded(IDS_CLOSE_QUESTION);
  const bool available = m_nightAvailable;
  if (m_host.getOption(kOptForceCheck) && available) {
    asked = true;
    if (zui::messageBox(this, question, {}, MB_YESNO | MB_ICONWARNING) == IDYES) SetMode(EMNight);
    return false;
  }
  if (m_host.getOption(kOptCloseCheck) && available) {
    asked = true;
    AskModeSwitch(question, kOptCloseCheck, kOptCloseSwitch, EMNight);
    return false;
  }
  return m_host.getOption(kOptCloseSwitch) ? available : false;
}

void CFrameWndNevo::SwitchMode(int mode) {
  if (!m_session.Connection()) return;
  const QString text = zui::FormatText(Branded(IDS_SWITCH), Branded(mode == EMNight ? IDS_NIGHT : IDS_DAY));
  if (zui::messageBox(this, text, {}, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) SetMode(static_cast<NevoModus>(mode));
}

void CFrameWndNevo::PrepareClose() {
  if (m_prepared) return;
  m_prepared = true;
  ++m_generation; // answers still on their way are for a frame that is closing
  if (m_watch) m_watch->Unbind(m_session.Jobs());
  qApp->removeEventFilter(this);
}

void CFrameWndNevo::closeEvent(QCloseEvent* event) {
  if (m_closeInProgress) {
    event->ignore();
    return;
  }
  if (!m_closing) {
    bool asked = false;
    const bool night = AskNightModeOnClose(asked);
    if (!asked && !m_host.getOption(kOptAutoClose) &&
        zui::messageBox(this, zui::loadString(IDS_CLOSING), {}, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      event->ignore();
      return;
    }
    if (night) SetMode(EMNight);
    m_closing = 1;
  }
  m_closeInProgress = true;
  m_host.putOption(kOptFrameState, isMaximized() ? 1 : 0);
  if (m_host.storeRect) m_host.storeRect(normalGeometry());
  PrepareClose();
  event->accept();
  if (m_host.closed) m_host.closed();
}

bool CFrameWndNevo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize)
    for (Page& page : m_pageList)
      if (!page.split && watched == page.widget && page.widget->height() > 0) {
        page.split = true;
        auto* splitter = static_cast<QSplitter*>(page.widget);
        const int third = splitter->height() / 3;
        splitter->setSizes({third, splitter->height() - third});
      }
  if (m_renameEdit && watched == m_renameEdit && m_renameTab >= 0) {
    // Escape or leaving the edit keeps the old name.
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (escape || event->type() == QEvent::FocusOut) {
      m_renameTab = -1;
      m_renameEdit->hide();
      if (escape) return true;
    }
  }
  // Ctrl+Tab and Ctrl+Shift+Tab step through the folder tabs from anywhere in the window.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && (key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut takes it: the key press comes here
        return true;
      }
      m_ctrlAloneArmed = false;
      StepTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  // The lone Ctrl key: pressed and let go with no other key in between.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && !key->isAutoRepeat()) {
      if (event->type() == QEvent::KeyPress) m_ctrlAloneArmed = key->key() == Qt::Key_Control;
      else if (key->key() == Qt::Key_Control && m_ctrlAloneArmed) {
        m_ctrlAloneArmed = false;
        m_router->execute(ID_CTRL_ALONE);
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

LRESULT CFrameWndNevo::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_NEVO_FOLDERS_BOUND) {
    if (CurrentResult<std::vector<LONG>>(message, m_generation)) ReloadFolders();
    return 1;
  }
  if (message.message == WM_NEVO_FOLDER_ARRIVED) {
    if (message.wParam != m_generation) return 1;
    ReloadFolders();
    const LONG folder = static_cast<LONG>(message.lParam & 0xFFFF);
    const auto arrived = static_cast<ULONG>(static_cast<std::uint64_t>(message.lParam) >> 16);
    const int tab = TabOfFolder(folder);
    AppServices().TimestampLog(
        QStringLiteral("Monitoring folder %1 changed: %2").arg(folder).arg(tab >= 0 ? m_tabs->tabText(tab) : QString()));
    if (arrived > 0) QueueAlarm(folder, arrived);
    // Without the visual alarm a tab not on view shows its arrivals in red; the completed folder never.
    if (!NevoOption(kOptAlarmVisual) && folder != kCompletedFolder && tab >= 0 && tab != m_tabs->currentIndex()) {
      m_flagged.insert(folder);
      UpdateTabColors();
    }
    return 1;
  }
  if (message.message == WM_NEVO_ALARM) {
    if (auto* result = CurrentResult<NevoAlarmResult>(message, m_generation); result && !result->Failed())
      RaiseAlarm(result->value.folder, result->value.alarm);
    return 1;
  }
  if (message.message == WM_NEVO_FOLDERS_CHANGED) {
    OnFolderChange(message);
    return 1;
  }
  if (message.message == WM_NEVO_MODE_SET) {
    if (auto* result = CurrentResult<int>(message, m_generation); result && result->Failed()) {
      zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
      m_mode = m_mode == EMDay ? EMNight : EMDay;
      UpdateStatusPanes();
    }
    return 1;
  }
  return 0;
}

bool CFrameWndNevo::onCommand(UINT id) {
  switch (id) {
    case ID_EXIT: close(); return true;
    case ID_DAY_MODE: SwitchMode(EMDay); return true;
    case ID_NIGHT_MODE: SwitchMode(EMNight); return true;
    case ID_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case ID_CTRL_ALONE: m_ctrlDigits = !m_ctrlDigits; return true;
    case ID_COPY:
    case ID_SELECT_ALL:
      if (zui::CommandTarget* list = ShownListCommands()) return list->onCommand(id);
      return false;
    default: return false;
  }
}

bool CFrameWndNevo::onUpdateCommand(zui::CmdUI& ui) {
  switch (ui.m_nID) {
    case ID_EXIT: ui.Enable(true); return true;
    case ID_DAY_MODE: ui.Enable(m_session.Connection() && m_mode != EMDay); return true;
    case ID_NIGHT_MODE: ui.Enable(m_session.Connection() && m_mode != EMNight && m_nightAvailable); return true;
    case ID_STATUS_BAR:
      ui.Enable(true);
      ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
      return true;
    case ID_CTRL_ALONE: ui.Enable(true); return true;
    case ID_COPY:
    case ID_SELECT_ALL:
      // The list on view answers for itself.
      if (zui::CommandTarget* list = ShownListCommands(); list && list->onUpdateCommand(ui)) return true;
      ui.Enable(false);
      return true;
    default:
      // The commands of the lists, the text pane and the sending come with
      // their panes: until then they do nothing, so they stay off.
      ui.Enable(false);
      return true;
  }
}
