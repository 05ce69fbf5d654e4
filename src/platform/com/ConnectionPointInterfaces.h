/*
 * Declares the interfaces by which a client subscribes to an object's events. The client asks the
 * container for a point by interface identifier, passes its sink to Advise, and keeps the cookie
 * to end the connection with Unadvise. The two enumerators list a container's points and a point's
 * live connections.
 */
#pragma once
// Outgoing (event) interfaces: containers, connection points and their enumerators.
#include "platform/com/Unknown.h"

struct IConnectionPoint;
struct IConnectionPointContainer;

// One connection as Next delivers it; pUnk arrives counted, so the receiver releases it.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  // Returns S_FALSE when fewer items than requested remain, with the number delivered in
  // pcFetched.
  virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IEnumConnections, u"{B196B287-BAB4-101A-B69C-00AA00341D07}");

struct IEnumConnectionPoints : IUnknown {
  virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IEnumConnectionPoints, u"{B196B285-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  // The sink passed in may be any interface of the client's object; the point queries it for the
  // interface it fires.
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IConnectionPoint, u"{B196B286-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IConnectionPointContainer, u"{B196B284-BAB4-101A-B69C-00AA00341D07}");

// Named identifiers for direct comparison with a REFIID, as in PointImpl::QueryInterface.
inline constexpr IID IID_IConnectionPoint = iid_of<IConnectionPoint>();
inline constexpr IID IID_IConnectionPointContainer = iid_of<IConnectionPointContainer>();
inline constexpr IID IID_IEnumConnections = iid_of<IEnumConnections>();
inline constexpr IID IID_IEnumConnectionPoints = iid_of<IEnumConnectionPoints>();
