// Size pass and encoders of all wire types, compiled per type from
// wire_types.def: each type gets a size routine and a write routine that name
// its fields in wire order, so that a record is measured and written in
// straight-line code without looking anything up. Both passes are generated
// from the same list and ask the pointer table in the same order, so the size
// pass and the bytes written cannot drift apart.
//
// WireEncoderAvx2.cpp compiles this file once more for AVX2 with ZAV_ENCODE_AVX2
// defined: only the one pass of a growing message, whose text copy gains from it.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WireEncodeSinks.h"

namespace zav::wire {

#if defined(ZAV_TEXT_COPY_AVX2)
// Whether this processor runs the AVX2 copy of the one pass: asked once.
bool WireAvx2GrowPassChosen();
// The one pass of a growing message compiled for AVX2 (WireEncoderAvx2.cpp).
int WireGrowInAvx2(CRpcStream& stream, WireTypeId type, const void* value, bool byPointer);
#endif

namespace {

using encode::AnyMode;
using encode::GrowSink;
using encode::SizeSink;
using encode::UsualMode;
using encode::WriteSink;

// --- per-type constants --------------------------------------------------------------
// What a record takes whatever its values: the bytes of its numbers and the
// main-part share of its blobs, and the markers it writes (pointer fields; for
// list and tree nodes also the child and the link). Embedded records count their own.
struct FixedPart {
  std::uint32_t bytes = 0;
  std::uint32_t markers = 0;
  std::uint32_t texts = 0;
  int firstIsText = -1;  // of the first field: 1 a text, 0 anything else, -1 none yet
};
constexpr FixedPart operator+(FixedPart a, FixedPart b) {
  return {a.bytes + b.bytes, a.markers + b.markers, a.texts + b.texts,
          a.firstIsText >= 0 ? a.firstIsText : b.firstIsText};
}

template <typename T>
struct FixedPartOf;

#define ZAV_FIXED_Text 0
#define ZAV_FIXED_Blob CRpcStream::BlobSize(nullptr)
#define ZAV_FIXED_Char 1
#define ZAV_FIXED_Flag 1
#define ZAV_FIXED_Byte 1
#define ZAV_FIXED_I16 2
#define ZAV_FIXED_U16 2
#define ZAV_FIXED_I32 4
#define ZAV_FIXED_U32 4
#define ZAV_FIXED_Double 8
#define ZAV_MARKERS_Embed 0
#define ZAV_MARKERS_List 1
#define ZAV_MARKERS_Ptr 1
#define ZAV_NODE_MARKERS_Record 0
#define ZAV_NODE_MARKERS_List 1
#define ZAV_NODE_MARKERS_Tree 2
#define ZAV_TEXTS_Text 1
#define ZAV_TEXTS_Blob 0
#define ZAV_TEXTS_Char 0
#define ZAV_TEXTS_Flag 0
#define ZAV_TEXTS_Byte 0
#define ZAV_TEXTS_I16 0
#define ZAV_TEXTS_U16 0
#define ZAV_TEXTS_I32 0
#define ZAV_TEXTS_U32 0
#define ZAV_TEXTS_Double 0

#define WIRE_TYPE(Name, Form, Access) \
  template <>                         \
  struct FixedPartOf<Name> {          \
    static constexpr FixedPart value = FixedPart{}
#define WIRE_FIELD(Kind, Member) +FixedPart{ZAV_FIXED_##Kind, 0, ZAV_TEXTS_##Kind, ZAV_TEXTS_##Kind}
#define WIRE_REF(Kind, Type, Member) +FixedPart{0, ZAV_MARKERS_##Kind, 0, 0}
#define WIRE_END(Name, Form) +FixedPart{0, ZAV_NODE_MARKERS_##Form, 0, -1}; };
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

// --- the routines of every type, declared first: types refer to each other -------------
#define WIRE_TYPE(Name, Form, Access)                    \
  template <typename Mode>                               \
  int Fields(SizeSink<Mode>& s, const Name* r);          \
  template <typename Mode>                               \
  int Fields(WriteSink<Mode>& s, const Name* r);         \
  BYTE* GrowFields(GrowSink& s, const Name* r, BYTE* p);
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

template <typename T>
constexpr bool IsRecord = WireTypeOf<T>::form == WireForm::Record;
template <typename T>
constexpr bool IsTree = WireTypeOf<T>::form == WireForm::Tree;

// --- the walk of both passes --------------------------------------------------------
// The sink decides what a marker, a text or a number costs; the walk is the same.
template <typename Sink, typename T>
int Body(Sink& s, const T* value);

// A pointer field or a child chain: its marker, then the value when it follows.
template <typename Sink, typename T>
int Pointer(Sink& s, const T* pointee) {
  bool follows = false;
  if (const int status = s.Marker(pointee, &follows)) return status;
  return follows ? Body(s, pointee) : RPC_OK;
}

template <typename Sink, typename T>
int Chain(Sink& s, const T* node) {
  for (;;) {
    if (const int status = Fields(s, node)) return status;
    if constexpr (IsTree<T>)
      if (const int status = Pointer(s, node->pChild)) return status;
    const T* next = node->pNext;
    bool follows = false;
    if (const int status = s.Marker(next, &follows)) return status;
    if (!follows) return RPC_OK;
    if (const int status = s.NodeDone()) return status;
    node = next;
  }
}

template <typename Sink, typename T>
int Body(Sink& s, const T* value) {
  if constexpr (IsRecord<T>) return value ? Fields(s, value) : RPC_ERR_ILLEGAL_VALUE;
  else return value ? Chain(s, value) : RPC_OK;
}

// --- size pass -----------------------------------------------------------------------
#define ZAV_SIZE_FIELD_Text(Member) bytes += s.Text(r->Member);
#define ZAV_SIZE_FIELD_Number(Member)
#define ZAV_SIZE_FIELD_Blob ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_Char ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_Flag ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_Byte ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_I16 ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_U16 ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_I32 ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_U32 ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_FIELD_Double ZAV_SIZE_FIELD_Number
#define ZAV_SIZE_REF_Embed(Member) \
  if (const int status = Fields(s, &r->Member)) return status;
#define ZAV_SIZE_REF_List(Member) \
  if (const int status = Pointer(s, r->Member)) return status;
#define ZAV_SIZE_REF_Ptr ZAV_SIZE_REF_List

#define WIRE_TYPE(Name, Form, Access)                                          \
  template <typename Mode>                                                     \
  int Fields(SizeSink<Mode>& s, const Name* r) {                               \
    (void)r;                                                                   \
    constexpr FixedPart fixed = FixedPartOf<Name>::value;                      \
    std::uint64_t bytes = fixed.bytes + std::uint64_t(fixed.markers) * s.MarkerBytes();
#define WIRE_FIELD(Kind, Member) ZAV_SIZE_FIELD_##Kind(Member)
#define WIRE_REF(Kind, Type, Member) ZAV_SIZE_REF_##Kind(Member)
#define WIRE_END(Name, Form) \
  s.Add(bytes);              \
  return RPC_OK;             \
  }
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

// --- write pass ----------------------------------------------------------------------
// Numbers, texts and null presence bytes are written at the local position p;
// everything that reaches the sink again gets p handed over first and returns it moved.
#define ZAV_WRITE_NUMBER(Member) \
  if (!(p = s.Number(p, end, r->Member, opposite))) return RPC_ERR_NO_MEMORY;
#define ZAV_WRITE_FIELD_Text(Member) \
  if (!(p = s.Text(p, end, r->Member))) return RPC_ERR_NO_MEMORY;
#define ZAV_WRITE_FIELD_Blob(Member)                              \
  s.p = p;                                                        \
  if (const int status = s.Blob(&r->Member)) return status;       \
  p = s.p;
#define ZAV_WRITE_FIELD_Char ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_Flag ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_Byte ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_I16 ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_U16 ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_I32 ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_U32 ZAV_WRITE_NUMBER
#define ZAV_WRITE_FIELD_Double ZAV_WRITE_NUMBER
#define ZAV_WRITE_REF_Embed(Member)                                     \
  s.p = p;                                                              \
  if (const int status = Fields(s, &r->Member)) return status;     \
  p = s.p;
#define ZAV_WRITE_REF_List(Member)                                      \
  if (!r->Member && !s.Ids()) {                                         \
    if (p == end) return RPC_ERR_NO_MEMORY;                             \
    *p++ = 0;                                                           \
  } else {                                                              \
    s.p = p;                                                            \
    if (const int status = Pointer(s, r->Member)) return status;   \
    p = s.p;                                                            \
  }
#define ZAV_WRITE_REF_Ptr ZAV_WRITE_REF_List

#define WIRE_TYPE(Name, Form, Access)                  \
  template <typename Mode>                             \
  int Fields(WriteSink<Mode>& s, const Name* r) {      \
    (void)r;                                           \
    BYTE* p = s.p;                                     \
    BYTE* const end = s.end;                           \
    const bool opposite = s.Opposite();                \
    (void)end;                                  \
    (void)opposite;
#define WIRE_FIELD(Kind, Member) ZAV_WRITE_FIELD_##Kind(Member)
#define WIRE_REF(Kind, Type, Member) ZAV_WRITE_REF_##Kind(Member)
#define WIRE_END(Name, Form) \
  s.p = p;                   \
  return RPC_OK;             \
  }
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

// --- one pass of a growing message ---------------------------------------------------
// As the write pass, with two differences. Room is asked for once per record and
// again behind everything that may use up more than the record's fixed part
// (`keep`, see GrowSink). And the write position goes from routine to routine in
// a register, not through the sink: each takes it and returns it moved, or null
// when the message failed (the status is in the sink). A position stored and
// loaded again at every record and marker would put a store's forwarding on the
// path from one byte written to the next.
template <typename T>
constexpr std::size_t kGrowKeep = FixedPartOf<T>::value.bytes + FixedPartOf<T>::value.markers +
                                  FixedPartOf<T>::value.texts;
// What a record's first check asks for: where it starts with a text, the room
// that text's in-line copy asks for as well, so that one comparison serves both
// (the slow side asks for `keep` only and leaves the text to check for itself).
template <typename T>
constexpr std::size_t kGrowLead = kGrowKeep<T> + (FixedPartOf<T>::value.firstIsText == 1 ? GrowSink::kTextReserve : 0);

template <typename T>
BYTE* GrowBody(GrowSink& s, const T* value, BYTE* p);

// A pointer field or a child chain: its marker (inside the room of the record
// that refers to it), then the value when it follows.
template <typename T>
[[gnu::always_inline]] inline BYTE* GrowPointer(GrowSink& s, const T* pointee, BYTE* p) {
  *p++ = pointee ? 1 : 0;
  return pointee ? GrowBody(s, pointee, p) : p;
}

template <typename T>
BYTE* GrowChain(GrowSink& s, const T* node, BYTE* p) {
  for (;;) {
    if (!(p = GrowFields(s, node, p))) return nullptr;
    if constexpr (IsTree<T>) {
      if (!(p = GrowPointer(s, node->pChild, p))) return nullptr;
      // The children used up the node's room; its link needs a byte.
      if (node->pChild && !(p = s.Room(p, 1))) return s.Fail(RPC_ERR_NO_MEMORY);
    }
    const T* next = node->pNext;
    *p++ = next ? 1 : 0;
    if (!next) return p;
    if (!(p = s.NodeDone(p))) return nullptr;
    node = next;
  }
}

template <typename T>
BYTE* GrowBody(GrowSink& s, const T* value, BYTE* p) {
  if constexpr (IsRecord<T>) return value ? GrowFields(s, value, p) : s.Fail(RPC_ERR_ILLEGAL_VALUE);
  else return value ? GrowChain(s, value, p) : p;
}

#define ZAV_GROW_ROOM(n)                                                                                  \
  if (static_cast<std::size_t>(s.end - p) < (n) && !(p = s.Grow(p, (n)))) return s.Fail(RPC_ERR_NO_MEMORY); \
  end = s.end;
#define ZAV_GROW_NUMBER(Member) p = GrowSink::Put(p, r->Member);
#define ZAV_GROW_FIELD_Text(Member)                                                  \
  if (!(p = s.Text(p, end, r->Member, keep))) return s.Fail(RPC_ERR_NO_MEMORY); \
  end = s.end;
#define ZAV_GROW_FIELD_Blob(Member)               \
  if (!(p = s.Blob(&r->Member, p))) return nullptr; \
  ZAV_GROW_ROOM(keep)
#define ZAV_GROW_FIELD_Char ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_Flag ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_Byte ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_I16 ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_U16 ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_I32 ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_U32 ZAV_GROW_NUMBER
#define ZAV_GROW_FIELD_Double ZAV_GROW_NUMBER
#define ZAV_GROW_REF_Embed(Member)                              \
  if (!(p = GrowFields(s, &r->Member, p))) return nullptr; \
  ZAV_GROW_ROOM(keep)
#define ZAV_GROW_REF_List(Member)                                  \
  if (!r->Member) {                                                \
    *p++ = 0;                                                      \
  } else {                                                         \
    if (!(p = GrowPointer(s, r->Member, p))) return nullptr; \
    ZAV_GROW_ROOM(keep)                                            \
  }
#define ZAV_GROW_REF_Ptr ZAV_GROW_REF_List

#define WIRE_TYPE(Name, Form, Access)                        \
  BYTE* GrowFields(GrowSink& s, const Name* r, BYTE* p) {    \
    (void)r;                                                 \
    constexpr std::size_t keep = kGrowKeep<Name>;            \
    BYTE* end = s.end;                                       \
    if (static_cast<std::size_t>(end - p) < kGrowLead<Name>) { \
      ZAV_GROW_ROOM(keep)                                    \
    }                                                        \
    (void)end;
#define WIRE_FIELD(Kind, Member) ZAV_GROW_FIELD_##Kind(Member)
#define WIRE_REF(Kind, Type, Member) ZAV_GROW_REF_##Kind(Member)
#define WIRE_END(Name, Form) \
  return p;                  \
  }
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END

// --- entry points by type id ---------------------------------------------------------
template <typename Mode>
struct ModeRoutines {
  int (*sizeBody)(SizeSink<Mode>&, const void*);
  int (*sizePointer)(SizeSink<Mode>&, const void*);
  int (*writeBody)(WriteSink<Mode>&, const void*);
  int (*writePointer)(WriteSink<Mode>&, const void*);
};

struct GrowRoutines {
  int (*body)(GrowSink&, const void*);
  int (*pointer)(GrowSink&, const void*);
};

struct TypeRoutines {
  ModeRoutines<UsualMode> usual;
  ModeRoutines<AnyMode> any;
};

template <typename Mode, typename T>
constexpr ModeRoutines<Mode> ModeRoutinesOf() {
  return {
      [](SizeSink<Mode>& s, const void* v) { return Body(s, static_cast<const T*>(v)); },
      [](SizeSink<Mode>& s, const void* v) {
        s.Add(s.MarkerBytes());
        return Pointer(s, static_cast<const T*>(v));
      },
      [](WriteSink<Mode>& s, const void* v) { return Body(s, static_cast<const T*>(v)); },
      [](WriteSink<Mode>& s, const void* v) { return Pointer(s, static_cast<const T*>(v)); },
  };
}

template <typename T>
constexpr GrowRoutines GrowRoutinesOf() {
  return {
      [](GrowSink& s, const void* v) { return s.Done(GrowBody(s, static_cast<const T*>(v), s.p)); },
      [](GrowSink& s, const void* v) {
        // The marker stands outside any record's room.
        BYTE* p = s.Room(s.p, 1);
        return s.Done(p ? GrowPointer(s, static_cast<const T*>(v), p) : s.Fail(RPC_ERR_NO_MEMORY));
      },
  };
}

constexpr std::array<GrowRoutines, kWireTypeCount> kGrowRoutines = {
#define WIRE_TYPE(Name, Form, Access) GrowRoutinesOf<Name>(),
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
};

// The one pass of a growing message, with this copy's instruction set.
int GrowIn(CRpcStream& stream, WireTypeId type, const void* value, bool byPointer) {
  GrowSink sink(stream);
  const GrowRoutines& routines = kGrowRoutines[static_cast<std::size_t>(type)];
  const int status = byPointer ? routines.pointer(sink, value) : routines.body(sink, value);
  const int flushed = sink.Flush();
  return status ? status : flushed;
}

#if !defined(ZAV_ENCODE_AVX2)
constexpr std::array<TypeRoutines, kWireTypeCount> kRoutines = {
#define WIRE_TYPE(Name, Form, Access) \
  TypeRoutines{ModeRoutinesOf<UsualMode, Name>(), ModeRoutinesOf<AnyMode, Name>()},
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
};

const TypeRoutines& RoutinesFor(WireTypeId type) { return kRoutines[static_cast<std::size_t>(type)]; }

// The usual message of a client: UTF-16 texts, presence bytes, our byte order.
bool UsualMessage(const CRpcStream& stream, bool opposite) {
  return encode::Utf16Own(stream) && !stream.PointerIdMode() && !opposite;
}

template <typename Mode>
DWORD MeasureIn(CRpcStream& stream, WireTypeId type, const void* value, bool byPointer) {
  SizeSink<Mode> sink(stream, {static_cast<int>(type), value, byPointer});
  const ModeRoutines<Mode>& routines = [&]() -> const ModeRoutines<Mode>& {
    if constexpr (Mode::kUsual) return RoutinesFor(type).usual;
    else return RoutinesFor(type).any;
  }();
  byPointer ? routines.sizePointer(sink, value) : routines.sizeBody(sink, value);
  return sink.Total();
}

DWORD Measure(CRpcStream& stream, WireTypeId type, const void* value, bool byPointer) {
  return UsualMessage(stream, false) ? MeasureIn<UsualMode>(stream, type, value, byPointer)
                                     : MeasureIn<AnyMode>(stream, type, value, byPointer);
}

template <typename Mode>
int WriteIn(CRpcStream& stream, WireTypeId type, const void* value, bool opposite, bool byPointer) {
  WriteSink<Mode> sink(stream, opposite, {static_cast<int>(type), value, byPointer});
  const ModeRoutines<Mode>& routines = [&]() -> const ModeRoutines<Mode>& {
    if constexpr (Mode::kUsual) return RoutinesFor(type).usual;
    else return RoutinesFor(type).any;
  }();
  const int status = byPointer ? routines.writePointer(sink, value) : routines.writeBody(sink, value);
  const int flushed = sink.Flush();
  return status ? status : flushed;
}

// A growing message is always the usual one: its stream can grow no other.
int GrowAndFlush(CRpcStream& stream, WireTypeId type, const void* value, bool opposite, bool byPointer) {
  if (!UsualMessage(stream, opposite)) return RPC_ERR_ILLEGAL_VALUE;
#if defined(ZAV_TEXT_COPY_AVX2)
  if (WireAvx2GrowPassChosen()) return WireGrowInAvx2(stream, type, value, byPointer);
#endif
  return GrowIn(stream, type, value, byPointer);
}

int WriteAndFlush(CRpcStream& stream, WireTypeId type, const void* value, const WireEncodeOptions& options,
                  bool byPointer) {
  const bool opposite = options.oppositeByteOrder;
  if (stream.Growing()) return GrowAndFlush(stream, type, value, opposite, byPointer);
  return UsualMessage(stream, opposite) ? WriteIn<UsualMode>(stream, type, value, opposite, byPointer)
                                        : WriteIn<AnyMode>(stream, type, value, opposite, byPointer);
}

#endif  // !ZAV_ENCODE_AVX2

}  // namespace

// --- the sink's out-of-line parts --------------------------------------------------------
namespace encode {

#if !defined(ZAV_ENCODE_AVX2)
int WriteSinkState::Blob(const RpcBlob* blob) {
  if (end - p < 4) return RPC_ERR_NO_MEMORY;
  if (const int status = Flush()) return status;
  // In hex mode the stream points the caller's record at the converted bytes.
  const int status = m_stream.PutBlob(const_cast<RpcBlob*>(blob));
  p = m_message + m_stream.WritePosition();
  return status;
}

int WriteSinkState::Flush() {
  const auto written = static_cast<DWORD>(p - (m_message + m_stream.WritePosition()));
  if (written && !m_stream.Claim(written)) return RPC_ERR_ILLEGAL_VALUE;
  return RPC_OK;
}

int WriteSinkState::ScrambleBlock() {
  if (const int status = Flush()) return status;
  m_stream.ScrambleWritten();
  m_scrambleMark = p;
  return RPC_OK;
}

BYTE* WriteSinkState::SwappedText(BYTE* q, const void* text, std::size_t units) {
  // The peer reads the characters in its own order; counts stay in ours.
  std::u16string swapped(static_cast<const char16_t*>(text), units);
  for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
  return CRpcStream::WriteText(q, swapped.c_str(), units, true);
}

int WriteSinkState::IdMarker(const void* pointee, bool* follows) {
  *follows = false;
  DWORD id = 0;
  const int status = m_stream.PointerId(pointee, &id);
  if (status != RPC_OK && status != RPC_DONE) return status;
  if (end - p < 4) return RPC_ERR_NO_MEMORY;
  *follows = status == RPC_OK;
  std::memcpy(p, &id, 4);  // ids are never swapped
  p += 4;
  return RPC_OK;
}

std::uint64_t SizeSinkState::AnyTextSize(const void* text) {
  return m_utf16 ? TextSize<true>(text) : TextSize<false>(text);
}

BYTE* WriteSinkState::AnyPutText(BYTE* q, BYTE* limit, const void* text) { return PutText<false>(q, limit, text); }

int SizeSinkState::IdMarker(const void* pointee, bool* follows) {
  DWORD id = 0;
  const int status = m_stream.PointerId(pointee, &id);
  *follows = status == RPC_OK;
  return status == RPC_ERR_NO_MEMORY ? status : 0;
}
#endif  // !ZAV_ENCODE_AVX2

BYTE* GrowSink::Grow(BYTE* q, std::size_t n) {
  ZAV_TO_BASELINE();
  p = q;
  if (Flush() != RPC_OK || n > 0xFFFFFFFFu || !m_stream.GrowRoom(static_cast<DWORD>(n))) return nullptr;
  m_message = m_stream.Message();
  p = m_message + m_stream.WritePosition();
  end = m_message + m_stream.Size();
  MarkScrambleBlock();
  return p;
}

int GrowSink::Flush() {
  ZAV_TO_BASELINE();
  const auto written = static_cast<DWORD>(p - (m_message + m_stream.WritePosition()));
  if (written && !m_stream.Claim(written)) return RPC_ERR_ILLEGAL_VALUE;
  return RPC_OK;
}

BYTE* GrowSink::Blob(const RpcBlob* blob, BYTE* q) {
  ZAV_TO_BASELINE();
  p = q;
  if (const int status = Flush()) return Fail(status);
  const int status = m_stream.PutBlob(const_cast<RpcBlob*>(blob));
  m_message = m_stream.Message();
  p = m_message + m_stream.WritePosition();
  end = m_message + m_stream.Size();
  MarkScrambleBlock();
  return status ? Fail(status) : p;
}

BYTE* GrowSink::ScrambleBlock(BYTE* q) {
  ZAV_TO_BASELINE();
  p = q;
  if (const int status = Flush()) return Fail(status);
  m_stream.ScrambleWritten();
  m_scrambleMark = m_stream.WritePosition();
  MarkScrambleBlock();
  return q;
}

#if defined(ZAV_TEXT_IN_ONE_PASS)
BYTE* GrowSink::TextNearAnEdge(BYTE* q, const BYTE* from, std::size_t start, std::size_t keep) {
  BYTE* const chars = Chars(q);
  const std::ptrdiff_t room = end - chars - static_cast<std::ptrdiff_t>(kTail);
  if (room < static_cast<std::ptrdiff_t>(start + kChunk)) return MeasuredText(q, from, keep);
  if (start == 0) q[1] = 0;  // the pad byte, or the first character's
  const std::size_t bound = std::min(static_cast<std::size_t>(room), kLongBytes);
  std::size_t pageEnd = 4096 - (reinterpret_cast<std::uintptr_t>(from) & 4095);
  std::size_t done = start;
  std::ptrdiff_t units = -1;
  if (pageEnd < kChunk) {
    // The text starts inside its page's last chunk: that chunk is read (the
    // bytes before the text are on the same page) and only the text's part of it
    // looked at. Without the terminator there the text goes on into the next page.
    const BYTE* const last = from + pageEnd - kChunk;
    const __m128i zero = _mm_setzero_si128();
    auto zerosIn = [&](const BYTE* at) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)));
    };
    const unsigned zeros = (zerosIn(last) | zerosIn(last + 16) << 16) >> (kChunk - pageEnd);
    if (zeros) {
      const auto bytes = static_cast<std::size_t>(__builtin_ctz(zeros));
      RpcCopyShortText(chars, from, bytes);
      return Room(EndText(q, chars, bytes / 2), keep);
    }
    pageEnd += 4096;
  }
  for (;;) {
    const std::size_t stop = std::min(bound, pageEnd);
    if ((units = CopyToTerminator(chars, from, done, stop)) >= 0) break;
    // Out of room, or too long for a one-byte count.
    if (pageEnd >= bound) return MeasuredText(q, from, keep);
    // The page ends inside the next chunk: its last chunk instead, overlapping
    // characters already copied (none of them the terminator). Without the
    // terminator the text goes on into the next page, which may then be read.
    if ((units = CopyToTerminator(chars, from, pageEnd - kChunk, pageEnd)) >= 0) break;
    done = pageEnd;
    pageEnd += 4096;
  }
  if (static_cast<std::size_t>(units) + 1 >= CRpcStream::kLongCount) return MeasuredText(q, from, keep);
  return Room(EndText(q, chars, static_cast<std::size_t>(units)), keep);
}
#endif

