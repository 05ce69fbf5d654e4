// The search templates a store file keeps, from hostile bytes: the first byte
// chooses the record (the three template kinds, the alarm and the digest
// filter), the rest are its stored bytes. Reading must end in a record or in
// none, never in a crash; a record read back must write the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "server/store/RecordBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zav::wire::WireTypeId;
  if (size < 1) return 0;
  static constexpr WireTypeId kTypes[] = {WireTypeId::_CSuchvorlageAgentur, WireTypeId::_CSuchvorlageCrossRe,
                                          WireTypeId::_CSuchvorlageTermin, WireTypeId::_CAlarmfilter,
                                          WireTypeId::_CDigestfilter};
  const WireTypeId type = kTypes[data[0] % 5];
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  CMemPool pool;
  pool.Create(1 << 16);
  if (const void* record = zav::server::RecordFromBlob(type, bytes, pool))
    if (zav::server::RecordToBlob(type, record) != bytes) std::abort();
  return 0;
}
