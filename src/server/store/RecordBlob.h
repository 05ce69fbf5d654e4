#pragma once
// Wire records kept in the store as bytes of our own: every field of the
// type's table in order, numbers little-endian, texts as a count of UTF-16
// units (all ones for null) and the units, embedded records in place, lists,
// pointers and children behind a presence byte. Reading back checks every
// length against the bytes, so a damaged entry is found, never followed.
#include <cstdint>
#include <vector>

#include "middleware/rpc/wire/WireTypes.h"
#include "utility/MemPool.h"

namespace zav::server {

std::vector<std::uint8_t> RecordToBlob(wire::WireTypeId type, const void* record);
// A new record in the pool, or null when the bytes are not one whole record of the type.
void* RecordFromBlob(wire::WireTypeId type, const std::vector<std::uint8_t>& blob, CMemPool& pool);

template <wire::WireRecord R>
std::vector<std::uint8_t> RecordToBlob(const R& record) {
  return RecordToBlob(wire::WireTypeOf<R>::id, &record);
}
template <wire::WireRecord R>
R* RecordFromBlob(const std::vector<std::uint8_t>& blob, CMemPool& pool) {
  return static_cast<R*>(RecordFromBlob(wire::WireTypeOf<R>::id, blob, pool));
}

} // namespace zav::server
