/*
 * Writes a picture as a four-byte count followed by its bytes, and reads it back in pieces through
 * the same CPersistentData. The reader trusts the count only within limits and uses it to cut off
 * surplus bytes.
 */
#include "middleware/services/PictureCacheFile.h"

#include <algorithm>
#include <array>

bool WritePictureFile(CPersistentData& data, const CString& cacheName, const BYTE* bytes, UINT count) {
  // Lowest byte first: a count of 70000 (0x11170) becomes 70 11 01 00 in hex.
  const std::array<BYTE, 4> head{static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                                 static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)};
  int headCount = 4;
  if (!data.Write(cacheName, head.data(), headCount, false)) return false;
  int bodyCount = static_cast<int>(count);
  const bool written = data.Write(cacheName, bytes, bodyCount, true);
  data.Close();
  return written;
}

std::optional<std::vector<BYTE>> ReadPictureFile(CPersistentData& data, const CString& cacheName) {
  std::array<BYTE, 4> head{};
  int got = 4;
  bool atEnd = false;
  if (!data.Read(cacheName, head.data(), got, atEnd) || got != 4 || atEnd) {
    data.Close();
    return std::nullopt;
  }
  const UINT count = head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<UINT>(head[3]) << 24);
  // Checked before reading on, so a damaged count cannot make the buffer grow without bound.
  if (count == 0 || count > kMaxCachedPictureBytes) {
    data.Close();
    return std::nullopt;
  }
  std::vector<BYTE> bytes;
  std::array<BYTE, 10000> piece{};
  while (!atEnd && bytes.size() < count) {
    int asked = static_cast<int>(piece.size());
    if (!data.Read(cacheName, piece.data(), asked, atEnd)) break;
    // With a count of 25000, the third piece contributes at most 5000 bytes.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(asked), count - bytes.size());
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(keep));
  }
  data.Close();
  if (bytes.empty()) return std::nullopt;
  return bytes;
}
