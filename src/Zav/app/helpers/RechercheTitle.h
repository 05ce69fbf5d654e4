#pragma once
// The title of a kind of search window as the program shows it: for the
// monitoring inbox with the hit count of the connection's inbox.
#include "app/helpers/MiddlewareInterfaces.h"
#include "platform/CString.h"

#include <optional>

// The hits of the inbox list, when the user may receive monitoring storages
// and the inbox has its list; nothing otherwise (no connection, a failed call).
std::optional<LONG> InboxHitCount(IZavConnection* connection);
CString GetRechercheTypeTitle(IZavConnection* connection, int type, bool newWindow, bool noCount = false);
