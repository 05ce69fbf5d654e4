#pragma once
// One trace writer per procedure, Trace_r_X for the procedure r_X, all derived
// from procedures.def. The caller hands over, right after the proxy returned,
// the result code, the kind of RPC client that carried the call (passed on to
// the error reporter) and every argument as it stands after the call: inputs
// as given, outputs as delivered (a number's value, a text or list pointer),
// each with the type the proxy takes for an in-argument.
//
//   Trace_r_DestroyRecherche(connection, &log, result, 2, sessionId, searchId,
//                            count1, count2, status);
//
// connection may be null (a failure is then not reported). See TraceCall.h.
#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/trace/TraceLog.h"

namespace zav::trace {

#define ZAV_TRACE_PARAMETER(index, tuple) ZAV_PP_CALL(ZAV_TRACE_PARAMETER_, (index, ZAV_PP_EXPAND tuple))
#define ZAV_TRACE_PARAMETER_(index, Direction, Kind, Passing, Role) \
  ::zav::rpc::ProcKindOf<::zav::rpc::procedure_kind::Kind>::In p##index
#define ZAV_TRACE_SIGNATURE(...) ZAV_PP_FOR_EACH(ZAV_TRACE_PARAMETER, __VA_ARGS__)

#define PROCEDURE(Iface, Number, Name, Called, ...) \
  void Trace_##Name(IRpcErrorReporter* connection, CFuncPtr* log, LONG result, DWORD kind, ZAV_TRACE_SIGNATURE(__VA_ARGS__));
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE

}  // namespace zav::trace
