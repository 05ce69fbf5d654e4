#pragma once
// What the reply fuzzers share: a client stream in its own pool, and a walk
// that reads every byte a decoded value reaches, so the sanitizers see any
// pointer the decoders left dangling (it traps on nesting they should have refused).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WirePointers.h"
#include "utility/MemPool.h"

namespace zavfuzz {

using namespace zav::wire;

inline std::size_t Walk(WireTypeId type, const void* value, int depth);

inline std::size_t WalkFields(const WireTypeInfo& info, const unsigned char* record, int depth) {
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

inline std::size_t Walk(WireTypeId type, const void* value, int depth) {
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

// Decodes one output of the given type and the error status behind it, as a
// proxy does, walks both and runs the swap pass on them.
inline void DecodeOutputAndStatus(CRpcStream& s, WireTypeId type) {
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
}

// A client's reading stream with the character set it asked for.
struct Client {
  explicit Client(LONG charset) {
    pool.Create(1 << 16);
    RpcStreamOptions options;
    options.charset = charset;
    stream.Attach(&pool, options);
  }
  CMemPool pool;
  CRpcStream stream;
};

// Opens a scrambled reply as the client asking in that character set does,
// reads its header and decodes the output and the error status behind it.
inline void ReadReply(std::vector<BYTE>& reply, bool latin1, WireTypeId type) {
  static Client* clients[2] = {new Client(RPC_CHARSET_UTF16), new Client(RPC_CHARSET_ISO8859_1)};
  Client& client = *clients[latin1 ? 1 : 0];
  client.pool.Reset();
  CRpcStream& s = client.stream;
  if (s.AttachReply(reply.data(), static_cast<DWORD>(reply.size()))) return;
  UvoRpcReplyHeader header{};
  if (s.ReadReplyHeader(header)) return;
  DecodeOutputAndStatus(s, type);
}

}  // namespace zavfuzz
