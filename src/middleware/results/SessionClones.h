#pragma once
// A session of the same kind as a list's session over another server
// search: the session a derived list's own search runs in.
#include "middleware/search/RechercheAgentur.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/search/RechercheTermin.h"

namespace zavnet {

template <class Kind>
CRechercheCore* CloneOf(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  CComPtr<CComObject<Kind>> clone;
  if (FAILED(parent.CloneAs(rechercheId, clone))) return nullptr;
  held = clone->Self();
  return clone.get();
}

// Agency, event-calendar and cross sessions clone; null for another kind.
inline CRechercheCore* SameKindClone(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  if (dynamic_cast<CRechercheAgentur*>(&parent)) return CloneOf<CRechercheAgentur>(parent, rechercheId, held);
  if (dynamic_cast<CRechercheTermin*>(&parent)) return CloneOf<CRechercheTermin>(parent, rechercheId, held);
  if (dynamic_cast<CRechercheCross*>(&parent)) return CloneOf<CRechercheCross>(parent, rechercheId, held);
  return nullptr;
}

} // namespace zavnet
