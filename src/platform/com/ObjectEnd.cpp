/*
 * Runs a callable on a detached thread; it must not refer to the caller's locals.
 */
#include "platform/com/ComObject.h"

#include <system_error>
#include <thread>

namespace zav::com {

void EndOnOwnThread(std::function<void()> end) noexcept {
  try {
    std::thread(std::move(end)).detach();
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

} // namespace zav::com
