#include "MainFrame/MainFrame.h"

#include "Alarms/AlarmManagers.h"

#include "CommandBars/ControlButtonWide.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "MainFrame/ProgramResources.h"
#include "MainFrame/TitleBar.h"
#include "MonitoringStation/NevoSession.h"
#include "Output/TavexCaller.h"
#include "View/CommandIds.h"
#include "platform/WinRegistry.h"
#include "uikit/AcceleratorPrecedence.h"
#include "uikit/DeferredIcon.h"
#include "uikit/NestedLoops.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

CMainFrame* g_frame = nullptr;

constexpr UINT IDS_PRODUCT_NAME = 1006;
constexpr UINT IDS_DISPLAY_SEARCH = 355;
constexpr UINT IDS_NEW_LOGIN = 572;
constexpr UINT IDS_NEW_LOGIN_SSO = 37528;
constexpr int kStatusWidths[] = {300, 250, 250, 300};

// Icons of the style for the buttons that have one there, read at their
// first paint: a style reads every size of each at once.
QIcon StandardIcon(UINT id) {
  const auto style = [](QStyle::StandardPixmap which) {
    return zui::deferredIcon([which] { return QApplication::style()->standardIcon(which); });
  };
  switch (id) {
    case cmd::FileSave: return style(QStyle::SP_DialogSaveButton);
    case cmd::AppAbout: return style(QStyle::SP_MessageBoxInformation);
    case cmd::ContextHelp:
    case cmd::Help: return style(QStyle::SP_DialogHelpButton);
    case cmd::Back: return style(QStyle::SP_ArrowBack);
    case cmd::StartSearch: return style(QStyle::SP_ArrowForward);
    case cmd::Home: return style(QStyle::SP_DirHomeIcon);
    case cmd::NextArticle: return style(QStyle::SP_ArrowUp);
    case cmd::PreviousArticle: return style(QStyle::SP_ArrowDown);
    case cmd::StartNevo: return zui::deferredIcon([] { return zui::loadIcon(IDI_PROGRAM); });
    default: return {};
  }
}

} // namespace

CMainFrame* CMainFrame::GetMainFrame() { return g_frame; }

CMainFrame::CMainFrame() : m_doc(std::make_unique<CZavDoc>()) {
  g_frame = this;
  RegisterProgramResources();
  setObjectName(QStringLiteral("MainFrame"));
  m_inactivityTimer.setSingleShot(true);
  connect(&m_inactivityTimer, &QTimer::timeout, this, [this] { OnInactivityTimer(); });
  connect(&m_resourceCheckTimer, &QTimer::timeout, this, [] {
    AppServices().TimestampLog(QStringLiteral("Resource check:") + zui::loadString(541));
  });
  m_closeWhenLoopsEnd.setInterval(20);
  connect(&m_closeWhenLoopsEnd, &QTimer::timeout, this, [this] {
    if (zui::InNestedEventLoop()) {
      zui::EndNestedEventLoops(); // and what their callers opened meanwhile
      return;
    }
    m_closeWhenLoopsEnd.stop();
    if (isVisible()) close();
  });
  m_afterLoops.setInterval(20);
  connect(&m_afterLoops, &QTimer::timeout, this, [this] {
    if (zui::InNestedEventLoop()) {
      zui::EndNestedEventLoops();
      return;
    }
    m_afterLoops.stop();
    for (std::function<void()>& work : std::exchange(m_afterLoopsWork, {})) work();
  });
  // A new language (after a new login) reaches the menus once the caller's
  // command has returned: its menu may still be on the way out.
  m_languageListener = zui::addLanguageListener([this] {
    QMetaObject::invokeMethod(this, [this] { RetranslateUi(); }, Qt::QueuedConnection);
  });
}

CMainFrame::~CMainFrame() {
  zui::removeLanguageListener(m_languageListener);
  FinishNevo(); // the station's sign-out, waited for at most 10 s
  m_alarms.reset(); // its windows go before the frame
  LayoutProfile().SetHost(nullptr);
  if (m_view) m_view->SetFrame(nullptr);
  // The view goes while the frame's services still answer it.
  delete m_view;
  m_view = nullptr;
  m_detached.reset();
  g_frame = nullptr;
}

