#pragma once
// The call that opens a server session of a kind.
#include "middleware/connection/TracedCalls.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/TemplateHost.h"

#include <functional>

// The procedures that open a server session of a kind: session id and cost
// centre in, the new recherche id out.
using CreateRecherchePtr = int (*)(const zav::trace::TraceTarget&, COvRecheClient*, DWORD, const char16_t*, WORD*,
                                   zav::wire::_CErrorStatus**);
struct ServerRechercheCall {
  USHORT id = 0;       // the id the reply carried (0 when the call failed)
  bool judged = false; // CheckError let it pass
};
// One such call on the connection's main research client (background: its
// client for calls from other threads), judged with the string.
ServerRechercheCall CreateServerRechercheCall(ISearchSessionHost* host, const CString& kostenstelle, UINT stringId,
                                              CreateRecherchePtr procedure, const char16_t* startText = nullptr,
                                              bool background = false);
