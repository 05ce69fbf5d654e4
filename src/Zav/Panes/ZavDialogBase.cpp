/*
 * Gives panes their shared behaviour: view and document, help ids, default answers that decline
 * commands, and Ctrl+Tab. Keys reach PreTranslateKey by two ways, event for the pane itself and
 * eventFilter for watched widgets. A tab switch starts with Ctrl+Tab and lasts until Ctrl is
 * released. Its flag is shared by all panes, because the release may arrive at a different pane
 * from the one where the switch began.
 */
#include "Panes/ZavDialogBase.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "TabStrip/DlgHeader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// One Ctrl+Tab switch at a time in the whole program.
bool g_tabSwitchInProgress = false;

// An empty source leaves the choice to DefaultTabHeader.
std::function<ITabHeader*(QWidget*)>& TabHeaderSource() {
  static std::function<ITabHeader*(QWidget*)> source;
  return source;
}

// The main view's panes switch the main window's tabs.
ITabHeader* DefaultTabHeader(QWidget* hostView) {
  if (dynamic_cast<IMainView*>(hostView)) return CDlgHeader::GetInstance();
  return nullptr;
}

// The shared commands of the menus and toolbars that a pane may take.
constexpr UINT kSharedCommands[] = {
    1618,  1622,  1623,  1624,  1625,  1626,  1845,  32772, 32773, 32774, 32775, 32776, 32777, 32778, 32779,
    32780, 32781, 32782, 32783, 32793, 32796, 32798, 33120, 33121, 33123, 33124, 33183, 33292, 33293, 33297,
    33298, 33299, 33300, 33318, 33320, 33321, 34257, 36259, 37505, 57603, 57634, 57635, 57636, 57637, 57640,
    57642, 57643, 32875, 32896};

} // namespace

// The document is taken from the current main view once, here; a later SetMainView changes the
// view but not the document.
CZavDialogBase::CZavDialogBase(QWidget* parent)
    : CFMDialogBase(parent), m_mainView(CurrentMainView()),
      m_document(m_mainView ? m_mainView->GetDocument() : nullptr) {}

CZavDialogBase::~CZavDialogBase() = default;

bool CZavDialogBase::SetDisplayMode(unsigned mode) {
  m_displayMode = static_cast<int>(mode);
  // With mode 3 and help base 8960 this gives 131072 + 48 + 8960 = 140080. SetHelpBase alone does
  // not change the id; the new base counts from the next SetDisplayMode on.
  m_helpId = kHelpContextBase + static_cast<int>(mode) * 16 + m_helpBase;
  return true;
}

bool CZavDialogBase::FindText(const QString&, int) { return false; }
bool CZavDialogBase::OnFindReplace(QWidget*) { return false; }
bool CZavDialogBase::OnCommandEx(UINT) { return false; }

void CZavDialogBase::OnUpdateCommand(zui::CmdUI* ui) {
  if (ui) ui->Enable(false);
}

// Takes the whole range 33600 to 33799, both ends included, and the single ids of the table.
bool CZavDialogBase::IsSharedCommand(UINT id) {
  if (id >= 33600 && id <= 33799) return true;
  return std::find(std::begin(kSharedCommands), std::end(kSharedCommands), id) != std::end(kSharedCommands);
}

void CZavDialogBase::SetFrameInfo(CFMFrameInfo* root) {
  CFMDialogBase::SetFrameInfo(root);
  m_frameSet.SetRoot(root);
}

// Answers true even when there is no title bar or nobody is logged in; the title is repainted only
// if SetLinkAppearance answers true.
bool CZavDialogBase::UpdateAppearance() {
  CFMPaneTitleWnd* title = GetPaneTitleWnd();
  if (!title || !AppServices().IsLoggedIn()) return true;
  IFrameServices& settings = FrameServices();
  if (title->SetLinkAppearance(settings.GetColor(kColorLink), settings.GetColor(kColorMouseOverLink),
                               settings.GetBool(kOptionLinkUnderline), settings.GetBool(kOptionMouseLinkUnderline)))
    title->update();
  return true;
}

void CZavDialogBase::SetTabHeaderSource(std::function<ITabHeader*(QWidget*)> source) {
  TabHeaderSource() = std::move(source);
}

bool CZavDialogBase::IsTabSwitchInProgress() { return g_tabSwitchInProgress; }

// Without a host view or a tab header the key is left to its normal handling.
bool CZavDialogBase::PreTranslateKey(QKeyEvent* event) {
  QWidget* hostView = GetWnd();
  if (!hostView) return false;
  const auto& source = TabHeaderSource();
  ITabHeader* header = source ? source(hostView) : DefaultTabHeader(hostView);
  if (!header) return false;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // Shift+Tab arrives as Backtab.
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (event->type() == QEvent::KeyPress && tab) {
    // Ctrl is needed only to start a switch; while one is running, a Tab without the modifier
    // still moves on.
    if (!g_tabSwitchInProgress && !(event->modifiers() & Qt::ControlModifier)) return false;
    g_tabSwitchInProgress = true;
    header->SwitchTab(shift || event->key() == Qt::Key_Backtab ? -1 : 1);
    event->accept(); // taken: the key travels to no parent
    return true;
  }
  // Releasing Ctrl is taken only if a switch is running, so other uses of Ctrl pass through.
  if (event->type() == QEvent::KeyRelease && event->key() == Qt::Key_Control && g_tabSwitchInProgress) {
    header->EndTabSwitch();
    g_tabSwitchInProgress = false;
    event->accept();
    return true;
  }
  return false;
}

bool CZavDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
      // Keeps Ctrl+Tab from the window's shortcuts so the pane sees it.
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          (g_tabSwitchInProgress || (key->modifiers() & Qt::ControlModifier)) && GetWnd()) {
        event->accept();
        return true;
      }
    } else if (PreTranslateKey(key)) {
      return true;
    }
  }
  return CFMDialogBase::eventFilter(watched, event);
}

// For Ctrl+Tab, puts the focus back after the switch if it moved and the old widget is still
// visible. The QPointer covers a widget deleted by the switch. The qualified call keeps an
// overriding eventFilter that calls this method from being entered again.
bool CZavDialogBase::FilterKeepingFocus(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
      QPointer<QWidget> focus = QApplication::focusWidget();
      const bool taken = CZavDialogBase::eventFilter(watched, event);
      if (focus && focus->isVisible() && focus != QApplication::focusWidget()) focus->setFocus(Qt::OtherFocusReason);
      return taken;
    }
  }
  return CZavDialogBase::eventFilter(watched, event);
}

bool CZavDialogBase::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    if (PreTranslateKey(static_cast<QKeyEvent*>(event))) return true;
  return CFMDialogBase::event(event);
}

// ----- placeholder -----

CDlgPlaceholder::CDlgPlaceholder(int frameId, QString kind) : m_frameId(frameId), m_kind(std::move(kind)) {
  setObjectName(m_kind);
  setAccessibleName(m_kind);
}
