#pragma once
// One vertex of the terrain as the GL module uploads it: position, normal,
// colour (28 bytes).
#include <cstdint>

struct C3DVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 1, nz = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
static_assert(sizeof(C3DVertex) == 28);
