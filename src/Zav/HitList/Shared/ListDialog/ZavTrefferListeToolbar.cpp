// The right-hand tool bar of the hit-list dialog: filled for the display
// mode from the commands its rule lists, laid out at the right edge with the
// shown presentation in the rest.
#include "CommandBars/RightToolBar.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "app/bridges/AppCore.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QAction>
#include <QMenu>
#include <QThreadPool>
#include <QToolButton>

#include <mutex>

namespace {

// Picture i of listbar.svg belongs to master command i.
std::vector<zui::ToolbarButton> MasterButtons() {
  std::vector<zui::ToolbarButton> buttons;
  int image = 0;
  // The picture number is the command's position in the list, so a command inserted in the middle
  // shifts the picture of each one behind it.
  for (UINT id : MasterToolbarCommands()) buttons.push_back({id, image++});
  return buttons;
}

// The button list is static so that the captureless lambda can reach it, and call_once keeps the
// registration to the first call however often the bar is rebuilt.
void RegisterListToolbar() {
  static std::once_flag once;
  static const std::vector<zui::ToolbarButton> buttons = MasterButtons();
  std::call_once(once, [] { zui::registerToolbar(tlcmd::ToolbarId, buttons, QStringLiteral(":/zav/images/listbar.svg")); });
}

} // namespace

void CZavTrefferListeDlg::SetConnection(IZavConnection* connection) {
  // Setting the same connection again keeps the folder names already read. The new one is stored
  // before the prefetch, which finds it through Connection().
  if (m_connection == connection) return;
  m_connection = connection;
  // Another connection's folders: read for it before a menu needs them (a
  // new folder that waited for the old one's is not asked).
  FolderNameCache().Forget();
  m_newFolderWaits = false;
  PrefetchFolderNames();
}

CFolderNameCache& CZavTrefferListeDlg::FolderNameCache() {
  // Made on first use. Its jobs run on the hit list's own threads when there are any, else on Qt's
  // global pool, and the returned bool tells the cache whether the job was taken.
  if (!m_folderNames)
    m_folderNames = std::make_unique<CFolderNameCache>(zui::windowId(this), WM_TL_FOLDERNAMES, [](std::function<void()> job) {
      if (CAppThreadHandler* threads = HitListThreads())
        return threads->AddReleasedThread(std::move(job), false, kThreadFolderNames) != 0;
      QThreadPool::globalInstance()->start(std::move(job));
      return true;
    });
  return *m_folderNames;
}

void CZavTrefferListeDlg::PrefetchFolderNames() {
  if (ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt)) FolderNameCache().Prefetch(Connection());
}

IZavConnection* CZavTrefferListeDlg::Connection() const {
  // The dialog's own connection comes before the program's. The result is null when there is
  // neither, so callers have to test it.
  if (m_connection) return m_connection;
  IAppCore* app = AppCore();
  return app ? app->Connection() : nullptr;
}

// Reads one LONG property through the getter passed in. No connection, a failed call and a value
// of 0 all give false, so a command that depends on the flag stays off in doubt.
bool CZavTrefferListeDlg::ConnectionFlag(HRESULT (IZavConnection::*get)(LONG*)) {
  IZavConnection* connection = Connection();
  if (!connection) return false;
  LONG value = 0;
  return SUCCEEDED((connection->*get)(&value)) && value != 0;
}

QAction* CZavTrefferListeDlg::ListAction(UINT id) {
  QAction* action = m_router->action(id);
  if (action->text().isEmpty()) action->setText(zui::loadString(id));
  return action;
}

void CZavTrefferListeDlg::ClearToolbar2() {
  if (m_Toolbar2) m_Toolbar2->clear();
  m_ToolbarItems.clear();
}

// Works out the items first and keeps them in m_ToolbarItems, and with recordOnly it stops there.
// Otherwise it appends to what the bar holds: nothing is emptied here, that is ClearToolbar2's
// part.
void CZavTrefferListeDlg::RebuildToolbar(bool recordOnly) {
  RegisterListToolbar();
  TLToolbarInputs in;
  in.displayMode = m_nDisplayMode;
  in.rechercheType = m_nMessageListType;
  in.paneType = GetRechercheType();
  if (Connection()) {
    in.foldersAllowed = ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt);
    in.sendFoldersAllowed = ConnectionFlag(&IZavConnection::get_m_SendNevoAblagenErlaubt);
  }
  in.mailSend = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"POS_E_SEND", 0) == 1;
  in.secondSwitch = HitListSettings().HasFtpTransfer();
  in.fullViewFlags = m_nFullViewFlags;
  m_ToolbarItems = RightToolbarCommands(in);
  if (recordOnly || !m_Toolbar2) return;
  for (const TLToolbarItem& item : m_ToolbarItems) {
    if (item.recordOnly) continue;
    // An item that begins a group gets a separator only when something stands before it, so the
    // bar does not open with one.
    if (item.beginGroup && !m_Toolbar2->actions().isEmpty()) m_Toolbar2->addSeparator();
    QAction* action = ListAction(item.id);
    action->setShortcuts({}); // the keys are the main window's
    m_Toolbar2->addAction(action);
    // This has to follow addAction: the bar has no button for an action it does not hold yet, and
    // the popup mode is set on that button.
    if (item.id == tlcmd::Folder) AttachFolderDropDown(action);
  }
  m_Toolbar2->RecalcLayout();
  m_router->updateActions();
}

void CZavTrefferListeDlg::AttachFolderDropDown(QAction* action) {
  // The folder button drops down the user's folders, read anew each time it opens.
  if (!action->menu()) {
    // The menu stays with the action, so a rebuild finds it there and does not connect a second
    // one, while the popup mode below is set again for the bar's current button.
    auto* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillFolderMenu(*menu); });
    action->setMenu(menu);
  }
  if (auto* button = qobject_cast<QToolButton*>(m_Toolbar2->widgetForAction(action)))
    button->setPopupMode(QToolButton::InstantPopup);
}

void CZavTrefferListeDlg::LayoutChildren() {
  QRect area = rect();
  if (m_Toolbar2) {
    const bool shown = !m_Toolbar2->actions().isEmpty();
    // An empty bar takes no width and leaves the whole area to the presentation; a bar wider than
    // the dialog is cut to its width.
    const int width = shown ? std::min(area.width(), m_Toolbar2->sizeHint().width()) : 0;
    m_Toolbar2->setVisible(shown);
    // QRect::right() is the last pixel inside, hence the + 1: in an 800 wide dialog a 100 wide bar
    // starts at 799 - 100 + 1 = 700 and the presentation ends at 699.
    m_Toolbar2->setGeometry(area.right() - width + 1, area.top(), width, area.height());
    area.setRight(area.right() - width);
  }
  if (QWidget* shown = WidgetOf(m_pActive)) shown->setGeometry(area);
}