BYTE* GrowSink::MeasuredText(BYTE* q, const void* text, std::size_t keep) {
  ZAV_TO_BASELINE();
  const std::size_t units = Utf16Length(static_cast<const char16_t*>(text));
  const std::uint64_t size = CRpcStream::EncodedStringSize(units, true);
  if (size > 0xFFFFFFFFu) return nullptr;
  if (!(q = Room(q, static_cast<std::size_t>(size) + keep))) return nullptr;
  return CRpcStream::WriteText(q, text, units, true);
}

}  // namespace encode

#if !defined(ZAV_ENCODE_AVX2)
#if defined(ZAV_TEXT_COPY_AVX2)
bool WireAvx2GrowPassChosen() {
  // ZAV_WIRE_COPY=baseline keeps the baseline copy where AVX2 is there, so the
  // tests can run both on one machine.
  static const bool chosen = [] {
    __builtin_cpu_init();
    const char* forced = std::getenv("ZAV_WIRE_COPY");
    return __builtin_cpu_supports("avx2") && !(forced && std::strcmp(forced, "baseline") == 0);
  }();
  return chosen;
}
#endif

const char* WireGrowPassInstructionSet() {
#if defined(ZAV_TEXT_COPY_AVX2)
  if (WireAvx2GrowPassChosen()) return "avx2";
#endif
  return "baseline";
}

