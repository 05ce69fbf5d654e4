#pragma once
// The middleware's string tables: its user texts by numeric id in German,
// English, French and Italian, embedded into the library at build time.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <map>
#include <string_view>

namespace zavnet {

enum class StringLanguage { German, English, French, Italian };

// The language the texts are taken in (German until set).
void SetStringLanguage(StringLanguage language);
StringLanguage GetStringLanguage();

// The text of id in the selected language; where that language has none, the
// German text, then the English one. Empty for an id the table lacks.
CString LoadResString(UINT id);
CString LoadResString(UINT id, StringLanguage language);
bool HasResString(UINT id);

// One parsed table (exposed for the build's own check of the resource).
struct StringTableData {
  std::map<std::pair<UINT, StringLanguage>, CString> texts;
  std::size_t badLines = 0;
};
StringTableData ParseStringTable(std::string_view text);

} // namespace zavnet
