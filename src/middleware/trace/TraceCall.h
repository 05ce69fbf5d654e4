#pragma once
// The trace of one procedure call, for any procedure: the values arrive as a
// run of typed arguments in declaration order, outputs included, with the
// roles that decide what is masked.
//
// A line is 25 blanks (the width of the time stamp of the log's stamped
// lines), the procedure name, "(", the values joined by ", ", ")":
//
//   r_DestroyRecherche(#5be0a2c1, 7, 0, 3, [0,"",""])
//
// numbers and texts as they are, lists, records and trees in "[" "]".
#include "middleware/rpc/WireTypes.h"
#include "middleware/trace/TraceLog.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zav::trace {

enum class TraceArgKind : std::uint8_t { U32, I32, U16, I16, Byte, Text, Wire };

// SessionId: written as its tag. AppKey: masked. AppName: written in clear, and
// when it is the first text of a procedure the text after it is the app key.
enum class TraceArgRole : std::uint8_t { None, SessionId, AppName, AppKey };

struct TraceArg {
  TraceArgKind kind = TraceArgKind::U32;
  TraceArgRole role = TraceArgRole::None;
  wire::WireTypeId type = wire::WireTypeId::Count;  // Wire only
  std::uint32_t number = 0;                         // numbers: the value's bits
  const char16_t* text = nullptr;                   // Text; null is ""
  const void* value = nullptr;                      // Wire: the record or first node; null is empty
};

// The whole line, without a line break.
std::u16string ComposeTraceLine(std::u16string_view procedure, std::span<const TraceArg> args);

// One call: a failed call (result not 0) goes to the reporter (when there is
// one) and nothing else; a successful one writes its line while tracing is on.
// Nothing is converted or assembled unless the line is written.
void TraceCall(IRpcErrorReporter* reporter, CFuncPtr* log, LONG result, DWORD kind, std::u16string_view procedure,
               std::span<const TraceArg> args);

}  // namespace zav::trace
