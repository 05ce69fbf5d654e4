#pragma once
// One server call with its trace around it, generated for every procedure of
// procedures.def: the timing line, the proxy call (13, not initialised, when the
// client is missing), the value line with every argument as it stands after the
// call (outputs as delivered) and the closing line. The caller names the
// arguments once, exactly as the proxy takes them, inside the call pattern
// of TracedCall.h, which hands in the target:
//
//   return Traced_r_DoLogoutRe(target, client, m_SessionId, status);
#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/procedures/ProcedureMacros.h"
#include "middleware/trace/ProcedureTraces.h"
#include "middleware/trace/TraceLog.h"

#include <string_view>

namespace zav::trace {

// Where a traced call reports: the failure reporter (may be null), the log,
// which client kind carried the call, the word of the closing timing line,
// and the texts of the timing lines where they are not the procedure's name.
struct TraceTarget {
  IRpcErrorReporter* reporter;
  CFuncPtr& log;
  DWORD kind;
  TraceEndWord end = TraceEndWord::Stop;
  const char16_t* startText = nullptr;
  const char16_t* endText = nullptr;

  std::u16string_view StartText(std::u16string_view name) const { return startText ? startText : name; }
  std::u16string_view EndText(std::u16string_view name) const { return endText ? endText : name; }
};

#define ZAV_TRACED_CLIENT_Login COvLoginClient
#define ZAV_TRACED_CLIENT_Globals COvGlobalsClient
#define ZAV_TRACED_CLIENT_Reche COvRecheClient

#define ZAV_TRACED_ARGUMENT(index, tuple) p##index
#define ZAV_TRACED_VALUE(index, tuple) ZAV_PP_CALL(ZAV_TRACED_VALUE_, (index, ZAV_PP_EXPAND tuple))
#define ZAV_TRACED_VALUE_(index, Direction, Kind, Passing, Role) ZAV_TRACED_VALUE_##Direction(index)
#define ZAV_TRACED_VALUE_In(index) p##index
#define ZAV_TRACED_VALUE_Out(index) *p##index

#define PROCEDURE(Iface, Number, Name, Called, ...)                                                           \
  inline int Traced_##Name(const TraceTarget& target, ZAV_TRACED_CLIENT_##Iface* client,                     \
                           ZAV_PROC_SIGNATURE(__VA_ARGS__)) {                                                 \
    TraceCallStart(target.log, target.StartText(u"" #Name));                                                  \
    const int rc = client ? client->Name(ZAV_PP_FOR_EACH(ZAV_TRACED_ARGUMENT, __VA_ARGS__))                   \
                          : RPC_ERR_NOT_INITIALIZED;                                                          \
    Trace_##Name(target.reporter, &target.log, rc, target.kind, ZAV_PP_FOR_EACH(ZAV_TRACED_VALUE, __VA_ARGS__)); \
    TraceCallEnd(target.log, target.EndText(u"" #Name), target.end);                                          \
    return rc;                                                                                                \
  }
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE

#undef ZAV_TRACED_VALUE_Out
#undef ZAV_TRACED_VALUE_In
#undef ZAV_TRACED_VALUE_
#undef ZAV_TRACED_VALUE
#undef ZAV_TRACED_ARGUMENT
#undef ZAV_TRACED_CLIENT_Reche
#undef ZAV_TRACED_CLIENT_Globals
#undef ZAV_TRACED_CLIENT_Login

}  // namespace zav::trace
