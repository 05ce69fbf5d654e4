// Every wire type, encoded in every kind of message the encoder knows (both
// character sets, presence bytes or pointer ids, both byte orders, blobs as
// bytes or hex, both parities of the start, sealed block by block or zeroed,
// measured first or grown as written),
// against a plain writer that lays the bytes out field by field from the type
// table. The encoder is compiled separately for some of these kinds; the
// reference is one straightforward walk, so any kind that drifts shows here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

struct Kind {
  bool utf16 = true;
  bool ids = false;       // the stream's pointer-id option
  bool forceIds = false;  // ids kept although nothing repeats (as the server may ask)
  bool opposite = false;
  bool hex = false;
  DWORD lead = 6;  // bytes written before the value
  bool sealed = false;
  bool grown = false;  // written in one pass into a main part that grows (sealed too)

  std::string Name() const {
    return std::string(utf16 ? "utf16" : "latin1") + (ids ? (forceIds ? " ids" : " id-option") : " bytes") +
           (opposite ? " opposite" : "") + (hex ? " hex" : "") + " lead " + std::to_string(lead) +
           (sealed ? " sealed" : "") + (grown ? " grown" : "");
  }
};

// The bytes of one value as the protocol lays them out: the main part from the
// write position on, and the blob bytes linked behind it, in order.
class ReferenceWriter {
 public:
  ReferenceWriter(bool utf16, bool ids, bool opposite, DWORD start)
      : m_utf16(utf16), m_ids(ids), m_opposite(opposite), m_start(start) {}

  Bytes main;
  std::vector<Bytes> blobs;
  DWORD blobFields = 0;
  bool repeated = false;  // a record was met again

  void Pointer(WireTypeId type, const void* pointee) {
    if (Marker(pointee)) Body(type, pointee);
  }
  void Body(WireTypeId type, const void* value) {
    const WireTypeInfo& info = WireType(type);
    const auto* node = static_cast<const unsigned char*>(value);
    if (info.form == WireForm::Record) return Fields(info, node);
    while (node) {
      Fields(info, node);
      if (info.child) Pointer(type, LoadPointer(node + info.child->offset));
      const void* next = LoadPointer(node + info.link->offset);
      if (!Marker(next)) break;
      node = static_cast<const unsigned char*>(next);
    }
  }

 private:
  void Le32(DWORD value) {
    for (int shift = 0; shift < 32; shift += 8) main.push_back(static_cast<BYTE>(value >> shift));
  }
  // True when the pointee's value follows.
  bool Marker(const void* pointee) {
    if (!m_ids) {
      main.push_back(pointee ? 1 : 0);
      return pointee != nullptr;
    }
    if (!pointee) {
      Le32(0);
      return false;
    }
    const auto [it, fresh] = m_known.try_emplace(pointee, m_nextId);
    if (fresh) ++m_nextId;
    repeated |= !fresh;
    Le32(it->second);
    return fresh;
  }
  void Fields(const WireTypeInfo& info, const unsigned char* record) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
      const WireFieldInfo& f = info.fields[i];
      const unsigned char* at = record + f.offset;
      switch (f.kind) {
        case WireKind::Text: Text(LoadPointer(at)); break;
        case WireKind::Blob: Blob(*reinterpret_cast<const RpcBlob*>(at)); break;
        case WireKind::Embed: Fields(WireType(f.target), at); break;
        case WireKind::List:
        case WireKind::Ptr: Pointer(f.target, LoadPointer(at)); break;
        default:
          for (unsigned k = 0; k < f.width; ++k) main.push_back(at[m_opposite ? f.width - 1 - k : k]);
          break;
      }
    }
  }
  void Text(const void* text) {
    if (!text) {
      main.push_back(0);
      return;
    }
    Bytes characters;
    std::size_t units = 0;
    if (m_utf16) {
      const std::u16string_view view(static_cast<const char16_t*>(text));
      units = view.size();
      for (const char16_t unit : view) {
        const BYTE low = static_cast<BYTE>(unit), high = static_cast<BYTE>(unit >> 8);
        characters.push_back(m_opposite ? high : low);
        characters.push_back(m_opposite ? low : high);
      }
    } else {
      const std::string_view view(static_cast<const char*>(text));
      units = view.size();
      characters.assign(view.begin(), view.end());
    }
    const auto count = static_cast<DWORD>(units + 1);
    if (count < 255) {
      main.push_back(static_cast<BYTE>(count));
    } else {
      main.push_back(255);
      Le32(count);  // counts keep our order
    }
    // UTF-16 characters stand at odd offsets of the message.
    const bool padFirst = m_utf16 && (m_start + main.size()) % 2 == 0;
    if (padFirst) main.push_back(0);
    main.insert(main.end(), characters.begin(), characters.end());
    main.insert(main.end(), m_utf16 ? 2 : 1, 0);
    if (m_utf16 && !padFirst) main.push_back(0);
  }
  void Blob(const RpcBlob& blob) {
    ++blobFields;
    Le32(blob.length);  // lengths keep our order
    if (blob.length) blobs.emplace_back(blob.bytes, blob.bytes + blob.length);
  }

  bool m_utf16, m_ids, m_opposite;
  DWORD m_start;
  std::unordered_map<const void*, DWORD> m_known;
  DWORD m_nextId = 1;
};

