// The similar search of a monitoring station's hit: the station has no
// search center of its own, so a search tab's runs it, with the template the
// station's options make, shown in the pane's inputs, and asks nothing.
#include "SearchCenter/DlgSearchCenter.h"

#include "SearchCenter/SearchCenterServices.h"

using zav::com::Check;

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheSimilarNevo(IZavTreffer* hit, IUnknown* extra) {
  const CComPtr<IZavTreffer> heldHit(hit);
  IZavRechercheCross* similar = SimilarSession();
  if (!similar || !hit) return nullptr;
  CComPtr<IZavSuchvorlageCross> made;
  Check(similar->MakeSuchvorlage(&made));
  if (!made || !FillNevoSimilarSuchvorlage(made, hit, extra != nullptr)) return nullptr;
  // The user sees what is searched: the station's sources, period and empty term.
  LoadSuchvorlage(made);
  SearchCenterSearch search;
  search.vorlage = made.get();
  search.hit = hit;
  return DoSuche(search);
}

SearchRef CDlgSearchCenter::RunStationSimilarSearch(IUnknown* hit) {
  try {
    return SearchRef(DoSucheSimilarNevo(CComQIPtr<IZavTreffer>(hit)).get());
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return {};
  }
}
