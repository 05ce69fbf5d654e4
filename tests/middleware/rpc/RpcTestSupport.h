#pragma once
// Helpers shared by the RPC run-time tests: a pool-backed stream, and the client's
// and the server's way of sealing a message and taking it in.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcByteOrder.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "utility/MemPool.h"

namespace rpctest {

using Bytes = std::vector<BYTE>;

inline Bytes Flatten(const RpcSegment* chain) {
  Bytes out;
  for (const RpcSegment* s = chain; s; s = s->next) out.insert(out.end(), s->bytes, s->bytes + s->length);
  return out;
}

// A pool and a stream attached to it.
struct Endpoint {
  explicit Endpoint(LONG charset = RPC_CHARSET_UTF16, bool hex = false, bool heap = false, bool ids = false) {
    pool.Create(100000);
    RpcStreamOptions options;
    options.charset = charset;
    options.blobsAsHex = hex ? TRUE : FALSE;
    options.heapCopies = heap ? TRUE : FALSE;
    options.pointerIds = ids ? TRUE : FALSE;
    EXPECT_EQ(stream->Attach(&pool, options), 0);
  }
  CMemPool pool;
  std::unique_ptr<CRpcStream> stream = std::make_unique<CRpcStream>();
};

inline UvoRpcRequestHeader RequestHeader(LONG sequence = 1, WORD procedure = 3) {
  UvoRpcRequestHeader header{};
  header.type = 1;
  header.sequence = sequence;
  header.procedure = procedure;
  std::strcpy(header.version, "6.8.2");
  return header;
}

// What the client does: scramble, then store the checksum of the scrambled bytes.
inline Bytes SealRequest(CRpcStream& stream) {
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  EXPECT_EQ(stream.ScrambleMessage(&chain, &total), 0);
  if (!chain) return {};
  EXPECT_EQ(RpcStoreChecksum(chain), 0);
  Bytes flat = Flatten(chain);
  EXPECT_EQ(flat.size(), total);
  return flat;
}

// What the server does with its reply: scramble only.
inline Bytes SealReply(CRpcStream& stream) {
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  EXPECT_EQ(stream.ScrambleMessage(&chain, &total), 0);
  return Flatten(chain);
}

// A hand-made reply in the clear, scrambled as the server would send it.
inline Bytes Scrambled(Bytes clear) {
  RpcScrambleBytes(clear.data(), static_cast<DWORD>(clear.size()));
  return clear;
}

// Reply header bytes in the clear: status 0, flags, charset, body length, figure.
inline Bytes ReplyHeaderBytes(DWORD flags, BYTE charset, DWORD bodyLength, LONG figure = 0) {
  Bytes b(18, 0);
  RpcStoreLe32(b.data() + 5, flags);
  b[9] = charset;
  RpcStoreLe32(b.data() + 10, bodyLength);
  RpcStoreLe32(b.data() + 14, static_cast<DWORD>(figure));
  return b;
}

} // namespace rpctest
