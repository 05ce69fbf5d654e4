// The hit-list pane's own commands: the title, film and gallery views, showing
// the focused hit, finding in the list with its three answers, and the state of
// these commands.
#include "HitList/Shared/HitListPane.h"

#include "HitList/Shared/ListPaneServices.h"
#include "HitList/Control/TLControl.h"
#include "ListDialog/ZavTrefferListeDlg.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

constexpr UINT kCmdShowTreffer = 130;
constexpr UINT kCmdViewTitle = 32773;
constexpr UINT kCmdViewFilm = 32774;
constexpr UINT kCmdViewGallery = 32775;
constexpr UINT kCmdFind = 57636;
constexpr UINT kCmdFindNext = 57640;
constexpr UINT kCmdBack = 33183;
constexpr UINT kCmdMail = 33318;
constexpr int kAppointmentType = 7;

constexpr UINT kStringFindError = 650;
constexpr UINT kStringFindNothing = 651;
constexpr UINT kStringFindEnd = 652;
constexpr UINT kStringShowTreffer = 187;

} // namespace

// Rows a find loads at a time: it searches them when they are here and loads
// the next when it has not found the text in them.
constexpr int kFindLoadRows = 1000;

int CHitListPane::FindInList(const QString& text, int flags, bool fromEdge, int startAt) {
  CTLControl* list = m_dialog->ActiveList();
  if (!list) return 0;
  int stopAt = -1;
  if (list->FindText(text, flags, fromEdge, &stopAt, startAt) >= 0) return 1;
  if (stopAt >= 0 && stopAt == startAt) {
    // Its hit did not come with the load (a search that cannot tell): passed, as a row that is asked for.
    if (list->FindText(text, flags, fromEdge, nullptr, startAt) >= 0) return 1;
    stopAt = -1;
  }
  if (stopAt < 0) return fromEdge ? 2 : 3;
  // A row on the way has not loaded: the rows from there on load, then the find goes on from it.
  const bool forward = flags & 1;
  std::vector<int> indexes;
  for (int row = stopAt, n = 0; row >= 0 && row < list->GetTrefferCount() && n < kFindLoadRows;
       row += forward ? 1 : -1, ++n)
    indexes.push_back(m_dialog->TrefferFromRow(row));
  // One progress over the whole way, from the first stretch to the list's end.
  if (startAt < 0 || m_findOrigin < 0) m_findOrigin = stopAt;
  const int count = list->GetTrefferCount();
  m_dialog->SetNextLoadSpan({forward ? stopAt - m_findOrigin : m_findOrigin - stopAt, static_cast<int>(indexes.size()),
                             forward ? count - m_findOrigin : m_findOrigin + 1});
  const bool started =
      m_dialog->LoadTrefferThen(std::move(indexes), CZavTrefferListeDlg::LoadProgress::Finding,
                                [this, text, flags, fromEdge, stopAt] { RunFind(text, flags, fromEdge, stopAt); });
  return started ? 4 : 0;
}

bool CHitListPane::FindText(const QString& text, int flags) { return RunFind(text, flags, false, -1); }

bool CHitListPane::RunFind(const QString& text, int flags, bool fromEdge, int startAt) {
  int result = FindInList(text, flags, fromEdge, startAt);
  if (result == 4) return false; // the answer comes when the rows are here
  // The find is over, or asks whether to go on: its progress window goes first.
  if (result != 1) m_dialog->CloseLoadProgress();
  if (result == 3 && zui::messageBox(this, kStringFindEnd, MB_YESNO | MB_ICONQUESTION) == IDYES)
    return RunFind(text, flags, true, -1);
  if (result == 0) zui::messageBox(this, kStringFindError, MB_OK | MB_ICONERROR);
  else if (result == 2) zui::messageBox(this, kStringFindNothing, MB_OK | MB_ICONINFORMATION);
  return result == 1;
}

bool CHitListPane::OnCommandEx(UINT id) {
  const int shown = m_TrefferListenView;
  switch (id) {
    case kCmdShowTreffer:
      ShowTreffer(m_dialog->GetCurTrefferIndex(), 0, true);
      return true;
    case kCmdViewTitle:
      if (shown != 1 && shown != 7) SwitchTrefferListenView(1);
      return true;
    case kCmdViewFilm:
      if (shown != 2) SwitchTrefferListenView(2);
      return true;
    case kCmdViewGallery:
      if (shown != 4) SwitchTrefferListenView(4);
      return true;
    case kCmdMail:
      // A mail service installed for the pane takes the hits; otherwise the list's dialog mails them.
      if (CanMailTreffer()) {
        MailTreffer();
        return true;
      }
      [[fallthrough]];
    default:
      if (ForwardsToDialog(id) && m_dialog->Active() && m_dialog->onCommand(id)) return true;
      return IDlgList::OnCommandEx(id);
  }
}

void CHitListPane::OnUpdateCommand(zui::CmdUI* ui) {
  if (!ui) return;
  const int type = RechercheTyp();
  const int shown = m_TrefferListenView;
  switch (ui->m_nID) {
    case kCmdShowTreffer:
      ui->SetText(zui::loadString(kStringShowTreffer));
      ui->Enable(GetSuche() && m_dialog->GetCurTrefferIndex() >= 0);
      return;
    case kCmdViewTitle:
      if (type == kAppointmentType) return;
      ui->Enable(true);
      ui->SetCheck(shown == 1 || shown == 7 ? 1 : 0);
      return;
    case kCmdViewFilm:
      if (type == kAppointmentType) return;
      ui->Enable(type != 2);
      ui->SetCheck(shown == 2 ? 1 : 0);
      return;
    case kCmdViewGallery:
      if (type == kAppointmentType) return;
      // A search of text sources alone has no pictures to show (archives and storages keep the gallery).
      ui->Enable(type != 2 && (type == 1 || type == 5 || !m_TextOnly));
      ui->SetCheck(shown == 4 ? 1 : 0);
      return;
    case kCmdFind:
    case kCmdFindNext: ui->Enable(HostTrefferCount() > 0); return;
    case kCmdMail:
      if (ListPaneServices().mailTreffer) {
        ui->Enable(CanMailTreffer());
        return;
      }
      break;
    case kCmdBack:
      if (type == kAlarmsType) {
        ui->Enable(false);
        return;
      }
      break;
    default: break;
  }
  if (ForwardsToDialog(ui->m_nID) && m_dialog->Active() && m_dialog->onUpdateCommand(*ui)) return;
  IDlgList::OnUpdateCommand(ui);
}
