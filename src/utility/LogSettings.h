#pragma once
// Reading the log path and the log switches of section DEBUG. Internal to
// Zavglobals; shared by CFuncPtr and CFuncPtrCache.
#include "platform/CString.h"

class CFuncPtrCache;

namespace zav::log {

// The path for a log key before variable expansion: the key's value, else
// "LOGFILE", else ZAVLOG.TXT beside the program.
CString RawLogPath(const CString& key);
// Every switch of section DEBUG and the registry's "WriteLog", into the
// record's fields (the path is left alone).
void ReadSwitches(CFuncPtrCache& into);

} // namespace zav::log
