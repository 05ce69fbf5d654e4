// Every test of the suite ends with no result list and no hit left alive.
#include "support/LiveObjectsCheck.h"

namespace {
const bool kLiveObjectsChecked = zavtest::CheckLiveObjects();
} // namespace
