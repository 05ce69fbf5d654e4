// The stored value objects as a cache file holds them, from hostile bytes: the
// first byte chooses the reader (sources, search times, database entries, a
// topic tree), the rest is the stream. Every reader must end in a result,
// never in a crash, an endless loop or an allocation the bytes do not back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "middleware/persist/ComPersistence.h"
#include "middleware/persist/MemoryReadStream.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/sources/Thema.h"

namespace {

template <class T>
std::size_t LoadList(IStream* stream) {
  CPersistVector<T> list;
  LONG stamp = 0;
  try {
    list.LoadWithTimestamp(stream, &stamp);
  } catch (const std::exception&) {
  }
  return list.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CComPtr<CComObject<CMemoryReadStream>> stream;
  if (FAILED(zav::com::MakeObject(stream))) return 0;
  stream->SetBytes(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  switch (data[0] % 4) {
    case 0: LoadList<CQuelle>(stream); break;
    case 1: LoadList<CSuchzeit>(stream); break;
    case 2: LoadList<CDBEntry>(stream); break;
    default: {
      ThemaRef topic;
      try {
        zavnet::LoadComObject(stream, topic, nullptr);
      } catch (const std::exception&) {
      }
      if (topic) {
        QuellenVector none;
        topic->ResolveQuellen(none);
      }
    }
  }
  return 0;
}
