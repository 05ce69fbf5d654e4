// Connect and DisConnect: the whole sign-in of a user and its end.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/session/AnswerNumber.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "utility/Registry.h"

#include <cstdlib>

using zavnet::View;

namespace {

template <class T, class V>
void Put(T* out, V value) {
  if (out) *out = static_cast<T>(value);
}

void PutUser(IZavUser** out, IZavUser* user) {
  if (!out) return;
  *out = user;
  if (user) user->AddRef();
}

} // namespace

void SignInState::Reset() {
  // (The user and its name go in ResetSession, under the identity lock.)
  m_MaxTrefferAutoClustering = 600;
  m_HostIndex = -1;
  m_DoRPCTimestamping = 0;
  m_CurrentHost.Empty();
}

HRESULT CZavConnection::Connect(BSTR userNameText, BSTR passwordText, BSTR clientInfoText, LONG disableUpdate,
                                LONG wantAlarm, BSTR clientVersionText, BSTR clientLanguageText, LONG* doUpdate,
                                BSTR* updateUrlOut, IZavUser** user, ErrorLevel* retVal) {
  return zav::com::Guard([&]() -> HRESULT {
    const CString userName = View(userNameText), password = View(passwordText), clientInfo = View(clientInfoText);
    const CString clientVersion = View(clientVersionText), clientLanguage = View(clientLanguageText);
    const LONG stateBefore = m_State;
    SetOperationName(u"LOGIN");
    BeginOperation(true);
    bool bracketOpen = true;
    auto closeBracket = [&] {
      if (bracketOpen) EndOperation();
      bracketOpen = false;
    };
    if (stateBefore == Password) {
      closeBracket();
      ErrorLevel level = None;
      DisConnect(&level);
      Put(retVal, level);
      return Connect(userNameText, passwordText, clientInfoText, disableUpdate, wantAlarm, clientVersionText,
                     clientLanguageText, doUpdate, updateUrlOut, user, retVal);
    }
    Put(doUpdate, 0L);
    bool serverReached = false;
    m_SignInThread = std::this_thread::get_id();
    m_SigningIn = true;
    m_SignInFatalUnannounced = false;
    // The sign-in answers with its own outcome: what calls reported while
    // no one was signed in is not part of it.
    m_ErrorLevel = None;
    struct SignInEnd {
      std::atomic<bool>& flag;
      ~SignInEnd() { flag = false; }
    } signInEnd{m_SigningIn};
    try {
      if (m_Connected) throw pre_exception();
      ReadSettings();
      PutUser(user, nullptr);
      CComPtr<CComObject<CUser>> previous, made;
      {
        const std::lock_guard identity(m_IdentityLock);
        previous.Attach(m_User.Detach());
        m_UserName.Empty();
      }
      previous.Release();
      if (zav::com::MakeObject<CUser>(made) != S_OK) throw conn_exception();
      made->Init(userName, password, this);
      {
        const std::lock_guard identity(m_IdentityLock);
        m_User = made;
        m_UserName = userName;
      }
      ReportHostChoice(ChooseHost(m_HostIndex));

      CString message, url;
      const bool accepted = r_CheckUpdate(clientVersion, disableUpdate != 0, message, url);
      bool update = false;
      const ErrorLevel updateLevel = disableUpdate ? ShowUser : Ask;
      if (accepted) {
        m_Canceled = 0;
        if (!message.IsEmpty()) {
          try {
            ErrorCallback(message, CString(), updateLevel, TRUE, 0, FALSE);
          } catch (const stop_exception&) {
          }
        }
        if (!message.IsEmpty() && !m_Canceled && !disableUpdate) {
          m_State = NotConnected;
          update = true;
        }
      } else {
        try {
          ErrorCallback(message, CString(), updateLevel, TRUE, 0, FALSE);
        } catch (const stop_exception&) {
        }
        update = !disableUpdate && !m_Canceled;
      }

      if (accepted && !update) {
        const CString loginName = m_SessionPrefix + userName;
        m_ClientLanguage = clientLanguage;
        m_LoginTries = 0;
        LONG daysLeft = 0;
        int result = 0;
        for (;;) {
          result = DoLogin(loginName, password, clientVersion, clientInfo, daysLeft, &serverReached);
          if (result == 0 || m_LoginTries >= 4 || m_Canceled || daysLeft == -1) break;
          ++m_LoginTries;
          if (result == Ask && daysLeft == 0 && !m_Canceled) {
            // The server says the password has expired: change it first.
            m_ErrorLevel = None;
            SetState(Password);
            m_User->SetLoginData(userName, password);
            PutUser(user, m_User);
            Put(retVal, None);
            m_Connected = 0;
            closeBracket();
            return S_OK;
          }
        }
        if (m_Canceled || m_LoginTries >= 3 || daysLeft == -1) {
          if (m_LoginTries >= 3)
            ErrorCallback(zavnet::LoadResString(197), RpcErrorText(result), ShowUser, TRUE, 0, FALSE);
          throw rpc_exception();
        }
        m_ErrorLevel = None;
        {
          // Other threads' templates read the user's rights meanwhile.
          const std::lock_guard identity(m_IdentityLock);
          m_User->SetLoginData(userName, password);
          m_User->SetSuperUser(ToLong(m_FlagAllgSuchvorlagen));
          m_User->SetGroupSV(ToLong(m_FlagGruppenSuchvorlagen));
        }
        m_SessionActive = true;
        OpenGlobalsClient();
        GetUserInfo(loginName);
        GetServerConfigInfo();
        LoadClientSettings();
        if (!SingleSignOn() && daysLeft < 5) {
          m_ErrorLevel = Ask;
          const CString text = daysLeft >= 2
                                   ? CString::Formatted(zavnet::LoadResString(281).str(), static_cast<int>(daysLeft))
                                   : zavnet::LoadResString(282);
          m_Canceled = 0;
          try {
            ErrorCallback(text, CString(), Ask, TRUE, 0, FALSE);
          } catch (const stop_exception&) {
          }
          if (!m_Canceled) {
            // The session stays open for the password change.
            m_ErrorLevel = None;
            SetState(Password);
            m_User->SetLoginData(userName, password);
            PutUser(user, m_User);
            Put(retVal, None);
            closeBracket();
            return S_OK;
          }
          m_Canceled = 0;
        }
        ReadGlobalClientSettings();
        if (wantAlarm && m_Permission[kAgenturen] && m_WantAlarm) CreateRechercheAlarm();
        LoadSessionMonitoring();
      }

      if (accepted && !update) {
        PutUser(user, m_User);
        SetState(Connected);
        Put(retVal, static_cast<ErrorLevel>(m_ErrorLevel.load()));
        CreateMessageCaches();
        FireInformation(0, zavnet::LoadResString(477));
      } else {
        Put(retVal, static_cast<ErrorLevel>(m_ErrorLevel.load()));
        Put(doUpdate, update ? 1L : 0L);
        if (updateUrlOut) *updateUrlOut = zav::com::AllocBstr(url.str());
      }
    } catch (const pre_exception&) {
      PutUser(user, m_User);
      Put(retVal, StopOp);
      closeBracket();
      return S_OK;
    } catch (const rpc_exception&) {
      const CString failure = LastErrorText(); // before the reset empties it
      m_FailedHosts.push_back(m_CurrentHost);
      Put(retVal, None);
      StopPoller();
      SetState(NotConnected);
      ResetSession();
      m_SessionActive = false;
      DropMessageCaches();
      PutUser(user, nullptr);
      closeBracket();
      FireInformation(0, zavnet::LoadResString(476));
      if (!serverReached) {
        RaiseErrorCallback(zavnet::LoadResString(200), Fatal, 1, 0);
      } else if (m_SignInFatalUnannounced.exchange(false)) {
        RaiseErrorCallback(failure, Fatal, 1, 0);
      }
      return S_OK;
    }
    closeBracket();
    return S_OK;
  });
}

