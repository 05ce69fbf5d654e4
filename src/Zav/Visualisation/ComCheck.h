#pragma once
// The views read the middleware's objects through this: a failed call
// becomes the COM error exception, caught at the paint or command boundary.
#include "platform/com/ComError.h"

namespace zvis {

inline void Check(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

} // namespace zvis