// Calls fn(field address, field) for every text and blob field reachable from a
// value, each record once.
template <typename Fn>
void ForEachLeaf(WireTypeId type, void* value, Fn&& fn, std::unordered_map<const void*, bool>& seen) {
  const WireTypeInfo& info = WireType(type);
  std::function<void(const WireTypeInfo&, unsigned char*)> fields = [&](const WireTypeInfo& ti, unsigned char* r) {
    for (std::uint32_t i = 0; i < ti.fieldCount; ++i) {
      const WireFieldInfo& f = ti.fields[i];
      unsigned char* at = r + f.offset;
      if (f.kind == WireKind::Text || f.kind == WireKind::Blob) fn(at, f);
      else if (f.kind == WireKind::Embed) fields(WireType(f.target), at);
      else if (f.kind == WireKind::List || f.kind == WireKind::Ptr)
        ForEachLeaf(f.target, LoadPointer(at), fn, seen);
    }
  };
  for (auto* node = static_cast<unsigned char*>(value); node && seen.emplace(node, true).second;) {
    fields(info, node);
    if (info.form == WireForm::Record) break;
    if (info.child) ForEachLeaf(type, LoadPointer(node + info.child->offset), fn, seen);
    node = static_cast<unsigned char*>(LoadPointer(node + info.link->offset));
  }
}

// Rewrites a value made for UTF-16 streams for the stream's own character set
// and blob form: 8-bit texts in place (never zero, high bytes included), blobs as
// hex digits of both cases.
void Adapt(CMemPool& pool, WireTypeId type, void* value, bool utf16, bool hex) {
  std::unordered_map<const void*, bool> seen;
  ForEachLeaf(type, value, [&](unsigned char* at, const WireFieldInfo& f) {
    if (f.kind == WireKind::Text) {
      auto* text = static_cast<char16_t*>(LoadPointer(at));
      if (!text || utf16) return;
      const std::u16string wide(text);
      auto* narrow = reinterpret_cast<char*>(text);
      for (std::size_t i = 0; i < wide.size(); ++i) narrow[i] = static_cast<char>(0x20 + wide[i] % 0xDF);
      narrow[wide.size()] = 0;
      return;
    }
    auto* blob = reinterpret_cast<RpcBlob*>(at);
    if (!hex || blob->length == 0) return;
    auto* digits = static_cast<BYTE*>(pool.Alloc(2 * std::size_t(blob->length), 1));
    for (DWORD i = 0; i < blob->length; ++i) {
      const char* set = i % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
      digits[2 * i] = static_cast<BYTE>(set[blob->bytes[i] >> 4]);
      digits[2 * i + 1] = static_cast<BYTE>(set[blob->bytes[i] & 0x0F]);
    }
    blob->bytes = digits;
  }, seen);
}

struct Encoded {
  int status = 0;
  DWORD measured = 0;  // by the size pass
  DWORD written = 0;   // main part, from the start of the value
  Bytes main;          // the written main part, from the start of the value
  Bytes behind;        // measured but not written (must be zero)
  Bytes blobBytes;     // what was linked behind the main part
};