bool CMainFrame::Create() {
  // Status bar: the standard message pane and the three texts of the
  // application and the document.
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  for (int i = 0; i < 4; ++i) {
    auto* pane = new QLabel(bar);
    pane->setMinimumWidth(kStatusWidths[i]);
    if (i == 3) bar->addWidget(pane, 1);
    else bar->addWidget(pane);
    m_statusPanes.push_back(pane);
  }

  m_view = new CZavView(*m_doc, this);
  m_view->SetFrame(this);
  m_view->SetTitleSink([this](const QString& title) {
    const QString product = AppServices().LoadBrandedString(IDS_PRODUCT_NAME);
    setWindowTitle(title.isEmpty() ? product : title + QStringLiteral(" - ") + product);
  });
  setCentralWidget(m_view);
  // The window never gets smaller than a view of 800 x 600 pixels plus its bars.
  m_view->setMinimumSize(800, 600);

  m_router = std::make_unique<zui::CommandRouter>(this);
  m_router->setChain([this] {
    std::vector<zui::CommandTarget*> chain;
    if (m_view) chain.push_back(m_view);
    chain.push_back(this);
    return chain;
  });
  CreateMenuBar();
  if (!AddToolbar(QStringLiteral("Standard"), IDR_MAINFRAME, true)) return false;
  // The accelerators reach their commands also without a menu item.
  for (UINT id : {cmd::OpenNews, cmd::OpenArchiv, cmd::OpenTermin, cmd::OpenAlarm, cmd::OpenInbox, cmd::NewTab,
                  cmd::CloseTab, cmd::CloseTabW, cmd::ToggleStartPage, cmd::Back, cmd::StartSearch, cmd::FullScreen,
                  cmd::MaximizePane, cmd::CreateDump, cmd::OpenPane, cmd::ClosePane, cmd::NextArticle,
                  cmd::PreviousArticle, cmd::Help, cmd::FocusSearchTerm, cmd::FocusStemSearch, cmd::FocusTemplates,
                  cmd::FocusToTime, cmd::FocusFromTime, cmd::FocusTimeSlider, cmd::SourceShortcut,
                  cmd::QuerySources})
    m_router->action(id);
  for (UINT id = cmd::FocusPaneFirst; id <= cmd::FocusPaneLast; ++id) m_router->action(id);
  // Alt+N is also the mnemonic of the usage menu's title: the time band's command goes first.
  (new zui::AcceleratorPrecedence(this, m_router.get()))->add(Qt::ALT | Qt::Key_N, cmd::FocusTimeSlider);

  LayoutProfile().SetHost(this);
  FMSelectTheme(2);
  ResetCommandBarsOptions();
  LoadBarState(false);
  UpdateBrandedControls();
  RemoveSwitchButton();
  UpdateMenuItems();
  setWindowTitle(AppServices().LoadBrandedString(IDS_PRODUCT_NAME));
  UpdateLinkButtons();
  if (FrameServices().GetEdition() == QLatin1String("Kiv")) HideLinkButtons();
  const bool ssoHint =
      !FrameServices().GetIniString(QStringLiteral("SSO"), QStringLiteral("SSOIDPHINT"), QString()).isEmpty();
  // The caption's text has no mnemonic of its own; the item keeps a key in the open menu.
  m_router->action(cmd::NewLogin)
      ->setText(zui::withMnemonic(AppServices().LoadBrandedString(ssoHint ? IDS_NEW_LOGIN_SSO : IDS_NEW_LOGIN)));
  m_router->updateActions();
  m_view->OnInitialUpdate();
  return true;
}

// ----- menus and toolbars -----

void CMainFrame::FillMenu(QMenu* menu, UINT menuId, std::size_t& index, int depth) {
  const auto entries = zui::menuEntries(menuId);
  while (index < entries.size() && entries[index].depth == depth) {
    const zui::MenuEntry& entry = entries[index++];
    if (entry.id == 0 && entry.textId == 0) {
      menu->addSeparator();
    } else if (entry.id == 0) {
      QMenu* sub = menu->addMenu(zui::loadString(entry.textId));
      m_router->watchMenu(sub);
      FillMenu(sub, menuId, index, depth + 1);
    } else {
      QAction* action = m_router->action(entry.id);
      if (action->icon().isNull()) action->setIcon(StandardIcon(entry.id));
      menu->addAction(action);
    }
  }
}

