// What completes a session after the login: the user's data and permissions
// with the opening of the research clients, the diagnostic server
// configuration, and the alarm search.
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SucheAlarm.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "platform/ProfileFile.h"
#include "utility/Registry.h"

#include <optional>
#include <vector>

namespace {

// The texts of a reply's text list, straight from the wire (a null text is an empty one).
void UserInfoTexts(const zav::wire::_CTextList* list, std::vector<CString>& texts) {
  for (; list; list = list->pNext) texts.push_back(list->Text ? CString(list->Text) : CString());
}

}  // namespace

void CZavConnection::GetUserInfo(const CString& loginName) {
  for (;;) {
    FireInformation(60, zavnet::LoadResString(m_FirewallMode ? 472 : 471));
    HttpParams research{};
    // Freed on every way out, a fatal answer's exception included.
    struct ParamsRelease {
      HttpParams& params;
      ~ParamsRelease() { FreeHttpParams(&params); }
    } releaseResearch{research};
    int status = -1;
    bool again = false;
    if (InitHttpParams(&research, m_RechBinding.host, m_RechBinding.port, kResearchParams)) {
      IRecheProcedures* main = m_Clients.research[0].get();
      status = main ? OpenClient(main->Client(), research) : RPC_ERR_NOT_INITIALIZED;
      if (status == 0) {
        // What the session keeps of the answer, taken while the client is held.
        std::optional<std::vector<CString>> keywords, costCentreNames;
        std::optional<CString> email;
        std::optional<SHORT> specialChars;
        const CallOutcome outcome = HeldCall(*this, Reche(), RpcClientRecherche, {},
            [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
              zav::wire::_CTextList* permissions = nullptr;
              zav::wire::_CUserInfo* info = nullptr;
              zav::wire::_CTextList* costCentres = nullptr;
              zav::wire::_CParamList* values = nullptr;
              zav::wire::_CTextList* further = nullptr;
              LONG number = 0;
              const int called = zav::trace::Traced_r_GetUserInfo(target, client, m_SessionId, loginName.c_str(),
                  &permissions, &info, &costCentres, &values, &further, &number, error);
              if (info) {
                if (info->Text1) email = CString(info->Text1) == u"--EMPTY--" ? CString() : CString(info->Text1);
                specialChars = static_cast<SHORT>(info->Number2);
              }
              if (costCentres) UserInfoTexts(costCentres, costCentreNames.emplace());
              if (permissions) UserInfoTexts(permissions, keywords.emplace());
              return called;
            });
        const int rc = outcome.rc;
        const RpcErrorStatus& plain = outcome.status;
        const bool checked = CheckError(rc, &plain, 406, true, None, TRUE, 0, FALSE);
        if (checked && plain.code == 0) {
          HttpParams poller{};
          ParamsRelease releasePoller{poller};
          const bool pollerParams = InitHttpParams(&poller, m_RechBinding.host, m_RechBinding.port, kPollerParams);
          const HttpParams& forPoller = pollerParams ? poller : research;
          // The poller runs since the login; its client is not reopened under a call of its own,
          // and not at all when it is open with these parameters already (as after a login
          // that did not switch to firewall mode): no stop and new start of the poller then.
          const bool reopenPoller = !PollerClientOpenWith(forPoller);
          const bool polling = m_PollerEventOwner != nullptr && reopenPoller;
          if (polling) StopPoller();
          OpenClients(research, forPoller, false, reopenPoller);
          if (polling) StartPoller(m_PollingInterval, this, this);
          m_ClientOpen[kMainOpen] = 1;
          {
            const std::lock_guard identity(m_IdentityLock);
            if (email) m_Emailaddress = *email;
            if (specialChars) m_PSSpecialChars = *specialChars;
          }
          if (costCentreNames) m_Kostenstellen = std::move(*costCentreNames);
          if (keywords) ApplyPermissions(*keywords);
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
    if (again) continue;
    if (status != 0) ErrorCallback(zavnet::LoadResString(337), RpcErrorText(status), Fatal, TRUE, 0, FALSE);
    return;
  }
}

void CZavConnection::GetServerConfigInfo() {
  if (m_Log.m_dwServerConfigLog != 1) return;
  HeldCall(*this, Reche(), RpcClientRecherche, {},
           [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
             char16_t* config = nullptr;
             return zav::trace::Traced_r_GetServerConfigInfo(target, client, m_SessionId, &config, error);
           });
}

bool CZavConnection::CreateRechercheAlarm() {
  try {
    FireInformation(70, zavnet::LoadResString(470));
    USHORT rechercheId = 0;
    USHORT interval = 0;
    CallRules rules;
    rules.stringId = 367;
    rules.bracket = false;
    if (!TracedCall(*this, Reche(), RpcClientRecherche, rules,
                    [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
                      return zav::trace::Traced_r_CreateRechercheAlarm(target, client, m_SessionId, &rechercheId,
                                                                       &interval, error);
                    }))
      return true;
    ReleaseSucheAlarm(false);
    CComPtr<CComObject<CSucheAlarm>> alarm;
    if (FAILED(zav::com::MakeObject(alarm))) {
      // The session is established all the same: the user is told that alarms
      // are off, and the sign-in does not end in an error.
      ErrorCallback(zavnet::LoadResString(291), CString(), ShowUser, TRUE, 0, FALSE);
      return true;
    }
    alarm->BindAlarm(&m_SessionHost, rechercheId);
    {
      std::lock_guard lock(m_AlarmLock);
      m_SucheAlarm = static_cast<IZavSuche*>(alarm.get());
    }
    // The alarm list's hits take their sources from the alarm definition.
    MakeStartDefinitionAlarm(rechercheId);
    SetAlarmPolling(interval);
  } catch (const rpc_exception&) {
    // Reported already; the login goes on without an alarm search.
  }
  return true;
}

void CZavConnection::StoreLoginMode(const CString& mode) {
  const std::vector<CString> files = CRegistry::GetIniFilePaths();
  if (!files.empty()) WritePrivateProfileStringW(u"ZAV", u"LOGINMODUS", mode.c_str(), files.front().c_str());
}
