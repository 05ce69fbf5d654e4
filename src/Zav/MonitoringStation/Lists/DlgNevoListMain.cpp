/*
 * Recomputes the inbox-tab flag on every folder change; only folder 1 sets it.
 */
#include "MonitoringStation/Lists/DlgNevoListMain.h"

CDlgNevoListMain::CDlgNevoListMain(QWidget* parent) : CDlgNevoListNew(parent) {}

CDlgNevoListMain::~CDlgNevoListMain() = default;

void CDlgNevoListMain::FolderChanged(LONG folder) { m_inboxTab = folder == 1; }
