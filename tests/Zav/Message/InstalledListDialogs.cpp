// The hit list's dialogs installed for the whole suite, as the program
// installs them at start: the text pane makes its attachment list through them.
#include "HitList/Shared/ListDialog/HostedListDialog.h"

namespace {
const CHitListDialogs kMessageSuiteListDialogs;
}
