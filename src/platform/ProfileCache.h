#pragma once
// Parsed profile files kept between reads. A read costs a stat of the file
// and of its pending-copy name instead of an open, a read and a parse; the
// entry is dropped as soon as the file's identity, size or times differ, or
// while an in-place rewrite has left a pending copy behind. A file changed
// too recently for its times to tell the next change is read again at every
// use, except within the settings check scope it was read in.
#include "platform/ProfileFile.h"

#include <functional>
#include <memory>
#include <string>

namespace zav {

using SharedProfile = std::shared_ptr<const ProfileDocument>;

// The document of the file at path (already resolved), from the cache while
// the file is unchanged; `load` reads it otherwise. Null when it cannot be read.
SharedProfile CachedProfile(const std::string& path, const std::function<std::optional<ProfileDocument>()>& load);

// A write under the file's lock has just produced this content.
void StoreProfile(const std::string& path, ProfileDocument written);

// How many times a profile file was read and parsed (for tests and benchmarks).
std::size_t ProfileLoadCount();

} // namespace zav
