#pragma once
// A cross search session of the demo user against a zavserver of the test,
// with the connection's field calculation, kept apart from the user
// interface's headers (the middleware's internals are not for them).
#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/com/ComPtr.h"

#include <memory>

struct IZavConnection;

class CExpertSession {
 public:
  virtual ~CExpertSession() = default;
  static std::unique_ptr<CExpertSession> Start();
  virtual bool SignedIn() const = 0;
  virtual IZavRecherche* Recherche() = 0;
  virtual IZavConnection* Connection() = 0;
  // The general fields of the server (no source chosen).
  virtual CComPtr<IZavExpertenTyp> Fields() = 0;
};
