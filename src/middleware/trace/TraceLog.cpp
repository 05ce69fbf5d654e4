#include "middleware/trace/TraceLog.h"

#include <string>

namespace zav::trace {

bool TraceIsOn(const CFuncPtr* log) { return log && log->m_nLogMode != 0 && log->m_dwParameterWrite != 0; }

void WriteTraceLine(CFuncPtr& log, std::u16string_view line) { log.WriteStringInLog(CString(line)); }

// Both test the switch first: the procedure's name is copied only for a line that is written.
void TraceCallStart(CFuncPtr& log, std::u16string_view procedure) {
  if (!log.m_dwTimestamp || log.m_nLogMode == 0) return;
  log.TimestampLog(u"start %s\n", std::u16string(procedure));
}

void TraceCallEnd(CFuncPtr& log, std::u16string_view procedure, TraceEndWord word) {
  if (!log.m_dwTimestamp || log.m_nLogMode == 0) return;
  const char16_t* text = word == TraceEndWord::End ? u"end" : word == TraceEndWord::StopCapital ? u"Stop" : u"stop";
  log.TimestampLog(u"%s %s", text, std::u16string(procedure));
}

}  // namespace zav::trace
