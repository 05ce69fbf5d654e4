#pragma once
// Helpers of the search windows and hit lists that read the middleware's
// result lists and hits: whether a list may be clustered on its own, a hit's
// variant names, its message text as plain text, its e-mail link, and the
// keys of hits for the clipboard. A failing middleware call (a null list or
// hit included, unless a function says otherwise) raises _com_error.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/CString.h"

#include <vector>

// True when the list has hits below the connection's auto-clustering limit
// (3000 without a connection), no clusters yet and no clustering under way;
// false for a null list.
bool CanAutoCluster(IZavConnection* connection, IZavSuche* suche);
// The hit's variant names joined with ", ", or string 199 when there is none.
CString GetMutationNames(IZavTreffer* treffer);
// The hit's message text as plain text with LF line ends; empty without a hit.
CString GetTrefferPlainText(IZavTreffer* treffer);
bool HasLotusNotesUrl(IZavTreffer* treffer);

// One key per hit, lines joined with CR LF: with sourceLetter the type letter
// of the hit's source (agency letters D, E, I, O as "A", A, F, K, S as "Z")
// and the message key, otherwise the unique key.
CString HitKeysText(const std::vector<IZavTreffer*>& hits, bool sourceLetter);
// Puts HitKeysText on the clipboard; nothing when there is no clipboard.
void CopyHitKeysToClipboard(const std::vector<IZavTreffer*>& hits, bool sourceLetter);
void CopyHitKeysToClipboard(IZavTreffer* hit, bool sourceLetter);
