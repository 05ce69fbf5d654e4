#pragma once
// The events of a search result object: the dual interface the main
// program's sinks implement, and the dispinterface for late-bound sinks with
// its dispids. They arrive on the thread that raises them, never under a lock
// of the search object.
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

struct IZavSucheEvents : IDispatch {
  virtual HRESULT NewTreffer(NewTrefferTyp trefferTyp, USHORT rechercheId, ULONG newTrefferCount, BSTR Filtername,
                             ULONG ulEventId) = 0;
  virtual HRESULT RemoveTreffer(USHORT rechercheId, IZavSucheSelection* sucheSelection) = 0;
  virtual HRESULT ClusteringAvailable(USHORT rechercheId) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSucheEvents, u"{9486E4B6-2C00-4EDB-8BA2-5FFF217A85CA}");

// Reached only through IDispatch::Invoke with the dispids below.
struct DIZavSucheEvents : IDispatch {};
ZAV_DECLARE_INTERFACE_ID(DIZavSucheEvents, u"{FC7C21CB-9091-471A-952B-7366FD49EAD5}");

enum SucheEventDispId : DISPID {
  DISPID_NewTreffer = 1,
  DISPID_RemoveTreffer = 2,
  DISPID_ClusteringAvailable = 3,
};
