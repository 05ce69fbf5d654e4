#pragma once
// A search session of the demo user against a zavserver of the test, kept
// apart from the user interface's headers (the middleware's internals are
// not for them).
#include "middleware/interfaces/IZavRecherche.h"

#include <memory>

class CConceptSession {
 public:
  virtual ~CConceptSession() = default;
  static std::unique_ptr<CConceptSession> Start();
  virtual bool SignedIn() const = 0;
  // An all-sources session: its concept net answers related terms and synonyms.
  virtual IZavRecherche* Recherche() = 0;
};
