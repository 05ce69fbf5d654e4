#include "middleware/search/SimilarityText.h"

#include "middleware/rpc/message/RpcProtocol.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A word is what the server takes as one: ASCII letters and digits and every
// character beyond ASCII.
bool IsWordChar(char16_t c) {
  return c >= 0x80 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::size_t Utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

} // namespace

CString CutAtWordWithin(std::u16string_view text, std::size_t maxBytes) {
  // The longest start within the bound that does not split a surrogate pair.
  std::size_t fit = 0, bytes = 0;
  while (fit < text.size()) {
    const bool pair = IsHighSurrogate(text[fit]) && fit + 1 < text.size() && IsLowSurrogate(text[fit + 1]);
    const std::size_t width = pair ? 4 : Utf8Bytes(text[fit]);
    if (bytes + width > maxBytes) break;
    bytes += width;
    fit += pair ? 2 : 1;
  }
  if (fit == text.size()) return CString(text);
  // Inside a word: back to its start, unless the word is all there is.
  std::size_t cut = fit;
  if (fit > 0 && IsWordChar(text[fit]) && IsWordChar(text[fit - 1])) {
    while (cut > 0 && IsWordChar(text[cut - 1])) --cut;
    if (cut == 0) cut = fit;
  }
  return CString(text.substr(0, cut));
}

CString SimilaritySourceText(std::u16string_view text) {
  return CutAtWordWithin(text, zav::rpc::kMaxSimilarityTextBytes);
}