void CZavConnection::CreateMessageCaches() {
  const LONG age = CRegistry::GetPrivateProfileLong(u"RPC", u"FILECACHEAGE", 2);
  const std::int64_t cutOff = static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(age) * 86400;
  // A negative size is taken as a very large limit.
  const auto limit = static_cast<std::uint32_t>(CRegistry::GetPrivateProfileLong(u"RPC", u"FILECACHESIZE", 1500));
  {
    std::lock_guard guard(m_PersistentCacheLock);
    m_PersistentCache.reset();
    m_PersistentCacheSettings = PersistentCacheSettings{m_User ? m_User->CacheName() : m_UserName, m_SessionType,
                                                        limit, cutOff};
  }
  std::lock_guard memory(m_MemoryCacheLock);
  m_MemoryCache = std::make_unique<CMemoryCache>(limit, cutOff);
}

CPersistentCache* CZavConnection::PersistentCache() {
  std::lock_guard guard(m_PersistentCacheLock);
  return PersistentCacheLocked();
}

CPersistentCache* CZavConnection::PersistentCacheLocked() {
  if (!m_PersistentCache && m_PersistentCacheSettings) {
    const PersistentCacheSettings& settings = *m_PersistentCacheSettings;
    const CString folder = MessageCacheFolder(settings.cacheName);
    m_PersistentCache = std::make_unique<CPersistentCache>(folder + u"/cache.zav", settings.version, folder,
                                                           settings.limit, settings.cutOff);
  }
  return m_PersistentCache.get();
}