void CMainFrame::CreateMenuBar() {
  QMenuBar* bar = menuBar();
  // The popups of an earlier build go with it (the commands' actions stay).
  for (QAction* top : bar->actions())
    if (top->menu()) top->menu()->deleteLater();
  bar->clear();
  m_unfilledMenus.clear();
  bar->setObjectName(QStringLiteral("Menu Bar"));
  const auto entries = zui::menuEntries(IDR_MAINFRAME);
  std::size_t index = 0;
  while (index < entries.size()) {
    const zui::MenuEntry& top = entries[index++];
    QMenu* menu = bar->addMenu(zui::loadString(top.textId));
    // The popup's items follow the first paint (FillMenus) or its first
    // showing; the commands' actions, and so their shortcuts, are on the
    // window already.
    m_unfilledMenus.push_back({menu, index});
    for (; index < entries.size() && entries[index].depth > 0; ++index)
      if (entries[index].id != 0 && zui::hasAccelerator(entries[index].id)) m_router->action(entries[index].id);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      FillMenus();
      AddBatchItems(menu);
    });
    m_router->watchMenu(menu);
  }
}

void CMainFrame::RetranslateUi() {
  if (!m_router) return;
  m_router->retranslate();
  // The plug-in's buttons keep the captions it gave them.
  if (CTavexCaller* tavex = CTavexCaller::GetInstance(); tavex && m_loggedInBars)
    tavex->SetupToolbar(Toolbar(QStringLiteral("Plugins")));
  if (menuBar()->actions().isEmpty()) return; // not built yet
  CreateMenuBar();
  UpdateBrandedControls();
  UpdateMenuItems();
  setWindowTitle(AppServices().LoadBrandedString(IDS_PRODUCT_NAME));
  m_router->updateActions();
}

void CMainFrame::FillMenus() {
  const auto unfilled = std::exchange(m_unfilledMenus, {});
  for (const auto& [menu, first] : unfilled) {
    if (!menu) continue;
    std::size_t index = first;
    FillMenu(menu, IDR_MAINFRAME, index, 1);
  }
  // The actions made for the items get their states.
  if (!unfilled.empty()) m_router->updateActions();
}

void CMainFrame::SetProgramIcon() {
  // Under X a window's icon is sent as pictures of every size it has: the
  // vector picture drawn several times, after its module is loaded. The first
  // paint does not wait for that.
  setWindowIcon(zui::loadIcon(IDI_PROGRAM));
}

void CMainFrame::AddBatchItems(QMenu* menu) {
  if (m_batchItemsAdded) return;
  if (FrameServices().GetIniString(QStringLiteral("USERTYPE"), QStringLiteral("BATCHMODE"), QString()).toInt() == 0)
    return;
  QAction* exit = m_router->action(cmd::AppExit);
  const QList<QAction*> actions = menu->actions();
  if (!actions.contains(exit) || actions.contains(m_router->action(cmd::StartBatch))) return;
  m_batchItemsAdded = true;
  menu->insertSeparator(exit);
  for (UINT id : {cmd::StartBatch, cmd::SaveBatchTemplate, cmd::SaveBatchResults})
    menu->insertAction(exit, m_router->action(id));
  menu->insertSeparator(exit);
}

QToolBar* CMainFrame::AddToolbar(const QString& name, UINT resourceId, bool visible) {
  auto* toolbar = new QToolBar(name, this);
  toolbar->setObjectName(name);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolbar->setProperty("resourceId", resourceId);
  FillBar(toolbar, resourceId);
  addToolBar(Qt::TopToolBarArea, toolbar);
  toolbar->setVisible(visible);
  SetOptions(m_barOptions);
  return toolbar;
}

void CMainFrame::FillBar(QToolBar* bar, UINT resourceId) {
  for (const zui::ToolbarButton& button : zui::toolbarButtons(resourceId)) {
    // The three article views of the Erweitert bar are not offered there.
    if (resourceId == IDR_EXPERT && (button.id == cmd::ViewGallery || button.id == cmd::ViewFilm || button.id == cmd::ViewTitle))
      continue;
    AddBarControl(bar, button.id);
  }
}

