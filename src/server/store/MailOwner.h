#pragma once
// Mail hits are private to the user whose mail folder they come from. They
// share the store with the agency messages, so each carries its owner in its
// section: a search leaves out every mail hit whose section is not the
// searching user's, and a fetch by number refuses one.
#include <string>
#include <string_view>

namespace zav::server {

inline constexpr char kMailHitSource[] = "MAIL";

// One word of the full-text index whatever the name holds: "eml" and the
// name's bytes in hex (the index folds case, so lower-case hex).
inline std::string MailOwnerSection(std::string_view owner) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string section = "eml";
  for (const char c : owner) {
    const auto byte = static_cast<unsigned char>(c);
    section += kHex[byte >> 4];
    section += kHex[byte & 0xF];
  }
  return section;
}

// A mail hit of someone other than `viewer` (an empty viewer owns none).
inline bool IsForeignMailHit(std::string_view source, std::string_view section, std::string_view viewer) {
  return source == kMailHitSource && (viewer.empty() || section != MailOwnerSection(viewer));
}

// The section a hit shows its user: a mail hit's section is its owner's
// mark for the store's bookkeeping, which names no section of the mail.
inline std::string_view ShownSection(std::string_view source, std::string_view section) {
  return source == kMailHitSource ? std::string_view() : section;
}

} // namespace zav::server
