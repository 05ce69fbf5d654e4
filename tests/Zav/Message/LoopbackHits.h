#pragma once
// Hits of a search of the demo user against a zavserver of the test, kept
// apart from the user interface's headers (the middleware's internals are
// not for them).
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <memory>
#include <string>
#include <vector>

class CLoopbackHits {
 public:
  virtual ~CLoopbackHits() = default;
  // Signs in and searches the term over all time; no hits when that failed.
  // demoStories: the store holds the message display's demo stories too.
  // products: the demo user holds these besides the default ones.
  static std::unique_ptr<CLoopbackHits> Search(const char16_t* term, bool demoStories = false,
                                               const std::vector<std::string>& products = {});
  // The hits (IZavTreffer) in list order.
  virtual const std::vector<CComPtr<IUnknown>>& Hits() const = 0;
  // The search (IZavSuche) the hits belong to; null when it failed.
  virtual IUnknown* Search() const = 0;
  // A cross session of the demo user (IZavRechercheCross), made on first use.
  virtual IUnknown* CrossSession() = 0;
  // The signed-in connection (IZavConnection).
  virtual IUnknown* Connection() const = 0;
  // How often the server was asked a procedure ("held:PROC": how often a
  // call of it was held).
  virtual long ServerCalls(const char* procedure) const = 0;
  // The server's faults from now on in their command-line form
  // ("hold:r_NevoSendMeldung"); "" clears them, which lets held answers go.
  virtual void Fault(const std::string& spec) = 0;
};
