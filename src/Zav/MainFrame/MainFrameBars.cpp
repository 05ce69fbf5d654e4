// The main frame's bars per user: the stored arrangement before and after
// login, the rebuilds at login and logout, the edition and entitlement rules
// and the server-defined link buttons.
#include "MainFrame/MainFrame.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "MainFrame/ProgramResources.h"
#include "Output/TavexCaller.h"
#include "View/CommandIds.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int kOptionLanguage = 53;
constexpr UINT IDS_CONFIGURE_PLUGINS = 798;
// The signed-out window's arrangement is stored under kGeneralBars, the signed-in user's under
// kUserBars. Login saves the first before it loads the second, logout the other way round, so
// neither overwrites the other.
const char* const kGeneralBars = "GENERAL\\CommandBars";
const char* const kUserBars = "TOOLBARS\\CommandBars";
// Link items of the menu bar, one per server entry; past the tenth they have no command.
constexpr std::size_t kMaxLinkItems = 64;

// Compared without regard to case; any other text, an empty one included, counts as not Kiv.
bool IsKiv() { return FrameServices().GetEdition().compare(QLatin1String("Kiv"), Qt::CaseInsensitive) == 0; }

// The entitlement to the monitoring station; false without a connection.
bool NevoAllowed() {
  // UpdateBrandedControls also asks this during logout, so a _com_error has to end here as a plain
  // "not allowed" instead of breaking off the rebuild of the bars.
  try {
    return AppServices().NevoErlaubt();
  } catch (const _com_error&) {
    return false;
  }
}

// The primary language id of the user-interface language.
DWORD PrimaryLanguageOfInterface() {
  // These are the primary language ids of Windows, to be compared with a language id cut down by
  // 0x3FF. German (0x07) is also the answer for a language not listed.
  switch (zui::language()) {
    case zui::Language::English: return 0x09;
    case zui::Language::French: return 0x0C;
    case zui::Language::Italian: return 0x10;
    default: return 0x07;
  }
}

} // namespace

// ----- stored arrangement -----

