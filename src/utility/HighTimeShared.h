#pragma once
// Internal to the time classes: the lock that guards the shared zone record
// and the instance count.
#include <mutex>

namespace zav::detail {
std::mutex& HighTimeSharedLock();
} // namespace zav::detail
