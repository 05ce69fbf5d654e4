// The search for a keyword of a list: the list's template with the term
// FIELD=keyword (the field named by the settings), run by the list's session
// as an ordinary search of its kind. The new list is the session's own, with
// no link back to this one.
#include "middleware/results/FollowUpParts.h"
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/search/RechercheAblage.h"
#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/search/RechercheNevo.h"
#include "utility/Registry.h"

namespace {

HRESULT RunKeywordSearch(IZavRecherche* session, IZavSuchvorlage* vorlage, VorschauType vorschau, SortCriteria sort,
                         LONG calledByMainThread, IZavSuche** suche) {
  USHORT errorPos = 0;
  if (auto* agentur = dynamic_cast<CRechercheAgentur*>(session))
    return agentur->DoSuche(dynamic_cast<IZavSuchvorlageAgentur*>(vorlage), vorschau, sort, RTNormal,
                            calledByMainThread, &errorPos, suche);
  if (auto* termin = dynamic_cast<CRechercheTermin*>(session))
    return termin->DoSuche(dynamic_cast<IZavSuchvorlageTermin*>(vorlage), vorschau, sort, RTNormal,
                           calledByMainThread, &errorPos, suche);
  if (auto* cross = dynamic_cast<CRechercheCross*>(session))
    return cross->DoSuche(dynamic_cast<IZavSuchvorlageCross*>(vorlage), vorschau, sort, RTNormal,
                          calledByMainThread, &errorPos, suche);
  // A storage folder searches itself whole: it has no terms.
  if (auto* ablage = dynamic_cast<CRechercheAblage*>(session)) return ablage->DoSuche(calledByMainThread, suche);
  // A monitoring session shows its one list whatever is asked.
  if (auto* nevo = dynamic_cast<CRechercheNevo*>(session)) {
    if (auto* current = dynamic_cast<CSucheCore*>(nevo->Suche())) {
      *suche = static_cast<IZavSuche*>(current);
      (*suche)->AddRef();
    }
    return S_OK;
  }
  return E_NOTIMPL;
}

} // namespace

HRESULT CSucheCore::DoSucheStichwort(BSTR stichwort, LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    const Binding binding = CurrentBinding();
    const CComPtr<IZavSuchvorlage> own = Suchvorlage();
    if (!binding.held || !own) return S_OK;
    const CString keyword = zavnet::View(stichwort);
    if (keyword.IsEmpty()) return E_INVALIDARG;
    // Read on every call: a changed setting counts from the next search on.
    const CString field = CRegistry::GetPrivateProfileStringEx(u"RPC", u"STICHWORTNAME", u"STICHWORT", 1);
    const CComPtr<IZavSuchvorlage> vorlage = zavnet::FollowUpTemplate(own, nullptr);
    if (!vorlage) return E_OUTOFMEMORY;
    // The keyword goes as it stands: not quoted, not trimmed.
    vorlage->put_m_Suchbegriff(CComBSTR((field + u"=" + keyword).c_str()));
    const HRESULT hr = RunKeywordSearch(binding.held, vorlage, Vorschau(), Sort(), calledByMainThread, suche);
    // The new list is described by the keyword the user chose, not by its
    // field query (a monitoring session's one list keeps its own).
    if (SUCCEEDED(hr) && *suche && !dynamic_cast<CRechercheNevo*>(binding.held.p))
      if (auto* found = dynamic_cast<CSucheCore*>(*suche)) found->SetShownTerm(keyword);
    return hr;
  });
}