void CMainFrame::SaveBarState(bool perUser) {
  // isHidden() tells whether a bar was hidden itself; isVisible() would also be false for every
  // bar while the window is not on screen, and the list would be stored empty.
  QStringList visible;
  for (QToolBar* toolbar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (!toolbar->isHidden()) visible << toolbar->objectName();
  // Three parts parted by "|": Qt's state in Base64, the names of the shown bars, the bars'
  // contents, as in "AAAA|Standard;Suche|0,1|Standard=5,0,7". Base64 has no "|", but the contents
  // have one of their own, so a reader may split off just the first two parts and must take the
  // rest whole.
  const QString state = QString::fromLatin1(saveState().toBase64()) + QLatin1Char('|') + visible.join(QLatin1Char(';')) +
                        QLatin1Char('|') + BarContents();
  FrameServices().PutStoredText(QLatin1String(perUser ? kUserBars : kGeneralBars), perUser, state);
}

bool CMainFrame::LoadBarState(bool perUser) {
  // False means that nothing was applied: no stored text, no "|" in it, or a state Qt refuses. The
  // callers here go on with the bars as built.
  const QString stored = FrameServices().GetStoredText(QLatin1String(perUser ? kUserBars : kGeneralBars), perUser);
  const qsizetype bar = stored.indexOf(QLatin1Char('|'));
  if (stored.isEmpty() || bar < 0) return false;
  // A damaged state leaves the bars as built.
  if (!restoreState(QByteArray::fromBase64(stored.left(bar).toLatin1()))) return false;
  const QString rest = stored.mid(bar + 1);
  const qsizetype contents = rest.indexOf(QLatin1Char('|'));
  // Text without the third part gives contents = -1: the bars keep their controls, and left(-1)
  // below returns the whole rest, so the names are still read.
  if (contents >= 0) RestoreBarContents(rest.mid(contents + 1));
  const QStringList visible = rest.left(contents).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // The list decides for each bar, so one that is missing from it, for example because it did not
  // exist when the text was stored, is hidden.
  for (QToolBar* toolbar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
    toolbar->setVisible(visible.contains(toolbar->objectName()));
  return true;
}

void CMainFrame::RemoveAllBars() {
  // findChildren returns a list of its own, so deleting within the loop is sound. removeToolBar
  // alone would leave the bar a child of the window, and the next search by child would still find
  // it. m_detached has no parent and is not reached here.
  for (QToolBar* toolbar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    removeToolBar(toolbar);
    delete toolbar;
  }
}

// ----- login and logout -----

void CMainFrame::RebuildBarsAfterLogin() {
  IAppServices& app = AppServices();
  if (!app.IsConnected() && !app.IsLoggedIn()) return;
  // Has to come before any change to the bars: this is the arrangement RebuildBarsAfterLogout
  // brings back.
  SaveBarState(false);
  m_loggedInBars = true;
  // The low ten bits of a language id are its primary language: 0x0407 and 0x0807 both give 0x07.
  // If that differs from the interface's language, menu bar and Standard bar are built anew here;
  // the other bars, removed as well, are added below. 0 means no language is set, and nothing is
  // rebuilt.
  const DWORD language = FrameServices().GetDWORD(kOptionLanguage);
  if (language != 0 && (language & 0x3FF) != PrimaryLanguageOfInterface()) {
    RemoveAllBars();
    CreateMenuBar();
    AddToolbar(QStringLiteral("Standard"), IDR_MAINFRAME, true);
  }
  if (!Toolbar(QStringLiteral("Display-Suche"))) AddToolbar(QStringLiteral("Display-Suche"), IDR_DISPLAYSEARCH, false);
  if (!Toolbar(QStringLiteral("Plugins"))) AddPluginsBar();
  if (!Toolbar(QStringLiteral("Suche"))) AddToolbar(QStringLiteral("Suche"), IDR_SEARCH, false);
  if (!Toolbar(QStringLiteral("Erweitert"))) AddToolbar(QStringLiteral("Erweitert"), IDR_EXPERT, false);
  // Built without a parent, so it is none of the window's bars: SaveBarState, LoadBarState and
  // RemoveAllBars pass it over. It lives until logout resets it.
  if (!m_detached) {
    m_detached = std::make_unique<QToolBar>(QStringLiteral("Detached"));
    for (const zui::ToolbarButton& button : zui::toolbarButtons(IDR_DETACHED))
      if (button.id) m_detached->addAction(m_router->action(button.id));
  }
  ResetCommandBarsOptions();
  // Needs the bars in place: Qt's restoreState matches them by object name, and the contents are
  // put back by name too. The links follow afterwards, because restoring the contents clears a bar
  // and would delete a split button made earlier.
  LoadBarState(true);
  if (IsKiv()) HideLinkButtons();
  else ShowToolbarEntries();
  UpdateMenuItems();
  UpdateBrandedControls();
  const bool germanSwitch =
      FrameServices().GetIniString(QStringLiteral("USERTYPE"), QStringLiteral("SWITCHBUTTONGERMAN"), QStringLiteral("0")).toInt() != 0;
  QToolBar* standard = Toolbar(QStringLiteral("Standard"));
  QAction* german = m_router->action(cmd::GermanLocale);
  // Runs after the stored arrangement, so the setting overrules it for the language switch, and
  // the Standard bar is shown even if it was stored hidden.
  if (standard) {
    if (germanSwitch && !standard->actions().contains(german)) standard->addAction(german);
    if (!germanSwitch) standard->removeAction(german);
    standard->setVisible(true);
  }
  if (CTavexCaller* tavex = CTavexCaller::GetInstance()) tavex->SetupToolbar(Toolbar(QStringLiteral("Plugins")));
  // The position in this list is the index into m_savedToolbarVisibility, so the order must stay.
  // The values are taken now that the user's arrangement is applied.
  static const char* const kBars[] = {"Erweitert", "Display-Suche", "Plugins", "Suche"};
  for (int i = 0; i < 4; ++i) m_savedToolbarVisibility[i] = IsToolbarVisible(QLatin1String(kBars[i]));
  m_router->updateActions();
  if (FrameServices().GetIniString(QStringLiteral("DEBUG"), QStringLiteral("TIMEDEXTRALOGGING"), QStringLiteral("0")).toInt() != 0)
    m_resourceCheckTimer.start(30000);
}

// The bar of the export plug-in: only when the plug-in brings a button
// picture and is there (or the export mode asks for the bar anyway).
void CMainFrame::AddPluginsBar() {
  IAppServices& app = AppServices();
  QImage pictures[3];
  bool anyPicture = false;
  // "|=" does not stop at the first hit, so all three pictures are fetched; the loop at the end
  // needs each of them.
  for (int slot = 0; slot < 3; ++slot) anyPicture |= !(pictures[slot] = app.GetPluginBitmap(slot)).isNull();
  const bool exportMode =
      FrameServices().GetIniString(QStringLiteral("USERTYPE"), QStringLiteral("EXPORTMODE"), QStringLiteral("0")).toInt() != 0;
  if (!anyPicture || !(CTavexCaller::GetInstance() || exportMode)) return;
  QToolBar* plugins = AddToolbar(QStringLiteral("Plugins"), IDR_PLUGINS, false);
  const QList<QAction*> actions = plugins->actions();
  // The first two buttons are hidden but stay in the list, so the positions still match the three
  // picture slots.
  if (actions.size() >= 3) {
    actions[0]->setVisible(false);
    actions[1]->setVisible(false);
    actions[2]->setToolTip(zui::loadString(IDS_CONFIGURE_PLUGINS));
  }
  // Each button with a picture of the plug-in shows it at the picture's own size.
  for (int slot = 0; slot < 3; ++slot)
    if (QAction* action = m_router->action(cmd::Plugin1 + static_cast<UINT>(slot)); action && !pictures[slot].isNull())
      action->setIcon(QIcon(QPixmap::fromImage(pictures[slot])));
}

void CMainFrame::OnPluginInstalled() {
  CTavexCaller* tavex = CTavexCaller::GetInstance();
  // Before login there is nothing to do, since RebuildBarsAfterLogin adds the bar itself.
  if (!m_loggedInBars || !tavex) return;
  if (!Toolbar(QStringLiteral("Plugins"))) {
    AddPluginsBar();
    // Shown again when the user left it shown at the last sign-out.
    const QString stored = FrameServices().GetStoredText(QLatin1String(kUserBars), true);
    // parts[1] is the list of shown bars as SaveBarState wrote it. Splitting it at ";" compares
    // whole names, not pieces of a longer one.
    const QStringList parts = stored.split(QLatin1Char('|'));
    QToolBar* plugins = Toolbar(QStringLiteral("Plugins"));
    if (plugins && parts.size() > 1 && parts[1].split(QLatin1Char(';')).contains(QStringLiteral("Plugins")))
      plugins->setVisible(true);
  }
  tavex->SetupToolbar(Toolbar(QStringLiteral("Plugins")));
  m_router->updateActions();
}

void CMainFrame::RebuildBarsAfterLogout() {
  // Without a Standard bar there is no arrangement to save or to take down.
  if (!Toolbar(QStringLiteral("Standard"))) return;
  // SaveBarState takes the bars as they stand, so full screen has to end first or its state would
  // be stored for the user. Saving in turn comes before RemoveAllBars, which leaves nothing to
  // save.
  if (m_fullScreen) ToggleFullScreen();
  SaveBarState(true);
  m_detached.reset();
  RemoveAllBars();
  m_signOnText.clear();
  m_loggedInBars = false;
  CreateMenuBar();
  AddToolbar(QStringLiteral("Standard"), IDR_MAINFRAME, true);
  ResetCommandBarsOptions();
  LoadBarState(false);
  UpdateBrandedControls();
  RemoveSwitchButton();
  // Comes after CreateMenuBar, because the link items are looked for in the menu bar as it is
  // then.
  FreeToolbarEntries();
  UpdateLinkButtons();
  FMSelectTheme(2);
  m_resourceCheckTimer.stop();
  m_router->updateActions();
}

// ----- edition and entitlement -----

void CMainFrame::RemoveSwitchButton() {
  if (QToolBar* standard = Toolbar(QStringLiteral("Standard"))) standard->removeAction(m_router->action(cmd::GermanLocale));
}

void CMainFrame::UpdateBrandedControls() {
  IAppServices& app = AppServices();
  QAction* nevo = m_router->action(cmd::StartNevo);
  const bool allowed = NevoAllowed();
  nevo->setVisible(allowed);
  nevo->setText(app.LoadBrandedString(40114));
  // Adds or removes the button as the entitlement says, once at most, however often this runs. If
  // Home is not on the bar, Qt's insertAction appends the button at the end.
  if (QToolBar* standard = Toolbar(QStringLiteral("Standard"))) {
    if (!allowed) {
      standard->removeAction(nevo);
    } else if (!standard->actions().contains(nevo)) {
      standard->insertAction(m_router->action(cmd::Home), nevo);
    }
  }
  const bool kiv = IsKiv();
  m_router->action(cmd::PexLink)->setVisible(!kiv);
}

void CMainFrame::UpdateMenuItems() {
  const bool kiv = IsKiv();
  // The menus are found by position, so a new top-level menu in front of these two shifts the
  // indices below.
  const QList<QAction*> menus = menuBar()->actions();
  // The usage and link popups (4 and 5) are not offered in the Kiv edition.
  for (int index : {4, 5})
    if (index < menus.size()) menus[index]->setVisible(!kiv);
  // So are the price list, the keyword list and the customer service of the Help menu.
  for (UINT id : {cmd::KestoPrices, cmd::KeywordList, cmd::CustomerCare}) m_router->action(id)->setVisible(!kiv);
  // The output formats exclude each other: HTML in the Kiv edition, RTF and structured in the
  // others.
  m_router->action(cmd::FormatHtml)->setVisible(kiv);
  m_router->action(cmd::FormatRtf)->setVisible(!kiv);
  m_router->action(cmd::FormatStructured)->setVisible(!kiv);
}

// The state without server links: no entry button, and the fixed link unless the edition is Kiv.
// With links, ShowToolbarEntries turns both round.
void CMainFrame::UpdateLinkButtons() {
  m_router->action(cmd::ToolbarEntry)->setVisible(false);
  m_router->action(cmd::ZavwebLink)->setVisible(!IsKiv());
}

void CMainFrame::HideLinkButtons() {
  m_router->action(cmd::ZavwebLink)->setVisible(false);
  m_router->action(cmd::ToolbarEntry)->setVisible(false);
}

CMainFrame::ToolbarEntry CMainFrame::ParseToolbarEntry(const QString& text) {
  // Text such as "Hilfe¿help.bmp¿address" gives the caption "Hilfe", the image name "help" and the
  // address. Only the last extension is cut, so "a.b.png" becomes "a.b". value() returns an empty
  // text for a missing field, so short entries do no harm.
  const QStringList fields = text.split(QChar(0x00BF)); // "¿"
  ToolbarEntry entry;
  entry.caption = fields.value(0);
  entry.imageName = fields.value(1);
  const qsizetype dot = entry.imageName.lastIndexOf(u'.');
  if (dot >= 0) entry.imageName.truncate(dot);
  entry.url = fields.value(2);
  return entry;
}

void CMainFrame::FreeToolbarEntries() {
  // The menu items stand for positions in m_entries, so both go together.
  RemoveLinkMenuItems();
  m_entries.clear();
}

QMenu* CMainFrame::LinksPopup() {
  FillMenus();
  // The popup is recognised by the link action it contains, not by its place, and submenus are
  // searched as well. A hidden action still counts, which matters because ShowToolbarEntries hides
  // it just before it looks for the popup. Null if no menu has it.
  QAction* zavweb = m_router->action(cmd::ZavwebLink);
  std::vector<QMenu*> open;
  for (QAction* top : menuBar()->actions())
    if (top->menu()) open.push_back(top->menu());
  while (!open.empty()) {
    QMenu* menu = open.back();
    open.pop_back();
    if (menu->actions().contains(zavweb)) return menu;
    for (QAction* action : menu->actions())
      if (action->menu()) open.push_back(action->menu());
  }
  return nullptr;
}

void CMainFrame::RemoveLinkMenuItems() {
  QMenu* links = LinksPopup();
  if (!links) return;
  for (QAction* action : links->actions()) {
    const UINT id = action->data().toUInt();
    // Entries beyond the tenth have items past the last link command.
    if (id >= cmd::LinkItemFirst && id < cmd::LinkItemFirst + kMaxLinkItems) links->removeAction(action);
  }
}

QToolButton* CMainFrame::LinkSplitButton() const {
  // Looked up by name each time instead of being kept in a member, since clearing or removing the
  // bar deletes the button.
  QToolBar* standard = Toolbar(QStringLiteral("Standard"));
  return standard ? standard->findChild<QToolButton*>(QStringLiteral("LinkSplitButton")) : nullptr;
}

// The Standard bar's action holding the command: its own or a wide button's.
QAction* CMainFrame::BarActionOf(QToolBar* bar, UINT id) const {
  // A wide button sits on the bar through a widget action of its own, so comparing actions would
  // miss it; its default action is the command.
  QAction* command = m_router->action(id);
  for (QAction* action : bar->actions()) {
    if (action == command) return action;
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)); button && button->defaultAction() == command)
      return action;
  }
  return nullptr;
}

