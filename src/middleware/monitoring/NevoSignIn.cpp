// The monitoring connection's session: its sign-in as the station (up to six
// tries, each asking the server to drop the binding an earlier try left), the
// start of its polling and its storages, the sign-out, the clean-up of old
// messages and the day or night mode.
#include "middleware/monitoring/NevoConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/monitoring/NevoLocks.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/session/AnswerNumber.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#include <algorithm>
#include <climits>
#include <optional>

using zavnet::Out;

namespace {

constexpr int kMaxLoginRepeats = 4; // the counter's last value before the sixth try

// The station signs in with a fixed placeholder, never a user's password:
// the server admits it for the user signed in on the connection object.
CString PlaceholderPassword() {
  CString placeholder = CRegistry::GetPrivateProfileStringEx(u"NEVO", u"STATIONPLACEHOLDER", u"NVQ");
  return placeholder.IsEmpty() ? CString(u"NVQ") : placeholder;
}

// Calls without a bracket of their own, judged by the connection object.
CallRules Unbracketed(UINT stringId) {
  CallRules rules;
  rules.stringId = stringId;
  rules.bracket = false;
  return rules;
}

} // namespace

void CNevoConnection::ForgetStationState() {
  m_NevoModus = EMNight;
  m_ModusKnown = false;
  const CPollListScope list(*this); // the poller reads the station lists under it
  m_OwnEditors.clear();
}

void CNevoConnection::SignInStation(const CString& userName, const CString& kuerzel, const CString& clientVersion,
                                    bool loadUserTasks) {
  m_Benutzername = userName;
  m_Kuerzel = kuerzel;
  m_Username = kuerzel; // the poller asks for the tasks of the own station as its "user"
  m_LoadUserTasks = loadUserTasks;
  ForgetStationState();
  RootHold root = Root();
  if (!root || userName.IsEmpty()) return;
  {
    NevoStationList stations = root->m_NevoStationListe;
    std::lock_guard hold(m_StationsLock);
    m_Stations.swap(stations);
  }
  FreeHttpParams(&m_LoginHttpParams);
  if (!InitHttpParams(&m_LoginHttpParams, root->m_CurrentHost, 0, kLoginParams)) return;
  root->SetPortParams(m_LoginHttpParams);
  if (COvClient* login = m_Clients.login.get()) OpenClient(*login, m_LoginHttpParams);
  root = RootHold(); // not held over the tries: each takes it for itself
  try {
    for (m_LoginTries = 0;; ++m_LoginTries) {
      if (Login(clientVersion) == 0) break;
      const RootHold again = Root();
      if (m_LoginTries > kMaxLoginRepeats || !again || again->m_Canceled != 0) break;
    }
  } catch (const rpc_exception&) {
    // A refusal the connection object reported at a stopping level ends the
    // tries: the state tells the caller.
  }
  if (const RootHold again = Root()) again->m_Canceled = 0;
}

