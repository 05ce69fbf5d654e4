// The hit list's dialogs installed for the whole suite, as the program
// installs them at start: the alarm window makes its list through them.
#include "HitList/Shared/ListDialog/HostedListDialog.h"

namespace {
const CHitListDialogs kAlarmSuiteListDialogs;
}
