#pragma once
// COvProxyClient: what the three client classes share, the wire stream of their calls
// and the step from a proxy to the one call frame (RpcCallProcedure).
#include <memory>
#include <utility>

#include "middleware/rpc/procedures/ProcedureCall.h"
#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/transport/OvClient.h"

class COvProxyClient : public COvClient {
 public:
  COvProxyClient() = default;
  COvProxyClient(std::unique_ptr<CRpcTransport> transport, Sleeper sleeper)
      : COvClient(std::move(transport), std::move(sleeper)) {}

  // The stream of the calls: its byte-order flag tells how the last reply was written.
  const CRpcStream& Stream() const { return m_stream; }

 protected:
  int Call(zav::rpc::ProcedureId id, const void* const* args) {
    return zav::rpc::RpcCallProcedure(*this, m_stream, zav::rpc::Procedure(id), args);
  }

 private:
  // Declared after the base's pool, which it points to; destroyed before it.
  CRpcStream m_stream;
};