int CNevoConnection::Login(const CString& clientVersion) {
  m_LoggingOut = false;
  m_Canceled = 0;
  const RootHold root = Root();
  if (!root) return -1;

  zavnet::CXParamList params;
  params.Add(u"username", m_Benutzername);
  params.Add(u"password", PlaceholderPassword());
  params.Add(u"killoldrechbinding", m_LoginTries != 0 ? m_OldRechBinding : CString());
  params.Add(u"clientipaddr", root->ClientIpAddress());
  params.Add(u"clientrsidlversion", CZavConnection::IdlVersionText());
  params.Add(u"clientname", root->m_ClientName);
  params.Add(u"clientversion", GetVersionString(nullptr));
  params.Add(u"clientinfo", root->ClientInfoText(clientVersion + u" (Nevo)"));
  params.Add(u"sessiontype", u"NVQ");
  params.Add(u"usernameprefix", root->m_SessionPrefix);
  params.Add(u"application", u"");
  params.Add(u"language", root->m_ClientLanguage);
  params.Add(u"appname", u"RAROVOVED");
  params.Add(u"appkey", CZavConnection::AppKey());
  params.Add(u"zavusername", root->m_UserName);
  // The proof that the user signed in on the connection object asks for the
  // station: the server admits a station only to its own users' sessions.
  params.Add(u"zavsessionid", CString::Formatted(u"%lu", static_cast<unsigned long>(root->m_SessionId)));

  CMemPool arena;
  arena.Create(1000);
  zav::wire::_CParamList* wire = nullptr;
  params.ToWire(&wire, &arena);
  std::optional<zavnet::CXParamList> answer;
  CallRules rules;
  rules.endWord = zav::trace::TraceEndWord::End;
  const CallOutcome outcome = HeldCall(*this, Login(), RpcClientLogin, rules,
      [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
        zav::wire::_CParamList* result = nullptr;
        const int rc = zav::trace::Traced_r_DoLogin(target, client, wire, &result, status);
        if (result) answer.emplace(result);
        return rc;
      });
  const bool usable = CheckError(outcome.rc, &outcome.status, 405, false, None, TRUE) && answer.has_value();
  int local = outcome.rc;
  if (usable) {
    local = 0;
    m_SessionId = static_cast<ULONG>(ToLong(answer->GetValue(u"sessionid", u"")));
    EndSessionEpoch(); // calls still in flight belong to an earlier session
    {
      const std::lock_guard identity(m_IdentityLock);
      m_RealUsername = answer->GetValue(u"realusername", u"");
    }
    m_OldRechBinding = answer->GetValue(u"oldrechbinding", u"");
    if (ToLong(answer->GetValue(u"passwordvalid", u"")) != 0) {
      const CString binding = answer->GetValue(u"rechbinding", u"");
      const int parsed = binding.IsEmpty() ? 0 : ParseRechBinding(binding, m_RechBinding);
      if (!binding.IsEmpty() && parsed == 0) {
        HttpParams research{}, poller{};
        if (InitHttpParams(&research, m_RechBinding.host, m_RechBinding.port, kResearchParams)) {
          const bool pollerBuilt = InitHttpParams(&poller, m_RechBinding.host, m_RechBinding.port, kPollerParams);
          OpenClients(research, pollerBuilt ? poller : research, true);
        }
        FreeHttpParams(&research);
        FreeHttpParams(&poller);
      } else {
        ErrorCallback(zavnet::LoadResString(293), RpcErrorText(parsed), ShowUser, TRUE, 0, FALSE);
        if (parsed != 0) local = -1;
      }
      m_State = Connected;
      m_Connected = 1;
    }
    if (local == 0) {
      const LONG interval = ToLong(answer->GetValue(u"recommendedpollinginterval", u""));
      StartPoller(interval, root.get(), root.get());
      LONG days = CRegistry::GetPrivateProfileLong(u"NEVO", u"CLEANUPCOUNTDAYS", 7);
      if (!m_Kuerzel.IsEmpty())
        if (const LONG own = CRegistry::GetPrivateProfileLong(u"NEVO", CString(u"CLEANUPCOUNTDAYS_") + m_Kuerzel, 0))
          days = own;
      Cleanup(static_cast<USHORT>(days));
      LoadNevoAblagen();
      const CString polling = root->GetGlobalSetting(u"NEVO_STATUS_POLLING_INTERVALL", false);
      if (!polling.IsEmpty()) m_UserPollingInterval = ToLong(polling);
    }
  } else if (answer) {
    // The next try asks the server to drop the binding this one left.
    m_OldRechBinding = answer->GetValue(u"oldrechbinding", u"");
  }
  if (!outcome.status.missing) return static_cast<int>(outcome.status.code);
  return outcome.rc != 0 ? outcome.rc : local;
}

