// The event-date session's searches: the run with a template, the re-run on
// a clone, the run of a stored external template, its server session and
// its repair.
#include "middleware/search/RechercheTermin.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheTermin::MakeSuchvorlage(IZavSuchvorlageTermin** suchvorlage) {
  return MakeKindSuchvorlage<CSuchvorlageTermin>(m_pHost, suchvorlage);
}

HRESULT CRechercheTermin::DoDisplay(IZavSuchvorlageTermin* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageTermin record{};
  auto* vorlage = dynamic_cast<CSuchvorlageTermin*>(suchvorlage);
  return RunDisplay(TerminDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}

HRESULT CRechercheTermin::DoSuche(IZavSuchvorlageTermin* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                  IZavSuche** suche) {
  return SearchOrClone<TerminSearchKind, CRechercheTermin>(0, vorlage, wantVorschau, sortType, rechercheTyp,
                                                           calledByMainThread, errorPos, suche);
}

HRESULT CRechercheTermin::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                       RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  return RunExtSV<CSucheTermin>(extSuchvorlageId, wantVorschau, sortType, calledByMainThread, suche);
}

USHORT CRechercheTermin::CreateServerRecherche(int) {
  const ServerRechercheCall call =
      CreateServerRechercheCall(m_pHost, m_Kostenstelle, 351, &zav::trace::Traced_r_CreateRechercheTermin);
  return call.judged ? call.id : 0;
}

HRESULT CRechercheTermin::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheTermin>>& clone) {
  return CloneAs(rechercheId, clone);
}

HRESULT CRechercheTermin::MakeCrossRecherche(USHORT, IZavRecherche** out) { return out ? S_OK : E_POINTER; }
