#pragma once
// Loads and stores of the pointer fields of wire records through their addresses,
// whatever the pointee type (the engine knows the type only from the table).
#include <cstring>

#include "middleware/rpc/wire/WireText.h"

namespace zav::wire {

inline void* LoadPointer(const unsigned char* field) {
  void* value = nullptr;
  std::memcpy(&value, field, sizeof value);
  return value;
}

inline void StorePointer(unsigned char* field, void* value) { std::memcpy(field, &value, sizeof value); }

// A decoded text into a text field: its length unknown, whatever the field held.
inline void StoreText(unsigned char* field, void* text) {
  const CWireText value(static_cast<char16_t*>(text));
  std::memcpy(field, &value, sizeof value);
}

}  // namespace zav::wire
