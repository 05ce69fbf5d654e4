#pragma once
// The program's own exception: it carries nothing, its type alone says that
// the print run of a hit list was abandoned. The hit list's print routine
// throws it; the monitoring view's print command catches and drops it.
#include "platform/AfxException.h"

class CZavException : public CException {
 public:
  CZavException() = default;
  ~CZavException() override = default;
  const char* what() const noexcept override { return "print run abandoned"; }
};
