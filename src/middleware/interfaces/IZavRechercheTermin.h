#pragma once
// The event-date session: searches of the event calendar with a template or
// a stored external template.
#include "middleware/interfaces/IZavRecherche.h"

struct IZavRechercheTermin : IZavRecherche {
  virtual HRESULT MakeSuchvorlage(IZavSuchvorlageTermin** suchvorlage) = 0;
  virtual HRESULT DoDisplay(IZavSuchvorlageTermin* suchvorlage, USHORT* errorPos, IZavDisplay** display) = 0;
  virtual HRESULT DoSuche(IZavSuchvorlageTermin* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                          RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                          IZavSuche** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheTermin, u"{B7D41E29-5A08-4C6F-9E3B-2F1C7A5D8E60}");
