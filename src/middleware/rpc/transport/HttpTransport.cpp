#include "middleware/rpc/transport/HttpTransport.h"

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransportErrors.h"
#include "middleware/rpc/transport/HttpTransportExchange.h"
#include "middleware/rpc/transport/PathToken.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CString Cut(const char16_t* text) {
  CString s = text ? text : u"";
  return s.GetLength() > CHttpTransport::kTextLimit ? s.Left(CHttpTransport::kTextLimit) : s;
}

// A host must stay a host once it is put into a URL.
bool IsUsableHost(const CString& host) {
  if (host.IsEmpty() || host.GetLength() > 253) return false;
  for (char16_t ch : host.str())
    if (ch <= u' ' || ch == 0x7F || std::u16string_view(u"/\\?#@%").find(ch) != std::u16string_view::npos) return false;
  return true;
}

// A path must not carry anything that ends the request line or a header.
bool IsUsablePath(const CString& path) {
  for (char16_t ch : path.str())
    if (ch <= u' ' || ch == 0x7F) return false;
  return true;
}

long TimeoutMs(INT seconds, int defaultSeconds) {
  return (seconds < 0 ? defaultSeconds : static_cast<long>(seconds)) * 1000L;
}

} // namespace

CHttpTransport::CHttpTransport() = default;

CHttpTransport::~CHttpTransport() { Close(); }

int CHttpTransport::Fail(const char16_t* step, DWORD systemError, int timeoutCode) {
  m_lastError = systemError;
  m_lastStep = step;
  return MapTransportError(systemError, timeoutCode, m_cancelled);
}

CHttpTransport::Opening CHttpTransport::Opening::Of(const HttpParams& params) {
  Opening opening;
  opening.host = params.host ? params.host : u"";
  opening.path = params.path ? params.path : u"";
  opening.proxy = params.proxy ? params.proxy : u"";
  opening.port = params.port;
  opening.https = params.https;
  opening.useProxy = params.useProxy;
  opening.useWpad = params.useWpad;
  opening.connectTimeout = params.connectTimeout;
  opening.sendTimeout = params.sendTimeout;
  opening.receiveTimeout = params.receiveTimeout;
  opening.maxReplyBytes = params.maxReplyBytes;
  return opening;
}

bool CHttpTransport::Opening::Matches(const HttpParams& params) const {
  return params.usePathToken == 0 && port == params.port && https == params.https && useProxy == params.useProxy &&
         useWpad == params.useWpad && connectTimeout == params.connectTimeout &&
         sendTimeout == params.sendTimeout && receiveTimeout == params.receiveTimeout &&
         maxReplyBytes == params.maxReplyBytes && SameParamText(host, params.host) &&
         SameParamText(path, params.path) && SameParamText(proxy, params.proxy);
}

int CHttpTransport::Open(CMemPool* pool, const HttpParams& params) {
  m_lastError = 0;
  m_lastStep = nullptr;
  m_lastCurlCode = 0;
  const bool sameOpening = pool && params.host && *params.host && m_opened && m_opened->Matches(params);
  if (!sameOpening) {
    m_opened.reset();
    m_host.Empty();
    m_proxy.Empty();
  }
  m_currentEntry.Empty();
  m_savedList.Empty();
  m_proxyIndex = -1;
  m_listRounds = -1;
  if (!pool || !params.host || !*params.host) return RPC_ERR_ILLEGAL_VALUE;
  // Opened again to the same address with the same connect limit (each
  // sign-in opens its clients anew), the transport keeps its easy handle as
  // it is set up: every option PrepareCurl sets would come out the same, and
  // the ones a request needs are set by each request.
  std::unique_ptr<CurlHandle> previous = std::move(m_curl);
  Close();
  m_lastError = 0;
  if (sameOpening) {
    m_curl = std::move(previous);
  } else {
    const std::string previousUrl = m_url;
    const long previousConnectTimeoutMs = m_connectTimeoutMs;
    if (!WorkOutOpening(params)) return RPC_ERR_ILLEGAL_VALUE;
    if (previous && m_url == previousUrl && m_connectTimeoutMs == previousConnectTimeoutMs) m_curl = std::move(previous);
  }
  m_pool = pool;
  m_open = true;
  m_cancelled = false;
  return RPC_OK;
}

