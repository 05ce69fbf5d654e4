// The server half of the procedures: decode a request by the table, call the
// handler, write the reply by the table.
#include "middleware/rpc/procedures/ProcedureDispatcher.h"

#include <cstring>
#include <limits>
#include <memory>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/wire/WireCodec.h"

namespace zav::rpc {
namespace {

// Room for a call's records and texts: a page of 100 hits with their
// variants (about 400 KB of records) fits without growing the pool, in memory
// the thread keeps from call to call; a larger page grows it by blocks of this
// size, which go back at the call's end.
constexpr std::uint32_t kServerPoolSize = 1 << 20;

// What one call needs besides its bytes: the pool and a stream per pointer-id
// setting (a stream keeps its options once attached). A stream's pointer table
// is large, so each thread keeps its own and resets them per call instead of
// building them anew; a call served while the thread's set is busy (a handler
// that serves another request) gets a set of its own.
struct CallWorkspace {
  CMemPool pool;
  std::array<std::unique_ptr<CRpcStream>, 2> streams;
  bool busy = false;

  // The stream for this call, attached and reset; null with the status in *status.
  CRpcStream* Prepare(bool pointerIds, int* status) {
    *status = RPC_OK;
    if (!pool.FirstBlock() && !pool.Create(kServerPoolSize)) {
      *status = RPC_ERR_NO_MEMORY;
      return nullptr;
    }
    pool.Reset();
    auto& stream = streams[pointerIds ? 1 : 0];
    if (!stream) {
      auto fresh = std::make_unique<CRpcStream>();
      RpcStreamOptions options;
      options.pointerIds = pointerIds ? TRUE : FALSE;
      if ((*status = fresh->Attach(&pool, options))) return nullptr;
      stream = std::move(fresh);
    }
    return stream.get();
  }
};

// Marks the thread's workspace busy for one call.
class CWorkspaceLease {
 public:
  CWorkspaceLease() {
    thread_local CallWorkspace shared;
    if (shared.busy) {
      m_own = std::make_unique<CallWorkspace>();
      m_workspace = m_own.get();
    } else {
      m_workspace = &shared;
      m_shared = &shared;
      shared.busy = true;
    }
  }
  // The reply is copied out by now; what a large call grew the pool to goes back.
  ~CWorkspaceLease() {
    if (!m_shared) return;
    m_shared->pool.Reset();
    m_shared->busy = false;
  }
  CWorkspaceLease(const CWorkspaceLease&) = delete;
  CWorkspaceLease& operator=(const CWorkspaceLease&) = delete;
  CallWorkspace& operator*() { return *m_workspace; }

 private:
  std::unique_ptr<CallWorkspace> m_own;
  CallWorkspace* m_workspace = nullptr;
  CallWorkspace* m_shared = nullptr;
};

// The handler's out-arguments, in declaration order.
class CCallReplyBody final : public IRpcReplyBody {
 public:
  explicit CCallReplyBody(CProcedureCall& call) : m_call(call) {}
  DWORD Size(CRpcStream& stream) const override {
    const auto params = m_call.Procedure().Params();
    DWORD size = 0;
    for (std::size_t i = 0; i < params.size(); ++i)
      if (params[i].direction == ParamDirection::Out) size += ProcedureArgSize(stream, params[i], m_call.Arg(i));
    return size;
  }
  int Encode(CRpcStream& stream, bool oppositeByteOrder) const override {
    const auto params = m_call.Procedure().Params();
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].direction != ParamDirection::Out) continue;
      if (const int status = ProcedureArgEncode(stream, params[i], m_call.Arg(i), oppositeByteOrder)) return status;
    }
    return RPC_OK;
  }

 private:
  CProcedureCall& m_call;
};

class CVectorMemory final : public IRpcReplyMemory {
 public:
  explicit CVectorMemory(std::vector<BYTE>& bytes) : m_bytes(bytes) {}
  BYTE* Resize(std::size_t size) override {
    m_bytes.resize(size);
    return m_bytes.data();
  }

 private:
  std::vector<BYTE>& m_bytes;
};

}  // namespace

CProcedureCall::CProcedureCall(const ProcedureInfo& procedure, CMemPool& pool, const UvoRpcRequestHeader& header)
    : m_procedure(procedure), m_pool(pool), m_header(header) {
  std::memset(m_slots.data(), 0, sizeof m_slots);
  m_slots[procedure.paramCount - 1].record = &m_status;
}

CRpcDispatcher::CRpcDispatcher(RpcInterface iface) : m_interface(iface), m_handlers(Procedures(iface).size()) {}

bool CRpcDispatcher::SetHandler(ProcedureId id, ProcedureHandler handler) {
  const ProcedureInfo& info = Procedure(id);
  if (info.iface != m_interface) return false;
  return SetHandler(info.number, std::move(handler));
}

bool CRpcDispatcher::SetHandler(WORD number, ProcedureHandler handler) {
  if (number == 0 || number > m_handlers.size()) return false;
  m_handlers[number - 1] = std::move(handler);
  return true;
}

std::vector<BYTE> CRpcDispatcher::Serve(const BYTE* request, std::size_t length, const RpcReplyOptions& options) const {
  std::vector<BYTE> reply;
  CVectorMemory memory(reply);
  const std::size_t written = ServeInto(request, length, options, memory);
  if (written == 0) return RpcStatusReply(RPC_ERR_NO_MEMORY);
  reply.resize(written);  // the memory may hold more than the reply
  return reply;
}

std::size_t CRpcDispatcher::ServeInto(const BYTE* request, std::size_t length, const RpcReplyOptions& options,
                                      IRpcReplyMemory& memory) const {
  if (!request || length > std::numeric_limits<DWORD>::max()) return RpcWriteStatusReply(memory, RPC_ERR_ILLEGAL_VALUE);
  std::vector<BYTE> message(request, request + length);  // opened in place
  CWorkspaceLease lease;
  int prepared = RPC_OK;
  CRpcStream* attached = (*lease).Prepare(options.pointerIds, &prepared);
  if (!attached) return RpcWriteStatusReply(memory, prepared);
  CRpcStream& stream = *attached;
  CMemPool& pool = (*lease).pool;
  if (const int status = stream.AttachRequest(message.data(), static_cast<DWORD>(length)))
    return RpcWriteStatusReply(memory, status);
  UvoRpcRequestHeader header{};
  if (const int status = stream.ReadRequestHeader(header)) return RpcWriteStatusReply(memory, status);

  const ProcedureInfo* procedure = FindProcedure(m_interface, header.procedure);
  if (!procedure) return RpcWriteStatusReply(memory, RPC_ERR_PROCEDURE_NUMBER);
  CProcedureCall call(*procedure, pool, header);
  call.SetContext(options.context);
  const auto params = procedure->Params();
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].direction != ParamDirection::In) continue;
    if (const int status = ProcedureArgDecode(stream, params[i], call.Arg(i))) return RpcWriteStatusReply(memory, status);
  }

  const ProcedureHandler& own = m_handlers[procedure->number - 1];
  const ProcedureHandler& handler = own ? own : m_fallback;
  if (!handler) return RpcWriteStatusReply(memory, RPC_ERR_NOT_IMPLEMENTED);
  if (const LONG status = handler(call)) return RpcWriteStatusReply(memory, status);
  return RpcWriteReply(stream, CCallReplyBody(call), options, memory);
}

}  // namespace zav::rpc