// A stream of one kind of message, encoding one value after another as a
// long-lived stream does (Reset between them).
class KindWriter {
 public:
  explicit KindWriter(const Kind& kind) : m_kind(kind) {
    m_pool.Create(kPoolBlock);
    RpcStreamOptions options;
    options.charset = kind.utf16 ? RPC_CHARSET_UTF16 : RPC_CHARSET_ISO8859_1;
    options.pointerIds = kind.ids ? TRUE : FALSE;
    options.blobsAsHex = kind.hex ? TRUE : FALSE;
    EXPECT_EQ(m_stream.Attach(&m_pool, options), 0);
    std::memset(FirstBlock(), kOldByte, kPoolBlock);
  }

  // Encodes a value behind `lead` bytes, as a message goes out, and takes the
  // bytes back from the sealed chain. With `room`, the main part has that many
  // bytes for the value instead of what the size pass measured.
  Encoded Encode(WireTypeId type, const void* value, bool byValue, std::optional<DWORD> room = std::nullopt) {
    CRpcStream& s = m_stream;
    // The pool's first block holds old bytes wherever it was used before, so that
    // a write past a main part there shows.
    std::memset(FirstBlock(), kOldByte, m_pool.FirstBlock()->used);
    m_pool.Reset();
    EXPECT_EQ(s.Reset(), 0);
    Encoded out;
    DWORD size = 0;
    if (m_kind.grown) {
      // Room for the lead alone: the value's bytes make the main part move.
      EXPECT_EQ(s.BeginMessageToGrow(m_kind.lead), 0);
    } else {
      out.measured = byValue ? WireBodySize(s, type, value) : WirePointerSize(s, type, value);
      if (m_kind.forceIds) {
        EXPECT_EQ(WireForcePointerIds(s), 0);
      }
      size = m_kind.lead + (room ? *room : out.measured);
      EXPECT_EQ(m_kind.sealed ? s.BeginMessageToSeal(size) : s.BeginMessage(size), 0);
    }
    const Bytes lead(m_kind.lead, 0x5A);
    EXPECT_EQ(s.PutBytes(lead.data(), m_kind.lead), 0);
    WireEncodeOptions order;
    order.oppositeByteOrder = m_kind.opposite;
    out.status = byValue ? WireEncodeBody(s, type, value, order) : WireEncodePointer(s, type, value, order);
    out.written = s.WritePosition() - m_kind.lead;
    if (room) {
      EXPECT_LE(s.WritePosition(), size);
      // Up to the next 8-byte boundary the old bytes stay; the chain's first
      // segment, which stands behind them, still describes the main part.
      EXPECT_LT(s.Message() + size, FirstBlock() + kPoolBlock) << "main part outside the first block";
      for (const BYTE* q = s.Message() + size; reinterpret_cast<std::uintptr_t>(q) % 8; ++q)
        EXPECT_EQ(*q, kOldByte) << "written past the main part at " << (q - s.Message());
      EXPECT_EQ(s.Chain()->bytes, s.Message());
      EXPECT_EQ(s.Chain()->length, size);
      out.main.assign(s.Message() + m_kind.lead, s.Message() + s.WritePosition());
      return out;
    }
    if (out.status) return out;
    RpcSegment* chain = nullptr;
    DWORD total = 0;
    EXPECT_EQ(s.ScrambleMessage(&chain, &total), 0);
    if (m_kind.grown) {
      // What the main part settled at is what a size pass would have measured.
      size = chain->length;
      out.measured = size - m_kind.lead;
    }
    Bytes clear = Flatten(chain);
    RpcUnscrambleBytes(clear.data(), static_cast<DWORD>(clear.size()));
    EXPECT_EQ(Bytes(clear.begin(), clear.begin() + m_kind.lead), lead);
    out.main.assign(clear.begin() + m_kind.lead, clear.begin() + s.WritePosition());
    out.behind.assign(clear.begin() + s.WritePosition(), clear.begin() + size);
    out.blobBytes.assign(clear.begin() + size, clear.end());
    return out;
  }

 private:
  static constexpr BYTE kOldByte = 0xA5;
  static constexpr std::uint32_t kPoolBlock = 1 << 16;
  BYTE* FirstBlock() { return const_cast<CMemPool::Block*>(m_pool.FirstBlock())->Data(); }

  Kind m_kind;
  CMemPool m_pool;
  CRpcStream m_stream;
};

