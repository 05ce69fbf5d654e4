#pragma once
// Integer names of the controls' interfaces.
#include "uikit/WinDefs.h"

#include <cstdint>

// A pointer-sized unsigned value (column keys, item data).
using UINT_PTR = std::uintptr_t;
