// The exports of the selection through the export plug-in (its own commands
// and its two export modes) and to the planning system, with their limits.
// Without the plug-in's bridge or the planning export the commands stay off.
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ListMenuRules.h"
#include "HitList/Shared/ListDialog/PictureListPresentation.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Controls/common/DesktopOpenRule.h"
#include "Export/AppointmentExport.h"
#include "Export/DamExportSeries.h"
#include "Export/ExportedUids.h"
#include "FrameManager/AppServices.h"
#include "Output/TavexCaller.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/helpers/FileHelpers.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QPointer>
#include <QStandardPaths>

#include <map>

using namespace tlcmd;

namespace {
constexpr UINT kStringTavexLimit = 920;
// The length and busy state of an event taken into the calendar.
constexpr int kOptionCalendarDuration = 27;   // "Prefs\\OutlookDuration", minutes
constexpr int kOptionCalendarBusyStatus = 28; // "Prefs\\OutlookBusyStatus"
// From this many selected rows the plug-in's commands are on without asking it about each hit.
constexpr int kTavexAskLimit = 29;

bool IsTavexCommand(UINT id) { return id >= FirstPluginCommand && id <= LastPluginCommand; }
} // namespace

void CZavTrefferListeDlg::CheckExportLimit(UINT id, int mode, std::function<void(CTavexCaller&)> run) {
  if (!CTavexCaller::GetInstance()) return;
  const int limit = TavexSelectionLimit(static_cast<int>(HitListSettings().GetIniLong(u"TAVEX"_qs, u"MAX_SEL"_qs, 1000)));
  if (GetSelectedCount() > limit) {
    zui::messageBox(this, zui::loadString(kStringTavexLimit).replace(u"%d"_qs, QString::number(limit)), {},
                    MB_OK | MB_ICONWARNING);
    return;
  }
  const auto collectAndRun = [this, id, mode, run] {
    // The bridge asked again: it may have gone while the hits loaded.
    CTavexCaller* bridge = CTavexCaller::GetInstance();
    if (!bridge) return;
    int collected = 0;
    if (m_pActive) {
      // The variants question runs a loop of its own, and a sign-out or the
      // program's end may take the list down under it: nothing of the list
      // is touched once it has gone.
      const QPointer<CZavTrefferListeDlg> alive(this);
      collected = CollectSelectedList(1, true, true, false, nullptr);
      if (!alive || m_bCancelExport) return;
    } else {
      m_aTreffers.clear();
    }
    if (!bridge->NeedsSelection(mode == 0 ? id : 0, mode) || (m_pActive && collected > 0)) run(*bridge);
  };
  if (m_pActive) WithScopeTreffer(1, collectAndRun);
  else collectAndRun();
}

int CZavTrefferListeDlg::GetTavexCommandState(UINT id) {
  const int pane = GetRechercheType();
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (pane == 2 || pane == 3 || !bridge) return 2;
  const TavexEnabling enabling = bridge->Enabling(id);
  if (enabling == TavexEnabling::Never) return 2;
  if (enabling != TavexEnabling::Always && bridge->EnabledWithoutHits(id)) return 1;
  if (const int answer = bridge->CheckCommand(id)) return answer;
  if (!m_pActive) return 2;
  if (FullViewShown()) {
    std::vector<CComPtr<IZavTreffer>> shown;
    if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr)) shown.push_back(hit);
    return bridge->UpdateFor(id, shown);
  }
  if (!PictureListShown() && GetSelectedCount() > kTavexAskLimit) return 1;
  CollectSelectedList(1, true, true, true, nullptr);
  return bridge->UpdateFor(id, m_aTreffers);
}

void CZavTrefferListeDlg::ExportToLyrPlan() {
  // The right is checked here too: a shortcut can fire the command while the list disables it.
  if (!lyrPlanExport || !ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt)) return;
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    lyrPlanExport(m_aTreffers);
  });
}

bool CZavTrefferListeDlg::OnUpdateExportCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  if (IsTavexCommand(id)) {
    const int state = GetTavexCommandState(id);
    if (state == 1 || state == 2) ui.Enable(state == 1);
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    // One export at a time: the two modes wait while the plug-in is at work.
    CTavexCaller* bridge = CTavexCaller::GetInstance();
    ui.Enable(bridge && !bridge->Running() && m_nDisplayMode != 7);
    return true;
  }
  if (id == OutlookEvent) {
    ui.Enable(m_nDisplayMode == 7 && m_pActive && m_pActive->GetTrefferCount() > 0 && SelectionHasEvent());
    return true;
  }
  if (id == DamExport) {
    // The gallery exports its current picture's hit, and decides by that.
    if (PictureListShown()) {
      m_pActive->OnUpdateCmdUI(ui);
      return true;
    }
    IAppCore* app = AppCore();
    ui.Enable(app && app->Connection() && HasSelection());
    return true;
  }
  if (id == LyrPlanExport) {
    const int maxCount = static_cast<int>(HitListSettings().GetIniLong(u"LYRPLAN"_qs, u"MAX_EXPORT_COUNT"_qs, 0));
    ui.Enable(lyrPlanExport && HasSelection() &&
              LyrPlanExportAllowed(ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt), GetSelectedCount(), maxCount));
    return true;
  }
  return false;
}

