// Size pass and encoders of all wire types: one walk over the field tables,
// run once with a measuring sink and once with a writing sink, so that the
// size pass and the bytes written cannot drift apart. The size pass hands the
// text lengths it measured to the write pass of the same value (CRpcTextLengths).
#include <cstring>
#include <string>

#include "middleware/rpc/RpcByteOrder.h"
#include "middleware/rpc/WireCodec.h"
#include "middleware/rpc/WirePlan.h"
#include "middleware/rpc/WirePointers.h"
#include "middleware/rpc/RpcUtf.h"

namespace zav::wire {
namespace {

bool Utf16Own(const CRpcStream& stream) { return stream.OwnCharset() == RPC_CHARSET_UTF16; }

std::size_t MeasureText(const void* text, bool utf16) {
  return utf16 ? Utf16Length(static_cast<const char16_t*>(text)) : std::strlen(static_cast<const char*>(text));
}

// Adds up what the writer would write, and notes each text's length for it.
class SizeSink {
 public:
  SizeSink(CRpcStream& stream, const CRpcTextLengths::Key& key)
      : m_stream(stream), m_lengths(stream.TextLengths()), m_ids(stream.PointerIdMode()), m_utf16(Utf16Own(stream)) {
    m_lengths.StartRecord(key);
  }
  ~SizeSink() { m_lengths.EndRecord(); }
  SizeSink(const SizeSink&) = delete;
  SizeSink& operator=(const SizeSink&) = delete;

  static constexpr bool kMeasures = true;
  int NodeDone() { return RPC_OK; }
  // What a record's numbers and blobs take, whatever their values.
  void Fixed(std::uint32_t bytes) { m_total += bytes; }
  int Numbers(const WirePlan&, const WirePlanStep& step, const unsigned char*) {
    m_total += step.runBytes;
    return 0;
  }
  // As CRpcStream::StringSize counts it: a size too large for 32 bits saturates.
  int Text(const void* text) {
    if (!text) {
      m_total += 1;
      return 0;
    }
    const std::size_t units = MeasureText(text, m_utf16);
    m_lengths.Note(units);
    const std::uint64_t size = CRpcStream::EncodedStringSize(units, m_utf16);
    m_total += size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size;
    return 0;
  }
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
  // Wraps at 32 bits as a DWORD sum would.
  DWORD Total() const { return static_cast<DWORD>(m_total); }

 private:
  CRpcStream& m_stream;
  CRpcTextLengths& m_lengths;
  bool m_ids;
  bool m_utf16;
  // Wider than the lengths the sink notes, so that noting one need not reload it.
  std::uint64_t m_total = 0;
};

// Writes into the main part, refusing (15) anything that does not fit in what the
// size pass measured. Texts take their lengths from the size pass of the same value
// where there was one. The sink keeps its own write position and hands it to the
// stream (Flush) before the stream writes itself and at the end: each step loads and
// stores it once, whatever the bytes it writes may alias.
class WriteSink {
 public:
  WriteSink(CRpcStream& stream, const WireEncodeOptions& options, const CRpcTextLengths::Key& key)
      : m_stream(stream),
        m_lengths(stream.TextLengths().Take(key)),
        m_message(stream.Message()),
        m_size(stream.Size()),
        m_position(stream.WritePosition()),
        m_scrambleMark(m_position),
        m_ids(stream.PointerIdMode()),
        m_opposite(options.oppositeByteOrder),
        m_utf16(Utf16Own(stream)) {}

  static constexpr bool kMeasures = false;
  void Fixed(std::uint32_t) {}

  // Between list nodes: hands every full block written to the stream's scrambling
  // of a sealed message, while the block is still in the cache.
  int NodeDone() {
    if (m_position - m_scrambleMark < kScrambleBlock) return RPC_OK;
    if (const int status = Flush()) return status;
    m_stream.ScrambleWritten();
    m_scrambleMark = m_position;
    return RPC_OK;
  }

