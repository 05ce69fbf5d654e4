/*
 * Reads and writes numbers, GUIDs and texts in a fixed little-endian form on any IStream. The
 * number functions go through ReadExact and WriteAll, so a short read becomes a failure; the GUID
 * and text readers deal with the count themselves. A text is its length followed by its code
 * units.
 */
#include "middleware/persist/PersistIO.h"

#include "middleware/persist/ZavStream.h"

#include <algorithm>
#include <bit>

namespace zavnet::persist {

// Asks for the count because a stream may return S_OK for fewer bytes than wanted; the comparison
// turns that into the end-of-data result.
HRESULT ReadExact(IStream* stream, void* data, ULONG size) {
  ULONG got = 0;
  const HRESULT hr = stream->Read(data, size, &got);
  if (FAILED(hr)) return hr;
  return got < size ? kStreamEndOfData : S_OK;
}

HRESULT WriteAll(IStream* stream, const void* data, ULONG size) { return stream->Write(data, size, nullptr); }

namespace {

template <class T>
HRESULT WriteLE(IStream* stream, T value) {
  BYTE bytes[sizeof(T)];
  // Lowest byte first, whatever the machine's own order: 0x12345678 is written as 78 56 34 12.
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * i));
  return WriteAll(stream, bytes, sizeof(T));
}

template <class T>
HRESULT ReadLE(IStream* stream, T& value) {
  BYTE bytes[sizeof(T)];
  const HRESULT hr = ReadExact(stream, bytes, sizeof(T));
  // A failed or short read leaves the caller's value unchanged.
  if (FAILED(hr)) return hr;
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  value = static_cast<T>(v);
  return hr;
}

} // namespace

HRESULT WriteU32(IStream* stream, std::uint32_t value) { return WriteLE(stream, value); }
HRESULT ReadU32(IStream* stream, std::uint32_t& value) { return ReadLE(stream, value); }
HRESULT WriteI32(IStream* stream, std::int32_t value) { return WriteLE(stream, static_cast<std::uint32_t>(value)); }
// Goes through the unsigned type, so -1 is stored as FF FF FF FF and comes back as -1.
HRESULT ReadI32(IStream* stream, std::int32_t& value) {
  std::uint32_t v = 0;
  const HRESULT hr = ReadLE(stream, v);
  if (SUCCEEDED(hr)) value = static_cast<std::int32_t>(v);
  return hr;
}
HRESULT WriteU16(IStream* stream, std::uint16_t value) { return WriteLE(stream, value); }
HRESULT ReadU16(IStream* stream, std::uint16_t& value) { return ReadLE(stream, value); }
HRESULT WriteU8(IStream* stream, std::uint8_t value) { return WriteAll(stream, &value, 1); }
HRESULT ReadU8(IStream* stream, std::uint8_t& value) { return ReadExact(stream, &value, 1); }

// The three number fields are turned to little-endian and Data4 is copied as it is: a GUID
// starting 00112233-4455-6677 gives 33 22 11 00 55 44 77 66.
void GuidToBytes(const GUID& guid, BYTE (&bytes)[16]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(guid.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<BYTE>(guid.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<BYTE>(guid.Data3 >> (8 * i));
  std::copy(guid.Data4.begin(), guid.Data4.end(), bytes + 8);
}

HRESULT WriteGuid(IStream* stream, const GUID& guid) {
  BYTE bytes[16];
  GuidToBytes(guid, bytes);
  return WriteAll(stream, bytes, 16);
}

// Hands the count on, so S_OK alone does not mean that all 16 bytes arrived.
HRESULT ReadGuidBytes(IStream* stream, BYTE (&bytes)[16], ULONG& got) {
  got = 0;
  return stream->Read(bytes, 16, &got);
}

HRESULT WriteText(IStream* stream, const CString& text) {
  // The length counts 16-bit units, not bytes: "abc" is stored as 3 and six bytes, an empty text
  // as the length alone.
  const auto length = static_cast<std::uint32_t>(text.str().size());
  HRESULT hr = WriteU32(stream, length);
  if (FAILED(hr) || length == 0) return hr;
  // Code units little-endian, as the platform stores them.
  static_assert(std::endian::native == std::endian::little);
  return WriteAll(stream, text.c_str(), length * 2);
}

HRESULT ReadText(IStream* stream, CString& text) {
  std::uint32_t length = 0;
  const HRESULT hr = ReadU32(stream, length);
  if (FAILED(hr)) return hr;
  return ReadTextUnits(stream, length, text);
}

HRESULT ReadTextUnits(IStream* stream, std::uint32_t length, CString& text) {
  // Tested before anything is read or allocated; the limit also bounds the byte counts worked out
  // below.
  if (length > kMaxTextUnits) return E_FAIL;
  // Read in pieces, growing with what arrives: a count the data cannot back
  // costs no more than the data. Short texts take one piece.
  std::u16string units;
  constexpr std::uint32_t kPiece = 4096;
  while (units.size() < length) {
    const std::uint32_t want = std::min<std::uint32_t>(kPiece, length - static_cast<std::uint32_t>(units.size()));
    const std::size_t at = units.size();
    units.resize(at + want);
    ULONG got = 0;
    const HRESULT hr = stream->Read(units.data() + at, want * 2, &got);
    if (FAILED(hr)) return hr;
    // Cut back to the whole units that arrived: 5 bytes give 2 units.
    units.resize(at + got / 2);
    // Data that ends early is not an error here: a length of 10 with 8 bytes left gives a text of
    // 4 units and S_OK.
    if (got < want * 2) break;
  }
  text.str() = std::move(units);
  return S_OK;
}

} // namespace zavnet::persist
