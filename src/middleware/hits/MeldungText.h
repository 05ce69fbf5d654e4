#pragma once
// How a list composes the message text of a hit from the server's answer:
// the markup's line breaks, the meta text after a dashed line, and the debug
// file that replaces every fetched text.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

#include <optional>

// The text with its line feeds as "¿BR" (the HTML format keeps them) and,
// when the meta text is not empty, "¿BR" + 27 dashes + "¿BR" and the meta
// text with its line feeds as "¿BR". A null text gives none.
std::optional<CString> ConvertToBRText(const char16_t* text, const char16_t* meta, MeldungsFormat format);

// [DEBUG] MELDUNGSFILE (a setting of the installation's own INI, never of the
// override INI): the content of that regular file, read as 8-bit text
// (Windows-1252), without its first character and without carriage returns,
// in place of every fetched text. None when the setting is empty, and none
// for a file that cannot be read as a regular file of at most kMaxMeldungsFile bytes.
inline constexpr std::size_t kMaxMeldungsFile = 16u << 20;
std::optional<CString> MeldungsFileText();
// [DEBUG] MELDUNGSFILEZORB: the same for the text of an editorial task, the
// file read as UTF-16 (little-endian).
std::optional<CString> ZorbMeldungsFileText();
enum class MeldungsFileCoding { Ansi, Utf16 };
std::optional<CString> ReadMeldungsFile(const CString& path, MeldungsFileCoding coding = MeldungsFileCoding::Ansi);
