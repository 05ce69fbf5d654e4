/*
 * Decodes a stored template's body into the given pool, taking the record type from the product
 * letter, and copies its term, source lists and period into a SearchTemplate. An undecodable
 * record and a product other than 'C' or 'A' give the same empty result.
 */
#include "server/protocol/StoredSearch.h"

#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/RecordBlob.h"

namespace zav::server {

std::optional<SearchTemplate> SearchOfStored(const StoredTemplate& stored, CMemPool& pool) {
  SearchTemplate search;
  if (stored.product == 'C') {
    const auto* body = RecordFromBlob<wire::_CSuchvorlageCrossRe>(stored.body, pool);
    if (!body) return std::nullopt;
    search.expression = Utf8(body->Text1);
    // Three lists of the record merge into one source list, in this order; sections stay empty for
    // this product.
    for (const auto* list : {body->TextList1, body->TextList3, body->TextList4})
      for (std::string& code : TextListItems(list)) search.sources.push_back(std::move(code));
    search.from = WireTimeOf(body->SearchTime.From);
    search.to = WireTimeOf(body->SearchTime.To);
    return search;
  }
  if (stored.product != 'A') return std::nullopt;
  const auto* body = RecordFromBlob<wire::_CSuchvorlageAgentur>(stored.body, pool);
  if (!body) return std::nullopt;
  search.expression = Utf8(body->Text1);
  search.sources = TextListItems(body->TextList1);
  search.sections = TextListItems(body->TextList2);
  search.from = WireTimeOf(body->SearchTime.From);
  search.to = WireTimeOf(body->SearchTime.To);
  return search;
}

} // namespace zav::server
