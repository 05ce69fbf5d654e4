// The send of the message the station's text pane shows: with the text in
// front, the bar's send, the send dialog and the text's own "Senden an"
// take that one message, never the selection of a list beside it.
#include "MonitoringStation/FrameWndNevo.h"

#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/StationTextPane.h"
#include "Panes/ZavDialogBase.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "Send/ZorbExport.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <memory>
#include <vector>

namespace {
constexpr int kShownMessageListKind = 8; // the station's lists' recherche type
} // namespace

void CFrameWndNevo::SendShownMessage(CSendData& record, CZavDialogBase& pane) {
  ITextPane* shown = PaneAs<ITextPane>(&pane);
  IStationTextPane* text = PaneAs<IStationTextPane>(&pane);
  const CComQIPtr<IZavTreffer> hit(shown ? shown->GetTreffer().p : nullptr);
  CComPtr<IZavSuche> suche;
  if (!text || !m_session.Connection() || !hit || FAILED(hit->get_m_Suche(&suche)) || !suche) {
    record.Clear();
    return;
  }
  // What the record names now is this send's; the record is free again at once.
  auto taken = std::make_shared<CSendData>(record);
  record.Clear();
  SendFlowOptions options = UserSendFlowOptions(kShownMessageListKind, this);
  // The warning about tasks sent to colleagues is shown when the result arrives.
  options.showTaskWarning = [] { return true; };
  const bool mail = taken->GetEntryCount(kTargetEmail, 0) > 0;
  const bool others = taken->GetEntryCount(kTargetNevo, 0) > 0 || taken->GetEntryCount(kTargetZav, 0) > 0 ||
                      taken->GetEntryCount(kTargetZorb, 0) > 0;
  if (mail && !others) {
    // The station's mail account takes the message as the lists' mail does.
    text->MailShownTreffer(*taken, options.solveTaskOnDel);
    return;
  }
  // The station's own code goes with an editorial hand-over; every list of the window knows it.
  auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
  const QString own = list ? list->ListDialog().OwnStationShortcut() : QString();
  const ZorbExportSettings zorb = ZorbExportSettings::FromProgram(m_host.kiv && m_host.kiv(), true, own);
  // One hit by its object: no row places to keep, so it waits its turn under the hold.
  PostSend(
      suche, taken, std::move(options), zorb,
      [shown = CComPtr<IZavTreffer>(hit.p)] { return std::vector<CComPtr<IZavTreffer>>{shown}; }, false);
}