// The reference bytes of a value in a kind of message, and what its size pass counts.
struct Reference {
  Reference(const Kind& kind, WireTypeId type, const void* value, bool byValue) {
    // The size pass counts ids whenever the option is on; they stay on for the
    // message when asked to or when a record repeats.
    ReferenceWriter sized(kind.utf16, kind.ids, kind.opposite, kind.lead);
    byValue ? sized.Body(type, value) : sized.Pointer(type, value);
    measured = static_cast<DWORD>(sized.main.size()) + 4 * sized.blobFields;
    ReferenceWriter wire(kind.utf16, kind.ids && (kind.forceIds || sized.repeated), kind.opposite, kind.lead);
    byValue ? wire.Body(type, value) : wire.Pointer(type, value);
    main = wire.main;
    for (const Bytes& blob : wire.blobs) blobBytes.insert(blobBytes.end(), blob.begin(), blob.end());
  }
  DWORD measured = 0;
  Bytes main;
  Bytes blobBytes;
};

// Encodes `handed` and compares it with the reference bytes of `value` (the same
// value, but for the blobs given as hex digits in hex mode) in every respect.
void ExpectAsReference(KindWriter& writer, const Kind& kind, WireTypeId type, const void* value, const void* handed,
                       bool byValue) {
  const Reference expected(kind, type, value, byValue);
  const Encoded e = writer.Encode(type, handed, byValue);
  ASSERT_EQ(e.status, 0);
  EXPECT_EQ(e.measured, expected.measured);
  ASSERT_EQ(e.main, expected.main);
  EXPECT_EQ(e.behind, Bytes(e.behind.size(), 0));
  EXPECT_EQ(e.blobBytes, expected.blobBytes);
}

// The kinds of message: each character set, marking and byte order; the parity
// of the start where UTF-16 pads by it; hex blobs and sealing in some of them.
std::vector<Kind> Kinds(bool withHex, bool withSealed) {
  std::vector<Kind> kinds;
  for (const bool utf16 : {true, false})
    for (const int marking : {0, 1, 2})
      for (const bool opposite : {false, true})
        for (const DWORD lead : {5u, 6u}) {
          if (!utf16 && lead == 5) continue;
          const Kind kind{utf16, marking > 0, marking == 2, opposite, false, lead, false};
          kinds.push_back(kind);
          if (withHex && !opposite && lead == 6) kinds.push_back({utf16, marking > 0, marking == 2, false, true, 6, false});
          if (withSealed && lead == 6) kinds.push_back({utf16, marking > 0, marking == 2, opposite, false, 6, true});
        }
  // The one kind a stream grows: UTF-16, presence bytes, own byte order.
  for (const DWORD lead : {5u, 6u}) kinds.push_back({true, false, false, false, false, lead, true, true});
  if (withHex) kinds.push_back({true, false, false, false, true, 6, true, true});
  return kinds;
}

// Two copies of one value: the reference reads the bytes of the first, the
// encoder is handed the second (in hex mode with hex digits, which it turns into
// bytes in place), both adapted to the kind's character set.
struct Twins {
  template <typename Make>
  Twins(CMemPool& pool, const Kind& kind, WireTypeId type, Make&& make) {
    pool.Reset();
    value = make(pool);
    handed = make(pool);
    Adapt(pool, type, value, kind.utf16, false);
    Adapt(pool, type, handed, kind.utf16, kind.hex);
  }
  void* value = nullptr;
  void* handed = nullptr;
};

TEST(WireEncodeReference, EveryTypeInEveryKindOfMessage) {
  CMemPool values;
  values.Create(1 << 16);
  for (const Kind& kind : Kinds(true, false)) {
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (std::size_t t = 0; t < kWireTypeCount; ++t) {
      const auto type = static_cast<WireTypeId>(t);
      const WireTypeInfo& info = WireType(type);
      SCOPED_TRACE(info.name);
      for (const bool byValue : {true, false}) {
        if (!byValue && info.access != WireAccess::ByPointer) continue;
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
          SCOPED_TRACE("seed " + std::to_string(seed) + (byValue ? " by value" : " by pointer"));
          const std::uint32_t valueSeed = seed * 104729u + static_cast<std::uint32_t>(t);
          const Twins twins(values, kind, type, [&](CMemPool& pool) { return RandomValues(pool, valueSeed).Value(type); });
          ExpectAsReference(writer, kind, type, twins.value, twins.handed, byValue);
        }
      }
    }
  }
}

