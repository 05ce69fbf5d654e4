#pragma once
// Hits of a search of the demo user against a zavserver of the test, kept
// apart from the user interface's headers (the middleware's internals are
// not for them).
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <memory>
#include <vector>

class CLoopbackHits {
 public:
  virtual ~CLoopbackHits() = default;
  // Signs in and searches the term over all time; no hits when that failed.
  static std::unique_ptr<CLoopbackHits> Search(const char16_t* term);
  // The hits (IZavTreffer) in list order.
  virtual const std::vector<CComPtr<IUnknown>>& Hits() const = 0;
};
