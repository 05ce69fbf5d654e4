#pragma once
// The memory of one server call's request records: opened with a first block
// of 1000 bytes, growing as the records need, freed at once when it goes.
#include "utility/MemPool.h"

class CCallArena : public CMemPool {
 public:
  CCallArena() { CreateEx(1000, 64 * 1024, 1, 8); }
};
