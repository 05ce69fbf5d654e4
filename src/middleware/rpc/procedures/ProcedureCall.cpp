// The generic call frame of the procedure proxies.
#include "middleware/rpc/procedures/ProcedureCall.h"

#include <cstring>

#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/procedures/ProcedureArgs.h"

namespace zav::rpc {
namespace {

ProcedureSlot InValue(const ProcedureParam& param, const void* arg) { return ProcedureSlotFrom(param, arg); }

// An out-argument's parameter holds the caller's destination pointer.
void* OutDestination(const void* arg) {
  void* destination = nullptr;
  std::memcpy(&destination, arg, sizeof destination);
  return destination;
}

}  // namespace

int RpcCallProcedure(COvClient& client, CRpcStream& stream, const ProcedureInfo& procedure, const void* const* args) {
  const auto params = procedure.Params();
  if (const int status = stream.Attach(&client.Pool(), client.StreamOptions())) return status;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const ProcedureParam& p = params[i];
    if (p.direction == ParamDirection::In && p.kind == ParamKind::Wire && p.passing == ParamPassing::ByValue &&
        !InValue(p, args[i]).record)
      return RPC_ERR_ILLEGAL_VALUE;  // an inline list or record cannot be empty
  }

  if (const int status = client.BeginCall(kInterfaceVersion, procedure.name, procedure.number, stream)) return status;

  // The usual request is written in one pass into a main part that grows; other
  // streams measure their arguments first.
  DWORD size = CRpcStream::HeaderSize() + procedure.fixedSize;
  if (stream.CanGrowMessages()) {
    if (const int status = stream.BeginMessageToGrow(size)) return status;
  } else {
    for (std::size_t i = 0; i < params.size(); ++i) {
      const ProcedureParam& p = params[i];
      if (p.direction == ParamDirection::In && FixedWidth(p.kind) == 0)
        size += ProcedureArgSize(stream, p, InValue(p, args[i]));
    }
    if (const int status = stream.BeginMessageToSeal(size)) return status;
  }
  if (const int status = stream.WriteRequestHeader(client.RequestHeader())) return status;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const ProcedureParam& p = params[i];
    if (p.direction != ParamDirection::In) continue;
    if (const int status = ProcedureArgEncode(stream, p, InValue(p, args[i]))) return status;
  }

  if (const int status = client.SendReceive()) return status;

  for (std::size_t i = 0; i < params.size(); ++i) {
    const ProcedureParam& p = params[i];
    if (p.direction != ParamDirection::Out) continue;
    ProcedureSlot slot;
    std::memset(&slot, 0, sizeof slot);
    if (const int status = ProcedureArgDecode(stream, p, slot)) return status;
    ProcedureSlotTo(p, slot, OutDestination(args[i]));
  }
  if (stream.Swap()) {
    // One pass, so that a record shared by several results is turned once.
    wire::CWireSwapPass pass;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const ProcedureParam& p = params[i];
      if (p.direction != ParamDirection::Out) continue;
      void* destination = OutDestination(args[i]);
      ProcedureSlot slot = ProcedureSlotFrom(p, destination);
      ProcedureArgSwap(p, slot, pass);
      ProcedureSlotTo(p, slot, destination);
    }
  }
  return client.EndCall();
}

}  // namespace zav::rpc