void CMainFrame::AddBarControl(QToolBar* toolbar, UINT id) {
  if (id == 0) {
    toolbar->addSeparator();
  } else if (id == cmd::DisplaySearchCombo) {
    if (m_displaySearch) return; // one combo for the whole window
    auto* combo = new QComboBox(toolbar);
    combo->setEditable(true);
    combo->setMinimumWidth(250);
    combo->setToolTip(zui::loadString(IDS_DISPLAY_SEARCH));
    connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnDisplaySearchEdit(); });
    toolbar->addWidget(combo);
    m_displaySearch = combo;
  } else {
    QAction* action = m_router->action(id);
    if (action->icon().isNull()) action->setIcon(StandardIcon(id));
    // The product links carry wide pictures.
    const bool wide = id == cmd::PexLink || (toolbar->objectName() == QLatin1String("Standard") && (id == 33119 || id == 33311));
    if (wide) AddWideButton(toolbar, action);
    else toolbar->addAction(action);
  }
}

QToolBar* CMainFrame::Toolbar(const QString& name) const {
  for (QToolBar* toolbar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (toolbar->objectName() == name) return toolbar;
  return nullptr;
}

bool CMainFrame::IsToolbarVisible(const QString& name) {
  QToolBar* toolbar = Toolbar(name);
  return toolbar && !toolbar->isHidden();
}

void CMainFrame::ShowToolbar(const QString& name, bool show) {
  if (QToolBar* toolbar = Toolbar(name)) toolbar->setVisible(show);
}

void CMainFrame::ShowListTextLayoutMenu(bool show) {
  FillMenus();
  const QList<QAction*> menus = menuBar()->actions();
  if (menus.size() < 3 || !menus[2]->menu()) return;
  const QList<QAction*> entries = menus[2]->menu()->actions();
  if (entries.size() > 7) entries[7]->setVisible(show);
}

// ----- status bar -----

bool CMainFrame::IsStatusBarVisible() { return !statusBar()->isHidden(); }

void CMainFrame::ShowStatusBar(bool show) { statusBar()->setVisible(show); }

QString CMainFrame::StatusPaneText(int pane) const {
  return pane >= 0 && pane < static_cast<int>(m_statusPanes.size()) && m_statusPanes[pane] ? m_statusPanes[pane]->text()
                                                                                             : QString();
}

void CMainFrame::SetStatusText(const CString& text) {
  const QString value = QString::fromStdU16String(text.str());
  if (!m_statusPanes.empty() && m_statusPanes[0]) m_statusPanes[0]->setText(value);
  // The steps of a login show in the login pane while it is on view.
  if (!value.isEmpty() && m_view && m_view->IsStartPageShown()) m_view->SetLoginInfoText(value);
}

void CMainFrame::OnUpdateStatusBar() {
  if (m_statusPanes.size() < 4) return;
  m_statusPanes[1]->setText(AppServices().GetUserName());
  if (const QString status = m_doc->GetStatusInfo(); m_statusPanes[2]->text() != status) {
    m_statusPanes[2]->setText(status);
    AppServices().TimestampLog(QStringLiteral("Status line reads %1").arg(m_statusPanes[2]->text()));
  }
  m_statusPanes[3]->setText(m_doc->GetCostCentreText());
  for (QLabel* pane : {m_statusPanes[1].data(), m_statusPanes[2].data(), m_statusPanes[3].data()}) pane->repaint();
}

// ----- placement -----

namespace {
QRect VirtualScreen() {
  QRect all;
  for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
  return all.isEmpty() ? QRect(0, 0, 1024, 768) : all;
}
QRect Clamped(QRect rect) {
  const QRect screen = VirtualScreen();
  rect.setLeft(std::max(rect.left(), screen.left()));
  rect.setTop(std::max(rect.top(), screen.top()));
  rect.setRight(std::min(rect.right(), screen.right()));
  rect.setBottom(std::min(rect.bottom(), screen.bottom()));
  return rect;
}
} // namespace

void CMainFrame::ActivateFrame(int) {
  // "show,left,top,right,bottom": 1 normal, 3 maximised.
  const QStringList stored =
      FrameServices().GetStoredText(QStringLiteral("WindowPos"), false).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (stored.size() == 5) {
    const int show = stored[0].toInt();
    const QRect rect = Clamped(QRect(QPoint(stored[1].toInt(), stored[2].toInt()), QPoint(stored[3].toInt(), stored[4].toInt())));
    if (rect.width() > 100 && rect.height() > 100) setGeometry(rect);
    if (show == 3) {
      showMaximized();
      raise();
      return;
    }
  } else {
    setGeometry(VirtualScreen().adjusted(20, 20, -20, -20));
  }
  show();
  raise();
  activateWindow();
}

void CMainFrame::SavePlacement() {
  const bool maximised = isMaximized() || (windowState() & Qt::WindowMinimized && property("wasMaximized").toBool());
  const QRect rect = Clamped(m_fullScreen ? property("normalRect").toRect() : normalGeometry());
  FrameServices().PutStoredText(QStringLiteral("WindowPos"), false,
                                QStringLiteral("%1,%2,%3,%4,%5")
                                    .arg(maximised ? 3 : 1)
                                    .arg(rect.left())
                                    .arg(rect.top())
                                    .arg(rect.right())
                                    .arg(rect.bottom()));
}

void CMainFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (windowState() & Qt::WindowMinimized) setProperty("wasMaximized", bool(change->oldState() & Qt::WindowMaximized));
  }
  QMainWindow::changeEvent(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (m_view) m_view->OnFrameResized();
}

