#pragma once
// Helpers of the codec tests: messages written by a server-side stream and read
// by a client-side one (random values and the deep comparison: support/WireValues.h).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WirePointers.h"
#include "support/WireValues.h"
#include "utility/MemPool.h"

namespace zav::wire::test {

// A stream with a pool of its own.
struct StreamWithPool {
  explicit StreamWithPool(LONG charset = RPC_CHARSET_UTF16, bool pointerIds = false) {
    pool.Create(1 << 16);
    RpcStreamOptions options;
    options.charset = charset;
    options.pointerIds = pointerIds ? TRUE : FALSE;
    EXPECT_EQ(stream.Attach(&pool, options), 0);
  }
  CMemPool pool;
  CRpcStream stream;
};

inline std::vector<BYTE> Flatten(const RpcSegment* chain) {
  std::vector<BYTE> bytes;
  for (const RpcSegment* s = chain; s; s = s->next) bytes.insert(bytes.end(), s->bytes, s->bytes + s->length);
  return bytes;
}

enum class Marking { PresenceBytes, PointerIds };
enum class Order { Native, Opposite };

// What the server side wrote: the sealed reply and the counts of the size pass.
struct WrittenReply {
  std::vector<BYTE> bytes;
  DWORD measured = 0;  // main part from the size pass
  DWORD written = 0;   // main part actually written
  int status = 0;
};

// Writes a reply whose only output is `value` (pointer form, or by value when
// `byValue`), in the given marking and byte order, as the protocol's server does.
inline WrittenReply WriteReply(WireTypeId type, const void* value, bool byValue, Marking marking, Order order,
                               LONG charset = RPC_CHARSET_UTF16) {
  WrittenReply out;
  StreamWithPool server(charset, marking == Marking::PointerIds);
  CRpcStream& s = server.stream;
  s.Reset();
  const DWORD body = byValue ? WireBodySize(s, type, value) : WirePointerSize(s, type, value);
  out.measured = CRpcStream::ReplyHeaderSize() + body;
  if (marking == Marking::PointerIds) {
    EXPECT_EQ(WireForcePointerIds(s), 0);
  }
  if ((out.status = s.BeginMessage(out.measured))) return out;
  UvoRpcReplyHeader header{};
  header.flags = order == Order::Opposite ? zav::rpc::kFlagOppositeByteOrder : 0;
  if ((out.status = s.WriteReplyHeader(header))) return out;
  WireEncodeOptions options;
  options.oppositeByteOrder = order == Order::Opposite;
  out.status = byValue ? WireEncodeBody(s, type, value, options) : WireEncodePointer(s, type, value, options);
  out.written = s.WritePosition();
  if (out.status) return out;
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  if ((out.status = s.ScrambleMessage(&chain, &total))) return out;
  out.bytes = Flatten(chain);
  return out;
}

// The client side: takes the reply, reads its header, decodes one output and, for
// a reply in the other byte order, swaps it.
struct ReadResult {
  int status = 0;
  void* value = nullptr;  // pointer form: the decoded pointer; by value: the record
  std::vector<unsigned char> byValueStorage;
};

inline ReadResult ReadReply(StreamWithPool& client, std::vector<BYTE>& reply, WireTypeId type, bool byValue) {
  ReadResult r;
  CRpcStream& s = client.stream;
  EXPECT_EQ(s.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  if ((r.status = s.ReadReplyHeader(header))) return r;
  if (byValue) {
    r.byValueStorage.assign(WireType(type).size + 8, 0xCD);
    // Records are 8-aligned in the pool; give the by-value record the same.
    void* aligned = r.byValueStorage.data() + (8 - reinterpret_cast<std::uintptr_t>(r.byValueStorage.data()) % 8) % 8;
    r.value = aligned;
    r.status = WireDecodeBody(s, type, aligned);
  } else {
    r.status = WireDecodePointer(s, type, &r.value);
  }
  if (r.status == 0 && s.Swap()) {
    CWireSwapPass pass;
    if (byValue) pass.SwapBody(type, r.value);
    else pass.SwapPointer(type, r.value);
  }
  return r;
}

// Builds a reply by hand: header fields, then the body bytes; sealed like a server's.
inline std::vector<BYTE> HandReply(const std::vector<BYTE>& body, DWORD flags, BYTE charset = RPC_CHARSET_UTF16) {
  std::vector<BYTE> m(CRpcStream::ReplyHeaderSize() + body.size(), 0);
  RpcStoreLe32(m.data() + 5, flags);
  m[9] = charset;
  std::copy(body.begin(), body.end(), m.begin() + static_cast<std::ptrdiff_t>(CRpcStream::ReplyHeaderSize()));
  RpcStoreLe32(m.data() + 10, static_cast<DWORD>(m.size()));
  RpcScrambleBytes(m.data(), static_cast<DWORD>(m.size()));
  return m;
}

// Reads every text, blob and number reachable from a decoded value, so that the
// sanitizers see any wild pointer a failed or hostile decode could have left.
inline std::size_t TouchEverything(WireTypeId type, const void* value, int depth = 0) {
  std::size_t sum = 0;
  if (!value || depth > kWireMaxDepth + 2) return sum;
  const WireTypeInfo& info = WireType(type);
  std::function<void(const WireTypeInfo&, const unsigned char*)> fields = [&](const WireTypeInfo& ti,
                                                                              const unsigned char* r) {
    for (std::uint32_t i = 0; i < ti.fieldCount; ++i) {
      const WireFieldInfo& f = ti.fields[i];
      const unsigned char* at = r + f.offset;
      if (f.kind == WireKind::Text) sum += TextOf(LoadPointer(at)).size();
      else if (f.kind == WireKind::Blob) {
        const auto* b = reinterpret_cast<const RpcBlob*>(at);
        for (DWORD k = 0; k < b->length; ++k) sum += b->bytes[k];
      } else if (f.kind == WireKind::Embed) fields(WireType(f.target), at);
      else if (f.kind == WireKind::List || f.kind == WireKind::Ptr) sum += TouchEverything(f.target, LoadPointer(at), depth + 1);
      else sum += at[0];
    }
  };
  std::size_t guard = 0;
  for (auto* node = static_cast<const unsigned char*>(value); node && guard < 1000000; ++guard) {
    fields(info, node);
    if (info.form == WireForm::Record) break;
    if (info.child) sum += TouchEverything(type, LoadPointer(node + info.child->offset), depth + 1);
    node = static_cast<const unsigned char*>(LoadPointer(node + info.link->offset));
  }
  return sum;
}

}  // namespace zav::wire::test
