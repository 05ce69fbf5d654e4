/*
 * Writes trace lines to one of two logs, and only while extra logging is switched on in the
 * profile.
 */
#include "HitList/Shared/ListDialog/ListTrace.h"

#include "utility/FuncPtr.h"
#include "utility/Registry.h"

bool ListTraceOn() {
  // Read once at the first call; a changed setting takes effect only after a restart.
  static const bool on = CRegistry::GetPrivateProfileLong(u"DEBUG", u"EXTRALOGGING", 0) != 0;
  return on;
}

void WriteListTrace(const CString& line) {
  if (!ListTraceOn()) return;
  const bool ownFile = !CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"NEVOLOGFILE", u"").IsEmpty();
  CFuncPtr log(ownFile ? CString(u"NEVOLOGFILE") : CString(u"LOGFILE"));
  // The line is passed as an argument, so percent signs in it are not read as formats.
  log.TimestampLog(u"%s", line.c_str());
}