void CZavConnection::DropMessageCaches() {
  {
    std::lock_guard guard(m_PersistentCacheLock);
    m_PersistentCacheSettings.reset();
    m_PersistentCache.reset(); // writes its index when it was used
  }
  std::lock_guard memory(m_MemoryCacheLock);
  m_MemoryCache.reset();
}

HRESULT CZavConnection::DisConnect(ErrorLevel* retVal) {
  return zav::com::Guard([&]() -> HRESULT {
    const LONG stateBefore = m_State;
    m_Disconnecting = true;
    // The poller ends first, its poll in flight cancelled: it holds the
    // poll-event list across the call, which giving the alarm search back
    // changes, and a late answer must not reach a released search.
    EndPollerRun();
    ReleaseSucheAlarm(true);
    ForgetNevoConnection();
    CComPtr<IZavDefinitionAlarm> definition;
    {
      std::lock_guard lock(m_AlarmLock);
      definition.Attach(m_StartDefinitionAlarm.Detach());
    }
    definition.Release(); // outside the lock: a definition that goes tells the connection
    if (!m_Connected) {
      StopPoller();
      Put(retVal, static_cast<ErrorLevel>(m_ErrorLevel.load()));
      m_Disconnecting = false;
      return S_OK;
    }
    // The calls other threads have in flight end with this session: their
    // failures from here on are theirs alone, never the next session's.
    BeginSessionEnd();
    BeginOperation(true);
    try {
      if (stateBefore != Password) {
        m_Resources.Save();
        FireInformation(50, zavnet::LoadResString(478));
        StopPoller();
        const CallOutcome outcome = HeldCall(*this, Reche(), RpcClientRecherche, {},
            [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** error) {
              return zav::trace::Traced_r_DoLogoutRe(target, client, m_SessionId, error);
            });
        m_Disconnecting = false;
        if (outcome.rc != 0) {
          ErrorCallback(zavnet::LoadResString(338), RpcErrorText(outcome.rc), ShowUser, TRUE, 0, FALSE);
        } else if (!outcome.status.missing && outcome.status.code != 0) {
          ReportError(outcome.status, ShowUser, true, 0, false);
        }
        FreeHttpParams(&m_LoginHttpParams);
        FreeHttpParams(&m_GlobalsHttpParams);
      }
    } catch (const rpc_exception&) {
      m_Log.Log(u"Caught rpc_exception");
    }
    m_Log.Log(u"Emptying Stringbindings");
    m_Hosts.clear();
    m_Log.Log(u"Disconnecting Alarm");
    m_SessionId = 0;
    m_Log.Log(u"Finishing");
    Put(retVal, static_cast<ErrorLevel>(m_ErrorLevel.load()));
    SetState(NotConnected);
    StopPoller();
    m_SessionActive = false;
    ResetSession();
    DropMessageCaches();
    EndOperation();
    m_RepairPending = 0;
    FireInformation(0, zavnet::LoadResString(476));
    m_Disconnecting = false;
    return S_OK;
  });
}
