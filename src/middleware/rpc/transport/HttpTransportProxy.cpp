// Choosing the proxy of a request: none, the environment's, the configured
// one, or one entry of a configured list that rotates on failures.
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "middleware/rpc/transport/HttpTransportErrors.h"
#include "middleware/rpc/transport/HttpTransportExchange.h"
#include "middleware/rpc/transport/ProxyRule.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::u16string_view kListSeparators = u" ;";

using zav::rpc::DirectAsEmpty;
using zav::rpc::EnvironmentMayNameAProxy;
using zav::rpc::SplitProxyList;

} // namespace

bool CHttpTransport::IsProxyList() const {
  // Separators alone name no entry: such a text cannot rotate (its index would
  // never come back to 0 and the rotation would never end); it is used as it
  // stands and fails as a proxy that cannot be found.
  return m_useProxy && m_proxy.FindOneOf(kListSeparators) >= 0 && !SplitProxyList(m_proxy).empty();
}

int CHttpTransport::ApplyProxy() {
  CURL* easy = m_curl->easy;
  bool fromEnvironment = false;
  CString proxy;
  if (!m_useProxy) {
    proxy.Empty(); // explicitly none, whatever the environment says
  } else if (m_proxy.IsEmpty()) {
    fromEnvironment = EnvironmentMayNameAProxy(); // the user's own settings (http_proxy and friends)
  } else if (!IsProxyList()) {
    proxy = DirectAsEmpty(m_proxy);
  } else {
    const std::vector<CString> entries = SplitProxyList(m_proxy);
    if (m_proxyIndex >= 0) {
      if (m_proxy.Left(kTextLimit) != m_savedList) {
        m_savedList = m_proxy.Left(kTextLimit);
        m_proxyIndex = 0;
      }
      if (static_cast<size_t>(m_proxyIndex) < entries.size()) {
        m_currentEntry = entries[static_cast<size_t>(m_proxyIndex)].Left(kTextLimit);
      } else {
        m_currentEntry.Empty();
        m_proxyIndex = -1;
      }
    }
    // libcurl takes one proxy: the whole list is tried through its first entry.
    if (m_proxyIndex >= 0) {
      proxy = DirectAsEmpty(m_currentEntry);
    } else if (!entries.empty()) {
      proxy = DirectAsEmpty(entries.front());
    }
  }

  // Credentials go only to a proxy that was configured, and only when it asks.
  const bool credentials = !fromEnvironment && !proxy.IsEmpty() && !m_proxyUser.empty();
  CurlHandle::ProxyOptions wanted;
  wanted.fromEnvironment = fromEnvironment;
  if (!fromEnvironment && !proxy.IsEmpty()) wanted.proxy = proxy.ToUtf8();
  wanted.credentials = credentials;
  if (credentials) wanted.credentialsVersion = m_credentialsVersion;
  wanted.agentInHeaders = !fromEnvironment && proxy.IsEmpty();
  // The handle keeps its options from request to request: the same ones need
  // not be set again.
  if (m_curl->proxyApplied == wanted) return RPC_OK;
  m_curl->proxyApplied.reset(); // until all are set

  CURLcode rc = curl_easy_setopt(easy, CURLOPT_PROXY, fromEnvironment ? nullptr : wanted.proxy.c_str());
  // A configured proxy has no bypass list: the environment's no_proxy must not
  // route around it. Only the environment's own proxy honours it.
  if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_NOPROXY, fromEnvironment ? nullptr : "");
  if (rc != CURLE_OK) return Fail(HttpStep::kSetProxy, WinErrorFromCurl(rc), 0);

  rc = curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, credentials ? m_proxyUser.c_str() : nullptr);
  if (rc == CURLE_OK)
    rc = curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, credentials ? m_proxyPassword.c_str() : nullptr);
  // Configured or in the proxy's address ("user:password@host:port"), the
  // credentials answer only a challenge, in the strongest scheme the proxy
  // offers (Digest, NTLM, Negotiate or Basic), as the attachment loader's do.
  if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  if (rc != CURLE_OK) return Fail(HttpStep::kSetProxyAutologon, WinErrorFromCurl(rc), 0);

  rc = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, wanted.agentInHeaders ? m_curl->agentHeaders : m_curl->headers);
  if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_USERAGENT, wanted.agentInHeaders ? nullptr : kUserAgent);
  if (rc != CURLE_OK) return Fail(HttpStep::kCreateConnection, WinErrorFromCurl(rc), 0);
  m_curl->proxyApplied = std::move(wanted);
  return RPC_OK;
}
