// What completes a session after the login: the user's data and permissions
// with the opening of the research clients, the diagnostic server
// configuration, and the alarm search.
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/session/TracedCalls.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/RpcStatus.h"
#include "middleware/session/CallPattern.h"
#include "middleware/trace/ProcedureTraces.h"
#include "platform/ProfileFile.h"
#include "utility/Registry.h"

namespace {

constexpr LONG kResearchParams = 2;
constexpr LONG kPollerParams = 3;

} // namespace

void CZavConnection::GetUserInfo(const CString& loginName) {
  for (;;) {
    FireInformation(60, zavnet::LoadResString(m_FirewallMode ? 472 : 471));
    HttpParams research{};
    int status = -1;
    bool again = false;
    if (InitHttpParams(&research, m_RechBinding.host, m_RechBinding.port, kResearchParams)) {
      IRecheProcedures* main = m_Clients.research[0].get();
      status = main ? OpenClient(main->Client(), research) : RPC_ERR_NOT_INITIALIZED;
      if (status == 0) {
        zav::wire::_CTextList* permissions = nullptr;
        zav::wire::_CUserInfo* info = nullptr;
        zav::wire::_CTextList* costCentres = nullptr;
        zav::wire::_CParamList* values = nullptr;
        zav::wire::_CTextList* further = nullptr;
        LONG number = 0;
        zav::wire::_CErrorStatus* error = nullptr;
        const int rc = zav::trace::Traced_r_GetUserInfo({this, m_Log, RpcClientRecherche}, Reche(),
            m_SessionId, loginName.c_str(), &permissions, &info, &costCentres, &values, &further, &number, &error);
        const RpcErrorStatus plain = PlainErrorStatus(error);
        const bool checked = CheckError(rc, &plain, 406, true, None, TRUE, 0, FALSE);
        if (checked && plain.code == 0) {
          HttpParams poller{};
          // The poller runs since the login; its client is not reopened under a call of its own.
          const bool polling = m_PollerEventOwner != nullptr;
          if (polling) StopPoller();
          if (InitHttpParams(&poller, m_RechBinding.host, m_RechBinding.port, kPollerParams))
            OpenClients(research, poller, false);
          else
            OpenClients(research, research, false);
          if (polling) StartPoller(m_PollingInterval, this, this);
          m_ClientOpen[kMainOpen] = 1;
          if (info) {
            if (info->Text1) m_Emailaddress = CString(info->Text1) == u"--EMPTY--" ? CString() : CString(info->Text1);
            m_PSSpecialChars = info->Number2;
          }
          if (costCentres) zavnet::CXTextList(costCentres).ToStringArray(m_Kostenstellen);
          if (permissions) {
            std::vector<CString> keywords;
            zavnet::CXTextList(permissions).ToStringArray(keywords);
            ApplyPermissions(keywords);
          }
          FreeHttpParams(&poller);
        } else if (rc == 0 && (plain.missing || checked)) {
          // An answer without success: the direct way failed, firewall mode once.
          if (m_FirewallMode) {
            status = -1;
          } else {
            m_FirewallMode = 1;
            StoreLoginMode(u"FW");
            again = true;
          }
        }
      }
    }
    FreeHttpParams(&research);
    if (again) continue;
    if (status != 0) ErrorCallback(zavnet::LoadResString(337), RpcErrorText(status), Fatal, TRUE, 0, FALSE);
    return;
  }
}

void CZavConnection::GetServerConfigInfo() {
  if (m_Log.m_dwServerConfigLog != 1) return;
  char16_t* config = nullptr;
  zav::wire::_CErrorStatus* error = nullptr;
  zav::trace::Traced_r_GetServerConfigInfo({this, m_Log, RpcClientRecherche}, Reche(),
      m_SessionId, &config, &error);
}

bool CZavConnection::CreateRechercheAlarm() {
  // Without the search classes there is nothing to receive alarm hits; the
  // session goes on without an alarm search instead of asking the user.
  if (!m_AlarmSearchFactory) {
    m_Log.Log(u"No alarm search: the search classes are not part of this build");
    return true;
  }
  try {
    FireInformation(70, zavnet::LoadResString(470));
    USHORT rechercheId = 0;
    USHORT interval = 0;
    zav::wire::_CErrorStatus* error = nullptr;
    const int rc = zav::trace::Traced_r_CreateRechercheAlarm({this, m_Log, RpcClientRecherche}, Reche(),
        m_SessionId, &rechercheId, &interval, &error);
    const RpcErrorStatus plain = PlainErrorStatus(error);
    if (!CheckError(rc, &plain, 367, true, None, TRUE, 0, FALSE)) return true;
    m_SucheAlarm.Release();
    CComPtr<IZavAlarmSuche> alarm;
    try {
      alarm = m_AlarmSearchFactory->CreateAlarmSearch(*this, rechercheId);
    } catch (const std::exception&) {
      alarm.Release();
    }
    if (!alarm) ErrorCallback(zavnet::LoadResString(291), CString(), StopOp, TRUE, 0, FALSE);
    m_SucheAlarm = alarm;
    m_DefinitionAlarm = m_AlarmSearchFactory->CreateDefinitionAlarm(*this);
    SetAlarmPolling(interval);
    if (m_SucheAlarm) m_AlarmSearchFactory->Activate(*m_SucheAlarm); // none when the factory failed
  } catch (const rpc_exception&) {
    // Reported already; the login goes on without an alarm search.
  }
  return true;
}

void CZavConnection::StoreLoginMode(const CString& mode) {
  const std::vector<CString> files = CRegistry::GetIniFilePaths();
  if (!files.empty()) WritePrivateProfileStringW(u"ZAV", u"LOGINMODUS", mode.c_str(), files.front().c_str());
}
