#pragma once
// The cross search session: agencies, newspapers and companies at once. Its
// searches all end in one run (RunSearch); the follow-up searches build or
// fetch their template first. A session runs one search of its own; every
// further one goes on a clone with a new server session.
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/search/Recherche.h"
#include "middleware/templates/SuchvorlageKinds.h"

class CSuchzeit;

// What a session reads of a hit it searches documents similar to. The hit
// objects answer it through QueryInterface.
struct ITrefferIdentity : IUnknown {
  virtual CString Meldungsnummer() = 0;
  // The hit's time as stored (null when it has none).
  virtual CComPtr<IZavSuchzeit> Time() = 0;
};
ZAV_DECLARE_INTERFACE_ID(ITrefferIdentity, u"{A7D2C3E4-5B61-4F08-9C1D-2E3F4A5B6C70}");

// The description of a similarity search's result: the hit's number, then
// "/year.month.day" of its stored time and " hour:minute" when it has one.
CString SimilarDescription(const CString& meldungsnummer, CSuchzeit* time);

class CRechercheCross : public CRecherche<IZavRechercheCross> {
 public:
  HRESULT MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) override;
  HRESULT DoDisplay(IZavSuchvorlageCross* suchvorlage, USHORT* errorPos, IZavDisplay** display) override;
  HRESULT DoSuche(IZavSuchvorlageCross* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche) override;
  HRESULT DoSucheSimilar(IZavTreffer* src, BSTR srcText, IZavSuchvorlageCross* vorlage, VorschauType wantVorschau,
                         LONG parallelCall, IZavSuche** val) override;
  HRESULT DoSucheSemantic(BSTR src, VorschauType wantVorschau, SortCriteria sortType, LONG calledByMainThread,
                          IZavSuche** val) override;
  HRESULT DoSucheTopBegriffe(BSTR name, VorschauType wantVorschau, SortCriteria sortType, LONG calledByMainThread,
                             IZavSuchvorlageCross** topBegriffeSuchvorlage, IZavSuche** val) override;
  HRESULT DoSucheLookup(BSTR name, IZavQuelle* pQuelle, VorschauType wantVorschau, SortCriteria sortType,
                        LONG calledByMainThread, IZavSuche** val) override;
  HRESULT DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                       RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                       IZavSuche** suche) override;

  // A new session of the kind over the given server session, with this one's lists.
  HRESULT Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheCross>>& clone) { return CloneAs(rechercheId, clone); }
  HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) override {
    return NewSuchvorlageOf<CSuchvorlageCross>(made);
  }
  // Mode 1 is the parallel similarity search: its own research client, no operation bracket.
  USHORT CreateServerRecherche(int mode) override;
  // rawTerm: the term is a similarity search's document, sent as it stands.
  HRESULT RunSearch(int mode, IZavSuchvorlageCross* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                    RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche,
                    bool rawTerm = false);

  // Days the top-terms search looks back.
  static constexpr LONG kTopBegriffePeriodDays = 1;

 protected:
  // After a repaired connection the session opens again, with any of the three cross products.
  RepairPlan Repairing() const override { return {std::nullopt, 506, 507}; }
  bool RepairPermitted(const RepairPlan&) override { return m_pHost->CrossPermitted(); }

 private:
  // A new template of the session for a follow-up search, searching `term`.
  CComPtr<CComObject<CSuchvorlageCross>> FollowUpTemplate(const CString& term);
};
