/*
 * Turns a wire record into a flat run of bytes and back, steered by the type's field table.
 * CWriter and CReader walk that table in the same order: the fields, then the child, then the link
 * to the next node, so a change to one needs the same change in the other. The bytes carry neither
 * type nor field names; the caller must ask for the type that was written, and a changed table no
 * longer fits bytes stored before. The writer only appends, while the reader checks each step and
 * gives up at the first mismatch.
 */
#include "server/store/RecordBlob.h"

#include "middleware/rpc/wire/WireText.h"

#include <cstring>

namespace zav::server {
namespace {

using wire::WireFieldInfo;
using wire::WireKind;
using wire::WireType;
using wire::WireTypeId;

// Nesting of the records a template holds is shallow; deeper bytes are damaged.
constexpr int kMaxDepth = 16;
// Stands in the place of the unit count, so that a null text and an empty one (count 0) stay
// different.
constexpr std::uint32_t kNullText = 0xFFFFFFFFu;

class CWriter {
 public:
  // The nodes of a list one after another, without recursion.
  void Record(WireTypeId type, const std::uint8_t* record) {
    // For a type with a link, each node is followed by a byte telling whether another comes: a
    // list of two is node, 1, node, 0. A type without a link gets no such byte.
    const auto& info = WireType(type);
    for (const std::uint8_t* node = record; node;) {
      for (std::uint32_t i = 0; i < info.fieldCount; ++i) Field(info.fields[i], node);
      if (info.child) Field(*info.child, node);
      if (!info.link) return;
      node = *reinterpret_cast<const std::uint8_t* const*>(node + info.link->offset);
      Put(static_cast<std::uint8_t>(node ? 1 : 0));
    }
  }
  std::vector<std::uint8_t> bytes;

 private:
  template <typename T>
  void Put(T value) {
    // Bytes go out in the machine's own order, and CReader::Get copies them back the same way.
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
  }
  void Field(const WireFieldInfo& f, const std::uint8_t* record) {
    const std::uint8_t* at = record + f.offset;
    switch (f.kind) {
      case WireKind::Text: {
        const char16_t* text = *reinterpret_cast<const char16_t* const*>(at);
        if (!text) {
          Put(kNullText);
          return;
        }
        // The text "AB" becomes the count 2 in four bytes and then two units of two bytes each,
        // eight bytes in all; the terminator is not stored.
        const std::uint32_t units = static_cast<std::uint32_t>(std::char_traits<char16_t>::length(text));
        Put(units);
        for (std::uint32_t i = 0; i < units; ++i) Put(static_cast<std::uint16_t>(text[i]));
        return;
      }
      case WireKind::Blob: {
        const auto& blob = *reinterpret_cast<const RpcBlob*>(at);
        // A blob without bytes is written with length 0, whatever its length member says.
        Put(static_cast<std::uint32_t>(blob.bytes ? blob.length : 0));
        if (blob.bytes) bytes.insert(bytes.end(), blob.bytes, blob.bytes + blob.length);
        return;
      }
      case WireKind::Char:
      case WireKind::Flag:
      case WireKind::Byte:
      case WireKind::I16:
      case WireKind::U16:
      case WireKind::I32:
      case WireKind::U32:
      case WireKind::Double:
        bytes.insert(bytes.end(), at, at + f.width);
        return;
      case WireKind::Embed:
        // An embedded record lies inside its parent and cannot be absent, so it needs no presence
        // byte.
        Record(f.target, at);
        return;
      case WireKind::Link:
        return; // written by Record, node after node
      case WireKind::List:
      case WireKind::Ptr:
      case WireKind::Child: {
        const auto* target = *reinterpret_cast<const std::uint8_t* const*>(at);
        Put(static_cast<std::uint8_t>(target ? 1 : 0));
        if (target) Record(f.target, target);
        return;
      }
    }
  }
};

// Rebuilds a record in pool memory. It depends on New handing out zeroed memory: a null text or an
// absent target is simply left untouched and so reads as null.
class CReader {
 public:
  CReader(const std::vector<std::uint8_t>& bytes, CMemPool& pool) : m_bytes(bytes), m_pool(pool) {}

