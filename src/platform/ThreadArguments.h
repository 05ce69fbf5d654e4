#pragma once
// The start parameter of a worker thread: one malloc'd block holding two
// pointer-sized header words, then the bytes of each argument in the order
// given, with no lengths and no padding. The thread procedure reads the
// values back at fixed offsets with ReadThreadArgument (the block gives no
// alignment guarantee beyond the header).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

struct ThreadArgument {
  std::uint32_t size;
  const void* bytes;
};

template <class T>
  requires std::is_trivially_copyable_v<T>
ThreadArgument ArgumentOf(const T& value) {
  return {static_cast<std::uint32_t>(sizeof(T)), &value};
}

// The block copies the bytes later: a temporary would be gone by then.
template <class T>
ThreadArgument ArgumentOf(const T&& value) = delete;

struct FreeThreadBlock {
  void operator()(unsigned char* block) const { std::free(block); }
};
using ThreadBlock = std::unique_ptr<unsigned char, FreeThreadBlock>;

inline constexpr std::size_t kThreadHeaderSize = 2 * sizeof(std::uintptr_t);

// Null when the block cannot be allocated: no thread may start then.
ThreadBlock PackThreadArguments(std::uintptr_t first, std::uintptr_t second, std::span<const ThreadArgument> arguments);

template <class T>
  requires std::is_trivially_copyable_v<T>
T ReadThreadArgument(const void* block, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof(T));
  return value;
}
