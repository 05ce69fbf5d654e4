// One call of the login procedure: credentials out, session data in, the
// research binding parsed and the poller started.
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/session/LoginCalls.h"
#include "middleware/session/VersionTexts.h"
#include "middleware/session/AnswerNumber.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#include <cstdlib>

int ParseRechBinding(const CString& binding, ServerBinding& parsed) {
  // Seven characters of protocol, a colon, the host, "[" and the port.
  if (binding.IsEmpty()) return RPC_ERR_ILLEGAL_VALUE;
  const int colon = binding.Find(u':');
  if (colon != 7) return RPC_ERR_ILLEGAL_VALUE;
  const int bracket = binding.Find(u'[', colon + 1);
  if (bracket < 0) return RPC_ERR_ILLEGAL_VALUE;
  const CString host = binding.Mid(colon + 1, bracket - colon - 1);
  if (host.GetLength() < 1 || host.GetLength() > 78) return RPC_ERR_ILLEGAL_VALUE;
  const std::string rest = binding.Mid(bracket + 1).ToUtf8();
  long port = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && port <= 65535)
    port = port * 10 + (rest[digits++] - '0');
  if (digits == 0 || port < 1 || port > 65535) return RPC_ERR_ILLEGAL_VALUE;
  parsed.host = host;
  parsed.port = port;
  return 0;
}

bool CZavConnection::SingleSignOn() {
  return !CRegistry::GetPrivateProfileStringEx(u"SSO", u"SSOAUTHURL", u"").IsEmpty();
}

CString CZavConnection::OldSessionMessage() {
  // The hotline's number is a setting of the installation.
  const CString hotline = CRegistry::GetPrivateProfileStringEx(u"INSTALL", u"HOTLINE", u"");
  return CString::Formatted(zavnet::LoadResString(292).str(), hotline.str());
}

int CZavConnection::DoLogin(const CString& loginName, const CString& password, const CString& clientVersion,
                            const CString&, LONG& daysLeft, bool* serverReached) {
  m_Disconnecting = false;
  m_EventCounter = 0;
  m_RechBinding = ServerBinding{};
  FireInformation(10, zavnet::LoadResString(m_FirewallMode ? 474 : 473));
  m_Canceled = 0;
  m_ErrorLevel = None;

  CLoginRequest params;
  if (SingleSignOn()) {
    params.Add(u"accesstoken", password);
  } else {
    params.Add(u"username", loginName);
    params.Add(u"password", password);
  }
  params.Add(u"killoldrechbinding", m_LoginTries != 0 ? m_OldRechBinding : CString());
  params.Add(u"clientipaddr", ClientIpAddress());
  params.Add(u"clientrsidlversion", IdlVersionText());
  params.Add(u"clientname", m_ClientName);
  params.Add(u"clientversion", GetVersionString(nullptr));
  params.Add(u"clientinfo", ClientInfoText(clientVersion));
  params.Add(u"sessiontype", m_SessionType);
  params.Add(u"usernameprefix", m_SessionPrefix);
  params.Add(u"application", u"");
  params.Add(u"language", m_ClientLanguage);
  params.Add(u"appname", u"RAROVOVED");
  params.Add(u"appkey", AppKey());

  const ParamListAnswer received = LoginParamListCall(*this, zav::trace::Traced_r_DoLogin, params);
  const int rc = received.outcome.rc;
  if (serverReached && rc == 0) *serverReached = true;
  const bool answered = received.answer.has_value();
  const CLoginAnswer none;
  const CLoginAnswer& answer = answered ? *received.answer : none;

  RpcErrorStatus plain = received.outcome.status;
  if (!plain.missing && plain.code == ShowUser) plain.code = Restart;
  int local = rc;
  // The server tells of a session still open elsewhere with a text at level
  // None: that text is the question asked below, not a notice before it.
  RpcErrorStatus judged = plain;
  if (answered && !plain.missing && plain.code == None && !answer.GetValue(u"oldrechbinding", u"").IsEmpty())
    judged = RpcErrorStatus(None, CString());
  const bool usable = CheckError(rc, &judged, 405, false, None, TRUE, 0, FALSE);
  if (usable && answered) {
    local = 0;
    m_OldRechBinding = answer.GetValue(u"oldrechbinding", u"");
    m_SessionId = static_cast<ULONG>(ToLong(answer.GetValue(u"sessionid", u"")));
    EndSessionEpoch(); // calls still in flight belong to an earlier session
    {
      const std::lock_guard identity(m_IdentityLock);
      m_RealUsername = answer.GetValue(u"realusername", u"");
    }
    m_LastUsername = m_RealUsername;
    m_KundenNummer = answer.GetValue(u"kundennummer", u"");
    m_FlagAllgSuchvorlagen = answer.GetValue(u"flagallgsuchvorlagen", u"");
    m_FlagGruppenSuchvorlagen = answer.GetValue(u"flaggruppensuchvorlagen", u"");
    {
      const std::lock_guard identity(m_IdentityLock);
      m_Gruppe = answer.GetValue(u"gruppe", u"");
    }
    if (!m_OldRechBinding.IsEmpty()) {
      if (m_LoginTries >= 3) ErrorCallback(OldSessionMessage(), CString(), StopOp, TRUE, 0, FALSE);
      local = -2;
      // The user may decline ending the other session, which cancels.
      ReportError(plain, Ask, true, 0, false);
    } else {
      m_LoginTries = 0;
      FireInformation(40, zavnet::LoadResString(475));
      daysLeft = ToLong(answer.GetValue(u"passwordvalid", u""));
      if (daysLeft != 0) {
        const CString binding = answer.GetValue(u"rechbinding", u"");
        const int parsed = binding.IsEmpty() ? 0 : ParseRechBinding(binding, m_RechBinding);
        if (binding.IsEmpty() || parsed != 0)
          ErrorCallback(zavnet::LoadResString(293), RpcErrorText(parsed), Fatal, TRUE, 0, FALSE);
      }
    }
    if (local == 0) {
      // The poller's first call is due at once: its client must be open by then.
      if (!m_RechBinding.host.IsEmpty()) {
        HttpParams poller{};
        if (InitHttpParams(&poller, m_RechBinding.host, m_RechBinding.port, kPollerParams)) OpenPollerClient(poller);
        FreeHttpParams(&poller);
      }
      StartPoller(ToLong(answer.GetValue(u"recommendedpollinginterval", u"")), this, this);
      m_Connected = 1;
    }
  } else {
    m_OldRechBinding = answer.GetValue(u"oldrechbinding", u"");
    const CString valid = answer.GetValue(u"passwordvalid", u"");
    daysLeft = valid.IsEmpty() ? -1 : ToLong(valid);
  }
  // A record with code 0 (such as the notice of a session elsewhere) leaves the local result.
  return !plain.missing && plain.code != 0 ? static_cast<int>(plain.code) : local;
}
