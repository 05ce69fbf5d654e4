#pragma once
// How long one message's texts may be: what a news message can be, with room
// to spare. A real title is a line or two and a real text a few pages; a
// megabyte without a break is an attack or a fault, and a client would have to
// lay it out. The import refuses longer texts, and what the server sends is
// cut to the same bounds (a message stored before them came in may be longer).
#include <cstddef>
#include <string_view>

namespace zav::server {

inline constexpr std::size_t kMaxTitleBytes = 4u * 1024u;          // a title (or a variant's name)
inline constexpr std::size_t kMaxPreviewBytes = 64u * 1024u;       // each preview
inline constexpr std::size_t kMaxTextBytes = 4u * 1024u * 1024u;   // the full text

// The leading bytes of UTF-8 text within `limit`, cut before a character
// that would not fit whole.
inline std::string_view LeadingUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

} // namespace zav::server
