// The main window's side of the alarm managers: starting and stopping them
// with the session, and their hits shown in the alarm and inbox tabs.
#include "MainFrame/MainFrame.h"

#include "Alarms/AlarmManagers.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "HitList/DlgList.h"
#include "HitList/ListPaneServices.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "View/ZavView.h"
#include "app/startup/ZavApp.h"

#include <QPointer>

namespace {

int TabTypeOf(int kind) { return kind == alarms::kInbox ? 6 : 4; }

} // namespace

void CMainFrame::StartAlarms() {
  CZavApp* app = theAppPtr();
  if (!app || !app->Connection()) return;
  if (!m_alarms) {
    CAlarmManagers::Hooks hooks;
    hooks.showTreffer = [this](int kind, int index, bool activate) { ShowAlarmTreffer(kind, index, activate); };
    hooks.updateListTab = [this](int kind, int) { UpdateAlarmTab(kind); };
    m_alarms = std::make_unique<CAlarmManagers>(this, std::move(hooks));
    // Hits removed from the inbox list: its alarm counts on from the rows left.
    ListPaneServices().inboxRowsLeft = [frame = QPointer<CMainFrame>(this)](int rows) {
      if (frame && frame->m_alarms) frame->m_alarms->Manager(alarms::kInbox).SetNextTrefferIndex(rows);
    };
  }
  m_alarms->Start(app->Connection());
}

void CMainFrame::StopAlarms() {
  if (m_alarms) m_alarms->Stop();
}

void CMainFrame::ReloadAlarmOptions() {
  if (m_alarms) m_alarms->ReloadOptions();
}

void CMainFrame::ShowAlarmTreffer(int kind, int index, bool activate) {
  if (!m_view || !m_doc) return;
  const int type = TabTypeOf(kind);
  CSearchTab* tab = m_doc->FindSearchTabByType(type);
  const int number = tab ? tab->GetNumber() : -1;
  if (!m_view->ActivateSearchTab(type, number, true)) return;
  auto* list = m_view->GetFrameSetInfo().GetDlgList<CDlgList>();
  if (!list) return;
  list->SyncTrefferCount();
  CZavTrefferListeDlg& dialog = list->ListDialog();
  dialog.SelectTreffer(index, true);
  if (activate) dialog.setFocus(Qt::OtherFocusReason);
}

void CMainFrame::UpdateAlarmTab(int kind) {
  if (!m_view || !m_doc) return;
  CSearchTab* active = m_doc->GetActiveSearchTab();
  if (!active || active->GetType() != TabTypeOf(kind)) return; // a tab takes up its hits when it shows
  if (auto* list = m_view->GetFrameSetInfo().GetDlgList<CDlgList>()) list->SyncTrefferCount();
}
