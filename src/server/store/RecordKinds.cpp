/*
 * Packs a message's kind and variant into marked lines ahead of its attributes and takes them out
 * again. AttributesToStore writes the lines, while AttributesFromStore and SplitStoredAttributes
 * both read them through TakeLeadingLine, one from a list of strings, the other from one text with
 * line breaks.
 */
#include "server/store/RecordKinds.h"

#include <cstring>

namespace zav::server {
namespace {

constexpr std::string_view kKindLine = "=kind=";
constexpr std::string_view kVariantLine = "=variant=";

// Takes a leading line of kind or edition into `into`; false for a field line.
bool TakeLeadingLine(std::string_view line, StoredAttributes& into) {
  // Exactly one known letter must follow: "=kind=Z" is taken, "=kind=X" stays an ordinary line.
  if (line.starts_with(kKindLine) && line.size() == kKindLine.size() + 1 && IsRecordKind(line.back())) {
    into.kind = line.back();
    return true;
  }
  if (!line.starts_with(kVariantLine)) return false;
  into.variant = line.substr(kVariantLine.size());
  return true;
}

} // namespace

// strchr also finds the terminator, so a zero character has to be ruled out first.
bool IsRecordKind(char kind) { return kind != '\0' && std::strchr(kRecordKinds, kind) != nullptr; }

std::vector<std::string> AttributesToStore(const NewsDocument& d) {
  // Kind 'Z' with variant "Nord" puts "=kind=Z" and "=variant=Nord" in front; defaults add no
  // line.
  if (d.kind == 'A' && d.variant.empty()) return d.attributes;
  std::vector<std::string> stored;
  stored.reserve(d.attributes.size() + 2);
  if (d.kind != 'A') stored.push_back(std::string(kKindLine) + d.kind);
  if (!d.variant.empty()) stored.push_back(std::string(kVariantLine) + d.variant);
  stored.insert(stored.end(), d.attributes.begin(), d.attributes.end());
  return stored;
}

void AttributesFromStore(NewsDocument& d) {
  StoredAttributes split;
  std::size_t taken = 0;
  while (taken < d.attributes.size() && taken < 2 && TakeLeadingLine(d.attributes[taken], split)) ++taken;
  if (!taken) return;
  d.kind = split.kind;
  // The variant is a view into one of the attributes, so it must be copied before the erase below.
  d.variant = split.variant;
  d.attributes.erase(d.attributes.begin(), d.attributes.begin() + static_cast<std::ptrdiff_t>(taken));
}

StoredAttributes SplitStoredAttributes(std::string_view stored) {
  StoredAttributes split;
  split.fields = stored;
  for (int taken = 0; taken < 2 && !split.fields.empty(); ++taken) {
    const std::size_t end = split.fields.find('\n');
    if (!TakeLeadingLine(split.fields.substr(0, end), split)) break;
    // Without a line break the text is used up; npos + 1 would wrap to 0 and yield the same line
    // again.
    split.fields = end == std::string_view::npos ? std::string_view{} : split.fields.substr(end + 1);
  }
  return split;
}

} // namespace zav::server
