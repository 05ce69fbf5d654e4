#pragma once
// The kinds' parts of a display request (CRechercheCore::RunDisplay): each
// converts its template with an empty session prefix and syntax and calls
// its display procedure. The record lives with the caller for the request.
#include "middleware/search/Recherche.h"

DisplayCall AgenturDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageAgentur& record);
// The cross conversion may rewrite the term (it is not kept as it stands).
DisplayCall CrossDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageCrossRe& record);
DisplayCall TerminDisplayCall(CSuchvorlageCore* vorlage, zav::wire::_CSuchvorlageTermin& record);
