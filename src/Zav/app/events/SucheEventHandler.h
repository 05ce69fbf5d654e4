#pragma once
// CZavSucheEventHandler: the program's sink on one search's events. It runs
// on whatever thread the middleware fires on: new hits of the reload and
// inbox kinds, removed hits and clustering go to its target (a list pane,
// which turns them into messages of its own thread), alarm and inbox hits to
// its owner. The target is set and cleared under a lock the calls hold, so a
// pane that goes is never called afterwards.
#include "middleware/interfaces/IZavSucheEvents.h"

#include <mutex>
#include <utility>
#include <vector>

// The pane that receives a search's events (any thread).
class ISucheEventTarget {
 public:
  virtual ~ISucheEventTarget() = default;
  virtual void OnNewTreffer(USHORT rechercheId, ULONG count) = 0;
  // Takes over one reference of the selection, which it releases.
  virtual void OnRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) = 0;
  virtual void OnClusteringAvailable(USHORT rechercheId) = 0;
};

// Where alarm and inbox hits go (the application).
class ISucheEventOwner {
 public:
  virtual ~ISucheEventOwner() = default;
  virtual void OnNewAlarmTreffer(LONG rechercheId, LONG count, const CString& filterName) = 0;
  virtual void PostNewInboxTreffer(LONG rechercheId, LONG count, LONG eventId) = 0;
};

class CZavSucheEventHandler : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheEvents {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavSucheEvents>, zav::com::ComEntry<IDispatch, IZavSucheEvents>>;

  // Where the sink delivers; alarm mode non-zero passes alarm hits to the owner.
  void SetTarget(ISucheEventTarget* target, ISucheEventOwner* owner, LONG alarmMode);
  // Advises on (or, with unadvise, leaves) the search's event point; E_INVALIDARG without a search.
  HRESULT Advise(IUnknown* search, bool unadvise);
  DWORD Cookie() const { return m_cookie; }

  HRESULT NewTreffer(NewTrefferTyp trefferTyp, USHORT rechercheId, ULONG count, BSTR filterName,
                     ULONG eventId) override;
  HRESULT RemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) override;
  HRESULT ClusteringAvailable(USHORT rechercheId) override;

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 private:
  std::recursive_mutex m_mutex; // held while the target is called: SetTarget waits for a call that runs
  ISucheEventTarget* m_target = nullptr;
  ISucheEventOwner* m_owner = nullptr;
  LONG m_alarmMode = 0;
  DWORD m_cookie = 0;
};

// The removed hits of a selection as (first, last) ranges, in the
// selection's order; and the counted hold on a selection.
std::vector<std::pair<LONG, LONG>> ReadSelectionRanges(IZavSucheSelection* selection);
void AddRefSelection(IZavSucheSelection* selection);
void ReleaseSelection(IZavSucheSelection* selection);
