#pragma once
// Replacing a whole file so that readers see either the old or the new
// content, never a half-written one. Internal to Zavglobals.
#include <string>
#include <string_view>

namespace zav {

// Writes the bytes to a temporary file beside `path` (readable by its owner
// only) and renames it over `path`. False, with the old file untouched, when
// any step fails.
bool WriteFileAtomically(const std::string& path, std::string_view content);

} // namespace zav