// A null pointer is its marker alone; a list passed by value without nodes is
// nothing at all; a record passed by value must be there (18).
TEST(WireEncodeReference, NullValues) {
  for (const Kind& kind : Kinds(false, false)) {
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (std::size_t t = 0; t < kWireTypeCount; ++t) {
      const auto type = static_cast<WireTypeId>(t);
      const WireTypeInfo& info = WireType(type);
      SCOPED_TRACE(info.name);
      if (info.access == WireAccess::ByPointer) ExpectAsReference(writer, kind, type, nullptr, nullptr, false);
      const Encoded body = writer.Encode(type, nullptr, true);
      EXPECT_EQ(body.measured, 0u);
      EXPECT_EQ(body.status, info.form == WireForm::Record ? RPC_ERR_ILLEGAL_VALUE : RPC_OK);
      EXPECT_EQ(body.written, 0u);
    }
  }
}

// Lists far longer than the blocks a sealed message is scrambled in between
// nodes, with blobs, trees and nested lists.
TEST(WireEncodeReference, LongListsInEveryKindOfSealedMessage) {
  const std::pair<WireTypeId, int> lists[] = {
      {WireTypeId::_CTrefferListe, 100}, {WireTypeId::_CImageDataList, 300}, {WireTypeId::_CKeywordTree, 60}};
  CMemPool values;
  values.Create(1 << 16);
  for (const Kind& kind : Kinds(false, true)) {
    if (!kind.sealed) continue;
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (const auto& [type, nodes] : lists) {
      const WireTypeInfo& info = WireType(type);
      SCOPED_TRACE(info.name);
      const Twins twins(values, kind, type, [&](CMemPool& pool) {
        RandomValues random(pool, 77u + static_cast<std::uint32_t>(type));
        unsigned char* first = nullptr;
        unsigned char* last = nullptr;
        for (int i = 0; i < nodes; ++i) {
          auto* node = static_cast<unsigned char*>(random.Record(type));
          if (last) StorePointer(last + info.link->offset, node);
          else first = node;
          last = node;
        }
        return static_cast<void*>(first);
      });
      ASSERT_GT(Reference(kind, type, twins.value, false).main.size(), 36u * 1024);
      ExpectAsReference(writer, kind, type, twins.value, twins.handed, false);
    }
  }
}

// Records met twice, also in cycles: with ids, a repeat is its id alone; with
// presence bytes, a shared (acyclic) record is written again in full.
TEST(WireEncodeReference, SharedAndCircularRecords) {
  struct Case {
    const char* name;
    WireTypeId type;
    bool byValue;
    bool cyclic;
    std::function<void*(CMemPool&)> make;
  };
  auto text = [](CMemPool& pool, const char16_t* t) { return pool.WcsDup(t); };
  auto textList = [&](CMemPool& pool, int nodes) {
    auto* list = static_cast<_CTextList*>(pool.AllocZero(nodes * sizeof(_CTextList), 8));
    for (int i = 0; i < nodes; ++i) {
      list[i].Text = text(pool, i % 2 ? u"zwei" : u"eins");
      list[i].pNext = i + 1 < nodes ? &list[i + 1] : nullptr;
    }
    return list;
  };
  auto tree = [&](CMemPool& pool) {
    auto* nodes = static_cast<_CKeywordTree*>(pool.AllocZero(3 * sizeof(_CKeywordTree), 8));
    for (int i = 0; i < 3; ++i) nodes[i].Text1 = text(pool, u"knoten");
    return nodes;
  };
  const Case cases[] = {
      {"a list that runs back to its first node", WireTypeId::_CTextList, false, true,
       [&](CMemPool& pool) -> void* {
         _CTextList* list = textList(pool, 3);
         list[2].pNext = &list[0];
         return list;
       }},
      {"two fields naming one list", WireTypeId::_CRegisterType, true, false,
       [&](CMemPool& pool) -> void* {
         auto* record = static_cast<_CRegisterType*>(pool.AllocZero(sizeof(_CRegisterType), 8));
         record->Text1 = text(pool, u"register");
         record->TextList1 = record->TextList2 = textList(pool, 2);
         record->Number = 0x1234;
         return record;
       }},
      {"a list that joins another behind its head", WireTypeId::_CRegisterType, true, false,
       [&](CMemPool& pool) -> void* {
         auto* record = static_cast<_CRegisterType*>(pool.AllocZero(sizeof(_CRegisterType), 8));
         record->TextList1 = textList(pool, 4);
         record->TextList2 = &record->TextList1[2];
         return record;
       }},
      {"a child whose chain leads back to its parent", WireTypeId::_CKeywordTree, false, true,
       [&](CMemPool& pool) -> void* {
         _CKeywordTree* nodes = tree(pool);
         nodes[0].pChild = &nodes[1];
         nodes[1].pNext = &nodes[0];
         nodes[0].pNext = &nodes[2];
         return nodes;
       }},
      {"a node that is its own child", WireTypeId::_CKeywordTree, false, true,
       [&](CMemPool& pool) -> void* {
         _CKeywordTree* nodes = tree(pool);
         nodes[0].pChild = &nodes[0];
         nodes[0].pNext = &nodes[1];
         return nodes;
       }},
  };
  CMemPool values;
  values.Create(1 << 16);
  for (const Kind& kind : Kinds(false, true)) {
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (const Case& c : cases) {
      if (c.cyclic && !kind.ids) continue;  // without ids a cycle has no end
      SCOPED_TRACE(c.name);
      const Twins twins(values, kind, c.type, c.make);
      ExpectAsReference(writer, kind, c.type, twins.value, twins.handed, c.byValue);
    }
  }
}

