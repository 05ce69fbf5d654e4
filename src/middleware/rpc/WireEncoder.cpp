// Size pass and encoders of all wire types: one walk over the field tables,
// run once with a measuring sink and once with a writing sink, so that the
// size pass and the bytes written cannot drift apart.
#include <cstring>
#include <string>

#include "middleware/rpc/RpcByteOrder.h"
#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePlan.h"
#include "middleware/rpc/WirePointers.h"
#include "middleware/rpc/RpcUtf.h"

namespace zav::wire {
namespace {

// Adds up what the writer would write.
class SizeSink {
 public:
  explicit SizeSink(CRpcStream& stream) : m_stream(stream), m_ids(stream.PointerIdMode()) {}
  int Numbers(const WirePlan&, const WirePlanStep& step, const unsigned char*) {
    m_total += step.runBytes;
    return 0;
  }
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

  // A run of adjacent fixed-width fields, staged and written at once.
  int Numbers(const WirePlan& plan, const WirePlanStep& step, const unsigned char* record) {
    if (!Room(step.runBytes)) return RPC_ERR_NO_MEMORY;
    unsigned char bytes[kWirePlanMaxRun];
    unsigned char* out = bytes;
    const WirePlanNumber* number = plan.numbers.data() + step.firstNumber;
    for (std::uint32_t i = 0; i < step.numberCount; ++i, ++number) {
      const unsigned char* value = record + number->offset;
      switch (number->width) {
        case 1: *out = *value; break;
        case 2: std::memcpy(out, value, 2); break;
        case 4: std::memcpy(out, value, 4); break;
        default: std::memcpy(out, value, 8); break;
      }
      if (m_opposite) Reverse(out, number->width);
      out += number->width;
    }
    return m_stream.PutBytes(bytes, step.runBytes);
  }
  // Measures the text once, for the room check and the writing.
  int Text(const void* text) {
    if (!text) {
      if (!Room(1)) return RPC_ERR_NO_MEMORY;
      return m_stream.PutValue<BYTE>(0);
    }
    const bool utf16 = m_stream.OwnCharset() == RPC_CHARSET_UTF16;
    const std::size_t units = utf16 ? Utf16Length(static_cast<const char16_t*>(text))
                                    : std::strlen(static_cast<const char*>(text));
    if (!Room(EncodedSize(units, utf16))) return RPC_ERR_NO_MEMORY;
    if (m_opposite && utf16) {
      // The peer reads the characters in its own order; counts stay in ours.
      std::u16string swapped(static_cast<const char16_t*>(text), units);
      for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
      return m_stream.PutStringOfLength(swapped.c_str(), units);
    }
    return m_stream.PutStringOfLength(text, units);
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
  bool Room(std::uint64_t n) const {
    return m_stream.WritePosition() <= m_stream.Size() && m_stream.Size() - m_stream.WritePosition() >= n;
  }
  // Bytes of a non-null text on the wire: count, characters and terminator (and
  // for UTF-16 the pad byte), as CRpcStream::StringSize counts them.
  static std::uint64_t EncodedSize(std::size_t units, bool utf16) {
    const std::uint64_t n = std::uint64_t(units) + 1;
    return (n < 0xFF ? 1 : 5) + (utf16 ? 2 * n + 1 : n);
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
  int Body(const WirePlan& plan, const unsigned char* value) {
    if (!value) return plan.info->form == WireForm::Record ? RPC_ERR_ILLEGAL_VALUE : RPC_OK;
    if (plan.info->form == WireForm::Record) return Fields(plan, value);
    return Chain(plan, value);
  }

  int Pointer(const WirePlan& plan, const void* pointee) {
    bool follows = false;
    if (const int status = m_sink.Marker(pointee, &follows)) return status;
    return follows ? Body(plan, static_cast<const unsigned char*>(pointee)) : RPC_OK;
  }

 private:
  int Chain(const WirePlan& plan, const unsigned char* node) {
    const WireTypeInfo& info = *plan.info;
    while (node) {
      if (const int status = Fields(plan, node)) return status;
      if (info.child)
        if (const int status = Pointer(plan, LoadPointer(node + info.child->offset))) return status;
      const void* next = LoadPointer(node + info.link->offset);
      bool follows = false;
      if (const int status = m_sink.Marker(next, &follows)) return status;
      if (!follows) break;
      node = static_cast<const unsigned char*>(next);
    }
    return RPC_OK;
  }

  int Fields(const WirePlan& plan, const unsigned char* record) {
    for (const WirePlanStep& step : plan.steps) {
      const unsigned char* at = record + step.offset;
      int status = RPC_OK;
      switch (step.op) {
        case WirePlanStep::Op::Numbers: status = m_sink.Numbers(plan, step, record); break;
        case WirePlanStep::Op::Text: status = m_sink.Text(LoadPointer(at)); break;
        case WirePlanStep::Op::Blob: status = m_sink.Blob(reinterpret_cast<const RpcBlob*>(at)); break;
        case WirePlanStep::Op::Pointer: status = Pointer(*step.target, LoadPointer(at)); break;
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
  Walker<SizeSink>(sink).Body(WirePlanOf(type), static_cast<const unsigned char*>(value));
  return sink.Total();
}

DWORD WirePointerSize(CRpcStream& stream, WireTypeId type, const void* pointee) {
  SizeSink sink(stream);
  Walker<SizeSink>(sink).Pointer(WirePlanOf(type), pointee);
  return sink.Total();
}

int WireEncodeBody(CRpcStream& stream, WireTypeId type, const void* value, const WireEncodeOptions& options) {
  WriteSink sink(stream, options);
  return Walker<WriteSink>(sink).Body(WirePlanOf(type), static_cast<const unsigned char*>(value));
}

int WireEncodePointer(CRpcStream& stream, WireTypeId type, const void* pointee,
                      const WireEncodeOptions& options) {
  WriteSink sink(stream, options);
  return Walker<WriteSink>(sink).Pointer(WirePlanOf(type), pointee);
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
