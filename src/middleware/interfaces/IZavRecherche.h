/*
 * Defines the calls by which a client prepares a session, searches in it and reads what belongs to
 * it. For agencies, MakeSuchvorlage hands out a template, DoDisplay lists its terms with hit
 * counts, and DoSuche turns the same template into an IZavSuche. Expert values and phrase items
 * are no parameters of these searches; they are gathered on the session by clear and add calls.
 * Other session kinds derive from IZavRecherche too, so a method inserted there shifts the virtual
 * table slots of their own methods, and callers and implementations must be rebuilt together.
 */
#pragma once
// The search sessions as the program sees them: IZavRecherche, what every
// kind has, and the agency kind IZavRechercheAgentur; their searches hand
// out result lists (IZavSuche.h).
#include "middleware/interfaces/IZavDisplay.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavThema.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/IZavWatchThis.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"

enum RechercheTyp : LONG { RTNormal = 0, RTTopThemen = 1 };

struct IZavRecherche : IUnknown {
  virtual HRESULT DeleteSuchvorlage(LONG index, ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_NrOfSuchvorlagen(LONG* retVal) = 0;
  virtual HRESULT get_m_Suchvorlage(LONG index, IZavSuchvorlage** suchvorlage) = 0;
  virtual HRESULT GetExtSuchvorlage(BSTR extSvId, IZavSuchvorlage** extSuchvorlage) = 0;
  virtual HRESULT get_m_NrOfSuchergebnisse(LONG* retVal) = 0;
  virtual HRESULT get_m_Suchergebnis(LONG index, LONG* anzahl, IZavSuchvorlage** val) = 0;
  virtual HRESULT get_m_NrOfQuellen(LONG* retVal) = 0;
  virtual HRESULT get_m_Quelle(LONG index, IZavQuelle** quelle) = 0;
  // The start and end times are two lists with separate counts, so an index checked against one
  // count is not thereby valid for the other.
  virtual HRESULT get_m_NrOfTimesFrom(LONG* retVal) = 0;
  virtual HRESULT get_m_TimeFrom(LONG index, IZavSuchzeit** zeit) = 0;
  virtual HRESULT get_m_NrOfTimesTo(LONG* retVal) = 0;
  virtual HRESULT get_m_TimeTo(LONG index, IZavSuchzeit** zeit) = 0;
  virtual HRESULT get_m_Kostenstelle(BSTR* pVal) = 0;
  virtual HRESULT put_m_Kostenstelle(BSTR newVal) = 0;
  virtual HRESULT get_m_Thema(IZavThema** thema) = 0;
  virtual HRESULT get_m_Favorit(IZavThema** favorit) = 0;
  // Term, period and context are given only here. m_VerwandterSuchbegriff takes nothing but an
  // index, so this call has to come first and decides which term's list that index refers to.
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
  // Separate from Release, which returns only a reference count: this call can report its outcome
  // in an ErrorLevel.
  virtual HRESULT Destroy(ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_RechercheId(USHORT* retVal) = 0;
  // Conditions are added one per call, so clear first when a new set must not mix with the
  // previous one.
  virtual HRESULT ClearExpertValues() = 0;
  virtual HRESULT AddExpertValue(BSTR feldName, BSTR op, BSTR value, LONG bFuzzy) = 0;
  virtual HRESULT ClearPhraseInputItems() = 0;
  virtual HRESULT AddPhraseInputItems(BSTR phrase, BSTR item) = 0;
  virtual HRESULT GetServerSuchbegriff(BSTR* suchbegriff, LONG* bFuzzy) = 0;
  virtual HRESULT get_m_NrOfWatchThis(LONG* retVal) = 0;
  virtual HRESULT get_m_WatchThis(LONG index, IZavWatchThis** watchThis) = 0;
  // Takes the message key, whereas m_WatchThis reads by index; a list position cannot be passed
  // here.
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
  // Takes the template object of this session kind, while DoSucheExtSV in the base needs only the
  // identifier of an external one; the remaining parameters are the same.
  virtual HRESULT DoSuche(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                          RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                          IZavSuche** suche) = 0;
  virtual HRESULT get_m_MetaressortGruppenName(BSTR* pVal) = 0;
  virtual HRESULT get_m_ServiceMeldungGruppenName(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheAgentur, u"{9C2E5B47-1A6D-4C30-B8E4-7F0D3A9C5E12}");
