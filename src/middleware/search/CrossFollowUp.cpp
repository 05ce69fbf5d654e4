/*
 * Builds a cross session over a server session the caller names, borrowing the lists of the
 * session it follows up.
 */
#include "middleware/search/CrossFollowUp.h"

#include "middleware/search/RechercheCross.h"

HRESULT MakeCrossFollowUp(const CRechercheCore& from, USHORT rechercheId, IZavRecherche** out) {
  if (!out) return E_POINTER;
  CComPtr<CComObject<CRechercheCross>> cross;
  if (FAILED(zav::com::MakeObject(cross))) return E_OUTOFMEMORY;
  RechercheInit init = from.SameLists(rechercheId);
  // Replaces the list that SameLists copied from the origin session.
  init.rechercheList = from.m_pHost ? from.m_pHost->CrossRecherchen() : nullptr;
  cross->Init(init);
  *out = cross->Self();
  (*out)->AddRef();
  return S_OK;
}
