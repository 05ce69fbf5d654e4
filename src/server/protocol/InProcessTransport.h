#pragma once
// A carriage for the client classes that hands each sealed request straight to
// a protocol endpoint in the same process: the whole protocol stack (encode,
// decode, handler, reply) without sockets, for benchmarks and tests.
#include <cstddef>
#include <memory>
#include <string>

#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/rpc/procedures/ReplyWriter.h"
#include "middleware/rpc/transport/RpcTransport.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "utility/MemPool.h"

namespace zav::server {

// A reply written straight into the client's pool, where its stream reads it.
class CPoolReplyMemory final : public zav::rpc::IRpcReplyMemory {
 public:
  explicit CPoolReplyMemory(CMemPool& pool) : m_pool(pool) {}
  BYTE* Resize(std::size_t size) override;
  BYTE* Bytes() const { return m_bytes; }

 private:
  CMemPool& m_pool;
  BYTE* m_bytes = nullptr;
  std::size_t m_size = 0;
};

class CInProcessTransport : public CRpcTransport {
 public:
  CInProcessTransport(CProtocolEndpoint& endpoint, zav::rpc::RpcInterface iface, std::string address = "127.0.0.1")
      : m_endpoint(endpoint), m_interface(iface), m_address(std::move(address)) {}

  int Open(CMemPool* pool, const HttpParams& params) override;
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override;
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

 private:
  CProtocolEndpoint& m_endpoint;
  zav::rpc::RpcInterface m_interface;
  std::string m_address;
  CMemPool* m_pool = nullptr;
};

} // namespace zav::server
