#pragma once
// The content file of a picture in the persistent cache: the byte count as
// 32 bits little-endian, then the bytes, both scrambled with the cache name,
// so that they read back only under the same cache name.
#include "middleware/services/DocumentCache.h"

#include <optional>
#include <vector>

// Writes the file the data record names; false when it could not be written whole.
bool WritePictureFile(CPersistentData& data, const CString& cacheName, const BYTE* bytes, UINT count);
// The bytes of the file: at most the announced count (what lies beyond is
// not kept); nullopt for a file that cannot be read, ends after its count or
// announces more than a picture may have.
std::optional<std::vector<BYTE>> ReadPictureFile(CPersistentData& data, const CString& cacheName);

// A picture file announcing more than this is not read.
inline constexpr UINT kMaxCachedPictureBytes = 100000000;
