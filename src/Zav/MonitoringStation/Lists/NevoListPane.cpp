#include "MonitoringStation/Lists/NevoListPane.h"

#include "MonitoringStation/Lists/DlgNevoListMain.h"

NevoListPane MakeNevoHitList(QWidget* parent, IZavNevoConnection* station) {
  auto* list = new CDlgNevoListMain(nullptr);
  list->CreateDlg(parent);
  list->ListDialog().SetNevoConnection(station);
  return {list, list, &list->ListDialog()};
}
