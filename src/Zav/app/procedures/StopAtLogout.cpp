/*
 * Keeps one mutex-guarded, program-wide list of weakly held stop flags: registering adds a flag,
 * logout sets those still alive and empties the list.
 */
#include "app/procedures/StopAtLogout.h"

#include <mutex>
#include <vector>

namespace {
struct StopFlags {
  std::mutex lock;
  std::vector<std::weak_ptr<std::atomic_bool>> flags;
};
StopFlags& Flags() {
  static StopFlags flags;
  return flags;
}
} // namespace

void RegisterStopAtLogout(const std::shared_ptr<std::atomic_bool>& stop) {
  if (!stop) return;
  StopFlags& flags = Flags();
  std::lock_guard guard(flags.lock);
  // Entries of ended work go at each registration, so the list stays short between logouts.
  std::erase_if(flags.flags, [](const std::weak_ptr<std::atomic_bool>& flag) { return flag.expired(); });
  flags.flags.push_back(stop);
}

void StopWorkAtLogout() {
  StopFlags& flags = Flags();
  std::lock_guard guard(flags.lock);
  for (const std::weak_ptr<std::atomic_bool>& flag : flags.flags)
    if (std::shared_ptr<std::atomic_bool> running = flag.lock()) running->store(true);
  flags.flags.clear();
}
