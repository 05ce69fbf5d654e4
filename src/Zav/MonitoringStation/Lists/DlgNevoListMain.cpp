#include "MonitoringStation/Lists/DlgNevoListMain.h"

#include "HitList/HitListMessages.h"

CDlgNevoListMain::CDlgNevoListMain(QWidget* parent) : CDlgList(parent) {
  SetDisplayMode(static_cast<unsigned>(kListKind));
}

void CDlgNevoListMain::OnNewTreffer(USHORT rechercheId, ULONG count) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !IsOwnSearchId(suche, rechercheId)) return;
  zui::postAppMessage(zui::windowId(this), WM_NEWTREFFER_RECEIVED, count, rechercheId);
}
