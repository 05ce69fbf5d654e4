/*
 * Turns the embedded text into a map ordered by id and language, and answers lookups from it. The
 * table is parsed once, at the first lookup, and shared afterwards; only the selected language
 * changes later.
 */
#include "middleware/resources/StringTable.h"

#include "platform/StringResource.h"

#include <atomic>
#include <charconv>

namespace zav::resources {
std::string_view zavnet(); // the embedded zavnet.strings
}

namespace zavnet {
namespace {

// Atomic, so that one thread can switch the language while others load texts.
std::atomic<StringLanguage> g_language{StringLanguage::German};

bool LanguageFromCode(std::string_view code, StringLanguage& language) {
  static constexpr std::pair<std::string_view, StringLanguage> kCodes[] = {
      {"de", StringLanguage::German}, {"en", StringLanguage::English},
      {"fr", StringLanguage::French}, {"it", StringLanguage::Italian}};
  for (auto [name, value] : kCodes)
    if (name == code) {
      language = value;
      return true;
    }
  return false;
}

const StringTableData& Table() {
  static const StringTableData table = ParseStringTable(zav::resources::zavnet());
  return table;
}

} // namespace

StringTableData ParseStringTable(std::string_view text) {
  StringTableData data;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t tab1 = line.find('\t');
    // Further tabs belong to the text. In "12, tab, en, tab, Open" the tabs are at 2 and 5, giving
    // id 12, language "en" and the text from 6 on.
    std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    UINT id = 0;
    StringLanguage language{};
    // The number must reach up to the first tab: "12x" stops at the x and counts as a bad line.
    if (tab2 == std::string_view::npos ||
        std::from_chars(line.data(), line.data() + tab1, id).ptr != line.data() + tab1 ||
        !LanguageFromCode(line.substr(tab1 + 1, tab2 - tab1 - 1), language)) {
      ++data.badLines;
      continue;
    }
    // When an id and language occur twice, the later line wins.
    data.texts[{id, language}] = CString::FromUtf8(zav::UnescapeTableText(line.substr(tab2 + 1)));
  }
  return data;
}

void SetStringLanguage(StringLanguage language) { g_language = language; }
StringLanguage GetStringLanguage() { return g_language; }

CString LoadResString(UINT id, StringLanguage language) {
  const auto& texts = Table().texts;
  // The wanted language comes first; trying it again in the fixed order does no harm. A text that
  // exists only in French is thus returned for Italian too.
  for (StringLanguage candidate : {language, StringLanguage::German, StringLanguage::English,
                                   StringLanguage::French, StringLanguage::Italian})
    if (auto it = texts.find({id, candidate}); it != texts.end()) return it->second;
  return {};
}

CString LoadResString(UINT id) { return LoadResString(id, GetStringLanguage()); }

bool HasResString(UINT id) {
  // German is the lowest enumerator, so the search lands on the id's first entry in whichever
  // language it has. A language placed before German would break this.
  auto it = Table().texts.lower_bound({id, StringLanguage::German});
  return it != Table().texts.end() && it->first.first == id;
}

} // namespace zavnet
