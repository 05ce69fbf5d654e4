#include "MonitoringStation/Lists/DlgNevoListMain.h"

#include "FrameManager/StationSimilarSearch.h"
#include "HitList/HitListMessages.h"

CDlgNevoListMain::CDlgNevoListMain(QWidget* parent) : CDlgList(parent) {
  SetDisplayMode(static_cast<unsigned>(kListKind));
}

void CDlgNevoListMain::OnNewTreffer(USHORT rechercheId, ULONG count) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !IsOwnSearchId(suche, rechercheId)) return;
  zui::postAppMessage(zui::windowId(this), WM_NEWTREFFER_RECEIVED, count, rechercheId);
}

LRESULT CDlgNevoListMain::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_TL_SHOWSIMILAR:
      // The list's own reference: the run may outlast the list's row.
      RunStationSimilarSearch(CComPtr<IUnknown>(reinterpret_cast<IUnknown*>(message.lParam)), this);
      return 1;
    case WM_TL_CANSHOWSIMILAR:
      if (auto* can = reinterpret_cast<int*>(message.wParam)) *can = HasStationSimilarSearch() ? 1 : 0;
      return 1;
    default: return CDlgList::onAppMessage(message);
  }
}
