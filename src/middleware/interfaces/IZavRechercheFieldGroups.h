#pragma once
// The field-group session: searches over one of the server's field groups
// with a free term and the session's expert values, the names of the field
// groups, and the database fields the server reports with each result.
#include "middleware/interfaces/IZavDBEntry.h"
#include "middleware/interfaces/IZavRecherche.h"

struct IZavRechercheFieldGroups : IZavRecherche {
  virtual HRESULT DoSuche(BSTR fieldGroupName, BSTR suchbegriff, VorschauType wantVorschau, SortCriteria sortType,
                          RechercheTyp rechercheTyp, LONG calledByMainThread, IZavSuche** suche) = 0;
  virtual HRESULT get_m_NrOfNames(LONG* pVal) = 0;
  virtual HRESULT get_m_Name(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfDynamicDBEntries(LONG* val) = 0;
  virtual HRESULT get_m_DynamicDBEntry(LONG index, IZavDBEntry** val) = 0;
  virtual HRESULT FreeSuche() = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheFieldGroups, u"{4E8B2D6A-7C13-4F95-A2D0-9B6E1F3C8A57}");
