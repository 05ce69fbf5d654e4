#pragma once
// The event-date session: runs event-calendar templates, or a stored
// external template, on the server's event calendar and hands back their
// result objects; a second run goes on a clone with a new server session.
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/templates/SuchvorlageKinds.h"

class CRechercheTermin : public CRecherche<IZavRechercheTermin> {
 public:
  HRESULT MakeSuchvorlage(IZavSuchvorlageTermin** suchvorlage) override;
  HRESULT DoDisplay(IZavSuchvorlageTermin* suchvorlage, USHORT* errorPos, IZavDisplay** display) override;
  HRESULT DoSuche(IZavSuchvorlageTermin* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche) override;
  HRESULT DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                       RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                       IZavSuche** suche) override;

  USHORT CreateServerRecherche(int mode) override;
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheTermin>>& clone);
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override {
    return NewSuchvorlageOf<CSuchvorlageTermin>(made);
  }
  // The event-date kind offers no follow-up session: S_OK and none (E_POINTER for a null out).
  HRESULT MakeCrossRecherche(USHORT rechercheId, IZavRecherche** out);

 protected:
  // After a repaired connection the session opens again, with its right and texts.
  RepairPlan Repairing() const override { return {kTermine, 512, 513}; }
};