// Address, path, proxy and limits from the parameters; false for unusable ones.
bool CHttpTransport::WorkOutOpening(const HttpParams& params) {
  const CString host = params.host;
  CString path = params.path && *params.path ? CString(params.path) : CString(u"/");
  if (!IsUsableHost(host) || !IsUsablePath(path) || params.port > 65535) return false;
  if (path[0] != u'/') path = u"/" + path;

  m_secure = params.https != 0;
  m_port = params.port > 0 ? params.port : (m_secure ? 443 : 80);
  if (params.usePathToken) {
    char16_t token[kPathTokenLength + 1];
    if (MakePathToken(m_port, token) != RPC_OK) return false;
    path = u"/" + CString(token) + path;
    m_secure = false;
    m_port = 80;
  }
  m_path = path;

  std::string hostText = host.ToUtf8();
  if (hostText.find(':') != std::string::npos && hostText.front() != '[') hostText = "[" + hostText + "]";
  m_server = std::string(m_secure ? "https://" : "http://") + hostText + ":" + std::to_string(m_port);
  m_url = m_server + m_path.ToUtf8();

  m_host = Cut(params.host);
  m_proxy = Cut(params.proxy);
  m_proxy.Trim();
  m_namedProxy = !m_proxy.IsEmpty();
  m_useProxy = params.useProxy != 0;
  m_useWpad = params.useWpad != 0;

  m_connectTimeoutMs = TimeoutMs(params.connectTimeout, kDefaultConnectTimeout);
  m_sendTimeoutMs = TimeoutMs(params.sendTimeout, kDefaultSendTimeout);
  m_receiveTimeoutMs = TimeoutMs(params.receiveTimeout, kDefaultReceiveTimeout);
  const bool everyPhaseBounded = m_connectTimeoutMs > 0 && m_sendTimeoutMs > 0 && m_receiveTimeoutMs > 0;
  m_overallTimeoutMs = everyPhaseBounded ? m_connectTimeoutMs + m_sendTimeoutMs + 2 * m_receiveTimeoutMs : 0;
  m_maxReplyBytes = params.maxReplyBytes != 0 ? params.maxReplyBytes : kDefaultMaxReplyBytes;
  if (params.usePathToken == 0) m_opened = Opening::Of(params);
  return true;
}

// A sign-in opens more clients than it calls: the easy handle (from the idle
// pool, with its connections) is taken and set up at a client's first request.
int CHttpTransport::PrepareCurl() {
  GlobalInit();
  auto curl = std::make_unique<CurlHandle>(m_server);
  if (!curl->easy || !curl->multi) return Fail(HttpStep::kOpenLibrary, kErrNotEnoughMemory, 0);

  CURL* easy = curl->easy;
  curl->agentHeaders = curl_slist_append(nullptr, kUserAgentLine);
  if (!curl->agentHeaders) return Fail(HttpStep::kCreateConnection, kErrNotEnoughMemory, 0);
  for (const char* header : {"Content-Type: application/binary", "Pragma: no-cache", "Cache-Control: no-cache",
                             "Accept:", "Expect:"}) {
    for (curl_slist** list : {&curl->headers, &curl->agentHeaders}) {
      curl_slist* grown = curl_slist_append(*list, header);
      if (!grown) return Fail(HttpStep::kCreateConnection, kErrNotEnoughMemory, 0);
      *list = grown;
    }
  }
  const bool configured =
      curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str()) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, curl->headers) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CHttpTransport::OnHeader) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CHttpTransport::OnWrite) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &CHttpTransport::OnRead) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &CHttpTransport::OnSeek) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CHttpTransport::OnProgress) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CHttpTransport::OnConnected) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_READDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_SEEKDATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PREREQDATA, this) == CURLE_OK;
  if (!configured) return Fail(HttpStep::kCreateConnection, kErrInvalidParameter, 0);
  if (curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs) != CURLE_OK)
    return Fail(HttpStep::kSetTimeouts, kErrInvalidParameter, 0);
  m_curl = std::move(curl);
  return RPC_OK;
}

int CHttpTransport::Close() {
  m_curl.reset();
  m_open = false;
  m_cancelled = false;
  m_lastError = 0;
  return RPC_OK;
}

void CHttpTransport::SetProxyCredentials(const CString& user, const CString& password) {
  m_proxyUser = user.ToUtf8();
  m_proxyPassword = password.ToUtf8();
  ++m_credentialsVersion;
}

void CHttpTransport::Notify(RpcProgress& progress, LONG phase) {
  if (progress.procedureNumber < 1 || progress.procedureNumber > 1024 || !progress.observer) return;
  progress.phase = phase;
  progress.observer(&progress);
  if (progress.cancelRequest && m_open) m_cancelled = true;
}

int CHttpTransport::Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
                         DWORD* bodyLength) {
  ++progress.attempt;
  progress.bytesToSend = totalLength;
  progress.bytesSent = 0;
  progress.bytesReceived = 0;
  progress.bytesToReceive = 0;
  Notify(progress, kRpcPhaseStart);
  const int status = Request("POST", progress, chain, totalLength, body, bodyLength, nullptr, nullptr, nullptr);
  progress.result = status;
  Notify(progress, kRpcPhaseEnd);
  return status;
}

int CHttpTransport::DoGet(BYTE** body, DWORD* bodyLength, DWORD* bytesReceived, const char16_t* fileName,
                          CHttpBodySink* sink) {
  RpcProgress silent; // procedure number 0: no notifications
  return Request("GET", silent, nullptr, 0, body, bodyLength, bytesReceived, fileName, sink);
}
