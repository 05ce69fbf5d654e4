#pragma once
// The diagnostic log writer. One object stands for one log, chosen by a key of
// section DEBUG; at construction it decides once whether it writes to the log
// file, into a log kept in memory, or nowhere. Each entry is one time-stamped
// line; most writers write only when the switch of their category is on, and
// then format only after testing it.
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "utility/FuncPtrCache.h"
#include "utility/LogClock.h"
#include "utility/LogFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class ZAV_EXPORT CFuncPtr {
 public:
  // An empty key means "LOGFILE". With a cache the switches come from it; the
  // path too when the key is exactly "LOGFILE".
  explicit CFuncPtr(CString key = CString(u"LOGFILE"), CFuncPtrCache* cache = nullptr);
  ~CFuncPtr();
  CFuncPtr(const CFuncPtr&) = delete;
  CFuncPtr& operator=(const CFuncPtr&) = delete;

  // One time-stamped entry, always.
  void TimeStamp(CString message);
  // The text as it is: no time stamp, no leading line feed.
  void WriteStringInLog(CString text);

  // Formats only for a log that writes somewhere: most runs have none.
  template <typename... Args>
  void Log(std::u16string_view format, const Args&... args) {
    if (m_nLogMode == 0) return;
    TimeStamp(CString::Formatted(format, args...));
  }
  template <typename... Args>
  void TimestampLog(const char16_t* format, const Args&... args) {
    if (!m_dwTimestamp) return;
    TimeStamp(CString(u"TIME:  ") + CString::Formatted(format ? format : u"", args...));
  }
  template <typename... Args>
  void XMLLog(CString format, const Args&... args) {
    if (!m_dwXml) return;
    TimeStamp(CString::Formatted((CString(u"XML:   ") + format).str(), args...));
  }
  template <typename... Args>
  void AlarmLog(CString format, const Args&... args) {
    if (m_dwAlarmLog) TimeStamp(CString::Formatted(format, args...));
  }
  template <typename... Args>
  void ExtraLog(CString format, const Args&... args) {
    if (m_dwExtraLogging) TimeStamp(CString::Formatted(format, args...));
  }
  template <typename... Args>
  void LockLog(CString format, const Args&... args) {
    if (m_lLockLog) TimeStamp(CString::Formatted(format, args...));
  }
  template <typename... Args>
  void PollerLog(CString format, const Args&... args) {
    if (m_dwPoller) TimeStamp(CString::Formatted(format, args...));
  }
  template <typename... Args>
  void WertelistenLog(CString format, const Args&... args) {
    if (m_dwWertelisten) TimeStamp(CString::Formatted(format, args...));
  }

  // The text between two separator lines, when "HTTPLOG" is on.
  void HTTPLog(CString text);
  // Replace a result by the value configured for the call's name (sections
  // HTTPINTERFACE and RPCINTERFACE), when "RESULTINJECTION" is on.
  void HTTPInject(unsigned short* result, const char16_t* name);
  void RPCInject(unsigned short* result, const char16_t* name);

  // Writes the memory log to a new file; FALSE without a memory log or with an
  // empty one. The memory log keeps its content. Throws std::system_error
  // when the file cannot be written.
  BOOL DumpMemLogToDisk(CString path);

  // Keeps the formatted text (at most 2,999 characters) for GetLastRPCError
  // and returns the code, so a caller records and returns in one step.
  template <typename... Args>
  unsigned short WriteErrorMsg(unsigned short code, const char16_t* format, const Args&... args) {
    SetLastErrorText(CString::Formatted(format ? format : u"", args...));
    return code;
  }
  CString GetLastRPCError() const { return m_cstrLastError; }
  bool IsZavDebugMode() const { return m_lExtraLogging != 0 && m_lDebugMode != 0; }

  // Replaces the clock that stamps the entries (for reproducible logs).
  void SetClock(zav::LogClock clock);

  CString m_cstrLastError;
  int m_nLogMode = 0; // 0 no log, 1 file, 2 memory
  DWORD m_dwWertelisten = 0;
  DWORD m_dwPoller = 0;
  DWORD m_dwServerConfigLog = 0;
  DWORD m_dwParameterWrite = 0;
  DWORD m_dwExtraLogging = 0;
  LONG m_lZeitbandLog = 0;
  LONG m_lLockLog = 0;
  LONG m_lTabsLog = 0;
  LONG m_lThreadExtAttLog = 0;
  LONG m_lEmailLog = 0;
  LONG m_lLoginLog = 0;
  LONG m_lExtraLogging = 0;
  LONG m_lDebugMode = 0;
  CString m_cstrLogFile;
  zav::LogFile m_file;
  std::unique_ptr<std::string> m_pMemFile;
  DWORD m_dwAlarmLog = 0;
  DWORD m_dwXml = 0;
  DWORD m_dwHttpLog = 0;
  DWORD m_dwTimestamp = 0;
  DWORD m_dwResultInjection = 0;
  std::unique_ptr<std::mutex> m_pCritSect;

 private:
  void SetLastErrorText(CString text);
  void Inject(std::u16string_view section, unsigned short* result, const char16_t* name) const;
  // Under the lock: stamps (when asked), converts and stores one entry.
  void Write(std::u16string_view text, bool stamped);

  zav::LogClock m_clock;
};
