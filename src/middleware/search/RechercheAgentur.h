#pragma once
// The agency search session: runs agency templates on the server and hands
// back their result objects; a second run goes on a clone with a new server session.
#include "middleware/search/Recherche.h"
#include "middleware/templates/SuchvorlageKinds.h"

class CRechercheAgentur : public CRecherche<IZavRechercheAgentur> {
 public:
  CRechercheAgentur() { m_PollingInterval = 180; }

  HRESULT MakeSuchvorlage(IZavSuchvorlageAgentur** suchvorlage) override;
  HRESULT DoDisplay(IZavSuchvorlageAgentur* suchvorlage, USHORT* errorPos, IZavDisplay** display) override;
  HRESULT DoSuche(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche) override;
  HRESULT DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                       RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                       IZavSuche** suche) override;
  HRESULT get_m_MetaressortGruppenName(BSTR* pVal) override;
  HRESULT get_m_ServiceMeldungGruppenName(BSTR* pVal) override;

  USHORT CreateServerRecherche(int mode) override;
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override {
    return NewSuchvorlageOf<CSuchvorlageAgentur>(made);
  }
  void SetGruppenNamen(const CString& metaressort, const CString& serviceMeldung);
  // A new session of the kind over the given server session, with this one's lists.
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAgentur>>& clone);
 protected:
  RepairPlan Repairing() const override { return {kAgenturen, 504, 505}; }
 public:

  CString m_MetaressortGruppenName;
  CString m_ServiceMeldungGruppenName;

};
