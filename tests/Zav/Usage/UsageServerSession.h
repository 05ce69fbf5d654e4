#pragma once
// The demo user signed in against the protocol's server in this process, with
// a usage log the test fills; kept apart from
// the program's headers (the middleware's internals are not for them).
#include "middleware/interfaces/IZavRechercheVD.h"
#include "platform/com/Com.h"

#include <memory>
#include <string>

class CUsageServerSession {
 public:
  virtual ~CUsageServerSession() = default;
  // Signed in as "demo", beside "redaktion1" and the inactive "praktikant" of the same customer.
  static std::unique_ptr<CUsageServerSession> Start();
  virtual void RecordDocument(const std::string& user, const std::string& day, const std::string& source) = 0;
  virtual CComPtr<IZavRechercheVDBD> Query() = 0;
};
