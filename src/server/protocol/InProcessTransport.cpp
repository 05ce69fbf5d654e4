#include "server/protocol/InProcessTransport.h"

#include "middleware/rpc/message/RpcStatus.h"
#include "utility/MemPool.h"

#include <cstring>

namespace zav::server {

int CInProcessTransport::Open(CMemPool* pool, const HttpParams&) {
  m_pool = pool;
  return pool ? RPC_OK : RPC_ERR_ILLEGAL_VALUE;
}

int CInProcessTransport::Post(RpcProgress&, const RpcSegment* chain, DWORD totalLength, BYTE** body,
                              DWORD* bodyLength) {
  if (!m_pool) return RPC_ERR_NOT_INITIALIZED;
  std::string request;
  request.reserve(totalLength);
  for (const RpcSegment* s = chain; s; s = s->next) request.append(reinterpret_cast<const char*>(s->bytes), s->length);
  const std::vector<BYTE> reply = m_endpoint.Serve(m_interface, m_address, request);
  auto* copy = static_cast<BYTE*>(m_pool->Alloc(reply.size() ? reply.size() : 1, 8));
  if (!copy) return RPC_ERR_NO_MEMORY;
  if (!reply.empty()) std::memcpy(copy, reply.data(), reply.size());
  *body = copy;
  *bodyLength = static_cast<DWORD>(reply.size());
  return RPC_OK;
}

} // namespace zav::server
