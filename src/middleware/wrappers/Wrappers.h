#pragma once
// The wire wrappers: the generic family, the classic names and the extended wrappers.
#include "middleware/wrappers/ExtendedWrappers.h"
#include "middleware/wrappers/WireFamily.h"
#include "middleware/wrappers/WireMemory.h"
#include "middleware/wrappers/WrapperNames.h"
