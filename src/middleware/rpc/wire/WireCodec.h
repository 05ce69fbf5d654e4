#pragma once
// The marshalling engine of the wire types, derived from wire_types.def for all
// 120 types: the size pass and the encoders are compiled per type, the decoders,
// swappers and the visitor walk the field tables. It serves the client (encode
// requests, decode replies) and the protocol's server (decode requests, encode
// replies) alike.
//
//   size pass   WireBodySize / WirePointerSize    exact bytes of the main part
//   encoders    WireEncodeBody / WireEncodePointer
//   decoders    WireDecodeBody / WireDecodePointer
//   swappers    CWireSwapPass (byte order of decoded records)
//   visitor     WireVisitFields (wrappers and trace writers)
//
// Markers: presence bytes, or 32-bit pointer ids when the stream writes
// (PointerIdMode) or reads (PointerIdDecoding) with ids.
//
// Replies come from the network, so the decoders refuse (33) what would leave
// wild or cyclic records: an id that names a record still being decoded on the
// current path (a cycle), an id reused for a record of another type, nesting
// deeper than kWireMaxDepth (also through shared records), and shared records
// that unfold to more than kWireMaxUnfolded. Decoded records start zeroed, so a failed
// call leaves nothing undefined. Encoders check the room left in the measured
// main part and return 15 instead of writing past it.
#include <cstdint>
#include <unordered_set>

#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireTypes.h"

namespace zav::wire {

// Nesting bound of the decoders (pointers, nested lists and child chains; the
// nodes of one chain do not count). Deeper replies are malformed.
inline constexpr int kWireMaxDepth = 100;

// With pointer ids a record may be shared: decoded once, met again wherever its
// id stands. The depth bound holds where it is met, and one output may unfold to
// at most this many records for a walker (or the reply's length in bytes, when
// that is larger); more is malformed.
inline constexpr std::uint64_t kWireMaxUnfolded = std::uint64_t(1) << 24;

struct WireEncodeOptions {
  // Write numbers and UTF-16 characters in the byte order opposite to ours
  // (a server answering a peer of the other order; the reply then sets flag bit 1).
  bool oppositeByteOrder = false;
};

// --- size pass: asks the stream's pointer table exactly as the encoder will -------
DWORD WireBodySize(CRpcStream& stream, WireTypeId type, const void* value);
DWORD WirePointerSize(CRpcStream& stream, WireTypeId type, const void* pointee);

// --- encoders: 0 or the first failure (5, 15, 33 from the primitives; 15 when the
// main part has no room left for what is to be written) -----------------------------
int WireEncodeBody(CRpcStream& stream, WireTypeId type, const void* value,
                   const WireEncodeOptions& options = {});
int WireEncodePointer(CRpcStream& stream, WireTypeId type, const void* pointee,
                      const WireEncodeOptions& options = {});

// The instruction set the one pass of a growing message (BeginMessageToGrow)
// runs with, chosen once for this processor: "avx2" or "baseline". The
// environment's ZAV_WIRE_COPY=baseline keeps the baseline one.
const char* WireGrowPassInstructionSet();

// Server side: makes the next message go with pointer ids even when no record is
// reached twice (the stream otherwise drops ids for such a message). Call it after
// the size pass and before CRpcStream::BeginMessage, on a stream attached with the
// pointer-id option. 18 when the stream is not in pointer-id mode, 15.
int WireForcePointerIds(CRpcStream& stream);

// --- decoders: 0, 33 (short or malformed), 15 (no memory), or a reader's status -----
// The body decoder fills an existing record (a list: its first node, then the chain).
int WireDecodeBody(CRpcStream& stream, WireTypeId type, void* record);
// The pointer decoder reads a marker and stores null, an earlier record, or a new one.
int WireDecodePointer(CRpcStream& stream, WireTypeId type, void** pointer);

// --- byte order -------------------------------------------------------------------
// Turns the 2-, 4- and 8-byte fields of decoded records into our order. One pass per
// call: a record reached twice (shared through pointer ids, also across several
// outputs of one call) is swapped once, and the pass always ends.
class CWireSwapPass {
 public:
  void SwapBody(WireTypeId type, void* value);
  void SwapPointer(WireTypeId type, void* pointee) { if (pointee) SwapBody(type, pointee); }

 private:
  void SwapFields(const WireTypeInfo& info, unsigned char* record);
  bool FirstVisit(const void* record) { return m_seen.insert(record).second; }
  std::unordered_set<const void*> m_seen;
};

// --- field visitor ----------------------------------------------------------------
// Calls visit(const WireFieldInfo&, void* fieldAddress) for every listed field of the
// record in wire order (an embedded record is one Embed field; the visitor recurses
// with WireType(info.target) when it wants its fields), then for the child and the
// link of a list or tree node.
template <typename Visit>
void WireVisitFields(WireTypeId type, void* record, Visit&& visit) {
  const WireTypeInfo& info = WireType(type);
  auto* base = static_cast<unsigned char*>(record);
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) visit(info.fields[i], base + info.fields[i].offset);
  if (info.child) visit(*info.child, base + info.child->offset);
  if (info.link) visit(*info.link, base + info.link->offset);
}

// --- typed forms: the per-type family, derived from the table ----------------------
template <WireRecord T>
DWORD WireBodySize(CRpcStream& stream, const T* value) {
  return WireBodySize(stream, WireTypeOf<T>::id, value);
}
template <WireRecord T>
DWORD WirePointerSize(CRpcStream& stream, const T* pointee) {
  static_assert(WireTypeOf<T>::access == WireAccess::ByPointer, "type travels by value only");
  return WirePointerSize(stream, WireTypeOf<T>::id, pointee);
}
template <WireRecord T>
int WireEncodeBody(CRpcStream& stream, const T* value, const WireEncodeOptions& options = {}) {
  return WireEncodeBody(stream, WireTypeOf<T>::id, value, options);
}
template <WireRecord T>
int WireEncodePointer(CRpcStream& stream, const T* pointee, const WireEncodeOptions& options = {}) {
  static_assert(WireTypeOf<T>::access == WireAccess::ByPointer, "type travels by value only");
  return WireEncodePointer(stream, WireTypeOf<T>::id, pointee, options);
}
template <WireRecord T>
int WireDecodeBody(CRpcStream& stream, T* record) {
  return WireDecodeBody(stream, WireTypeOf<T>::id, record);
}
template <WireRecord T>
int WireDecodePointer(CRpcStream& stream, T** pointer) {
  static_assert(WireTypeOf<T>::access == WireAccess::ByPointer, "type travels by value only");
  void* raw = nullptr;
  const int status = WireDecodePointer(stream, WireTypeOf<T>::id, &raw);
  *pointer = static_cast<T*>(raw);
  return status;
}

}  // namespace zav::wire
