// Decoders of all wire types: one walk over the field tables. Replies with
// presence bytes go to the routines compiled per type (WirePresenceDecoder.cpp);
// this walk reads those with pointer ids.
//
// Chains are read in a loop, so list length costs no stack; pointers, nested
// lists and child chains recurse and are bounded by kWireMaxDepth. With pointer
// ids every record still being decoded on the current path is "open": an id
// that names one of them would close a cycle and is refused, as is an id that
// names a record of another type (the stream's table keeps a type tag).
//
// A shared record (a known id) is decoded once but met again by everyone who
// walks the result by its pointers (wrappers, trace, swap pass). So it counts
// where it is met: its nesting must fit below the depth bound at that place, and
// the records a walker meets over the whole output, shared ones once per
// meeting, stay within kWireMaxUnfolded (or the reply's length in bytes, when
// that is larger). Without this a short reply could nest shares into a
// structure thousands of levels deep or exponentially large for a walker.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WireDecoders.h"
#include "middleware/rpc/wire/WirePlan.h"
#include "middleware/rpc/wire/WirePointers.h"

namespace zav::wire {
namespace {

constexpr DWORD kRecordAlignment = 8;

DWORD TypeTag(WireTypeId id) { return static_cast<DWORD>(id) + 1; }

// What a walker meets from a decoded record on: the nesting levels it spans (the
// record's own level is 1; the rest of a chain stays on that level) and the
// records, a shared one counted each time it is met (saturating).
struct Reach {
  int levels = 0;
  std::uint64_t records = 0;
};

constexpr std::uint64_t kReachCap = std::uint64_t(1) << 40;

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) { return std::min(kReachCap, a + b); }

class Decoder {
 public:
  explicit Decoder(CRpcStream& stream)
      : m_stream(stream),
        m_ids(stream.PointerIdDecoding()),
        m_unfoldLimit(std::max<std::uint64_t>(kWireMaxUnfolded, stream.Size())) {}

  // Marker, then (for a new record) its value; the field receives null, an
  // earlier record, or the new one.
  int Pointer(const WirePlan& plan, unsigned char* field) {
    StorePointer(field, nullptr);
    void* record = nullptr;
    bool fresh = false;
    if (const int status = Marker(*plan.info, m_depth + 1, &record, &fresh)) return status;
    StorePointer(field, record);
    return fresh ? Nested(plan, static_cast<unsigned char*>(record)) : RPC_OK;
  }

  int Nested(const WirePlan& plan, unsigned char* record) {
    if (m_depth >= kWireMaxDepth) return RPC_ERR_PARSE;
    ++m_depth;
    const int status = Body(plan, record);
    --m_depth;
    return status;
  }

 private:
  int Body(const WirePlan& plan, unsigned char* record) {
    if (plan.info->form == WireForm::Record) {
      Open(record);
      const int status = Fields(plan, record);
      Close(record);
      return status;
    }
    return Chain(plan, record);
  }

