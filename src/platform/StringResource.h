#pragma once
// The string table of the running application. The program registers a
// loader at start; without one every lookup misses.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <functional>
#include <optional>

namespace zav {

using StringResourceLoader = std::function<std::optional<CString>(UINT id)>;

void SetStringResourceLoader(StringResourceLoader loader);
std::optional<CString> LoadStringResource(UINT id);

} // namespace zav
