#pragma once
// The storage-folder session: the content of one folder as a search result,
// opened on the server when the connection makes the session.
#include "middleware/interfaces/IZavRecherche.h"

struct IZavRechercheAblage : IZavRecherche {
  // The session's result object; nothing goes to the server.
  virtual HRESULT DoSuche(LONG calledByMainThread, IZavSuche** suche) = 0;
  virtual HRESULT get_m_AnzahlNichtBerechtigt(LONG* pVal) = 0;
  virtual HRESULT get_m_Note(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheAblage, u"{C5000CB0-6A7D-4BBE-ACA3-B53CE2B1836D}");
