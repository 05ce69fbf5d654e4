// The agency session's searches: the run on the server, the re-run on a
// clone and the server session it creates.
#include "middleware/search/RechercheAgentur.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheAgentur::MakeSuchvorlage(IZavSuchvorlageAgentur** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  *suchvorlage = nullptr;
  CComPtr<IZavSuchvorlage> made;
  if (FAILED(CRechercheCore::MakeSuchvorlage(made))) return E_FAIL;
  *suchvorlage = static_cast<CSuchvorlageAgentur*>(CoreOf(made));
  (*suchvorlage)->AddRef();
  return S_OK;
}

HRESULT CRechercheAgentur::DoDisplay(IZavSuchvorlageAgentur* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageAgentur record{};
  auto* vorlage = dynamic_cast<CSuchvorlageAgentur*>(suchvorlage);
  return RunDisplay(AgenturDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}

HRESULT CRechercheAgentur::get_m_MetaressortGruppenName(BSTR* pVal) { return zavnet::Out(pVal, m_MetaressortGruppenName); }

HRESULT CRechercheAgentur::get_m_ServiceMeldungGruppenName(BSTR* pVal) {
  return zavnet::Out(pVal, m_ServiceMeldungGruppenName);
}

void CRechercheAgentur::SetGruppenNamen(const CString& metaressort, const CString& serviceMeldung) {
  m_MetaressortGruppenName = metaressort;
  m_ServiceMeldungGruppenName = serviceMeldung;
}

HRESULT CRechercheAgentur::DoSuche(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                   RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                   IZavSuche** suche) {
  return SearchOrClone<AgenturSearchKind, CRechercheAgentur>(0, vorlage, wantVorschau, sortType, rechercheTyp,
                                                             calledByMainThread, errorPos, suche);
}

// A stored template runs in this session whatever its state, and records no result template.
HRESULT CRechercheAgentur::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                       RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  return RunExtSV<CSucheAgentur>(extSuchvorlageId, wantVorschau, sortType, calledByMainThread, suche);
}

USHORT CRechercheAgentur::CreateServerRecherche(int) {
  const ServerRechercheCall call =
      CreateServerRechercheCall(m_pHost, m_Kostenstelle, 339, &zav::trace::Traced_r_CreateRechercheAgentur);
  if (!call.judged) return 0;
  SetGruppenNamen(m_pHost->MetaressortGruppenName(), m_pHost->ServiceMeldungGruppenName());
  return call.id;
}

HRESULT CRechercheAgentur::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAgentur>>& clone) {
  return CloneAs(rechercheId, clone);
}
