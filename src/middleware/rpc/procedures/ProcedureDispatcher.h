#pragma once
// The server half of the procedures, from the same table as the proxies.
//
//   CRpcDispatcher dispatcher(RpcInterface::Reche);
//   dispatcher.SetHandler(ProcedureId::Reche_r_DoLogoutRe, [](CProcedureCall& call) {
//     DWORD session = call.In(0).u32;        // in-arguments as decoded
//     call.Status().Code = 0;                // the error status, preset to success
//     return 0;                              // or a server status s: the client gets −s
//   });
//   std::vector<BYTE> reply = dispatcher.Serve(body, length, options);  // sealed reply
//   std::size_t size = dispatcher.ServeInto(body, length, options, memory); // written into memory
//
// Serve opens (checks, unscrambles) one sealed request, finds the procedure by the
// header's number, decodes the in-arguments in declaration order, calls the handler,
// and writes the reply: the out-arguments the handler set (the error status last), in
// our byte order or, with RpcReplyOptions::oppositeByteOrder, in the other one (reply
// flag bit 1 set), then seals it. Out-arguments the handler leaves alone go out as 0,
// null texts and null (absent) records; a record passed out is the handler's pointer
// into its own memory or Pool(), which lives until Serve returns.
//
// A request that cannot be served is answered with a status-only reply (the client
// returns −status): the request's own faults (3 wrong message type, 18 too short,
// 40 checksum), 33 for a header or arguments that do not decode, 20 for a procedure
// number the interface does not have, 46 for a procedure without a handler, 15 when
// memory runs out, or the non-zero status a handler returns.
//
// ServeInto writes the reply into memory the caller gives (the block a server
// sends from, or a client's pool): the usual reply in one pass into the call's
// pool and then copied out whole, one with pointer ids or in the other byte
// order measured first and encoded in place (ReplyWriter.h).
//
// Serve is const and keeps its per-call state on its own, so one dispatcher may serve
// several threads once its handlers are set. Each thread reuses one pool and stream
// (with its pointer table) from call to call; a call served inside a handler on the
// same thread gets fresh ones.
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "middleware/rpc/procedures/ProcedureArgs.h"
#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/rpc/procedures/ReplyWriter.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/WinTypes.h"
#include "utility/MemPool.h"

namespace zav::rpc {

// One call as the server sees it.
class CProcedureCall {
 public:
  CProcedureCall(const ProcedureInfo& procedure, CMemPool& pool, const UvoRpcRequestHeader& header);

  const ProcedureInfo& Procedure() const { return m_procedure; }
  const UvoRpcRequestHeader& RequestHeader() const { return m_header; }
  // Memory for out-values that must live until the reply is written.
  CMemPool& Pool() { return m_pool; }

  // Argument i in declaration order (ins and outs alike).
  ProcedureSlot& Arg(std::size_t i) { return m_slots[i]; }
  const ProcedureSlot& In(std::size_t i) const { return m_slots[i]; }
  template <wire::WireRecord T>
  const T* InRecord(std::size_t i) const { return static_cast<const T*>(m_slots[i].record); }
  template <wire::WireRecord T>
  void SetOut(std::size_t i, const T* record) { m_slots[i].record = record; }
  // The error status, the last argument; code 0 and null texts until the handler sets it.
  wire::_CErrorStatus& Status() { return m_status; }
  // What the server passed along with the request (RpcReplyOptions::context).
  const void* Context() const { return m_context; }
  void SetContext(const void* context) { m_context = context; }

 private:
  const ProcedureInfo& m_procedure;
  CMemPool& m_pool;
  UvoRpcRequestHeader m_header;
  std::array<ProcedureSlot, kMaxProcedureParams> m_slots;
  wire::_CErrorStatus m_status{};
  const void* m_context = nullptr;
};

// 0 for a normal reply; a non-zero server status answers the call with that status.
using ProcedureHandler = std::function<LONG(CProcedureCall&)>;

class CRpcDispatcher {
 public:
  explicit CRpcDispatcher(RpcInterface iface);

  RpcInterface Interface() const { return m_interface; }
  // false when the procedure belongs to another interface.
  bool SetHandler(ProcedureId id, ProcedureHandler handler);
  bool SetHandler(WORD number, ProcedureHandler handler);
  // Called for every procedure that has no handler of its own (none: status 46).
  void SetFallback(ProcedureHandler handler) { m_fallback = std::move(handler); }

  // Serves one sealed request; returns the sealed reply. Never fails: what cannot be
  // served is answered with a status.
  std::vector<BYTE> Serve(const BYTE* request, std::size_t length, const RpcReplyOptions& options = {}) const;
  // As Serve, the reply written at the start of `memory`; its length (the
  // memory may hold more), 0 when the memory was refused.
  std::size_t ServeInto(const BYTE* request, std::size_t length, const RpcReplyOptions& options,
                        IRpcReplyMemory& memory) const;

 private:
  RpcInterface m_interface;
  std::vector<ProcedureHandler> m_handlers;  // by number - 1
  ProcedureHandler m_fallback;
};

}  // namespace zav::rpc
