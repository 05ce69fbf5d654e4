/*
 * Generates the body of each trace writer from procedures.def: it gathers the addresses of the
 * arguments and passes them to TraceCall with the procedure's table entry.
 */
#include "middleware/trace/ProcedureTraces.h"

#include "middleware/trace/TraceCall.h"

namespace zav::trace {

// The addresses point at the function's own parameters, so they are valid only during the call.
#define PROCEDURE(Iface, Number, Name, Called, ...)                                                       \
  void Trace_##Name(IRpcErrorReporter* connection, CFuncPtr* log, LONG result, DWORD kind,                 \
                    ZAV_TRACE_SIGNATURE(__VA_ARGS__)) {                                                    \
    const void* const values[] = {ZAV_PROC_ADDRESSES(__VA_ARGS__)};                                        \
    TraceCall(connection, log, result, kind, rpc::Procedure(rpc::ProcedureId::Iface##_##Name), values);   \
  }
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE

}  // namespace zav::trace
