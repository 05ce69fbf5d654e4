// The choice of a login host by load, among the configured [NETWORK] HOSTn.
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/session/LoginCalls.h"
#include "middleware/session/VersionTexts.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/trace/ProcedureTraces.h"
#include "utility/Registry.h"
#include "utility/SearchExpression.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

struct HostPick {
  CString host;
  LONG index = 0;
};

// "auslastung" as a number; nullopt when missing or not a number.
std::optional<long> LoadOf(const CLoginAnswer& answer) {
  const CString text = answer.GetValue(u"auslastung", u"");
  if (text.IsEmpty()) return std::nullopt;
  const std::string digits = text.ToUtf8();
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str()) return std::nullopt;
  return value;
}

} // namespace

void CZavConnection::ReadHosts() {
  m_Hosts.clear();
  std::u16string key;
  for (int i = 0;; ++i) {
    key.assign(u"HOST");
    zav::AppendDecimal(key, i);
    const CString host = CRegistry::GetPrivateProfileStringEx(u"NETWORK", key, u"");
    if (host.IsEmpty()) break;
    m_Hosts.push_back(host);
  }
}

void CZavConnection::LoadQueryParams(CLoginRequest& params) const {
  params.Add(u"clientrsidlversion", IdlVersionText());
  params.Add(u"clientname", m_ClientName);
  params.Add(u"clientversion", GetVersionString(nullptr));
  params.Add(u"usernameprefix", m_SessionPrefix);
  params.Add(u"appname", u"RAROVOVED");
  params.Add(u"appkey", AppKey());
  if (m_SessionId != 0) params.Add(u"sessionid", CString::Formatted(u"%d", static_cast<int>(m_SessionId)));
  if (m_User && !m_User->UserName().IsEmpty()) params.Add(u"username", m_SessionPrefix + m_User->UserName());
}

int CZavConnection::ChooseHost(LONG& index) {
  ReadHosts();
  if (!m_FailedHosts.empty() && m_FailedHosts.size() >= m_Hosts.size()) m_FailedHosts.clear();
  if (!m_FailedHosts.empty() && m_Hosts.size() > 1) {
    // Only a host failed at the same position is set aside.
    for (std::size_t i = 0; i < m_Hosts.size() && i < m_FailedHosts.size(); ++i) {
      if (m_Hosts[i] == m_FailedHosts[i]) {
        m_Hosts.erase(m_Hosts.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  int error = -1;
  if (m_Hosts.empty()) {
    ErrorCallback(zavnet::LoadResString(199), CString(), ShowUser, TRUE, 0, FALSE);
    index = -1;
    return error;
  }
  std::vector<HostPick> best, reachable;
  long bestLoad = INT_MAX;
  COvLoginClient* client = Login();
  for (std::size_t i = 0; i < m_Hosts.size(); ++i) {
    HttpParams params{};
    if (!InitHttpParams(&params, m_Hosts[i], 0, kLoginParams)) continue;
    SetPortParams(params);
    const int open = client ? OpenClient(*client, params) : RPC_ERR_NOT_INITIALIZED;
    if (open != 0) {
      if (error == -1) error = open;
      FreeHttpParams(&params);
      continue;
    }
    CLoginRequest query;
    LoadQueryParams(query);
    const ParamListAnswer received = LoginParamListCall(*this, zav::trace::Traced_r_GetAuslastung, query);
    const int rc = received.outcome.rc;
    const std::optional<CLoginAnswer>& answer = received.answer;
    if (rc == 0) {
      error = 0;
      reachable.push_back({m_Hosts[i], static_cast<LONG>(i)});
      if (answer) {
        if (const std::optional<long> load = LoadOf(*answer); load && *load >= 0) {
          if (*load < bestLoad) {
            best.clear();
            best.push_back({m_Hosts[i], static_cast<LONG>(i)});
            bestLoad = *load;
          } else if (*load == bestLoad) {
            best.push_back({m_Hosts[i], static_cast<LONG>(i)});
          }
        }
      }
    } else if (error == -1) {
      error = rc;
    }
    FreeHttpParams(&params);
  }
  static thread_local std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
  const std::vector<HostPick>& pool = !best.empty() ? best : reachable;
  if (!pool.empty()) {
    const HostPick& pick = pool[random() % pool.size()];
    m_CurrentHost = pick.host;
    index = pick.index;
  } else {
    index = static_cast<LONG>(random() % m_Hosts.size());
    m_CurrentHost = m_Hosts[static_cast<std::size_t>(index)];
  }
  FreeHttpParams(&m_LoginHttpParams);
  m_LoginHttpParams = HttpParams{};
  if (!InitHttpParams(&m_LoginHttpParams, m_CurrentHost, 0, kLoginParams)) {
    index = -1;
    return -1;
  }
  SetPortParams(m_LoginHttpParams);
  error = client ? OpenClient(*client, m_LoginHttpParams) : RPC_ERR_NOT_INITIALIZED;
  m_ClientOpen[kLoginOpen] = 1;
  return error;
}

void CZavConnection::ReportHostChoice(int error) {
  if (error == 0) return;
  if (error == -1) {
    ErrorCallback(zavnet::LoadResString(294), CString(), Fatal, TRUE, 0, FALSE);
    return;
  }
  CString text = CString::Formatted(u"GetAuslastung: %s (%d)\n", RpcErrorText(error), error);
  const COvClient* client = m_Clients.login.get();
  if (const long status = client ? client->LastHttpStatus() : 0; status != 0)
    text += CString::Formatted(u"HTTP Code:  %d / %s\n", static_cast<int>(status), client->LastHttpStatusText());
  if (const char16_t* step = client ? client->LastErrorStep() : nullptr; step && *step)
    text += CString::Formatted(u"HTTP Error: %s\n", step);
  ReportError(RpcErrorStatus(error, text), Fatal, true, 0, false);
}

LONG CZavConnection::ChooseAndOpenHost() {
  LONG index = -1;
  ReportHostChoice(ChooseHost(index));
  return index;
}
