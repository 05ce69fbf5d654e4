#pragma once
// How the connection object comes to make monitoring connections: this
// folder gives it the factory (the connection object never names the
// monitoring classes). The class the module registers for ZavConnection is
// the connection object with the factory installed.
#include "middleware/session/ZavConnection.h"

// Gives the connection object the monitoring connections' factory.
void InstallNevoConnections(CZavConnection& connection);

class CZavConnectionObject : public CZavConnection {
 public:
  CZavConnectionObject() { InstallNevoConnections(*this); }
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
    return zav::com::CreateComInstance<CZavConnectionObject>(outer, riid, ppv);
  }
};
