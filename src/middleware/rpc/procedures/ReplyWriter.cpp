// One sealed reply into the caller's memory, in one pass where the stream can
// grow its message.
#include "middleware/rpc/procedures/ReplyWriter.h"

#include <cstring>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/wire/WireCodec.h"

namespace zav::rpc {
namespace {

// A grown reply leaves its size as the start of the stream's next one, so that
// a run of like replies moves none of them; a later smaller reply gives back
// what it did not use once that is more than this.
constexpr std::size_t kUnusedKept = 1 << 20;

// Notes how much the caller's memory holds, so that a reply that took less of
// it than asked for can give the rest back.
class CMeasuredMemory final : public IRpcGrowMemory {
 public:
  explicit CMeasuredMemory(IRpcReplyMemory& memory) : m_memory(memory) {}
  BYTE* Resize(std::size_t size) override {
    BYTE* bytes = m_memory.Resize(size);
    if (bytes) m_size = size;
    return bytes;
  }
  std::size_t Size() const { return m_size; }

 private:
  IRpcReplyMemory& m_memory;
  std::size_t m_size = 0;
};

UvoRpcReplyHeader HeaderFor(const RpcReplyOptions& options) {
  UvoRpcReplyHeader header{};
  header.flags = options.oppositeByteOrder ? kFlagOppositeByteOrder : 0;
  header.serverFigure = options.serverFigure;
  return header;
}

// Blobs, which the stream links behind the main part, copied in after it.
std::size_t AppendBlobs(const RpcSegment* chain, DWORD total, IRpcReplyMemory& memory) {
  if (!chain->next) return total;
  BYTE* out = memory.Resize(total);
  if (!out) return 0;
  std::size_t at = chain->length;
  for (const RpcSegment* s = chain->next; s; s = s->next) {
    std::memcpy(out + at, s->bytes, s->length);
    at += s->length;
  }
  return total;
}

// The body written once, the caller's memory grown under it.
std::size_t WriteGrown(CRpcStream& stream, const IRpcReplyBody& body, const RpcReplyOptions& options,
                       IRpcReplyMemory& memory) {
  CMeasuredMemory measured(memory);
  if (const int status = stream.BeginMessageToGrowAt(measured, CRpcStream::ReplyHeaderSize()))
    return status == RPC_ERR_NO_MEMORY ? 0 : RpcWriteStatusReply(memory, status);
  UvoRpcReplyHeader header = HeaderFor(options);
  if (const int status = stream.WriteReplyHeader(header)) return RpcWriteStatusReply(memory, status);
  if (const int status = body.Encode(stream, false)) return RpcWriteStatusReply(memory, status);
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  if (const int status = stream.ScrambleMessage(&chain, &total)) return RpcWriteStatusReply(memory, status);
  if (chain->next) return AppendBlobs(chain, total, memory);
  if (measured.Size() - total > kUnusedKept && !memory.Resize(total)) return 0;
  return total;
}

// The body measured first and encoded straight into the caller's memory; only
// blobs, which the stream links behind the main part, are copied in after it.
std::size_t WriteMeasured(CRpcStream& stream, const IRpcReplyBody& body, const RpcReplyOptions& options,
                          IRpcReplyMemory& memory) {
  const DWORD size = CRpcStream::ReplyHeaderSize() + body.Size(stream);
  if (options.pointerIds) {
    if (const int status = wire::WireForcePointerIds(stream)) return RpcWriteStatusReply(memory, status);
  }
  BYTE* main = memory.Resize(size);
  if (!main) return 0;
  if (const int status = stream.BeginMessageToSealAt(main, size)) return RpcWriteStatusReply(memory, status);
  UvoRpcReplyHeader header = HeaderFor(options);
  if (const int status = stream.WriteReplyHeader(header)) return RpcWriteStatusReply(memory, status);
  if (const int status = body.Encode(stream, options.oppositeByteOrder)) return RpcWriteStatusReply(memory, status);
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  if (const int status = stream.ScrambleMessage(&chain, &total)) return RpcWriteStatusReply(memory, status);
  return AppendBlobs(chain, total, memory);
}

}  // namespace

std::size_t RpcWriteReply(CRpcStream& stream, const IRpcReplyBody& body, const RpcReplyOptions& options,
                          IRpcReplyMemory& memory) {
  if (const int status = stream.Reset()) return RpcWriteStatusReply(memory, status);
  if (stream.CanGrowMessages() && !options.pointerIds && !options.oppositeByteOrder)
    return WriteGrown(stream, body, options, memory);
  return WriteMeasured(stream, body, options, memory);
}

std::vector<BYTE> RpcStatusReply(LONG status) {
  std::vector<BYTE> reply(kReplyHeaderSize, 0);
  RpcStoreLe32(reply.data(), static_cast<DWORD>(status));
  reply[9] = RPC_CHARSET_UTF16;
  RpcStoreLe32(reply.data() + 10, kReplyHeaderSize);
  RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
  return reply;
}

std::size_t RpcWriteStatusReply(IRpcReplyMemory& memory, LONG status) {
  const std::vector<BYTE> reply = RpcStatusReply(status);
  BYTE* out = memory.Resize(reply.size());
  if (!out) return 0;
  std::memcpy(out, reply.data(), reply.size());
  return reply.size();
}

}  // namespace zav::rpc
