// The call that opens a server session of a kind.
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/RecheAdapter.h"
#include "middleware/search/HeldClient.h"

ServerRechercheCall CreateServerRechercheCall(ISearchSessionHost* host, const CString& kostenstelle, UINT stringId,
                                              CreateRecherchePtr procedure, const char16_t* startText,
                                              bool background) {
  if (!host) return {};
  try {
    ITemplateHost& templates = host->Templates();
    const TemplateSession session = templates.Session();
    HeldClient held = background ? HoldOtherThreadsClient(*host) : HoldMainClient(templates);
    if (startText) held.target.startText = startText;
    USHORT id = 0;
    // held is moved into the call, so the start text has to be in its target before this line.
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      return procedure(target, client, session.sessionId, kostenstelle.c_str(), &id, error);
    });
    const bool judged = templates.CheckError(rc, status, stringId, None);
    // The id follows rc alone and judged follows CheckError, so callers look at both: an id other
    // than 0 does not by itself mean that the status passed.
    return {rc == 0 ? id : USHORT(0), judged};
  } catch (const std::exception&) {
    // Whatever is thrown on the way, by CheckError too, ends as id 0 and not judged, the same
    // answer as for a null host.
    return {};
  }
}
