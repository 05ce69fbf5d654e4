/*
 * Turns one Raise call into notifications for two kinds of sinks: those called through a typed
 * interface and those reached through Invoke with a DISPID and packed arguments. Each proxy
 * derives from a connection point and walks that point's sinks, while CSucheEventPoints inherits
 * both and maps them. The Raise methods drop the results of the Fire calls, so a failure reported
 * by the typed side does not keep the dispatch side from being served.
 */
#pragma once
// Firing the events of a search result object (IZavSucheEvents.h): the
// proxies over its two connection points and the raiser that announces an
// event on both, dual first, each with its own copy of a text.
// ClusteringAvailable goes to the dual sinks only.
#include "middleware/interfaces/IZavSucheEvents.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

template <class T>
class CProxyIZavSucheEvents : public IConnectionPointImpl<T, IZavSucheEvents> {
 public:
  HRESULT Fire_NewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, BSTR filterName, ULONG eventId) {
    return this->FireToSinks(
        [&](IZavSucheEvents* sink) { return sink->NewTreffer(typ, rechercheId, count, filterName, eventId); });
  }
  HRESULT Fire_RemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) {
    return this->FireToSinks([&](IZavSucheEvents* sink) { return sink->RemoveTreffer(rechercheId, selection); });
  }
  HRESULT Fire_ClusteringAvailable(USHORT rechercheId) {
    return this->FireToSinks([&](IZavSucheEvents* sink) { return sink->ClusteringAvailable(rechercheId); });
  }
};

template <class T>
class CProxyDIZavSucheEvents : public IConnectionPointImpl<T, DIZavSucheEvents> {
 public:
  HRESULT Fire_Event_NewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, BSTR filterName, ULONG eventId) {
    // The enum is cast to LONG so that the variant carries a plain integer; the arguments are
    // listed in the order of the typed method.
    return this->FireInvoke(DISPID_NewTreffer, {CComVariant(static_cast<LONG>(typ)), CComVariant(rechercheId),
                                                CComVariant(count), CComVariant(zav::com::BstrView(filterName)),
                                                CComVariant(eventId)});
  }
  HRESULT Fire_Event_RemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) {
    return this->FireInvoke(DISPID_RemoveTreffer,
                            {CComVariant(rechercheId), CComVariant(reinterpret_cast<IUnknown*>(selection))});
  }
  HRESULT Fire_Event_ClusteringAvailable(USHORT rechercheId) {
    return this->FireInvoke(DISPID_ClusteringAvailable, {CComVariant(rechercheId)});
  }
};

template <class T>
class CSucheEventPoints : public CProxyIZavSucheEvents<T>, public CProxyDIZavSucheEvents<T> {
 public:
  using ConnectionPoints =
      ConnectionPointMap<IConnectionPointImpl<T, IZavSucheEvents>, IConnectionPointImpl<T, DIZavSucheEvents>>;

  void RaiseNewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, const CString& filterName, ULONG eventId) {
    CComBSTR dual(filterName);
    this->Fire_NewTreffer(typ, rechercheId, count, dual.m_str, eventId);
    // Built afresh from filterName, so a typed sink that writes into its buffer cannot change what
    // dispatch sinks receive.
    CComBSTR disp(filterName);
    this->Fire_Event_NewTreffer(typ, rechercheId, count, disp.m_str, eventId);
  }
  void RaiseRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) {
    // No reference is taken here: the caller must keep the selection alive until both calls have
    // returned.
    this->Fire_RemoveTreffer(rechercheId, selection);
    this->Fire_Event_RemoveTreffer(rechercheId, selection);
  }
  // Also on the dispatch interface: a program may listen on either.
  void RaiseClusteringAvailable(USHORT rechercheId) {
    this->Fire_ClusteringAvailable(rechercheId);
    this->Fire_Event_ClusteringAvailable(rechercheId);
  }

 protected:
  // Protected and not virtual: an object cannot be deleted through a pointer to this base, only as
  // its own type.
  ~CSucheEventPoints() = default;
};