void CMainFrame::MakeLinkSplitButton() {
  QToolBar* standard = Toolbar(QStringLiteral("Standard"));
  QAction* pex = standard ? BarActionOf(standard, cmd::PexLink) : nullptr;
  // The button goes next to the PexLink command. If the user took that off the bar, no split
  // button is made, and a second call changes nothing.
  if (!pex || LinkSplitButton()) return;
  QAction* entry = m_router->action(cmd::ToolbarEntry);
  // The bar may hold the plain action already; the button takes its place, so the command is not
  // there twice.
  standard->removeAction(entry);
  auto* button = new QToolButton(standard);
  button->setObjectName(QStringLiteral("LinkSplitButton"));
  button->setDefaultAction(entry);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* popup = new QMenu(button);
  m_router->watchMenu(popup);
  connect(popup, &QMenu::aboutToShow, this, [this, popup] { FillLinkPopup(popup); });
  button->setMenu(popup);
  // Read after the removal above, as that shifts positions. With PexLink at 2 of five actions the
  // button goes in front of number 3; with PexLink last it is appended.
  const QList<QAction*> actions = standard->actions();
  const qsizetype after = actions.indexOf(pex) + 1;
  QAction* holder = after < actions.size() ? standard->insertWidget(actions[after], button) : standard->addWidget(button);
  holder->setVisible(entry->isVisible());
  // The widget action does not share the command's visibility, so it follows each change. With
  // holder as context, the connection ends when the bar's action is deleted.
  connect(entry, &QAction::changed, holder, [holder, entry] { holder->setVisible(entry->isVisible()); });
}

