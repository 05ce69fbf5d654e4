#pragma once
// The trace of one procedure call, for any procedure of the procedure table:
// its parameters say how each value is written and which ones are masked.
//
// A line is 25 blanks (the width of the time stamp of the log's stamped
// lines), the procedure name, "(", the values in declaration order joined by
// ", ", outputs included, ")":
//
//   r_DestroyRecherche(#5be0a2c1, 7, 0, 3, [0,"",""])
//
// numbers and texts in their forms (TraceValues.h), lists, records and trees
// in "[" "]". The session id is written as its tag and the app key masked.
#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/trace/TraceLog.h"

#include <span>
#include <string>

namespace zav::trace {

// values: for every parameter the address of its value after the call, as the
// proxies take an in-argument (ProcedureTable.h): DWORD, LONG, WORD, SHORT, BYTE,
// const char16_t* (null is ""), const T* (the record or first node; null is an
// empty list or a record of zeros; for a record passed by value, its address).
// The line, without a line break.
std::u16string ComposeTraceLine(const rpc::ProcedureInfo& procedure, std::span<const void* const> values);

// One call: a failed call (result not 0) goes to the reporter, when there is
// one, and nothing else is written; a successful one writes its line while
// tracing is on. Nothing is assembled unless the line is written.
void TraceCall(IRpcErrorReporter* reporter, CFuncPtr* log, LONG result, DWORD kind,
               const rpc::ProcedureInfo& procedure, std::span<const void* const> values);

}  // namespace zav::trace
