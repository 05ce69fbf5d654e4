#include "platform/com/ComModule.h"

namespace zav::com {
ComModule& Module() {
  static ComModule module;
  return module;
}
} // namespace zav::com
