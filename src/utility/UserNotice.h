#pragma once
// Telling the user about a failure that has no caller to report to (the log
// file cannot be opened). Internal to Zavglobals.
#include "platform/CString.h"

namespace zav {

void ShowErrorNotice(const CString& text);

} // namespace zav
