/*
 * Carries a request to the endpoint by a direct call: Post joins the segments into one string and
 * the endpoint's reply grows inside the pool handed to Open, so Open must come first.
 */
#include "server/protocol/InProcessTransport.h"

#include "middleware/rpc/message/RpcStatus.h"
#include "utility/MemPool.h"

#include <algorithm>
#include <cstring>

namespace zav::server {

BYTE* CPoolReplyMemory::Resize(std::size_t size) {
  auto* grown = static_cast<BYTE*>(m_pool.Alloc(size ? size : 1, 8));
  if (!grown) return nullptr;
  // Growing moves the reply to a new pool block, and the smaller size is copied: from 100 to 40
  // bytes, 40 are kept.
  if (m_bytes) std::memcpy(grown, m_bytes, std::min(size, m_size));
  m_bytes = grown;
  m_size = size;
  return grown;
}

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
  CPoolReplyMemory memory(*m_pool);
  const std::size_t length = m_endpoint.Serve(m_interface, m_address, request, memory);
  // No reply bytes at all is reported as lack of memory.
  if (length == 0) return RPC_ERR_NO_MEMORY;
  *body = memory.Bytes();
  *bodyLength = static_cast<DWORD>(length);
  return RPC_OK;
}

} // namespace zav::server