  // The chain of a list is read in a loop, not by recursion.
  bool Record(WireTypeId type, std::uint8_t* record, int depth) {
    // Depth grows with embedded records and targets but not along a list, so a list may be long.
    // The outermost record has depth 0, which allows 17 levels.
    if (depth > kMaxDepth) return false;
    const auto& info = WireType(type);
    for (std::uint8_t* node = record;;) {
      for (std::uint32_t i = 0; i < info.fieldCount; ++i)
        if (!Field(info.fields[i], node, depth)) return false;
      if (info.child && !Field(*info.child, node, depth)) return false;
      if (!info.link) return true;
      std::uint8_t present = 0;
      // The writer puts only 0 or 1 here; another value means the reader has lost its place or the
      // bytes are damaged.
      if (!Get(&present, 1) || present > 1) return false;
      if (!present) return true;
      std::uint8_t* next = New(type);
      if (!next) return false;
      *reinterpret_cast<std::uint8_t**>(node + info.link->offset) = next;
      node = next;
    }
  }
  bool AtEnd() const { return m_position == m_bytes.size(); }
  std::uint8_t* New(WireTypeId type) {
    const auto& info = WireType(type);
    return static_cast<std::uint8_t*>(m_pool.AllocZero(info.size, info.alignment));
  }

 private:
  bool Get(void* into, std::size_t n) {
    // The position never passes the end, so this subtraction cannot wrap, whereas adding n to the
    // position could.
    if (m_bytes.size() - m_position < n) return false;
    std::memcpy(into, m_bytes.data() + m_position, n);
    m_position += n;
    return true;
  }
  bool Field(const WireFieldInfo& f, std::uint8_t* record, int depth) {
    std::uint8_t* at = record + f.offset;
    switch (f.kind) {
      case WireKind::Text: {
        std::uint32_t units = 0;
        if (!Get(&units, sizeof units)) return false;
        if (units == kNullText) return true;
        // Checked before allocating, so a damaged count cannot ask for a huge text. Halving what
        // is left avoids doubling the count: with 10 bytes left, 6 units are refused because 5 <
        // 6.
        if ((m_bytes.size() - m_position) / 2 < units) return false;
        auto* text = static_cast<char16_t*>(m_pool.AllocZero((std::size_t(units) + 1) * 2, alignof(char16_t)));
        if (!text) return false;
        for (std::uint32_t i = 0; i < units; ++i) {
          std::uint16_t unit = 0;
          // Cannot fail: the check above made sure that all units are there.
          Get(&unit, sizeof unit);
          // A terminator inside a text would cut it: the bytes are damaged.
          if (unit == 0) return false;
          text[i] = static_cast<char16_t>(unit);
        }
        // The whole field, its length with it: no zero unit stands before the terminator.
        const zav::wire::CWireText field = zav::wire::CWireText::Known(text, units);
        std::memcpy(at, &field, sizeof field);
        return true;
      }
      case WireKind::Blob: {
        std::uint32_t length = 0;
        // The length is held against the remaining bytes before anything is copied.
        if (!Get(&length, sizeof length) || m_bytes.size() - m_position < length) return false;
        auto& blob = *reinterpret_cast<RpcBlob*>(at);
        blob.length = length;
        blob.bytes = static_cast<BYTE*>(m_pool.MemDup(m_bytes.data() + m_position, length));
        m_position += length;
        return length == 0 || blob.bytes;
      }
      case WireKind::Char:
      case WireKind::Flag:
      case WireKind::Byte:
      case WireKind::I16:
      case WireKind::U16:
      case WireKind::I32:
      case WireKind::U32:
      case WireKind::Double:
        return Get(at, f.width);
      case WireKind::Embed:
        return Record(f.target, at, depth + 1);
      case WireKind::Link:
        return false; // read by Record, node after node
      case WireKind::List:
      case WireKind::Ptr:
      case WireKind::Child: {
        std::uint8_t present = 0;
        if (!Get(&present, 1) || present > 1) return false;
        if (!present) return true;
        std::uint8_t* target = New(f.target);
        if (!target) return false;
        *reinterpret_cast<std::uint8_t**>(at) = target;
        return Record(f.target, target, depth + 1);
      }
    }
    return false;
  }

  // Only a reference: the bytes must outlive the reader.
  const std::vector<std::uint8_t>& m_bytes;
  CMemPool& m_pool;
  std::size_t m_position = 0;
};

} // namespace

std::vector<std::uint8_t> RecordToBlob(WireTypeId type, const void* record) {
  CWriter writer;
  if (record) writer.Record(type, static_cast<const std::uint8_t*>(record));
  // A member is not moved by a plain return; without the move the bytes would be copied.
  return std::move(writer.bytes);
}

void* RecordFromBlob(WireTypeId type, const std::vector<std::uint8_t>& blob, CMemPool& pool) {
  CReader reader(blob, pool);
  std::uint8_t* record = reader.New(type);
  // Bytes left over count as damage too. After a failure the partly filled records stay in the
  // pool, but the caller gets no pointer to them.
  if (!record || !reader.Record(type, record, 0) || !reader.AtEnd()) return nullptr;
  return record;
}

} // namespace zav::server
