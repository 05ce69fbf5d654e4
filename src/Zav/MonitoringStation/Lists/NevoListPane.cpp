/*
 * Builds the folder's list as a child of the parent, connects it to the station, and returns its
 * dialog as the command target.
 */
#include "MonitoringStation/Lists/NevoListPane.h"

#include "MonitoringStation/Lists/DlgNevoListMain.h"

NevoListPane MakeNevoHitList(QWidget* parent, IZavNevoConnection* station, CStationJobs* jobs, LONG folder) {
  CDlgNevoListNew* list = folder == 0 ? new CDlgNevoListNew(nullptr) : new CDlgNevoListMain(nullptr);
  list->CreateDlg(parent);
  list->ListDialog().SetNevoConnection(station);
  list->SetStation(station, jobs);
  return {list, list, &list->ListDialog()};
}
