#pragma once
// The monitoring session: one storage of the monitoring station or of the
// user, with its merged result list.
#include "middleware/interfaces/IZavRecherche.h"

struct IZavRechercheNevo : IZavRecherche {
  virtual HRESULT get_m_Name(BSTR* val) = 0;
  virtual HRESULT get_m_Suche(IZavSuche** val) = 0;
  virtual HRESULT get_m_FilterCount(ULONG* val) = 0;
  virtual HRESULT DoSucheNevo(BSTR suchbegriff, SHORT category, LONG stemming, SortCriteria sortType,
                              RechercheTyp rechercheTyp, LONG displayZorbTasks, LONG fetchUserTasks,
                              LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheNevo, u"{3A6F9C14-D2E7-4B58-8F01-6C9B4E2A7D35}");
