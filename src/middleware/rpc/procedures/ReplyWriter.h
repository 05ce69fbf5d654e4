#pragma once
// Writing one sealed reply into the caller's memory: the header, the body the
// caller's IRpcReplyBody writes, the scrambling and the blobs behind the main
// part. A stream that can grow its message writes the body once, growing the
// caller's memory as it goes; any other stream (pointer ids, the other byte
// order) measures the body first. Either way the main part is written where it
// is sent from.
#include <cstddef>
#include <vector>

#include "middleware/rpc/stream/RpcStream.h"
#include "platform/WinTypes.h"

namespace zav::rpc {

struct RpcReplyOptions {
  bool oppositeByteOrder = false;  // answer as a server of the other byte order
  bool pointerIds = false;         // mark the records of the reply with pointer ids
  LONG serverFigure = 0;           // the per-call value the client adds to its totals
  const void* context = nullptr;   // the server's own data on the request, for its handlers
};

// Where a reply is written: the caller's memory, resized as realloc does.
class IRpcReplyMemory : public IRpcGrowMemory {
 protected:
  ~IRpcReplyMemory() = default;
};

// A reply's body behind its header.
class IRpcReplyBody {
 public:
  // Its size on the wire; asked only of streams that cannot grow their message.
  virtual DWORD Size(CRpcStream& stream) const = 0;
  // Writes it; non-zero status on failure.
  virtual int Encode(CRpcStream& stream, bool oppositeByteOrder) const = 0;

 protected:
  ~IRpcReplyBody() = default;
};

// The sealed reply at the start of `memory`, `stream` reset first; its length
// (the memory may hold more), 0 when the memory was refused. A failure of the encoder is answered with that status.
std::size_t RpcWriteReply(CRpcStream& stream, const IRpcReplyBody& body, const RpcReplyOptions& options,
                          IRpcReplyMemory& memory);

// A sealed reply that carries only a status (what the server sends for a call it refuses).
std::vector<BYTE> RpcStatusReply(LONG status);

// A status-only reply in `memory`; its length, 0 when refused.
std::size_t RpcWriteStatusReply(IRpcReplyMemory& memory, LONG status);

}  // namespace zav::rpc