bool CZavTrefferListeDlg::OnExportCommand(UINT id) {
  if (IsTavexCommand(id)) {
    CheckExportLimit(id, 0, [this, id](CTavexCaller& bridge) { bridge.Execute(id, m_aTreffers); });
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    const int mode = id == TavexExport1 ? 1 : 2;
    CheckExportLimit(0, mode, [this, mode](CTavexCaller& bridge) { bridge.Export(mode, m_aTreffers); });
    return true;
  }
  if (id == LyrPlanExport) {
    ExportToLyrPlan();
    return true;
  }
  if (id == OutlookEvent) {
    if (m_nDisplayMode == 7) AddEventsToCalendar();
    return true;
  }
  if (id == DamExport) {
    if (auto* gallery = PictureListShown() ? dynamic_cast<CPictureListPresentation*>(m_PictureList.get()) : nullptr)
      gallery->Gallery().onCommand(id);
    else
      ExportToDam();
    return true;
  }
  return false;
}

bool CZavTrefferListeDlg::SelectionHasEvent() {
  if (!m_pActive) return false;
  const int selected = GetSelectedCount();
  // Rows not loaded yet count once they are: the rule reads no server.
  for (int i = 0; i < selected; ++i)
    if (IsAppointmentHit(m_pActive->GetSelectedTreffer(i, i == 0, false, nullptr))) return true;
  return false;
}

namespace {
// The user's record of the events exported before.
QString AppointmentRecordPath() {
  IAppCore* app = AppCore();
  const QString user = app ? QString::fromStdU16String(app->LoggedInUserName().str()) : QString();
  return CExportedUids::RecordPathFor(
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/zav/appointments"_qs, user);
}
} // namespace

void CZavTrefferListeDlg::AddEventsToCalendar() {
  if (!m_pActive) return;
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    IHitListSettings& settings = HitListSettings();
    CAppointmentExport::Hooks hooks;
    hooks.showProgress = [](const QString& caption) { return AppServices().ShowProgress(caption, {}, {}); };
    hooks.hideProgress = [] { AppServices().HideProgress(); };
    hooks.askAgain = [this](const QString& question) {
      return zui::messageBox(this, question, {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    hooks.open = [this](const QString& path) {
      if (openCalendarFile) return openCalendarFile(path);
      // A calendar file is a document: never a program, whatever the desktop thinks.
      return MayOpenFileWithDesktop(path) && OpenWithShell(this, CString(path.toStdU16String()));
    };
    auto exporter = std::make_shared<CAppointmentExport>(
        static_cast<int>(settings.GetOption(kOptionCalendarDuration)),
        static_cast<int>(settings.GetOption(kOptionCalendarBusyStatus)), AppointmentRecordPath(), std::move(hooks));
    // The record and the file are read and written on a search thread.
    auto run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"AppointmentExport"); };
    RunAppointmentExport(this, exporter, m_aTreffers, run, [this](const CAppointmentExport::Result& result) {
      if (result.cancelled && result.text.isEmpty()) return;
      zui::messageBox(this, result.text, {}, MB_OK | (result.failed ? MB_ICONERROR : MB_ICONINFORMATION));
    });
  });
}

void CZavTrefferListeDlg::ExportToDam() {
  IAppCore* app = AppCore();
  if (!app || !app->Connection() || !m_pActive) return;
  WithScopeTreffer(1, [this] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    IAppCore* core = AppCore();
    if (!core) return;
    StartDamExportSeries(m_aTreffers, core->Connection(), this, {}, damExportRunner);
  });
}

// A profile of several targets is a submenu under its first target's
// caption and picture.
void CZavTrefferListeDlg::AppendTavexCommands(QMenu& menu) {
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (!bridge) return;
  std::map<UINT, QMenu*> submenus;
  for (const CTavexCommand& command : bridge->Commands()) {
    if (!IsTavexCommand(command.id)) continue;
    if (command.opensSubmenu) {
      QMenu* submenu = menu.addMenu(command.icon, command.caption);
      m_router->watchMenu(submenu);
      submenus[command.id] = submenu;
      continue;
    }
    QAction* action = m_router->action(command.id);
    action->setText(command.caption);
    action->setIcon(command.icon);
    const auto in = submenus.find(command.inSubmenuOf);
    (in != submenus.end() ? in->second : &menu)->addAction(action);
  }
}
