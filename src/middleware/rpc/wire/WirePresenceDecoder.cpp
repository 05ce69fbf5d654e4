// The decoders of replies whose pointers are presence bytes (no pointer ids),
// compiled per type from wire_types.def as the encoders are: each type gets a
// routine that reads its fields in wire order in straight-line code. Such a
// reply cannot share or cycle, so what is left to check is the room of every
// read and the nesting depth, exactly as the table-driven decoder does; with
// pointer ids that one runs (WireDecoder.cpp).
//
// The usual text (UTF-16 on both sides, short count, own byte order, pool
// memory) is read inline; every other text, and every blob, goes through the
// stream. The routines keep the read position in a local variable while they
// read a record's fields and hand it back to the reader (`p`) before anything
// that reaches the reader or the stream again: the stores into the records may
// alias any member.
#include <cstring>

#include "middleware/rpc/stream/RpcCopyText.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WireDecoders.h"
#include "middleware/rpc/wire/WirePointers.h"
#include "utility/MemPool.h"

namespace zav::wire {
namespace {

constexpr std::size_t kRecordAlignment = 8;

class PresenceReader {
 public:
  explicit PresenceReader(CRpcStream& stream)
      : p(stream.Message() + stream.ReadPosition()),
        end(stream.Message() + stream.Size()),
        m_stream(stream),
        m_message(stream.Message()),
        m_pool(stream.Pool()),
        m_straightText(stream.PeerCharset() == RPC_CHARSET_UTF16 && stream.OwnCharset() == RPC_CHARSET_UTF16 &&
                       !stream.Swap() && !stream.HeapCopies() && stream.Pool()) {}
  PresenceReader(const PresenceReader&) = delete;
  PresenceReader& operator=(const PresenceReader&) = delete;
  // Hands the read position back to the stream.
  ~PresenceReader() { Sync(p); }

  const BYTE* p;  // the read position between records
  const BYTE* const end;
  int depth = 0;

  // A new zeroed record, or null.
  template <typename T>
  T* NewRecord() {
    void* record = m_stream.AllocObject(sizeof(T), kRecordAlignment);
    if (record) std::memset(record, 0, sizeof(T));
    return static_cast<T*>(record);
  }

  // A text at q into the field (a null text leaves it null); q moves behind it.
  [[gnu::always_inline]] int Text(const BYTE*& q, unsigned char* field) {
    if (m_straightText && q < end && *q != CRpcStream::kLongCount) {
      const std::uint32_t n = *q++;
      if (n == 0) return RPC_OK;
      // The characters stand at an odd offset of the message: a pad byte before or behind them.
      const bool padFirst = (q - m_message) % 2 == 0;
      const std::size_t needed = 2 * std::size_t(n) + (padFirst ? 1 : 0);
      if (needed > static_cast<std::size_t>(end - q)) return RPC_ERR_PARSE;
      auto* units = static_cast<char16_t*>(m_pool->Alloc(2 * std::size_t(n), 2));
      if (!units) return RPC_ERR_NO_MEMORY;
      RpcCopyShortText(units, q + (padFirst ? 1 : 0), 2 * std::size_t(n - 1));
      units[n - 1] = 0;
      q += needed;
      if (!padFirst && q < end) ++q;
      StoreText(field, units);
      return RPC_OK;
    }
    Outcome outcome = StreamText(q, field);
    q = outcome.position;
    return outcome.status;
  }

  [[gnu::always_inline]] int Blob(const BYTE*& q, RpcBlob* blob) {
    Outcome outcome = StreamBlob(q, blob);
    q = outcome.position;
    return outcome.status;
  }

 private:
  // What a read through the stream gives back: the position is returned, never
  // passed by address, so that the callers keep theirs in a register.
  struct Outcome {
    const BYTE* position;
    int status;
  };

  const BYTE* Position() const { return m_message + m_stream.ReadPosition(); }
  void Sync(const BYTE* q) { m_stream.GetBytes(nullptr, static_cast<DWORD>(q - Position())); }

  Outcome StreamText(const BYTE* q, unsigned char* field) {
    Sync(q);
    void* text = nullptr;
    const int status = m_stream.GetString(&text);
    StoreText(field, status == RPC_OK ? text : nullptr);
    return {Position(), status};
  }

  Outcome StreamBlob(const BYTE* q, RpcBlob* blob) {
    Sync(q);
    const int status = m_stream.GetBlob(blob);
    return {Position(), status};
  }

