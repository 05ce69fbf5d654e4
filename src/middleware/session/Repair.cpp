// Repair of a lost session: the same user signs in again on a freshly chosen
// host, the session is completed as a sign-in completes it, and every search
// session is re-created on the server, list by list.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/session/ZavConnection.h"

using zavnet::View;

bool CConnectionSessionHost::Permitted(PermissionFlag flag) { return m_Connection.m_Permission[flag] != 0; }

void CZavConnection::RepairSessions() {
  // Agency, all sources, field groups, event calendar, storage folders: the
  // first session that cannot be re-created ends the repair.
  for (auto* list : {&m_AgenturRecherchen, &m_CrossRecherchen, &m_FieldGroupsRecherchen, &m_TerminRecherchen,
                     &m_AblageRecherchen}) {
    std::vector<CComPtr<IZavSessionNode>> sessions;
    {
      // The sessions alive now, held for the repair: a repair may add clones
      // to the list, and the program may let a session go meanwhile.
      const bool locked = m_PollEventList.LockMessages(&m_Log);
      for (const SessionEntry& entry : *list)
        if (CComPtr<IZavSessionNode> held = HoldListed(entry)) sessions.push_back(std::move(held));
      if (locked) m_PollEventList.UnlockMessages(&m_Log);
    }
    for (const auto& session : sessions)
      if (session && !session->RepairSession()) throw rpc_exception();
  }
}

HRESULT CZavConnection::Repair(BSTR versionStr, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return zav::com::Guard([&]() -> HRESULT {
    // However it ends, the repair that was asked for has run.
    struct PendingEnd {
      std::atomic<LONG>& flag;
      ~PendingEnd() { flag = 0; }
    } pendingEnd{m_RepairPending};
    try {
      ReadSettings();
      // The lost session's alarm search is gone with it: nothing is sent.
      ReleaseSucheAlarm(false);
      StopPoller();
      // The monitoring storages hold the lost session's ids: they are made again below.
      ReleaseUserAblagen();
      if (ChooseAndOpenHost() == -1) return S_OK;
      // Only a session that was signed in can be repaired.
      const CComPtr<CComObject<CUser>> user = HeldUser();
      if (!user) throw rpc_exception();
      const CString userName = user->UserName(), password = user->Password();
      const CString loginName = m_SessionPrefix + userName;
      m_LoginTries = 0;
      m_SessionActive = true;
      ClearSuchvorlagen();
      m_State = Working;
      LONG daysLeft = 0;
      for (;;) {
        const int result = DoLogin(loginName, password, View(versionStr), u"REPAIR", daysLeft, nullptr);
        if (result == 0 || m_Canceled || m_LoginTries > 4) break;
        ++m_LoginTries;
      }
      // A session that could not be restored fails in the calls that follow.
      OpenGlobalsClient();
      GetUserInfo(loginName);
      GetServerConfigInfo();
      LoadClientSettings();
      if (m_WantAlarm && m_Permission[kAgenturen]) {
        CreateRechercheAlarm();
        RenewDefinitionAlarmId();
      }
      if (m_Permission[kReceiveNevoAblagen]) r_GetUserAblagen();
      RepairSessions();
      FireInformation(0, CString());
      SetState(Connected);
      *pVal = 1;
    } catch (const rpc_exception&) {
      *pVal = 0;
    }
    return S_OK;
  });
}

HRESULT CZavConnection::TriggerRepair() {
  m_Canceled = 0;
  TriggerRepairEvent(CTZav);
  return S_OK;
}