void CMainFrame::FillLinkPopup(QMenu* popup) {
  if (IsKiv() || m_entries.empty()) return;
  popup->clear();
  // Entries beyond the command range have no id to run them, so the popup stops at the last
  // command.
  const int count = std::min<int>(static_cast<int>(m_entries.size()), cmd::ToolbarEntryLast - cmd::ToolbarEntryFirst + 1);
  for (int i = 0; i < count; ++i) {
    QAction* item = m_router->action(cmd::ToolbarEntryFirst + i);
    item->setText(m_entries[i].caption);
    item->setIcon(m_entries[i].icon);
    popup->addAction(item);
  }
}

void CMainFrame::LoadToolbarEntries() {
  // Empties the list first, so a repeated login does not double the links.
  FreeToolbarEntries();
  for (const QString& text : AppServices().ToolbarEntryTexts()) {
    ToolbarEntry entry = ParseToolbarEntry(text);
    const QImage picture = AppServices().ToolbarImage(entry.imageName);
    if (!picture.isNull()) entry.icon = QIcon(QPixmap::fromImage(picture));
    m_entries.push_back(std::move(entry));
  }
}

void CMainFrame::ShowToolbarEntries() {
  LoadToolbarEntries();
  if (m_entries.empty()) {
    UpdateLinkButtons();
    return;
  }
  MakeLinkSplitButton();
  QAction* entry = m_router->action(cmd::ToolbarEntry);
  // The button's face shows the first entry, matching onCommand, which opens index 0 for this
  // command.
  entry->setText(m_entries.front().caption);
  entry->setIcon(m_entries.front().icon);
  entry->setVisible(true);
  m_router->action(cmd::ZavwebLink)->setVisible(false);
  RemoveLinkMenuItems();
  QMenu* links = LinksPopup();
  if (!links) return;
  for (std::size_t i = 0; i < m_entries.size() && i < kMaxLinkItems; ++i) {
    QAction* item = m_router->action(cmd::LinkItemFirst + static_cast<UINT>(i));
    item->setText(m_entries[i].caption);
    item->setIcon(m_entries[i].icon);
    links->addAction(item);
  }
}

void CMainFrame::OpenToolbarEntry(int index) {
  // An index without an entry, such as that of a command left over after the entries were freed,
  // does nothing.
  if (index >= 0 && index < static_cast<int>(m_entries.size())) AppServices().OpenUrl(m_entries[index].url);
}
