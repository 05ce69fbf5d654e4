#pragma once
// The cross search session (agencies, newspapers and companies at once) with
// its follow-up searches: documents similar to a hit, the semantic
// description of a text, a top term or person over the last day, and the
// look-up of a term in one source.
#include "middleware/interfaces/IZavRecherche.h"

struct IZavRechercheCross : IZavRecherche {
  virtual HRESULT MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) = 0;
  virtual HRESULT DoDisplay(IZavSuchvorlageCross* suchvorlage, USHORT* errorPos, IZavDisplay** display) = 0;
  virtual HRESULT DoSuche(IZavSuchvorlageCross* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                          RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                          IZavSuche** suche) = 0;
  virtual HRESULT DoSucheSimilar(IZavTreffer* src, BSTR srcText, IZavSuchvorlageCross* vorlage,
                                 VorschauType wantVorschau, LONG parallelCall, IZavSuche** val) = 0;
  virtual HRESULT DoSucheSemantic(BSTR src, VorschauType wantVorschau, SortCriteria sortType,
                                  LONG calledByMainThread, IZavSuche** val) = 0;
  virtual HRESULT DoSucheTopBegriffe(BSTR name, VorschauType wantVorschau, SortCriteria sortType,
                                     LONG calledByMainThread, IZavSuchvorlageCross** topBegriffeSuchvorlage,
                                     IZavSuche** val) = 0;
  virtual HRESULT DoSucheLookup(BSTR name, IZavQuelle* pQuelle, VorschauType wantVorschau, SortCriteria sortType,
                                LONG calledByMainThread, IZavSuche** val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheCross, u"{3F8B2D61-7C4A-4E19-A5D3-9B0E6C2F7A48}");