  int Chain(const WirePlan& plan, unsigned char* first) {
    const WireTypeInfo& info = *plan.info;
    unsigned char* node = first;
    std::size_t opened = 0;
    int status = RPC_OK;
    for (;;) {
      Open(node);
      ++opened;
      if ((status = Fields(plan, node))) break;
      if (info.child && (status = Pointer(plan, node + info.child->offset))) break;
      unsigned char* link = node + info.link->offset;
      StorePointer(link, nullptr);
      void* next = nullptr;
      bool fresh = false;
      if ((status = Marker(info, m_depth, &next, &fresh))) break;  // the chain's own level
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

  int Fields(const WirePlan& plan, unsigned char* record) {
    for (const WirePlanStep& step : plan.steps) {
      unsigned char* at = record + step.offset;
      int status = RPC_OK;
      switch (step.op) {
        case WirePlanStep::Op::Numbers: status = Numbers(plan, step, record); break;
        case WirePlanStep::Op::Text: {
          void* text = nullptr;
          status = m_stream.GetString(&text);
          StoreText(at, status == RPC_OK ? text : nullptr);
          break;
        }
        case WirePlanStep::Op::Blob: status = m_stream.GetBlob(reinterpret_cast<RpcBlob*>(at)); break;
        case WirePlanStep::Op::Pointer: status = Pointer(*step.target, at); break;
      }
      if (status) return status;
    }
    return RPC_OK;
  }

  // A run of adjacent fixed-width fields: one bounds check, then plain copies.
  int Numbers(const WirePlan& plan, const WirePlanStep& step, unsigned char* record) {
    const BYTE* source = m_stream.Message() + m_stream.ReadPosition();
    if (const int status = m_stream.GetBytes(nullptr, step.runBytes)) return status;
    const WirePlanNumber* number = plan.numbers.data() + step.firstNumber;
    for (std::uint32_t i = 0; i < step.numberCount; ++i, ++number) {
      unsigned char* at = record + number->offset;
      switch (number->width) {
        case 1: *at = *source; break;
        case 2: std::memcpy(at, source, 2); break;
        case 4: std::memcpy(at, source, 4); break;
        default: std::memcpy(at, source, 8); break;
      }
      source += number->width;
    }
    return RPC_OK;
  }

  // Reads one marker for a record that sits at nesting `level`. *fresh is set for
  // a new, zeroed record whose value follows.
  int Marker(const WireTypeInfo& info, int level, void** record, bool* fresh) {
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
      if (object) {
        if (m_open.count(object)) return RPC_ERR_PARSE;  // a cycle
        const Reach reach = Measure(info, static_cast<const unsigned char*>(object));
        m_unfolded = AddCapped(m_unfolded, reach.records);
        if (level - 1 + reach.levels > kWireMaxDepth || m_unfolded > m_unfoldLimit) return RPC_ERR_PARSE;
      }
      *record = object;
      return RPC_OK;
    }
    if (status != RPC_OK) return status;  // 15, or 33 for a type clash
    m_unfolded = AddCapped(m_unfolded, 1);
    std::memset(object, 0, info.size);
    *record = object;
    *fresh = true;
    return RPC_OK;
  }

  // The reach of a record whose decoding has ended (it and all it points to are
  // complete and acyclic), remembered per record. A chain is walked in a loop and
  // reckoned from its end; only pointers recurse, as deep as the levels allowed.
  Reach Measure(const WireTypeInfo& info, const unsigned char* first) {
    if (const auto known = m_reach.find(first); known != m_reach.end()) return known->second;
    std::vector<const unsigned char*> chain;
    Reach rest;
    for (const unsigned char* node = first; node;) {
      if (const auto known = m_reach.find(node); known != m_reach.end()) {
        rest = known->second;  // a shared tail reckoned before
        break;
      }
      chain.push_back(node);
      if (!info.link) break;
      node = static_cast<const unsigned char*>(LoadPointer(node + info.link->offset));
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Reach own{1, 1};
      MeasureFields(info, *it, own);
      if (info.child) Below(info, LoadPointer(*it + info.child->offset), own);
      rest = Reach{std::max(own.levels, rest.levels), AddCapped(own.records, rest.records)};
      m_reach.emplace(*it, rest);
    }
    return rest;
  }

  void MeasureFields(const WireTypeInfo& info, const unsigned char* record, Reach& own) {
    for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
      const WireFieldInfo& f = info.fields[i];
      if (f.kind == WireKind::Embed) MeasureFields(WireType(f.target), record + f.offset, own);
      else if (f.kind == WireKind::List || f.kind == WireKind::Ptr) Below(WireType(f.target), LoadPointer(record + f.offset), own);
    }
  }

  // Adds what a pointer of a record leads to, one level further down.
  void Below(const WireTypeInfo& target, const void* pointee, Reach& own) {
    if (!pointee) return;
    const Reach below = Measure(target, static_cast<const unsigned char*>(pointee));
    own.levels = std::max(own.levels, 1 + below.levels);
    own.records = AddCapped(own.records, below.records);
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
  // Pointer-id mode only: the reach of the records met by their id, and the
  // records met so far in this output.
  std::unordered_map<const void*, Reach> m_reach;
  std::uint64_t m_unfolded = 0;
  std::uint64_t m_unfoldLimit;
};

}  // namespace

int WireDecodeBody(CRpcStream& stream, WireTypeId type, void* record) {
  const WirePlan& plan = WirePlanOf(type);
  const WireTypeInfo& info = *plan.info;
  if (!record) return info.form == WireForm::Record ? RPC_ERR_ILLEGAL_VALUE : RPC_OK;
  std::memset(record, 0, info.size);
  if (!stream.PointerIdDecoding()) return PresenceDecodeBody(stream, type, record);
  return Decoder(stream).Nested(plan, static_cast<unsigned char*>(record));
}

int WireDecodePointer(CRpcStream& stream, WireTypeId type, void** pointer) {
  if (!pointer) return RPC_ERR_NULL_OUTPUT;
  if (!stream.PointerIdDecoding()) return PresenceDecodePointer(stream, type, pointer);
  unsigned char field[sizeof(void*)];
  const int status = Decoder(stream).Pointer(WirePlanOf(type), field);
  *pointer = LoadPointer(field);
  return status;
}

}  // namespace zav::wire
