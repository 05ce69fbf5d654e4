#pragma once
// The log switches of section DEBUG, read once and kept for a whole run, so
// that short-lived log writers need not read the settings again.
#include "platform/CString.h"
#include "platform/WinTypes.h"

class ZAV_EXPORT CFuncPtrCache {
 public:
  CFuncPtrCache(); // loads the values
  CFuncPtrCache(const CFuncPtrCache&) = default;
  CFuncPtrCache& operator=(const CFuncPtrCache&) = default;
  ~CFuncPtrCache();

  // Reads the log path (before variable expansion) and every switch again.
  void LoadValues();
  bool IsZavDebugMode() const { return m_lExtraLogging != 0 && m_lDebugMode != 0; }

  CString m_cstrLogFile;
  DWORD m_dwTimestamp = 0;
  DWORD m_dwParameterWrite = 0;
  DWORD m_dwHttpLog = 0;
  DWORD m_dwResultInjection = 0;
  DWORD m_dwAlarmLog = 0;
  DWORD m_dwWertelisten = 0;
  DWORD m_dwPoller = 0;
  DWORD m_dwXml = 0;
  DWORD m_dwServerConfigLog = 0;
  DWORD m_dwWriteLog = 0;
  DWORD m_dwRegWriteLog = 0;
  DWORD m_dwMemoryLogging = 0;
  DWORD m_dwExtraLogging = 0;
  LONG m_lExtraLogging = 0;
  LONG m_lDebugMode = 0;
  LONG m_lZeitbandLog = 0;
  LONG m_lLockLog = 0;
  LONG m_lTabsLog = 0;
  LONG m_lThreadExtAttLog = 0;
  LONG m_lEmailLog = 0;
  LONG m_lLoginLog = 0;
};
