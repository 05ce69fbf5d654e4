#pragma once
// What the list panes read of their search and ask of it. Each call uses
// the member when the search interface has it; a member the interface or the
// search object does not offer answers the stated default.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComPtr.h"

#include <QString>

namespace sucheaccess {

// The id that the search's events carry; -1 when the search does not tell.
int RechercheId(IZavSuche* suche);
QString Description(IZavSuche* suche);    // empty when not offered
int Suchtyp(IZavSuche* suche);            // 0 when not offered (9: an external search)
void SetWantVorschau(IZavSuche* suche, int kind);
// 1 or 0, never loading; -1 when the search does not tell.
int IsTrefferLoaded(IZavSuche* suche, int index);
// The hit at the index when the search holds it loaded: 1 with the hit, 0
// without; -1 when the search does not tell. Never loads: the search may let
// a loaded hit go at any time, so the hit is taken in the same call that
// finds it loaded.
int LoadedTreffer(IZavSuche* suche, int index, CComPtr<IZavTreffer>& hit);
// The hit at the index (a stand-in when the server refused it); a search
// that throws answers E_FAIL, so a worker's loop never ends by an exception.
HRESULT Treffer(IZavSuche* suche, int index, CComPtr<IZavTreffer>& hit);
// True when the search's template names no source of pictures, graphics or
// multimedia (a template without sources counts as text only); false without a template.
bool IsTextOnly(IZavSuche* suche);

} // namespace sucheaccess
