// Message texts as the server delivers them and RTF documents read back:
// byte 0 chooses the reader, the rest is its input. Even: the message-text
// markup (inline codes and meta blocks; bit 1 turns the semantic codes on),
// the text taken as UTF-8; odd: the RTF reader. Each must end in a result
// whose marks and positions stay inside its text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Output/RtfReader.h"
#include "Output/TripString.h"

namespace {

void Markup(std::string_view bytes, bool semantic) {
  CString text = CString::FromUtf8(bytes);
  TripMarks marks;
  std::vector<TripMeta> metas;
  ParseTripMarkup(text, marks, semantic, metas);
  const int length = text.GetLength();
  int last = 0;
  for (const TripMark& mark : marks) {
    if (mark.nPos < last || mark.nPos > length || mark.nBreaks < 0) __builtin_trap();
    last = mark.nPos;
  }
  for (const TripMeta& meta : metas)
    if (meta.nStart < 0 || meta.nEnd < meta.nStart) __builtin_trap();
}

void Rtf(std::string_view bytes) {
  const RtfDocument document = ReadRtf(bytes);
  std::size_t characters = 0;
  for (const std::u16string& paragraph : document.ParagraphTexts()) characters += paragraph.size();
  // Every character comes from at least one byte of the input.
  if (characters > bytes.size()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) Markup(bytes, (data[0] & 2) != 0);
  else Rtf(bytes);
  return 0;
}
