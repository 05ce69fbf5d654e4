#pragma once
// The search sessions as the program sees them: IZavRecherche, what every
// kind has, and the agency kind IZavRechercheAgentur; with the enumerations
// their searches take. IZavSuche is the search result as far as the
// sessions hand it out.
#include "middleware/interfaces/IZavDisplay.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavThema.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/IZavWatchThis.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"

enum VorschauType : LONG { TitleOnly = 1, Vorschau = 2, TrefferUmgebung = 3 };
enum SortCriteria : LONG { Time = 1, Relevance = 2 };
enum RechercheTyp : LONG { RTNormal = 0, RTTopThemen = 1 };
enum ClusterStateType : LONG { NotClustered = 1, InProgress = 2, ClusteringAvail = 3, ClusteringError = 4 };

// The result of one search run: its hits, each loaded with its block on first access.
struct IZavSuche : IUnknown {
  virtual HRESULT get_m_NrOfTreffer(LONG* count) = 0;
  // The hit at index in variant slot indexMutation; S_OK and no hit when the server sent none.
  virtual HRESULT get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) = 0;
  // Non-zero while a worker thread reads hits of the list.
  virtual HRESULT get_m_ParallelMode(LONG* mode) = 0;
  virtual HRESULT put_m_ParallelMode(LONG mode) = 0;
  // The topic clusters of the list (none until the server clustered it).
  virtual HRESULT get_m_NrOfClusters(LONG* anzahl) = 0;
  virtual HRESULT get_m_ClusterState(ClusterStateType* state) = 0;
  // The picture chain of the hit at trefferIndex, run by the server as a
  // search of its own and handed out as a new list (Suchtyp Kette).
  virtual HRESULT DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) = 0;
  // Pictures like attachment anhangIndex of the hit (one of this list's),
  // within the template's sources and period, as a new list (the template
  // object becomes its own). 1413, no failure, for an index outside 0 to the
  // hit's attachment count. With parallelCall the search runs beside the
  // connection's other calls.
  virtual HRESULT DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                               LONG parallelCall, IZavSuche** val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSuche, u"{6B3F1A2C-8D4E-4F71-9A05-2C7E9B1D4F36}");

struct IZavRecherche : IUnknown {
  virtual HRESULT DeleteSuchvorlage(LONG index, ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_NrOfSuchvorlagen(LONG* retVal) = 0;
  virtual HRESULT get_m_Suchvorlage(LONG index, IZavSuchvorlage** suchvorlage) = 0;
  virtual HRESULT GetExtSuchvorlage(BSTR extSvId, IZavSuchvorlage** extSuchvorlage) = 0;
  virtual HRESULT get_m_NrOfSuchergebnisse(LONG* retVal) = 0;
  virtual HRESULT get_m_Suchergebnis(LONG index, LONG* anzahl, IZavSuchvorlage** val) = 0;
  virtual HRESULT get_m_NrOfQuellen(LONG* retVal) = 0;
  virtual HRESULT get_m_Quelle(LONG index, IZavQuelle** quelle) = 0;
  virtual HRESULT get_m_NrOfTimesFrom(LONG* retVal) = 0;
  virtual HRESULT get_m_TimeFrom(LONG index, IZavSuchzeit** zeit) = 0;
  virtual HRESULT get_m_NrOfTimesTo(LONG* retVal) = 0;
  virtual HRESULT get_m_TimeTo(LONG index, IZavSuchzeit** zeit) = 0;
  virtual HRESULT get_m_Kostenstelle(BSTR* pVal) = 0;
  virtual HRESULT put_m_Kostenstelle(BSTR newVal) = 0;
  virtual HRESULT get_m_Thema(IZavThema** thema) = 0;
  virtual HRESULT get_m_Favorit(IZavThema** favorit) = 0;
  virtual HRESULT get_m_NrOfVerwandteSuchbegriffe(BSTR src, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis,
                                                  ConceptContext context, LONG* anzahl) = 0;
  virtual HRESULT get_m_VerwandterSuchbegriff(LONG index, BSTR* val) = 0;
  virtual HRESULT AddFavorit(IZavThema* newFavorit, ErrorLevel* retVal) = 0;
  virtual HRESULT RemoveFavorit(LONG index, ErrorLevel* retVal) = 0;
  virtual HRESULT MakeThema(BSTR name, IZavThema** pVal) = 0;
  virtual HRESULT GetLookupThema(BSTR name, IZavThema** pVal) = 0;
  // fieldvalue points to the caller's pointer to its array of *size entries.
  virtual HRESULT CalculateFieldValues(BSTR suchbegriff, LONG doOptimization, LONG insertFuzzyOperator,
                                       IZavExpertenTyp* pExperten, LONG* restFuzzyOperator, ULONG* size,
                                       IZavExpertValue*** fieldvalue, BSTR* restsuchbegriff) = 0;
  virtual HRESULT LoadSynRelData(BSTR suchbegriff, LONG bSynonyms, LONG bRelated, IZavSuchzeit* zeitVon,
                                 IZavSuchzeit* zeitBis) = 0;
  virtual HRESULT get_m_NrOfSuchbegriffPhrases(LONG* anzahl) = 0;
  virtual HRESULT get_m_SuchbegriffPhrase(LONG index, BSTR* val) = 0;
  virtual HRESULT Destroy(ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_RechercheId(USHORT* retVal) = 0;
  virtual HRESULT ClearExpertValues() = 0;
  virtual HRESULT AddExpertValue(BSTR feldName, BSTR op, BSTR value, LONG bFuzzy) = 0;
  virtual HRESULT ClearPhraseInputItems() = 0;
  virtual HRESULT AddPhraseInputItems(BSTR phrase, BSTR item) = 0;
  virtual HRESULT GetServerSuchbegriff(BSTR* suchbegriff, LONG* bFuzzy) = 0;
  virtual HRESULT get_m_NrOfWatchThis(LONG* retVal) = 0;
  virtual HRESULT get_m_WatchThis(LONG index, IZavWatchThis** watchThis) = 0;
  virtual HRESULT DeleteWatchThis(BSTR meldungsKey) = 0;
  virtual HRESULT SaveWatchThis(LONG trefferIndex, IZavSuchvorlageCross* svCross) = 0;
  virtual HRESULT DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                               RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                               IZavSuche** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRecherche, u"{0D4A7C61-3E2B-4B98-8F17-5A9C2E6D1B03}");

struct IZavRechercheAgentur : IZavRecherche {
  virtual HRESULT MakeSuchvorlage(IZavSuchvorlageAgentur** suchvorlage) = 0;
  virtual HRESULT DoDisplay(IZavSuchvorlageAgentur* suchvorlage, USHORT* errorPos, IZavDisplay** display) = 0;
  virtual HRESULT DoSuche(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                          RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                          IZavSuche** suche) = 0;
  virtual HRESULT get_m_MetaressortGruppenName(BSTR* pVal) = 0;
  virtual HRESULT get_m_ServiceMeldungGruppenName(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheAgentur, u"{9C2E5B47-1A6D-4C30-B8E4-7F0D3A9C5E12}");
