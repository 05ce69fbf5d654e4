// The exports of the selection through the export plug-in (its own commands
// and its two export modes) and to the planning system, with their limits.
// Without the plug-in's bridge or the planning export the commands stay off.
#include "HitList/HitListSettings.h"
#include "HitList/ListDialog/ListCommands.h"
#include "HitList/ListDialog/ListMenuRules.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Output/TavexCaller.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QMenu>

using namespace tlcmd;

namespace {
constexpr UINT kStringTavexLimit = 920;
// From this many selected rows the plug-in's commands are on without asking it about each hit.
constexpr int kTavexAskLimit = 29;

// Both ends of the range belong to the plug-in.
bool IsTavexCommand(UINT id) { return id >= FirstPluginCommand && id <= LastPluginCommand; }
} // namespace

// Gate and collector in one: on true, m_aTreffers holds what the caller then passes to the
// plug-in. A plug-in command comes with its id and mode 0, the two export modes with id 0 and mode
// 1 or 2. True can also come with no hits, when the bridge says it needs no selection.
bool CZavTrefferListeDlg::CheckExportLimit(UINT id, int mode) {
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (!bridge) return false;
  const int limit = TavexSelectionLimit(static_cast<int>(HitListSettings().GetIniLong(u"TAVEX"_qs, u"MAX_SEL"_qs, 1000)));
  // Counted before the hits are loaded and collected, so an oversized selection is turned away
  // early. A count equal to the limit still passes: with a limit of 1000, 1000 rows go on and 1001
  // get the message.
  if (GetSelectedCount() > limit) {
    zui::messageBox(this, zui::loadString(kStringTavexLimit).replace(u"%d"_qs, QString::number(limit)), {},
                    MB_OK | MB_ICONWARNING);
    return false;
  }
  int collected = 0;
  if (m_pActive) {
    if (!LoadScopeTreffer(1)) return false;
    collected = CollectSelectedList(1, true, true, false, nullptr);
    if (m_bCancelExport) return false;
  } else {
    // Without an active list the hits of an earlier collection must go, since the callers pass on
    // whatever m_aTreffers holds.
    m_aTreffers.clear();
  }
  if (!bridge->NeedsSelection(mode == 0 ? id : 0, mode)) return true;
  return m_pActive && collected > 0;
}

// Gives 1 for on and 2 for off. The answers that need no hits come first, the hits are collected
// last. Another non-zero answer of CheckCommand is passed on as it is.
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
  // The comparison is strict: 29 rows are still collected and asked about, 30 switch the command
  // on unasked.
  if (!PictureListShown() && GetSelectedCount() > kTavexAskLimit) return 1;
  // This refills the same m_aTreffers the exports use, so hits collected earlier do not outlast
  // this update.
  CollectSelectedList(1, true, true, true, nullptr);
  return bridge->UpdateFor(id, m_aTreffers);
}

void CZavTrefferListeDlg::ExportToLyrPlan() {
  // The right is checked here too: a shortcut can fire the command while the list disables it.
  if (!lyrPlanExport || !ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt) || !LoadScopeTreffer(1) || CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport)
    return;
  lyrPlanExport(m_aTreffers);
}

bool CZavTrefferListeDlg::OnUpdateExportCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  if (IsTavexCommand(id)) {
    const int state = GetTavexCommandState(id);
    // Another state leaves the item as it was, yet the id still counts as handled.
    if (state == 1 || state == 2) ui.Enable(state == 1);
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    ui.Enable(CTavexCaller::GetInstance() && m_nDisplayMode != 7);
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

// True tells that the id belongs here, even when the limit, a cancel or an empty selection kept
// the export from running.
bool CZavTrefferListeDlg::OnExportCommand(UINT id) {
  if (IsTavexCommand(id)) {
    if (CheckExportLimit(id, 0))
      if (CTavexCaller* bridge = CTavexCaller::GetInstance()) bridge->Execute(id, m_aTreffers);
    return true;
  }
  if (id == TavexExport1 || id == TavexExport2) {
    const int mode = id == TavexExport1 ? 1 : 2;
    if (CheckExportLimit(0, mode))
      if (CTavexCaller* bridge = CTavexCaller::GetInstance()) bridge->Export(mode, m_aTreffers);
    return true;
  }
  if (id == LyrPlanExport) {
    ExportToLyrPlan();
    return true;
  }
  return false;
}

void CZavTrefferListeDlg::AppendTavexCommands(QMenu& menu) {
  CTavexCaller* bridge = CTavexCaller::GetInstance();
  if (!bridge) return;
  for (const CTavexCommand& command : bridge->Commands()) {
    // OnExportCommand would not recognise an id outside the range, so it gets no menu entry.
    if (!IsTavexCommand(command.id)) continue;
    QAction* action = m_router->action(command.id);
    action->setText(command.caption);
    action->setIcon(command.icon);
    menu.addAction(action);
  }
}
