#pragma once
// The connection's state of search sessions: its lists of sessions by kind.
// Its code: SessionLists.cpp (with the poller's notices to the sessions).
#include "middleware/session/SessionObjects.h"
#include "platform/com/Com.h"

#include <vector>

struct SessionListState {
  // What a session's end resets (ResetSession).
  void Reset();

  std::vector<CComPtr<IZavSessionNode>> m_AgenturRecherchen, m_TerminRecherchen, m_CrossRecherchen,
      m_FieldGroupsRecherchen, m_AblageRecherchen;
};
