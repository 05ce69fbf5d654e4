#pragma once
// A run on a clone: a session whose server session is spent (a search ran
// in it, or its cost centre changed) runs the next search on a clone. The
// clone's results collect in the first session of the chain, and a clone
// whose run gave a result enters the connection's list of its kind (its
// result keeps it alive).
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SessionCalls.h"

// search(clone) runs the search on the clone and returns its HRESULT.
// newServerSession: the clone gets a server session of its own (else it
// searches under the origin's id).
template <class Kind, class Search>
HRESULT RunSearchOnClone(Kind& origin, IZavSuche** suche, bool newServerSession, Search&& search) {
  try {
    const USHORT id = newServerSession ? origin.CreateServerRecherche(0) : origin.m_RechercheId;
    origin.m_KostenstelleChanged = false;
    if (id == 0) return S_OK;
    CComPtr<CComObject<Kind>> clone;
    if (FAILED(origin.Clone(id, clone))) {
      if (origin.m_pHost) ReportSessionError(origin.m_pHost->Templates(), 318, StopOp);
      return S_OK;
    }
    clone->SetParentRecherche(origin.m_pParent ? origin.m_pParent : &origin);
    const HRESULT hr = search(*clone);
    if (clone->m_pSuche) EnterSessionList(origin, *clone, static_cast<IZavSessionNode*>(clone.get()));
    return hr;
  } catch (const std::exception&) {
    if (*suche) (*suche)->Release();
    *suche = nullptr;
    return S_OK;
  }
}

// A new session of the kind over the given server session, with the origin's
// lists and cost centre; it enters the connection's list only once a search
// ran in it (RunSearchOnClone).
template <class Kind>
HRESULT CloneSession(const CRechercheCore& origin, USHORT rechercheId, CComPtr<CComObject<Kind>>& clone) {
  if (FAILED(zav::com::MakeObject(clone))) return E_OUTOFMEMORY;
  clone->Init(RechercheInit{nullptr, origin.m_pQuellen, origin.m_pTimesFrom, origin.m_pTimesTo,
                            origin.m_pSuchvorlagen, rechercheId, origin.m_Kostenstelle, origin.m_pHost});
  return S_OK;
}
