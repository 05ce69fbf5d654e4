// Decoders of all wire types: one walk over the field tables.
//
// Chains are read in a loop, so list length costs no stack; pointers, nested
// lists and child chains recurse and are bounded by kWireMaxDepth. With pointer
// ids every record still being decoded on the current path is "open": an id
// that names one of them would close a cycle and is refused, as is an id that
// names a record of another type (the stream's table keeps a type tag).
#include <cstring>
#include <unordered_set>

#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePointers.h"

namespace zav::wire {
namespace {

constexpr DWORD kRecordAlignment = 8;

DWORD TypeTag(WireTypeId id) { return static_cast<DWORD>(id) + 1; }

class Decoder {
 public:
  explicit Decoder(CRpcStream& stream) : m_stream(stream), m_ids(stream.PointerIdDecoding()) {}

  // Marker, then (for a new record) its value; the field receives null, an
  // earlier record, or the new one.
  int Pointer(const WireTypeInfo& info, unsigned char* field) {
    StorePointer(field, nullptr);
    void* record = nullptr;
    bool fresh = false;
    if (const int status = Marker(info, &record, &fresh)) return status;
    StorePointer(field, record);
    return fresh ? Nested(info, static_cast<unsigned char*>(record)) : RPC_OK;
  }

  int Nested(const WireTypeInfo& info, unsigned char* record) {
    if (m_depth >= kWireMaxDepth) return RPC_ERR_PARSE;
    ++m_depth;
    const int status = Body(info, record);
    --m_depth;
    return status;
  }

 private:
  int Body(const WireTypeInfo& info, unsigned char* record) {
    if (info.form == WireForm::Record) {
      Open(record);
      const int status = Fields(info, record);
      Close(record);
      return status;
    }
    return Chain(info, record);
  }

  int Chain(const WireTypeInfo& info, unsigned char* first) {
    unsigned char* node = first;
    std::size_t opened = 0;
    int status = RPC_OK;
    for (;;) {
      Open(node);
      ++opened;
      if ((status = Fields(info, node))) break;
      if (info.child && (status = Pointer(info, node + info.child->offset))) break;
      unsigned char* link = node + info.link->offset;
      StorePointer(link, nullptr);
      void* next = nullptr;
      bool fresh = false;
      if ((status = Marker(info, &next, &fresh))) break;
      StorePointer(link, next);
      if (!fresh) break;  // end of chain, or joined to an earlier (closed) record
      node = static_cast<unsigned char*>(next);
    }
    if (m_ids) {
      unsigned char* done = first;
      for (std::size_t i = 0; i < opened && done; ++i) {
        Close(done);
        done = static_cast<unsigned char*>(LoadPointer(done + info.link->offset));
      }
    }
    return status;
  }

  int Fields(const WireTypeInfo& info, unsigned char* record) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
      const WireFieldInfo& f = info.fields[i];
      unsigned char* at = record + f.offset;
      int status = RPC_OK;
      switch (f.kind) {
        case WireKind::Text: {
          void* text = nullptr;
          status = m_stream.GetString(&text);
          StorePointer(at, status == RPC_OK ? text : nullptr);
          break;
        }
        case WireKind::Blob: status = m_stream.GetBlob(reinterpret_cast<RpcBlob*>(at)); break;
        case WireKind::Embed: status = Fields(WireType(f.target), at); break;
        case WireKind::List:
        case WireKind::Ptr: status = Pointer(WireType(f.target), at); break;
        default: status = m_stream.GetBytes(at, f.width); break;
      }
      if (status) return status;
    }
    return RPC_OK;
  }

  // Reads one marker. *fresh is set for a new, zeroed record whose value follows.
  int Marker(const WireTypeInfo& info, void** record, bool* fresh) {
    *record = nullptr;
    *fresh = false;
    if (!m_ids) {
      BYTE present = 0;
      if (const int status = m_stream.GetByte(&present)) return status;
      if (present == 0) return RPC_OK;
      void* fresh_record = m_stream.AllocObject(info.size, kRecordAlignment);
      if (!fresh_record) return RPC_ERR_NO_MEMORY;
      std::memset(fresh_record, 0, info.size);
      *record = fresh_record;
      *fresh = true;
      return RPC_OK;
    }
    if (m_stream.Remaining() < 4) return RPC_ERR_PARSE;
    DWORD id = 0;
    if (const int status = m_stream.GetValue(&id)) return status;
    void* object = nullptr;
    const int status = m_stream.ObjectForId(id, info.size, kRecordAlignment, &object, TypeTag(info.id));
    if (status == RPC_DONE) {
      if (object && m_open.count(object)) return RPC_ERR_PARSE;  // a cycle
      *record = object;
      return RPC_OK;
    }
    if (status != RPC_OK) return status;  // 15, or 33 for a type clash
    std::memset(object, 0, info.size);
    *record = object;
    *fresh = true;
    return RPC_OK;
  }

  void Open(const void* record) {
    if (m_ids) m_open.insert(record);
  }
  void Close(const void* record) {
    if (m_ids) m_open.erase(record);
  }

  CRpcStream& m_stream;
  bool m_ids;
  int m_depth = 0;
  std::unordered_set<const void*> m_open;
};

}  // namespace

int WireDecodeBody(CRpcStream& stream, WireTypeId type, void* record) {
  const WireTypeInfo& info = WireType(type);
  if (!record) return info.form == WireForm::Record ? RPC_ERR_ILLEGAL_VALUE : RPC_OK;
  std::memset(record, 0, info.size);
  return Decoder(stream).Nested(info, static_cast<unsigned char*>(record));
}

int WireDecodePointer(CRpcStream& stream, WireTypeId type, void** pointer) {
  if (!pointer) return RPC_ERR_NULL_OUTPUT;
  unsigned char field[sizeof(void*)];
  const int status = Decoder(stream).Pointer(WireType(type), field);
  *pointer = LoadPointer(field);
  return status;
}

}  // namespace zav::wire