// A blob the stream refuses keeps its status through the encoder: a length
// without bytes (5), digits that are not hex in hex mode (33).
TEST(WireEncodeReference, RefusedBlobsKeepTheirStatus) {
  BYTE notHex[] = {'0', '1', 'x', 'y'};
  for (const Kind& kind : Kinds(true, false)) {
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (const auto& [blob, status] : {std::pair{RpcBlob{2, nullptr}, RPC_ERR_ILLEGAL_BLOB},
                                       std::pair{RpcBlob{2, notHex}, kind.hex ? RPC_ERR_PARSE : RPC_OK}}) {
      _CBinParamList second{nullptr, blob, nullptr};
      _CBinParamList first{nullptr, RpcBlob{0, nullptr}, &second};
      EXPECT_EQ(writer.Encode(WireTypeId::_CBinParamList, &first, false).status, status);
    }
  }
}

// Every main part too small for the value, by one byte up to all of them: the
// write stops with 15 inside texts, numbers, markers and blob lengths alike,
// writes nothing past the part it was given, and what it wrote is the start of
// the value's bytes. (A stream with ids empties its large pointer table for every
// message: those kinds take fewer values.)
TEST(WireEncodeReference, NothingIsWrittenPastAMainPartTooSmall) {
  const std::pair<WireTypeId, bool> values[] = {{WireTypeId::_CRegisterType, true},
                                                {WireTypeId::_CKeywordTree, false},
                                                {WireTypeId::_CImageDataList, false},
                                                {WireTypeId::_CTrefferListe, false},
                                                {WireTypeId::_CAlarmfilter, false}};
  CMemPool pool;
  pool.Create(1 << 16);
  for (const Kind& kind : Kinds(false, false)) {
    if ((kind.ids && !kind.forceIds) || kind.grown) continue;  // a grown main part makes room
    SCOPED_TRACE(kind.Name());
    KindWriter writer(kind);
    for (std::size_t v = 0; v < (kind.ids ? 2 : std::size(values)); ++v) {
      const auto [type, byValue] = values[v];
      SCOPED_TRACE(WireType(type).name);
      // The first value of a few hundred bytes.
      std::optional<Twins> twins;
      for (std::uint32_t seed = 1; !twins && seed < 500; ++seed) {
        twins.emplace(pool, kind, type, [&](CMemPool& p) { return RandomValues(p, seed).Value(type); });
        const std::size_t bytes = Reference(kind, type, twins->value, byValue).main.size();
        if (bytes < 100 || bytes > 600) twins.reset();
      }
      ASSERT_TRUE(twins) << "no value of a suitable size";
      const Reference expected(kind, type, twins->value, byValue);
      for (DWORD room = 0; room < expected.main.size(); ++room) {
        const Encoded e = writer.Encode(type, twins->handed, byValue, room);
        ASSERT_EQ(e.status, RPC_ERR_NO_MEMORY) << room;
        ASSERT_LE(e.main.size(), room);
        ASSERT_EQ(e.main, Bytes(expected.main.begin(), expected.main.begin() + e.main.size())) << room;
      }
    }
  }
}

}  // namespace
}  // namespace zav::wire::test
