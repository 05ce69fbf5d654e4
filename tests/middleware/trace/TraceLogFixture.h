#pragma once
// A connection's log kept in memory, with the switches a trace test needs, and
// an error reporter that writes its failure line the way the connection does.
#include "middleware/trace/TraceLog.h"
#include "utility/FuncPtr.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tracetest {

struct LogSwitches {
  bool active = true;
  bool parameterWrite = true;
  bool timestamp = false;
};

inline std::unique_ptr<CFuncPtr> MemoryLog(LogSwitches switches = {}) {
  CFuncPtrCache cache;
  cache.m_cstrLogFile.Empty();
  cache.m_dwWriteLog = 0;
  cache.m_dwRegWriteLog = 0;
  cache.m_dwMemoryLogging = switches.active ? 1 : 0;
  cache.m_dwParameterWrite = switches.parameterWrite ? 1 : 0;
  cache.m_dwTimestamp = switches.timestamp ? 1 : 0;
  auto log = std::make_unique<CFuncPtr>(u"LOGFILE", &cache);
  // Wednesday, 2 January, 02:03:55.007.
  log->SetClock([] { return zav::LogTime{3, 1, 2, 2, 3, 55, 7}; });
  return log;
}

// What the memory log holds (line breaks as CR-LF).
inline std::string Logged(const CFuncPtr& log) { return log.m_pMemFile ? *log.m_pMemFile : std::string(); }

class RecordingReporter : public zav::trace::IRpcErrorReporter {
 public:
  explicit RecordingReporter(CFuncPtr* log = nullptr) : m_log(log) {}
  void ReportRpcError(DWORD kind, LONG result) override {
    calls.emplace_back(kind, result);
    if (m_log) m_log->WriteStringInLog(u"HTTP ERROR: failure");
  }
  std::vector<std::pair<DWORD, LONG>> calls;

 private:
  CFuncPtr* m_log;
};

}  // namespace tracetest
