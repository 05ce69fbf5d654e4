// The main window's side of the alarm managers: starting and stopping them
// with the session, and their hits shown in the alarm and inbox tabs.
#include "MainFrame/MainFrame.h"

#include "Alarms/AlarmManagers.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "Alarms/AlarmStrings.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/TemplateDialogs.h"
#include "FrameManager/FrameIds.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "TabStrip/DlgHeader.h"
#include "View/CommandIds.h"
#include "View/ZavView.h"
#include "app/startup/ZavApp.h"
#include "uikit/Strings.h"

namespace {

int TabTypeOf(int kind) { return kind == alarms::kInbox ? 6 : 4; }

QString AlarmTabCaption(int kind, int count) {
  return zui::loadString(kind == alarms::kInbox ? alarmstrings::kInboxTab : alarmstrings::kAlarmTab)
      .replace(u"%d"_qs, QString::number(count));
}

} // namespace

void CMainFrame::StartAlarms() {
  CZavApp* app = theAppPtr();
  if (!app || !app->Connection()) return;
  if (!m_alarms) {
    CAlarmManagers::Hooks hooks;
    hooks.showTreffer = [this](int kind, int index, bool activate) { ShowAlarmTreffer(kind, index, activate); };
    hooks.updateListTab = [this](int kind, int count) { UpdateAlarmTab(kind, count); };
    // The popup's menu and the alarm window offer the administration only where it can open.
    if (TemplateDialogs())
      hooks.editTemplates = [this] {
        ITemplateDialogs* dialogs = TemplateDialogs();
        if (dialogs && dialogs->AdministerTemplates(this) && m_doc) m_doc->UpdateSearchCenters();
      };
    m_alarms = std::make_unique<CAlarmManagers>(this, std::move(hooks));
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
  // The hit shows in the tab's own list, not in a message or list the user
  // opened from it: the tab goes back to its first entry, keeping that one.
  if (tab) tab->GoBack(kBackToFirst);
  // An open PDF covers the list; the view's back command closes it first.
  auto* pdf = PaneAs<IPdfViewerPane>(m_view->GetFrameSetInfo().GetDialog(FrameId::kPdfViewer));
  if (pdf && pdf->IsDocumentOpen()) m_view->onCommand(cmd::Back);
  const int number = tab ? tab->GetNumber() : -1;
  if (!m_view->ActivateSearchTab(type, number, true)) return;
  auto* list = m_view->GetFrameSetInfo().GetDlgList<CDlgList>();
  if (!list) return;
  list->SyncTrefferCount();
  CZavTrefferListeDlg& dialog = list->ListDialog();
  dialog.SelectTreffer(index, true);
  if (activate) dialog.setFocus(Qt::OtherFocusReason);
}

void CMainFrame::UpdateAlarmTab(int kind, int count) {
  if (!m_view || !m_doc) return;
  const int type = TabTypeOf(kind);
  // The tab on view takes up the new hits at once; one not on view when it
  // shows. The caption of either counts them now.
  CSearchTab* active = m_doc->GetActiveSearchTab();
  if (active && active->GetType() == type)
    if (auto* list = m_view->GetFrameSetInfo().GetDlgList<CDlgList>()) list->SyncTrefferCount();
  CSearchTab* tab = m_doc->FindSearchTabByType(type);
  // The inbox always has its tab to count in; the alarm tab is the user's to open.
  if (!tab && kind == alarms::kInbox && m_doc->AddSearchTab(type, -1, QString()) >= 0)
    tab = m_doc->FindSearchTabByType(type);
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  if (!tab || !header || tab->IsTitleFixed()) return;
  const QString text = AlarmTabCaption(kind, count);
  header->SetTabText(type, tab->GetNumber(), text, text);
}
