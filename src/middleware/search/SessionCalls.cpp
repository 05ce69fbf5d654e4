// The call that opens a server session of a kind.
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/RecheAdapter.h"

ServerRechercheCall CreateServerRechercheCall(ISearchSessionHost* host, const CString& kostenstelle, UINT stringId,
                                              CreateRecherchePtr procedure, const char16_t* startText) {
  if (!host) return {};
  try {
    ITemplateHost& templates = host->Templates();
    const TemplateSession session = templates.Session();
    zav::trace::TraceTarget target = templates.Trace();
    if (startText) target.startText = startText;
    USHORT id = 0;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CErrorStatus* error = nullptr;
      rc = procedure(target, templates.RecheClient(), session.sessionId, kostenstelle.c_str(), &id, &error);
      status = PlainErrorStatus(error);
    }
    const bool judged = templates.CheckError(rc, status, stringId, None);
    return {rc == 0 ? id : USHORT(0), judged};
  } catch (const std::exception&) {
    return {};
  }
}
