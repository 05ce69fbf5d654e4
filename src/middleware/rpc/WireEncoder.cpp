// Size pass and encoders of all wire types: one walk over the field tables,
// run once with a measuring sink and once with a writing sink, so that the
// size pass and the bytes written cannot drift apart.
#include <cstring>
#include <string>

#include "middleware/rpc/RpcByteOrder.h"
#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePointers.h"

namespace zav::wire {
namespace {

// Adds up what the writer would write.
class SizeSink {
 public:
  explicit SizeSink(CRpcStream& stream) : m_stream(stream), m_ids(stream.PointerIdMode()) {}
  int Number(const unsigned char*, unsigned width) { m_total += width; return 0; }
  int Text(const void* text) { m_total += m_stream.StringSize(text); return 0; }
  int Blob(const RpcBlob* blob) { m_total += CRpcStream::BlobSize(blob); return 0; }
  // Sets *follows when the pointee's value is to follow the marker.
  int Marker(const void* pointee, bool* follows) {
    if (!m_ids) {
      m_total += 1;
      *follows = pointee != nullptr;
      return 0;
    }
    DWORD id = 0;
    const int status = m_stream.PointerId(pointee, &id);
    m_total += 4;
    *follows = status == RPC_OK;
    return status == RPC_ERR_NO_MEMORY ? status : 0;
  }
  DWORD Total() const { return m_total; }

 private:
  CRpcStream& m_stream;
  bool m_ids;
  DWORD m_total = 0;
};

// Writes into the main part, refusing (15) anything that does not fit in what the
// size pass measured.
class WriteSink {
 public:
  WriteSink(CRpcStream& stream, const WireEncodeOptions& options)
      : m_stream(stream), m_ids(stream.PointerIdMode()), m_opposite(options.oppositeByteOrder) {}

  int Number(const unsigned char* value, unsigned width) {
    if (!Room(width)) return RPC_ERR_NO_MEMORY;
    unsigned char bytes[8];
    std::memcpy(bytes, value, width);
    if (m_opposite) Reverse(bytes, width);
    return m_stream.PutBytes(bytes, width);
  }
  int Text(const void* text) {
    if (!Room(m_stream.StringSize(text))) return RPC_ERR_NO_MEMORY;
    if (text && m_opposite && m_stream.OwnCharset() == RPC_CHARSET_UTF16) {
      // The peer reads the characters in its own order; counts stay in ours.
      std::u16string swapped(static_cast<const char16_t*>(text));
      for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
      return m_stream.PutString(swapped.c_str());
    }
    return m_stream.PutString(text);
  }
  int Blob(const RpcBlob* blob) {
    if (!Room(4)) return RPC_ERR_NO_MEMORY;
    // In hex mode the stream points the caller's record at the converted bytes.
    return m_stream.PutBlob(const_cast<RpcBlob*>(blob));
  }
  int Marker(const void* pointee, bool* follows) {
    *follows = false;
    if (!m_ids) {
      if (!Room(1)) return RPC_ERR_NO_MEMORY;
      *follows = pointee != nullptr;
      return m_stream.PutValue<BYTE>(pointee ? 1 : 0);
    }
    DWORD id = 0;
    const int status = m_stream.PointerId(pointee, &id);
    if (status != RPC_OK && status != RPC_DONE) return status;
    if (!Room(4)) return RPC_ERR_NO_MEMORY;
    *follows = status == RPC_OK;
    return m_stream.PutValue<DWORD>(id);  // ids are never swapped
  }

 private:
  bool Room(DWORD n) const {
    return m_stream.WritePosition() <= m_stream.Size() && m_stream.Size() - m_stream.WritePosition() >= n;
  }
  static void Reverse(unsigned char* bytes, unsigned width) {
    switch (width) {
      case 2: RpcSwap16(bytes); break;
      case 4: RpcSwap32(bytes); break;
      case 8: RpcSwap64(bytes); break;
      default: break;
    }
  }

  CRpcStream& m_stream;
  bool m_ids;
  bool m_opposite;
};

template <typename Sink>
class Walker {
 public:
  explicit Walker(Sink& sink) : m_sink(sink) {}

  // A value passed by value: a record's fields, or a list's first node and its chain.
  int Body(const WireTypeInfo& info, const unsigned char* value) {
    if (!value) return info.form == WireForm::Record ? RPC_ERR_ILLEGAL_VALUE : RPC_OK;
    if (info.form == WireForm::Record) return Fields(info, value);
    return Chain(info, value);
  }

  int Pointer(const WireTypeInfo& info, const void* pointee) {
    bool follows = false;
    if (const int status = m_sink.Marker(pointee, &follows)) return status;
    return follows ? Body(info, static_cast<const unsigned char*>(pointee)) : RPC_OK;
  }

 private:
  int Chain(const WireTypeInfo& info, const unsigned char* node) {
    while (node) {
      if (const int status = Fields(info, node)) return status;
      if (info.child)
        if (const int status = Pointer(info, LoadPointer(node + info.child->offset))) return status;
      const void* next = LoadPointer(node + info.link->offset);
      bool follows = false;
      if (const int status = m_sink.Marker(next, &follows)) return status;
      if (!follows) break;
      node = static_cast<const unsigned char*>(next);
    }
    return RPC_OK;
  }

  int Fields(const WireTypeInfo& info, const unsigned char* record) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
      const WireFieldInfo& f = info.fields[i];
      const unsigned char* at = record + f.offset;
      int status = RPC_OK;
      switch (f.kind) {
        case WireKind::Text: status = m_sink.Text(LoadPointer(at)); break;
        case WireKind::Blob: status = m_sink.Blob(reinterpret_cast<const RpcBlob*>(at)); break;
        case WireKind::Embed: status = Fields(WireType(f.target), at); break;
        case WireKind::List:
        case WireKind::Ptr: status = Pointer(WireType(f.target), LoadPointer(at)); break;
        default: status = m_sink.Number(at, f.width); break;
      }
      if (status) return status;
    }
    return RPC_OK;
  }

  Sink& m_sink;
};

}  // namespace

DWORD WireBodySize(CRpcStream& stream, WireTypeId type, const void* value) {
  SizeSink sink(stream);
  Walker<SizeSink>(sink).Body(WireType(type), static_cast<const unsigned char*>(value));
  return sink.Total();
}

DWORD WirePointerSize(CRpcStream& stream, WireTypeId type, const void* pointee) {
  SizeSink sink(stream);
  Walker<SizeSink>(sink).Pointer(WireType(type), pointee);
  return sink.Total();
}

int WireEncodeBody(CRpcStream& stream, WireTypeId type, const void* value, const WireEncodeOptions& options) {
  WriteSink sink(stream, options);
  return Walker<WriteSink>(sink).Body(WireType(type), static_cast<const unsigned char*>(value));
}

int WireEncodePointer(CRpcStream& stream, WireTypeId type, const void* pointee,
                      const WireEncodeOptions& options) {
  WriteSink sink(stream, options);
  return Walker<WriteSink>(sink).Pointer(WireType(type), pointee);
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

}  // namespace zav::wire
