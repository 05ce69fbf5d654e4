#pragma once
// In-place byte-order reversal of decoded fixed-width values.
#include <cstdint>
#include <cstring>

inline void RpcSwap16(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  const unsigned char t = b[0];
  b[0] = b[1];
  b[1] = t;
}

inline void RpcSwap32(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  for (int i = 0; i < 2; ++i) {
    const unsigned char t = b[i];
    b[i] = b[3 - i];
    b[3 - i] = t;
  }
}

inline void RpcSwap64(void* value) {
  auto* b = static_cast<unsigned char*>(value);
  for (int i = 0; i < 4; ++i) {
    const unsigned char t = b[i];
    b[i] = b[7 - i];
    b[7 - i] = t;
  }
}
