/*
 * Sums the argument sizes for a single allocation, then copies the bytes in the same order.
 */
#include "platform/ThreadArguments.h"

ThreadBlock PackThreadArguments(std::uintptr_t first, std::uintptr_t second, std::span<const ThreadArgument> arguments) {
  // With 8-byte pointers, arguments of 4 and 8 bytes need 16 + 4 + 8 = 28 bytes, the second at
  // offset 20.
  std::size_t size = kThreadHeaderSize;
  for (const ThreadArgument& argument : arguments) size += argument.size;
  ThreadBlock block(static_cast<unsigned char*>(std::malloc(size)));
  if (!block) return block;
  unsigned char* at = block.get();
  std::memcpy(at, &first, sizeof first);
  std::memcpy(at + sizeof first, &second, sizeof second);
  at += kThreadHeaderSize;
  for (const ThreadArgument& argument : arguments) {
    // An empty argument may have a null pointer, which memcpy does not allow even for zero bytes.
    if (argument.size) std::memcpy(at, argument.bytes, argument.size);
    at += argument.size;
  }
  return block;
}
