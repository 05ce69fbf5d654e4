// The pieces the session kinds share: the clone's entry in its origin's
// session list, the current result, the call that opens a server session.
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SessionSuche.h"

void EnterSessionList(CRechercheCore& origin, CRechercheCore& clone, IZavSessionNode* node) {
  if (!origin.m_pRechercheList || !origin.m_pHost) return;
  CConnection& connection = origin.m_pHost->Connection();
  const bool locked = connection.m_PollEventList.LockMessages(&connection.m_Log);
  origin.m_pRechercheList->emplace_back(node);
  clone.m_pRechercheList = origin.m_pRechercheList;
  if (locked) connection.m_PollEventList.UnlockMessages(&connection.m_Log);
}

void SetSessionSuche(CRechercheCore& session, CSucheAgentur* result) {
  CConnection* connection = session.m_pHost ? &session.m_pHost->Connection() : nullptr;
  const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
  session.m_pSuche = result;
  session.m_pNotices = result;
  if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
}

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