void CMainFrame::Activate() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void CMainFrame::SetFocusToFrame() { activateWindow(); }

void CMainFrame::SetOverlayIcon(UINT, const QString&) {}

// ----- full screen -----

void CMainFrame::ToggleFullScreen() {
  static const char* const kBars[] = {"Erweitert", "Display-Suche", "Plugins", "Suche"};
  if (!m_fullScreen) {
    for (int i = 0; i < 4; ++i) m_savedToolbarVisibility[i] = IsToolbarVisible(QLatin1String(kBars[i]));
    setProperty("normalRect", normalGeometry());
    menuBar()->hide();
    for (const char* name : kBars) ShowToolbar(QLatin1String(name), false);
    statusBar()->hide();
    m_fullScreen = true;
    showFullScreen();
    ShowTitleBar(true);
    return;
  }
  ShowTitleBar(false);
  menuBar()->show();
  ShowToolbar(QStringLiteral("Standard"), true);
  for (int i = 0; i < 4; ++i) ShowToolbar(QLatin1String(kBars[i]), m_savedToolbarVisibility[i]);
  statusBar()->show();
  m_fullScreen = false;
  showNormal();
  setGeometry(property("normalRect").toRect());
}

void CMainFrame::ShowTitleBar(bool show) {
  // Wayland cannot place a window at the screen's edge: there the bar is left out.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  if (!show) {
    if (m_titleBar) m_titleBar->Show(0, 1);
    return;
  }
  if (!m_titleBar) {
    m_titleBar = new CTitleBar(this);
    m_titleBar->SetTitle(AppServices().LoadBrandedString(1006));
  }
  m_titleBar->Show(1, 1);
}

bool CMainFrame::AfterNestedLoops(std::function<void()> work) {
  if (!zui::InNestedEventLoop()) return false;
  zui::EndNestedEventLoops();
  m_afterLoopsWork.push_back(std::move(work));
  m_afterLoops.start();
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (zui::InNestedEventLoop()) {
    // A box, menu or dialog runs a loop of its own, and the code that opened
    // it still holds the panes a close takes down (a menu on its stack is a
    // pane's child): those loops end first, and the frame closes once control
    // is back in the main loop.
    event->ignore();
    zui::EndNestedEventLoops();
    m_closeWhenLoopsEnd.start();
    return;
  }
  if (!m_endingSession && !m_doc->CanCloseFrame(this)) {
    event->ignore();
    return;
  }
  m_inactivityTimer.stop();
  {
    // The sign-out's, the window's and the bars' settings go to the file in
    // one write.
    zav::RegistryWriteBatch closeSettings;
    // Closing signs out first, so the general bar state is the one saved.
    m_doc->OnCloseDocument();
    SavePlacement();
    SaveBarState(false);
  }
  event->accept();
  QMainWindow::closeEvent(event);
}
