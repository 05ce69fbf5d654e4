#pragma once
// An agency search of the demo corpus through a signed-in connection, for
// benchmarks of the program's side (the template's times are made on the
// middleware's side, whose headers the program's do not meet).
#include "middleware/interfaces/IZavRecherche.h"

struct IZavConnection;

namespace zavbench {

// The term over the whole stored time with previews; null when the search failed.
CComPtr<IZavSuche> AgencySearch(IZavConnection* connection, const char16_t* term);

} // namespace zavbench
