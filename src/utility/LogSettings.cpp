/*
 * Fetches the raw log path and the log switches from the DEBUG section, plus one switch from the
 * registry, with 0 as the default for a switch and a chain of fallbacks for the path.
 */
#include "utility/LogSettings.h"

#include "utility/FuncPtrCache.h"
#include "utility/SettingsAccess.h"

namespace zav::log {

namespace {

constexpr std::u16string_view kSection = u"DEBUG";

DWORD Unsigned(std::u16string_view key) {
  // The cast keeps the bit pattern, so a stored -1 arrives as 4294967295.
  return static_cast<DWORD>(settings::ReadLong(kSection, key, 0));
}

LONG Signed(std::u16string_view key) { return settings::ReadLong(kSection, key, 0); }

} // namespace

CString RawLogPath(const CString& key) {
  CString path = settings::ReadText(kSection, key, u"");
  // The shared LOGFILE entry is asked only when the log's own key gave nothing, and not a second
  // time when LOGFILE was the key itself.
  if (path.IsEmpty() && !(key == u"LOGFILE")) path = settings::ReadText(kSection, u"LOGFILE", u"");
  if (path.IsEmpty()) path = settings::AppPath(u"ZAVLOG.TXT");
  return path;
}

void ReadSwitches(CFuncPtrCache& into) {
  into.m_dwTimestamp = Unsigned(u"TIMESTAMP");
  into.m_dwParameterWrite = Unsigned(u"PARAMETERWRITE");
  into.m_dwHttpLog = Unsigned(u"HTTPLOG");
  into.m_dwResultInjection = Unsigned(u"RESULTINJECTION");
  into.m_dwAlarmLog = Unsigned(u"ALARMLOG");
  into.m_dwWertelisten = Unsigned(u"WERTELISTEN");
  into.m_dwPoller = Unsigned(u"POLLER");
  into.m_dwXml = Unsigned(u"XML");
  into.m_dwServerConfigLog = Unsigned(u"SERVERCONFIGLOG");
  into.m_dwWriteLog = Unsigned(u"WRITELOG");
  into.m_dwRegWriteLog = settings::ReadRegistryDword(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60", u"WriteLog", 0);
  into.m_dwMemoryLogging = Unsigned(u"MEMORYLOGGING");
  // EXTRALOGGING fills two fields, one unsigned and one signed; a renamed key must change in both
  // lines.
  into.m_dwExtraLogging = Unsigned(u"EXTRALOGGING");
  into.m_lExtraLogging = Signed(u"EXTRALOGGING");
  into.m_lDebugMode = Signed(u"ZAVDEBUGMODE");
  into.m_lZeitbandLog = Signed(u"ZEITBANDLOG");
  into.m_lLockLog = Signed(u"LOCKLOG");
  into.m_lTabsLog = Signed(u"TABSLOG");
  into.m_lThreadExtAttLog = Signed(u"THREADEXTATTLOG");
  into.m_lEmailLog = Signed(u"EMAILLOG");
  into.m_lLoginLog = Signed(u"LOGINLOG");
}

} // namespace zav::log
