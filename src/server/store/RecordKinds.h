#pragma once
// A message's record kind and edition name, kept in its attributes column as
// leading lines no field can be (a field has its name before the '='), so
// that stores written before them read as agency reports without editions.
#include <string>
#include <string_view>
#include <vector>

#include "server/store/NewsDocument.h"

namespace zav::server {

// The kinds of record a message may be: agency report, newspaper article,
// event date, company record, editorial task, a further kind.
inline constexpr const char* kRecordKinds = "AZTFMR";
bool IsRecordKind(char kind);

// The attributes as stored: kind and edition first (when not the defaults).
std::vector<std::string> AttributesToStore(const NewsDocument& d);
// Takes kind and edition out of the stored attributes into their members.
void AttributesFromStore(NewsDocument& d);

// The stored attributes column as kind, edition and the field lines behind
// them, as views into the column's text.
struct StoredAttributes {
  char kind = 'A';
  std::string_view variant;
  std::string_view fields; // one a line
};
StoredAttributes SplitStoredAttributes(std::string_view stored);

} // namespace zav::server
