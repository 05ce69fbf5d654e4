#include "server/store/RecordKinds.h"

#include <cstring>

namespace zav::server {
namespace {

constexpr std::string_view kKindLine = "=kind=";
constexpr std::string_view kVariantLine = "=variant=";

} // namespace

bool IsRecordKind(char kind) { return kind != '\0' && std::strchr(kRecordKinds, kind) != nullptr; }

std::vector<std::string> AttributesToStore(const NewsDocument& d) {
  if (d.kind == 'A' && d.variant.empty()) return d.attributes;
  std::vector<std::string> stored;
  stored.reserve(d.attributes.size() + 2);
  if (d.kind != 'A') stored.push_back(std::string(kKindLine) + d.kind);
  if (!d.variant.empty()) stored.push_back(std::string(kVariantLine) + d.variant);
  stored.insert(stored.end(), d.attributes.begin(), d.attributes.end());
  return stored;
}

void AttributesFromStore(NewsDocument& d) {
  std::size_t taken = 0;
  for (; taken < d.attributes.size() && taken < 2; ++taken) {
    const std::string& line = d.attributes[taken];
    if (line.starts_with(kKindLine) && line.size() == kKindLine.size() + 1 && IsRecordKind(line.back()))
      d.kind = line.back();
    else if (line.starts_with(kVariantLine))
      d.variant = line.substr(kVariantLine.size());
    else
      break;
  }
  if (taken) d.attributes.erase(d.attributes.begin(), d.attributes.begin() + static_cast<std::ptrdiff_t>(taken));
}

} // namespace zav::server
