// The searches that start from one hit: the size of its chain, and its
// picture chain, both run by its list for the hit's own index.
#include "middleware/hits/TrefferGetters.h"

HRESULT CTreffer::DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG, LONG* voll) {
  if (!voll) return E_POINTER;
  *voll = 0;
  return zav::com::Guard([&] {
    const CString term(zav::com::BstrView(suchbegriff));
    const LONG index = GetTrefferIndex();
    HRESULT hr = S_OK;
    // A hit that outlived its list has no chain to count: the caller learns so.
    if (!WithList([&](ITrefferOwner& owner) { hr = owner.ChainCount(index, term, kettenTyp, *voll); })) return E_POINTER;
    return hr;
  });
}

HRESULT CTreffer::DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return zav::com::Guard([&] {
    const LONG index = GetTrefferIndex();
    HRESULT hr = S_OK;
    WithList([&](ITrefferOwner& owner) { hr = owner.PictureChain(index, calledByMainThread, suche); });
    return hr;
  });
}
