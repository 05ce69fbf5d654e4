#pragma once
// The cross session that the image and meta follow-up searches of another
// kind's results run in.
#include "middleware/search/Recherche.h"

// A new cross session over the server session `rechercheId` with `from`'s
// lists, cost centre and connection, naming the connection's list of cross
// sessions as its own (none without one); it joins no list. S_OK with one
// reference for the caller, E_POINTER for a null out, E_OUTOFMEMORY.
HRESULT MakeCrossFollowUp(const CRechercheCore& from, USHORT rechercheId, IZavRecherche** out);
