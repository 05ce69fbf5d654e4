#pragma once
// Clients of another local account without a second process: the kernel gives
// a new socket the file-system user id of the thread that makes it, and that
// id is the thread's own. Changing it needs the right to (root).
#include <sys/fsuid.h>
#include <sys/types.h>

#include <functional>
#include <thread>

namespace zavtest {

inline constexpr uid_t kOtherAccount = 65534; // "nobody"

// Runs `body` on a thread whose sockets belong to `uid`; false (and nothing
// run) when this process may not change its file-system user id.
inline bool RunAsOtherAccount(uid_t uid, const std::function<void()>& body) {
  bool changed = false;
  std::thread([&] {
    setfsuid(uid);
    changed = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))) == uid;
    if (changed) body();
  }).join();
  return changed;
}

} // namespace zavtest