  CRpcStream& m_stream;
  const BYTE* m_message;
  CMemPool* m_pool;
  bool m_straightText;
};

// A fixed-width value at q into the field; null when the message ends first.
template <typename T>
[[gnu::always_inline]] inline const BYTE* Number(const BYTE* q, const BYTE* end, T* field) {
  if (end - q < static_cast<std::ptrdiff_t>(sizeof(T))) return nullptr;
  std::memcpy(field, q, sizeof(T));
  return q + sizeof(T);
}

// --- the routines of every type, declared first: types refer to each other -----------
#define WIRE_TYPE(Name, Form, Access) int Fields(PresenceReader& r, Name* record);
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

template <typename T>
int Body(PresenceReader& r, T* value);

// A marker and, when it says so, a new record with its value, one level down.
template <typename T>
int Pointer(PresenceReader& r, T** field) {
  *field = nullptr;
  if (r.p == r.end) return RPC_ERR_PARSE;
  if (*r.p++ == 0) return RPC_OK;
  T* record = r.NewRecord<T>();
  if (!record) return RPC_ERR_NO_MEMORY;
  *field = record;
  if (r.depth >= kWireMaxDepth) return RPC_ERR_PARSE;
  ++r.depth;
  const int status = Body(r, record);
  --r.depth;
  return status;
}

// The nodes of a chain stay on its level; each is linked before it is read.
template <typename T>
int Chain(PresenceReader& r, T* node) {
  for (;;) {
    if (const int status = Fields(r, node)) return status;
    if constexpr (IsTree<T>)
      if (const int status = Pointer(r, &node->pChild)) return status;
    if (r.p == r.end) return RPC_ERR_PARSE;
    if (*r.p++ == 0) return RPC_OK;
    T* next = r.NewRecord<T>();
    if (!next) return RPC_ERR_NO_MEMORY;
    node->pNext = next;
    node = next;
  }
}

template <typename T>
int Body(PresenceReader& r, T* value) {
  if constexpr (IsRecord<T>) return Fields(r, value);
  else return Chain(r, value);
}

// --- fields --------------------------------------------------------------------------
#define ZAV_READ_NUMBER(Member) \
  if (!(p = Number(p, end, &record->Member))) return RPC_ERR_PARSE;
#define ZAV_READ_FIELD_Text(Member)                                                                     \
  if (const int status = r.Text(p, reinterpret_cast<unsigned char*>(&record->Member))) return status;
#define ZAV_READ_FIELD_Blob(Member) \
  if (const int status = r.Blob(p, &record->Member)) return status;
#define ZAV_READ_FIELD_Char ZAV_READ_NUMBER
#define ZAV_READ_FIELD_Flag ZAV_READ_NUMBER
#define ZAV_READ_FIELD_Byte ZAV_READ_NUMBER
#define ZAV_READ_FIELD_I16 ZAV_READ_NUMBER
#define ZAV_READ_FIELD_U16 ZAV_READ_NUMBER
#define ZAV_READ_FIELD_I32 ZAV_READ_NUMBER
#define ZAV_READ_FIELD_U32 ZAV_READ_NUMBER
#define ZAV_READ_FIELD_Double ZAV_READ_NUMBER
#define ZAV_READ_REF_Embed(Member)                                   \
  r.p = p;                                                           \
  if (const int status = Fields(r, &record->Member)) return status;  \
  p = r.p;
#define ZAV_READ_REF_List(Member)                                     \
  r.p = p;                                                            \
  if (const int status = Pointer(r, &record->Member)) return status;  \
  p = r.p;
#define ZAV_READ_REF_Ptr ZAV_READ_REF_List

// The position goes back to the reader also when a field fails, so that the
// stream stands where the table-driven decoder would leave it.
#define WIRE_TYPE(Name, Form, Access)                                  \
  int Fields(PresenceReader& r, Name* record) {                        \
    const BYTE* p = r.p;                                               \
    const BYTE* const end = r.end;                                     \
    (void)record;                                                      \
    (void)end;                                                         \
    const int status = [&]() -> int {
#define WIRE_FIELD(Kind, Member) ZAV_READ_FIELD_##Kind(Member)
#define WIRE_REF(Kind, Type, Member) ZAV_READ_REF_##Kind(Member)
#define WIRE_END(Name, Form) \
      return RPC_OK;         \
    }();                     \
    r.p = p;                 \
    return status;           \
  }
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
#undef ZAV_READ_NUMBER
#undef ZAV_READ_FIELD_Text
#undef ZAV_READ_FIELD_Blob
#undef ZAV_READ_FIELD_Char
#undef ZAV_READ_FIELD_Flag
#undef ZAV_READ_FIELD_Byte
#undef ZAV_READ_FIELD_I16
#undef ZAV_READ_FIELD_U16
#undef ZAV_READ_FIELD_I32
#undef ZAV_READ_FIELD_U32
#undef ZAV_READ_FIELD_Double
#undef ZAV_READ_REF_Embed
#undef ZAV_READ_REF_List
#undef ZAV_READ_REF_Ptr

// --- entry points by type id -----------------------------------------------------------
struct TypeReaders {
  int (*body)(PresenceReader&, void*);     // an existing, zeroed record (a list: its first node)
  int (*pointer)(PresenceReader&, void**);
};

template <typename T>
constexpr TypeReaders ReadersOf() {
  return {
      [](PresenceReader& r, void* value) {
        ++r.depth;
        return Body(r, static_cast<T*>(value));
      },
      [](PresenceReader& r, void** pointer) {
        T* value = nullptr;
        const int status = Pointer(r, &value);
        *pointer = value;
        return status;
      },
  };
}

constexpr TypeReaders kReaders[] = {
#define WIRE_TYPE(Name, Form, Access) ReadersOf<Name>(),
#define WIRE_FIELD(Kind, Member)
#define WIRE_REF(Kind, Type, Member)
#define WIRE_END(Name, Form)
#include "middleware/rpc/wire/wire_types.def"
#undef WIRE_TYPE
#undef WIRE_FIELD
#undef WIRE_REF
#undef WIRE_END
};
static_assert(sizeof(kReaders) / sizeof(kReaders[0]) == kWireTypeCount);

}  // namespace

int PresenceDecodeBody(CRpcStream& stream, WireTypeId type, void* record) {
  PresenceReader reader(stream);
  return kReaders[static_cast<std::size_t>(type)].body(reader, record);
}

int PresenceDecodePointer(CRpcStream& stream, WireTypeId type, void** pointer) {
  PresenceReader reader(stream);
  return kReaders[static_cast<std::size_t>(type)].pointer(reader, pointer);
}

}  // namespace zav::wire
