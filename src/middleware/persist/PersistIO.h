#pragma once
// The pieces of the value objects' stream form: little-endian numbers,
// interface identifiers in their binary layout, and counted UTF-16 texts.
// Every read is bounded by what the stream delivers, so a hostile count costs
// no more memory than the data behind it.
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <cstdint>

namespace zavnet::persist {

// Texts longer than this many code units are refused (no cache file holds one).
inline constexpr std::uint32_t kMaxTextUnits = 1u << 24;

// A read of exactly size bytes: fewer gives the end-of-data result (-38).
HRESULT ReadExact(IStream* stream, void* data, ULONG size);
HRESULT WriteAll(IStream* stream, const void* data, ULONG size);

HRESULT WriteU32(IStream* stream, std::uint32_t value);
HRESULT ReadU32(IStream* stream, std::uint32_t& value);
HRESULT WriteI32(IStream* stream, std::int32_t value);
HRESULT ReadI32(IStream* stream, std::int32_t& value);
HRESULT WriteU16(IStream* stream, std::uint16_t value);
HRESULT ReadU16(IStream* stream, std::uint16_t& value);
HRESULT WriteU8(IStream* stream, std::uint8_t value);
HRESULT ReadU8(IStream* stream, std::uint8_t& value);

HRESULT WriteGuid(IStream* stream, const GUID& guid);
// Sixteen bytes; got receives how many arrived (a short read is no failure here).
HRESULT ReadGuidBytes(IStream* stream, BYTE (&bytes)[16], ULONG& got);
void GuidToBytes(const GUID& guid, BYTE (&bytes)[16]);

// A count of code units, then the units. A read that delivers fewer units
// than the count ends the text where the data ended (S_OK); a failed read
// leaves the text unchanged and gives the failure.
HRESULT WriteText(IStream* stream, const CString& text);
HRESULT ReadText(IStream* stream, CString& text);
// The code units of a text whose count was read already.
HRESULT ReadTextUnits(IStream* stream, std::uint32_t length, CString& text);

// Runs steps in order until one fails; the result is the failure or the last step's result.
class Steps {
 public:
  explicit Steps(IStream* stream) : m_stream(stream) {}
  template <class F>
  Steps& operator()(F&& step) {
    if (SUCCEEDED(m_hr)) m_hr = step(m_stream);
    return *this;
  }
  HRESULT Result() const { return m_hr; }
  bool Ok() const { return SUCCEEDED(m_hr); }

 private:
  IStream* m_stream;
  HRESULT m_hr = S_OK;
};

} // namespace zavnet::persist
