#pragma once
// Comparison of texts in the collation order of the run time's current locale
// (LC_COLLATE), as name-ordered lists of the middleware keep their entries.
#include <string_view>

namespace zavnet {

// Below, equal to or above 0 as a sorts before, with or after b.
int Collate(std::u16string_view a, std::u16string_view b);

} // namespace zavnet
