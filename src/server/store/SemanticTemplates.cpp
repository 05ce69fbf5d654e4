/*
 * Fills the store with a few search templates under the shared key, but only when the list for
 * that key comes back empty. Each one is built as a wire record pointing at local texts, flattened
 * by RecordToBlob and put into the store.
 */
#include "server/store/SemanticTemplates.h"

#include "server/store/RecordBlob.h"

#include <string>
#include <vector>

namespace zav::server {

void SeedSemanticTemplates(CTemplateStore& store) {
  if (!store.List(kSemanticUserKey, 'C', false).empty()) return;
  static const std::pair<const char*, const char*> kDescriptions[] = {
      {"Klimawandel", "Klima* ODER Unwetter ODER Wetter"},
      {"Verkehr", "Bahn ODER Bahnhofs ODER Auto*"},
      {"Wahlkampf", "Wahl* ODER Opposition ODER Abstimmung"},
  };
  // The texts here are ASCII: one UTF-16 unit a character.
  std::vector<std::u16string> texts;
  // The records hold raw pointers into these strings. Growing the vector would move short strings
  // and leave the pointers dangling, so room is made for all 9: three texts for each of three
  // descriptions. A further text in the record needs a larger factor.
  texts.reserve(3 * std::size(kDescriptions));
  auto text = [&](const char* ascii) {
    texts.emplace_back(ascii, ascii + std::char_traits<char>::length(ascii));
    return texts.back().data();
  };
  for (const auto& [name, term] : kDescriptions) {
    wire::_CSuchvorlageCrossRe record{};
    record.Text1 = text(term);
    record.SearchTime.From = wire::_CDateTime{'R', text("BEGIN"), nullptr};
    record.SearchTime.To = wire::_CDateTime{'R', text("JETZT"), nullptr};
    StoredTemplate stored;
    stored.product = 'C';
    stored.name = name;
    stored.owner = kSemanticOwner;
    // Copies the texts into the body, so the stored template does not depend on the local strings.
    stored.body = RecordToBlob(record);
    store.Put(kSemanticUserKey, stored);
  }
}

} // namespace zav::server
