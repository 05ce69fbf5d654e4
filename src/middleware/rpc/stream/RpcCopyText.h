#pragma once
// The copy of a text's characters into or out of a message.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies the characters of a short text (a few hundred bytes at most) with
// fixed-width moves, the last one overlapping the one before, never touching a
// byte outside either range. A call of the C library's memcpy, or the string
// instruction the compiler would expand a bounded copy into, costs more to start
// than the copy of a usual text (10 to 70 UTF-16 units) takes.
inline void RpcCopyShortText(void* destination, const void* source, std::size_t bytes) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  auto move = [&](std::size_t at, auto width) {
    decltype(width) chunk;
    std::memcpy(&chunk, from + at, sizeof chunk);
    std::memcpy(to + at, &chunk, sizeof chunk);
  };
  struct Sixteen { std::uint64_t low, high; };
  if (bytes >= 16) {
    for (std::size_t at = 0; at + 16 < bytes; at += 16) move(at, Sixteen{});
    move(bytes - 16, Sixteen{});
  } else if (bytes >= 8) {
    move(0, std::uint64_t{});
    move(bytes - 8, std::uint64_t{});
  } else if (bytes >= 4) {
    move(0, std::uint32_t{});
    move(bytes - 4, std::uint32_t{});
  } else if (bytes >= 2) {
    move(0, std::uint16_t{});
    move(bytes - 2, std::uint16_t{});
  } else if (bytes == 1) {
    *to = *from;
  }
}
