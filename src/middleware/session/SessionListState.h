#pragma once
// The connection's state of search sessions: its lists of sessions by kind.
// Its code: SessionLists.cpp (with the poller's notices to the sessions).
#include "middleware/search/SearchSessionHost.h"
#include "middleware/session/SessionObjects.h"
#include "platform/com/Com.h"

#include <vector>

class CZavConnection;

// The connection as its search sessions see it.
class CConnectionSessionHost final : public ISearchSessionHost {
 public:
  explicit CConnectionSessionHost(CZavConnection& connection) : m_Connection(connection) {}
  CConnection& Connection() override;
  ITemplateHost& Templates() override;
  CString MetaressortGruppenName() override { return CString(); }
  CString ServiceMeldungGruppenName() override { return CString(); }
  USHORT PollingIntervalSetting() override;

 private:
  CZavConnection& m_Connection;
};

struct SessionListState {
  // What a session's end resets (ResetSession).
  void Reset();

  // The live sessions by product; a session takes itself out when it goes,
  // so the entries are not counted.
  std::vector<IZavSessionNode*> m_AgenturRecherchen, m_TerminRecherchen, m_CrossRecherchen,
      m_FieldGroupsRecherchen, m_AblageRecherchen;
};
