#pragma once
// The text of a document as a similarity search sends it: whole when it fits
// the server's bound, else cut after its last whole word within the bound, so
// that a long message still finds its likes instead of being refused.
#include "platform/CString.h"

#include <cstddef>
#include <string_view>

// The longest start of the text whose UTF-8 form holds at most maxBytes and
// that ends at a word's end; a first word longer than that is cut at the last
// whole character within it.
CString CutAtWordWithin(std::u16string_view text, std::size_t maxBytes);
// The same with the server's bound.
CString SimilaritySourceText(std::u16string_view text);