  // A run of adjacent fixed-width fields, written in place.
  int Numbers(const WirePlan& plan, const WirePlanStep& step, const unsigned char* record) {
    const DWORD position = m_position;
    if (!Room(position, step.runBytes)) return RPC_ERR_NO_MEMORY;
    unsigned char* out = m_message + position;
    const WirePlanNumber* number = plan.numbers.data() + step.firstNumber;
    const bool opposite = m_opposite;
    for (std::uint32_t i = 0; i < step.numberCount; ++i, ++number) {
      const unsigned char* value = record + number->offset;
      switch (number->width) {
        case 1: *out = *value; break;
        case 2: std::memcpy(out, value, 2); break;
        case 4: std::memcpy(out, value, 4); break;
        default: std::memcpy(out, value, 8); break;
      }
      if (opposite) Reverse(out, number->width);
      out += number->width;
    }
    m_position = position + step.runBytes;
    return RPC_OK;
  }
  int Text(const void* text) {
    const DWORD position = m_position;
    if (!text) return Byte(position, 0);
    std::size_t units = 0;
    if (!m_lengths.Next(&units)) units = MeasureText(text, m_utf16);
    const std::uint64_t size = CRpcStream::EncodedStringSize(units, m_utf16);
    if (!Room(position, size)) return RPC_ERR_NO_MEMORY;
    if (m_opposite && m_utf16) {
      // The peer reads the characters in its own order; counts stay in ours.
      std::u16string swapped(static_cast<const char16_t*>(text), units);
      for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
      CRpcStream::WriteText(m_message + position, swapped.c_str(), units, true);
    } else {
      CRpcStream::WriteText(m_message + position, text, units, m_utf16);
    }
    m_position = position + static_cast<DWORD>(size);
    return RPC_OK;
  }
  int Blob(const RpcBlob* blob) {
    if (!Room(m_position, 4)) return RPC_ERR_NO_MEMORY;
    if (const int status = Flush()) return status;
    // In hex mode the stream points the caller's record at the converted bytes.
    const int status = m_stream.PutBlob(const_cast<RpcBlob*>(blob));
    m_position = m_stream.WritePosition();
    return status;
  }
  int Marker(const void* pointee, bool* follows) {
    *follows = false;
    const DWORD position = m_position;
    if (!m_ids) {
      *follows = pointee != nullptr;
      return Byte(position, pointee ? 1 : 0);
    }
    DWORD id = 0;
    const int status = m_stream.PointerId(pointee, &id);
    if (status != RPC_OK && status != RPC_DONE) return status;
    if (!Room(position, 4)) return RPC_ERR_NO_MEMORY;
    *follows = status == RPC_OK;
    std::memcpy(m_message + position, &id, 4);  // ids are never swapped
    m_position = position + 4;
    return RPC_OK;
  }
  // Hands the bytes written to the stream.
  int Flush() {
    const DWORD written = m_position - m_stream.WritePosition();
    if (written && !m_stream.Claim(written)) return RPC_ERR_ILLEGAL_VALUE;
    return RPC_OK;
  }

 private:
  bool Room(DWORD position, std::uint64_t n) const { return position <= m_size && m_size - position >= n; }
  int Byte(DWORD position, BYTE value) {
    if (!Room(position, 1)) return RPC_ERR_NO_MEMORY;
    m_message[position] = value;
    m_position = position + 1;
    return RPC_OK;
  }
  static void Reverse(unsigned char* bytes, unsigned width) {
    switch (width) {
      case 2: RpcSwap16(bytes); break;
      case 4: RpcSwap32(bytes); break;
      case 8: RpcSwap64(bytes); break;
      default: break;
    }
  }

  static constexpr DWORD kScrambleBlock = 32 * 1024;

  CRpcStream& m_stream;
  CRpcTextLengths::Replay m_lengths;
  BYTE* m_message;
  DWORD m_size;
  DWORD m_position;
  DWORD m_scrambleMark;  // the write position at the last ScrambleWritten
  bool m_ids;
  bool m_opposite;
  bool m_utf16;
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
      if (const int status = m_sink.NodeDone()) return status;
      node = static_cast<const unsigned char*>(next);
    }
    return RPC_OK;
  }

  int Fields(const WirePlan& plan, const unsigned char* record) {
    if constexpr (Sink::kMeasures) {
      // Only texts and pointers depend on the values.
      m_sink.Fixed(plan.fixedBytes);
      for (const WirePlanStep& step : plan.sizedSteps) {
        const unsigned char* at = record + step.offset;
        const int status = step.op == WirePlanStep::Op::Text ? m_sink.Text(LoadPointer(at))
                                                             : Pointer(*step.target, LoadPointer(at));
        if (status) return status;
      }
      return RPC_OK;
    }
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
  SizeSink sink(stream, {static_cast<int>(type), value, false});
  Walker<SizeSink>(sink).Body(WirePlanOf(type), static_cast<const unsigned char*>(value));
  return sink.Total();
}

DWORD WirePointerSize(CRpcStream& stream, WireTypeId type, const void* pointee) {
  SizeSink sink(stream, {static_cast<int>(type), pointee, true});
  Walker<SizeSink>(sink).Pointer(WirePlanOf(type), pointee);
  return sink.Total();
}

int WireEncodeBody(CRpcStream& stream, WireTypeId type, const void* value, const WireEncodeOptions& options) {
  WriteSink sink(stream, options, {static_cast<int>(type), value, false});
  const int status = Walker<WriteSink>(sink).Body(WirePlanOf(type), static_cast<const unsigned char*>(value));
  const int flushed = sink.Flush();
  return status ? status : flushed;
}

int WireEncodePointer(CRpcStream& stream, WireTypeId type, const void* pointee,
                      const WireEncodeOptions& options) {
  WriteSink sink(stream, options, {static_cast<int>(type), pointee, true});
  const int status = Walker<WriteSink>(sink).Pointer(WirePlanOf(type), pointee);
  const int flushed = sink.Flush();
  return status ? status : flushed;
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
