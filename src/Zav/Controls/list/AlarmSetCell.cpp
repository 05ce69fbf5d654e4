/*
 * Builds a finished alarm settings panel and hands its ownership to the dialog cell's base class.
 */
#include "Controls/list/AlarmSetCell.h"

#include "Controls/list/ListControl.h"

namespace {
std::unique_ptr<QWidget> MakeAlarmSettings(int value, AlarmChannelRights rights) {
  auto panel = std::make_unique<CAlarmSettingsDlg>(nullptr, value, rights);
  // Creates the controls now, so the cell's setters and FocusControl have something to act on.
  panel->Create();
  return panel;
}
} // namespace

CZavListEntryItemAlarmSetDialog::CZavListEntryItemAlarmSetDialog(UINT cellId, CZavListControl* list, int value,
                                                                 AlarmChannelRights rights)
    : CZavListEntryItemDialog(cellId, list, MakeAlarmSettings(value, rights)) {}