HRESULT CNevoConnection::DisConnect(ErrorLevel* retVal) {
  return zav::com::Guard([&]() -> HRESULT {
    if (!m_Connected) return S_OK;
    try {
      m_LoggingOut = true;
      StopPoller();
      ReleaseSearches();
      // Calls other threads still make belong to the session that ends here.
      BeginSessionEnd();
      const CallOutcome outcome = HeldCall(*this, Reche(), RpcClientRecherche, {},
          [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
            return zav::trace::Traced_r_DoLogoutRe(target, client, m_SessionId, error);
          });
      m_LoggingOut = false;
      if (const RootHold root = Root()) {
        if (outcome.rc != 0)
          root->ReportErrorCallback(zavnet::LoadResString(338), RpcErrorText(outcome.rc), ShowUser, true, CTNevo,
                                    false);
        else if (!outcome.status.missing && outcome.status.code != 0)
          root->ReportError(outcome.status, ShowUser, true, CTNevo, false);
      } else if (!outcome.Succeeded()) {
        m_Log.Log(u"zavnet: the station's sign-out failed (%d)", outcome.rc);
      }
      m_State = NotConnected;
      m_Connected = 0;
      ForgetStationState();
    } catch (const rpc_exception&) {
      m_Log.Log(u"Caught rpc_exception");
    }
    EndSessionEpoch();
    m_SessionId = 0;
    m_Log.Log(u"Finishing");
    if (retVal) *retVal = None;
    SetState(NotConnected);
    return S_OK;
  });
}

HRESULT CNevoConnection::Cleanup(USHORT countDays) {
  if (!m_Connected || !Root()) return S_OK;
  try {
    TracedCall(*this, Reche(), RpcClientRecherche, Unbracketed(446),
               [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
                 return zav::trace::Traced_r_NevoCleanup(target, client, m_SessionId, countDays, error);
               });
  } catch (const rpc_exception&) {
  }
  return S_OK;
}

void CNevoConnection::SetModus(bool queryOnly, NevoModus mode, bool force) {
  if ((m_ModusKnown && !force) || !m_Connected) return;
  const RootHold root = Root();
  if (!root) return;
  const CString text = queryOnly ? CString() : mode == EMNight ? CString(u"N") : mode == EMDay ? CString(u"D") : CString();
  std::vector<CString> owned;
  try {
    const bool done = TracedCall(*this, Reche(), RpcClientRecherche, Unbracketed(453),
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
          zav::wire::_CTextList* stations = nullptr;
          char16_t* value = nullptr;
          const int rc =
              zav::trace::Traced_r_SetNevoModus(target, client, m_SessionId, text.c_str(), &stations, &value, error);
          for (const auto* s = stations; rc == 0 && s; s = s->pNext) owned.emplace_back(s->Text ? s->Text.Get() : u"");
          return rc;
        });
    if (!done) return;
  } catch (const rpc_exception&) {
    return;
  }
  {
    const CPollListScope list(*this);
    m_OwnEditors = owned;
  }
  // A station handled no more has its tasks fetched from scratch when it is handled again.
  m_TaskHost.PruneStationTokens(owned);
  NevoModus now = EMNight;
  for (const auto& station : Stations())
    if (station && station->Benutzername() == m_Benutzername) {
      if (std::ranges::find(owned, station->Kuerzel()) != owned.end()) {
        now = EMDay;
        break;
      }
    }
  m_NevoModus = now;
  m_ModusKnown = true;
}

HRESULT CNevoConnection::get_m_NevoModus(NevoModus* pVal) {
  if (!pVal) return E_POINTER;
  SetModus(true, EMNight, false);
  *pVal = static_cast<NevoModus>(m_NevoModus.load());
  return S_OK;
}

HRESULT CNevoConnection::put_m_NevoModus(NevoModus newVal) {
  SetModus(false, newVal, true);
  return S_OK;
}

HRESULT CNevoConnection::get_m_NevoStation(IZavNevoStation** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_Connected || !Root()) return S_OK;
  for (const auto& station : Stations())
    if (station && station->Benutzername() == m_Benutzername) {
      *pVal = station.get();
      (*pVal)->AddRef();
      break;
    }
  return S_OK;
}

std::vector<CString> CNevoConnection::OwnedStations() {
  const CPollListScope list(*this);
  return m_OwnEditors;
}

std::vector<CString> CNevoConnection::MonitoredStations() {
  const CPollListScope list(*this);
  return m_FurtherEditors;
}
