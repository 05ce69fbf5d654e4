// The text of an editorial task as the editorial system's answer brings it
// (UTF-16LE units) or a test installation's task file holds it: byte 0
// chooses, the rest is the input. Even: the answer, composed as the task
// list does (line breaks as markup codes, bit 1 the HTML format, bit 2 a
// meta text from the second half) and without CR; odd: the bytes as the task
// file, read as UTF-16. Both then go through the markup parser the display uses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "Output/TripString.h"
#include "middleware/hits/MeldungText.h"

namespace {

std::u16string Units(std::string_view bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == 0) break; // the wire's texts end at their NUL
    text += unit;
  }
  return text;
}

void Display(CString text) {
  TripMarks marks;
  std::vector<TripMeta> metas;
  ParseTripMarkup(text, marks, true, metas);
  for (const TripMark& mark : marks)
    if (mark.nPos < 0 || mark.nPos > text.GetLength()) __builtin_trap();
}

void Answer(std::string_view bytes, std::uint8_t options) {
  const std::size_t half = (options & 4) ? bytes.size() / 2 & ~std::size_t{1} : bytes.size();
  const std::u16string text = Units(bytes.substr(0, half)), meta = Units(bytes.substr(half));
  const MeldungsFormat format = (options & 2) ? VollFormatHTML : VollFormat;
  const std::optional<CString> composed = ConvertToBRText(text.c_str(), (options & 4) ? meta.c_str() : nullptr, format);
  if (!composed) __builtin_trap();
  std::u16string plain;
  for (const char16_t c : composed->str())
    if (c != u'\r') plain += c;
  Display(CString(std::move(plain)));
}

void TaskFile(std::string_view bytes) {
  static const std::string path = "/tmp/zav-fuzz-task-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  const std::optional<CString> text = ReadMeldungsFile(CString::FromUtf8(path), MeldungsFileCoding::Utf16);
  std::remove(path.c_str());
  if (!text) __builtin_trap(); // a regular file within the bound is always read
  if (text->Find(u'\r') >= 0) __builtin_trap();
  Display(*text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) Answer(bytes, data[0]);
  else TaskFile(bytes);
  return 0;
}
