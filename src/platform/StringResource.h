#pragma once
// The string table of the running application. The program registers a
// loader at start; without one every lookup misses.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zav {

using StringResourceLoader = std::function<std::optional<CString>(UINT id)>;

void SetStringResourceLoader(StringResourceLoader loader);
std::optional<CString> LoadStringResource(UINT id);

// The escapes of the embedded string tables: \t tab, \n line feed, \x for x.
std::string UnescapeTableText(std::string_view text);

} // namespace zav
