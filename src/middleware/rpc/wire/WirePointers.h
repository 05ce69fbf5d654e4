#pragma once
// Loads and stores of the pointer fields of wire records through their addresses,
// whatever the pointee type (the engine knows the type only from the table).
#include <cstring>

namespace zav::wire {

inline void* LoadPointer(const unsigned char* field) {
  void* value = nullptr;
  std::memcpy(&value, field, sizeof value);
  return value;
}

inline void StorePointer(unsigned char* field, void* value) { std::memcpy(field, &value, sizeof value); }

}  // namespace zav::wire
