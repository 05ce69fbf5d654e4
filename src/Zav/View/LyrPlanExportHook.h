#pragma once
// The hit list's broadcaster plan command: the selected hits' keys to the
// plan page's dialog, one dialog kept for the window it opened over.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComPtr.h"

#include <QStringList>

#include <vector>

class QWidget;

struct LyrPlanKeys {
  QStringList free;    // hits without a charge
  QStringList charged; // the others
};
// The unique keys by the hits' charge, in hit order; a null entry is skipped.
LyrPlanKeys SplitLyrPlanKeys(const std::vector<CComPtr<IZavTreffer>>& hits);
// Shows the plan page's dialog over owner's window with the hits' keys.
void OpenLyrPlanExport(QWidget* owner, const std::vector<CComPtr<IZavTreffer>>& hits);
