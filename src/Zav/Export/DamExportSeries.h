#pragma once
// One asset-management dialog per hit, in turn: the next opens after Export
// or Skip, and Cancel without Skip ends the series. Each dialog is opened
// window-modal and the next starts from its end, so no event loop nests.
#include "Export/DamExportDlg.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Starts the series; done (may be empty) runs after the last dialog with
// the number of dialogs that ended with an export attempt.
void StartDamExportSeries(std::vector<CComPtr<IZavTreffer>> hits, IZavConnection* connection, QWidget* parent,
                          std::function<void(int exported)> done = {}, CDAMExportDlg::Runner run = {});
