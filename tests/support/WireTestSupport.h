#pragma once
// Helpers of the codec tests: messages written by a server-side stream and read
// by a client-side one, random wire values drawn from the type table, and a
// deep comparison of two values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "middleware/rpc/RpcMessage.h"
#include "middleware/rpc/RpcStream.h"
#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePointers.h"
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
  std::vector<BYTE> m(CRpcStream::ReplyHeaderSize(), 0);
  RpcStoreLe32(m.data() + 5, flags);
  m[9] = charset;
  m.insert(m.end(), body.begin(), body.end());
  RpcStoreLe32(m.data() + 10, static_cast<DWORD>(m.size()));
  RpcScrambleBytes(m.data(), static_cast<DWORD>(m.size()));
  return m;
}

// ---- random values ---------------------------------------------------------------
class RandomValues {
 public:
  RandomValues(CMemPool& pool, std::uint32_t seed) : m_pool(pool), m_rng(seed) {}

  void* Record(WireTypeId type, int depth = 0) {
    const WireTypeInfo& info = WireType(type);
    auto* record = static_cast<unsigned char*>(m_pool.AllocZero(info.size, 8));
    Fill(info, record, depth);
    return record;
  }

  // A list of 1 or 3 nodes (0 gives null), or one record.
  void* Value(WireTypeId type, int depth = 0) {
    const WireTypeInfo& info = WireType(type);
    if (info.form == WireForm::Record) return Record(type, depth);
    const int nodes = Pick(3) == 0 ? 1 : 3;
    unsigned char* first = nullptr;
    unsigned char* last = nullptr;
    for (int i = 0; i < nodes; ++i) {
      auto* node = static_cast<unsigned char*>(Record(type, depth));
      if (last) StorePointer(last + info.link->offset, node);
      else first = node;
      last = node;
    }
    return first;
  }

 private:
  int Pick(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }

  void Fill(const WireTypeInfo& info, unsigned char* record, int depth) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) Field(info.fields[i], record + info.fields[i].offset, depth);
    if (info.child && depth < 3 && Pick(3) == 0) StorePointer(record + info.child->offset, Value(info.id, depth + 1));
  }

  void Field(const WireFieldInfo& f, unsigned char* at, int depth) {
    switch (f.kind) {
      case WireKind::Text: StorePointer(at, Text()); break;
      case WireKind::Blob: {
        auto* blob = reinterpret_cast<RpcBlob*>(at);
        blob->length = Pick(2) ? static_cast<DWORD>(1 + Pick(40)) : 0;
        blob->bytes = nullptr;
        if (blob->length) {
          blob->bytes = static_cast<BYTE*>(m_pool.Alloc(blob->length, 1));
          for (DWORD i = 0; i < blob->length; ++i) blob->bytes[i] = static_cast<BYTE>(m_rng());
        }
        break;
      }
      case WireKind::Embed: Fill(WireType(f.target), at, depth); break;
      case WireKind::List:
      case WireKind::Ptr:
        if (depth < 3 && Pick(4) != 0) StorePointer(at, Value(f.target, depth + 1));
        break;
      default:
        for (unsigned i = 0; i < f.width; ++i) at[i] = static_cast<unsigned char>(m_rng());
        break;
    }
  }

 public:
  // Random bits, for numbers of any width.
  std::uint32_t Bits() { return m_rng(); }
  // Zero or one chance in n.
  bool OneIn(int n) { return Pick(n) == 0; }

  // Null, empty, short ASCII, or a long non-ASCII text of 255 units or more.
  char16_t* Text() {
    std::u16string text;
    switch (Pick(4)) {
      case 0: return nullptr;
      case 1: break;
      case 2: text = u"Treffer " + std::u16string(1, static_cast<char16_t>(u'a' + Pick(26))); break;
      default: {
        const std::u16string pieces[] = {u"\u00e4\u00f6\u00fc\u00df", u"\u20ac", u"\U0001F600", u"\u65e5\u672c", u"x"};
        while (text.size() < 255 + static_cast<std::size_t>(Pick(20))) text += pieces[Pick(5)];
        break;
      }
    }
    return m_pool.WcsDup(text.c_str(), text.size());
  }

 private:

  CMemPool& m_pool;
  std::mt19937 m_rng;
};

// ---- deep comparison -------------------------------------------------------------
inline std::u16string TextOf(const void* text) {
  return text ? std::u16string(static_cast<const char16_t*>(text)) : std::u16string();
}

// Compares two values of one type; reports the path of the first difference.
inline void ExpectSameValue(WireTypeId type, const void* expected, const void* actual, const std::string& path);

inline void ExpectSameFields(const WireTypeInfo& info, const unsigned char* a, const unsigned char* b,
                             const std::string& path) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    const std::string where = path + "." + f.name;
    const unsigned char* x = a + f.offset;
    const unsigned char* y = b + f.offset;
    switch (f.kind) {
      case WireKind::Text: {
        const void* tx = LoadPointer(x);
        const void* ty = LoadPointer(y);
        EXPECT_EQ(tx == nullptr, ty == nullptr) << where;
        EXPECT_TRUE(TextOf(tx) == TextOf(ty)) << where;
        break;
      }
      case WireKind::Blob: {
        const auto* bx = reinterpret_cast<const RpcBlob*>(x);
        const auto* by = reinterpret_cast<const RpcBlob*>(y);
        ASSERT_EQ(bx->length, by->length) << where;
        if (bx->length) {
          EXPECT_EQ(std::memcmp(bx->bytes, by->bytes, bx->length), 0) << where;
        }
        break;
      }
      case WireKind::Embed: ExpectSameFields(WireType(f.target), x, y, where); break;
      case WireKind::List:
      case WireKind::Ptr: ExpectSameValue(f.target, LoadPointer(x), LoadPointer(y), where); break;
      default: EXPECT_EQ(std::memcmp(x, y, f.width), 0) << where; break;
    }
  }
}

inline void ExpectSameValue(WireTypeId type, const void* expected, const void* actual, const std::string& path) {
  const WireTypeInfo& info = WireType(type);
  ASSERT_EQ(expected == nullptr, actual == nullptr) << path;
  const auto* a = static_cast<const unsigned char*>(expected);
  const auto* b = static_cast<const unsigned char*>(actual);
  for (int index = 0; a && b; ++index) {
    const std::string here = path + "[" + std::to_string(index) + "]";
    ExpectSameFields(info, a, b, here);
    if (info.form == WireForm::Record) return;
    if (info.child)
      ExpectSameValue(type, LoadPointer(a + info.child->offset), LoadPointer(b + info.child->offset), here + ".child");
    a = static_cast<const unsigned char*>(LoadPointer(a + info.link->offset));
    b = static_cast<const unsigned char*>(LoadPointer(b + info.link->offset));
    ASSERT_EQ(a == nullptr, b == nullptr) << here << ".next";
  }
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
