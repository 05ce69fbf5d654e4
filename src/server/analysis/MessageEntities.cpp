/*
 * Turns "KEY=name;name" attributes into typed entities and counts them over many messages.
 * EntitiesOf works on one message and removes duplicates; CountEntities takes its lists, one for
 * each message, and relies on that to count messages rather than mentions. Both use the kKinds
 * table, the first to map a key to its type code, the second to rank the types.
 */
#include "server/analysis/MessageEntities.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

namespace zav::server {
namespace {

// Several keys may share a type; rows with the same type need the same order, because OrderOf
// takes the first that fits.
struct Kind {
  std::string_view key;
  std::string_view type;
  int order;
};

// The entity types go out as the codes the client asks for: "P" persons,
// "O" locations, "G" organisations (which the client does not list).
constexpr std::array<Kind, 7> kKinds = {{{"PERSON", "P", 0},
                                         {"PERSONEN", "P", 0},
                                         {"ORT", "O", 1},
                                         {"ORTE", "O", 1},
                                         {"ORGANISATION", "G", 2},
                                         {"ORGANISATIONEN", "G", 2},
                                         {"FIRMA", "G", 2}}};

// The key must match exactly, including case and spaces. The pointer leads into the constant
// table, so it stays valid.
const Kind* KindOf(std::string_view key) {
  for (const Kind& kind : kKinds)
    if (kind.key == key) return &kind;
  return nullptr;
}

// A type outside the table ranks after the known ones.
int OrderOf(const std::string& type) {
  for (const Kind& kind : kKinds)
    if (kind.type == type) return kind.order;
  return 3;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::vector<MessageEntity> EntitiesOf(const std::vector<std::string>& attributes) {
  std::vector<MessageEntity> out;
  for (const std::string& attribute : attributes) {
    // The first equals sign ends the key; later ones belong to the names.
    const auto equals = attribute.find('=');
    if (equals == std::string::npos) continue;
    const Kind* kind = KindOf(std::string_view(attribute).substr(0, equals));
    if (!kind) continue;
    // Several names of one kind stand apart by semicolons.
    std::string_view rest = std::string_view(attribute).substr(equals + 1);
    while (!rest.empty()) {
      const auto semicolon = rest.find(';');
      std::string name = Trimmed(rest.substr(0, semicolon));
      // The rest moves on before the checks below, or their `continue` would loop forever on an
      // empty name. "ORT=Berlin; Bonn;;Berlin" gives Berlin and Bonn, once each.
      rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
      // A name of more than 200 bytes is no name but a text.
      if (name.empty() || name.size() > 200) continue;
      MessageEntity entity{std::string(kind->type), std::move(name)};
      // The comparison covers type code and name, so "ORT=Berlin" and "ORTE=Berlin" make one
      // entity.
      if (std::find(out.begin(), out.end(), entity) == out.end()) out.push_back(std::move(entity));
    }
  }
  return out;
}

std::vector<EntityCount> CountEntities(const std::vector<std::vector<MessageEntity>>& perMessage) {
  std::map<std::pair<std::string, std::string>, std::int64_t> counts;
  for (const auto& entities : perMessage)
    for (const MessageEntity& entity : entities) ++counts[{entity.type, entity.name}];
  std::vector<EntityCount> out;
  out.reserve(counts.size());
  for (const auto& [key, count] : counts) out.push_back(EntityCount{MessageEntity{key.first, key.second}, count});
  std::stable_sort(out.begin(), out.end(), [](const EntityCount& a, const EntityCount& b) {
    const int ka = OrderOf(a.entity.type), kb = OrderOf(b.entity.type);
    // The rank decides first: a location named in 2 messages comes before an organisation named in
    // 9.
    if (ka != kb) return ka < kb;
    if (a.entity.type != b.entity.type) return a.entity.type < b.entity.type;
    return a.messages != b.messages ? a.messages > b.messages : a.entity.name < b.entity.name;
  });
  return out;
}

} // namespace zav::server
