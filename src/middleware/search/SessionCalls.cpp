// The clone's entry in its origin's session list, under the lock the poller reads the lists under.
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/Connection.h"
#include "middleware/search/Recherche.h"

void EnterSessionList(CRechercheCore& origin, CRechercheCore& clone, IZavSessionNode* node) {
  if (!origin.m_pRechercheList || !origin.m_pHost) return;
  CConnection& connection = origin.m_pHost->Connection();
  const bool locked = connection.m_PollEventList.LockMessages(&connection.m_Log);
  origin.m_pRechercheList->emplace_back(node);
  clone.m_pRechercheList = origin.m_pRechercheList;
  if (locked) connection.m_PollEventList.UnlockMessages(&connection.m_Log);
}
