#pragma once
// Where the trace goes and when: the connection's log, its switches, the
// timing lines around a call and the failure report.
#include "platform/WinTypes.h"
#include "utility/FuncPtr.h"

#include <string_view>

namespace zav::trace {

// Reports a failed call. The connection implements it: it writes its HTTP
// error line whenever its log is active, whatever PARAMETERWRITE says.
class IRpcErrorReporter {
 public:
  // kind: which of the connection's RPC clients carried the call;
  // result: the call's result code (never 0 here).
  virtual void ReportRpcError(DWORD kind, LONG result) = 0;

 protected:
  ~IRpcErrorReporter() = default;
};

// Tracing is on when the log is active (file or memory) and PARAMETERWRITE is set.
bool TraceIsOn(const CFuncPtr* log);

// Writes one assembled trace line with a single write: no time stamp, no line break.
void WriteTraceLine(CFuncPtr& log, std::u16string_view line);

// The time-stamped lines around a call (written only while TIMESTAMP is on):
// "start <name>" and a line break before it, "<word> <name>" after it.
// StopCapital: "Stop" (the storage initialisations write their closing line so).
enum class TraceEndWord { Stop, End, StopCapital };
void TraceCallStart(CFuncPtr& log, std::u16string_view procedure);
void TraceCallEnd(CFuncPtr& log, std::u16string_view procedure, TraceEndWord word = TraceEndWord::Stop);

}  // namespace zav::trace
