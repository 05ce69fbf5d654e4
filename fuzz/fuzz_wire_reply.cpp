// libFuzzer target of the reply decoders.
//
// Input: byte 0 selects the reply's flags (bit 0 pointer ids, bit 1 opposite byte
// order) and its character set (bit 2: ISO 8859-1 instead of UTF-16); byte 1 picks
// the wire type of the first output; the rest is the reply body. The decoders read
// that output and the error status behind it, as a proxy does, then the swap pass
// and a walk over everything decoded run on the result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "middleware/rpc/RpcMessage.h"
#include "middleware/rpc/RpcStream.h"
#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePointers.h"
#include "utility/MemPool.h"

using namespace zav::wire;

namespace {

std::size_t Walk(WireTypeId type, const void* value, int depth);

std::size_t WalkFields(const WireTypeInfo& info, const unsigned char* record, int depth) {
  std::size_t sum = 0;
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    const unsigned char* at = record + f.offset;
    switch (f.kind) {
      case WireKind::Text:
        for (auto* t = static_cast<const unsigned char*>(LoadPointer(at)); t && *t; ++t) ++sum;
        break;
      case WireKind::Blob: {
        const auto* b = reinterpret_cast<const RpcBlob*>(at);
        for (DWORD k = 0; k < b->length; ++k) sum += b->bytes[k];
        break;
      }
      case WireKind::Embed: sum += WalkFields(WireType(f.target), at, depth); break;
      case WireKind::List:
      case WireKind::Ptr: sum += Walk(f.target, LoadPointer(at), depth + 1); break;
      default: sum += at[0]; break;
    }
  }
  return sum;
}

std::size_t Walk(WireTypeId type, const void* value, int depth) {
  const WireTypeInfo& info = WireType(type);
  std::size_t sum = 0;
  if (depth > kWireMaxDepth + 1) __builtin_trap();  // the decoder let a deeper value through
  for (auto* node = static_cast<const unsigned char*>(value); node;) {
    sum += WalkFields(info, node, depth);
    if (info.form == WireForm::Record) break;
    if (info.child) sum += Walk(type, LoadPointer(node + info.child->offset), depth + 1);
    node = static_cast<const unsigned char*>(LoadPointer(node + info.link->offset));
  }
  return sum;
}

struct Client {
  Client(LONG charset) {
    pool.Create(1 << 16);
    RpcStreamOptions options;
    options.charset = charset;
    stream.Attach(&pool, options);
  }
  CMemPool pool;
  CRpcStream stream;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DWORD flags = data[0] & 3u;
  const LONG charset = (data[0] & 4u) ? RPC_CHARSET_ISO8859_1 : RPC_CHARSET_UTF16;
  const auto type = static_cast<WireTypeId>(data[1] % kWireTypeCount);

  std::vector<BYTE> reply(CRpcStream::ReplyHeaderSize(), 0);
  RpcStoreLe32(reply.data() + 5, flags);
  reply[9] = static_cast<BYTE>(charset);
  reply.insert(reply.end(), data + 2, data + size);
  RpcStoreLe32(reply.data() + 10, static_cast<DWORD>(reply.size()));
  RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));

  static Client* clients[2] = {new Client(RPC_CHARSET_UTF16), new Client(RPC_CHARSET_ISO8859_1)};
  Client& client = *clients[charset == RPC_CHARSET_UTF16 ? 0 : 1];
  client.pool.Reset();
  CRpcStream& s = client.stream;
  if (s.AttachReply(reply.data(), static_cast<DWORD>(reply.size()))) return 0;
  UvoRpcReplyHeader header{};
  if (s.ReadReplyHeader(header)) return 0;

  void* output = nullptr;
  void* status = nullptr;
  int result = WireDecodePointer(s, type, &output);
  Walk(type, output, 0);
  if (result == 0) {
    result = WireDecodePointer(s, WireTypeId::_CErrorStatus, &status);
    Walk(WireTypeId::_CErrorStatus, status, 0);
  }
  if (result == 0 && s.Swap()) {
    CWireSwapPass pass;
    pass.SwapPointer(type, output);
    pass.SwapPointer(WireTypeId::_CErrorStatus, status);
  }
  return 0;
}