DWORD WireBodySize(CRpcStream& stream, WireTypeId type, const void* value) {
  return Measure(stream, type, value, false);
}

DWORD WirePointerSize(CRpcStream& stream, WireTypeId type, const void* pointee) {
  return Measure(stream, type, pointee, true);
}

int WireEncodeBody(CRpcStream& stream, WireTypeId type, const void* value, const WireEncodeOptions& options) {
  return WriteAndFlush(stream, type, value, options, false);
}

int WireEncodePointer(CRpcStream& stream, WireTypeId type, const void* pointee,
                      const WireEncodeOptions& options) {
  return WriteAndFlush(stream, type, pointee, options, true);
}

int WireForcePointerIds(CRpcStream& stream) {
  if (!stream.PointerIdMode()) return RPC_ERR_ILLEGAL_VALUE;
  // A record met twice marks the message as one with repeats; BeginMessage then keeps
  // the ids and empties the table, so this anchor leaves no trace in the message.
  const DWORD anchor = 1;
  for (int i = 0; i < 2; ++i) {
    DWORD id = 0;
    const int status = stream.PointerId(&anchor, &id);
    if (status != RPC_OK && status != RPC_DONE) return status;
  }
  return RPC_OK;
}
#endif  // !ZAV_ENCODE_AVX2

}  // namespace zav::wire
