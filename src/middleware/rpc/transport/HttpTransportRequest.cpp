// One request of the transport: running it through libcurl and judging the answer.
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpBodySink.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "middleware/rpc/transport/HttpTransportErrors.h"
#include "middleware/rpc/transport/HttpTransportExchange.h"
#include "utility/MemPool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Header names compare in ASCII (AsciiLower), whatever the program's locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
  return text;
}

// A decimal Content-Length; nothing for anything else.
std::optional<unsigned long long> ParseLength(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > 19) return std::nullopt;
  unsigned long long value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(ch - '0');
  }
  return value;
}

bool WriteAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

void CHttpTransport::KeepHttpStatus(long status, std::string_view statusLine) {
  // "HTTP/1.1 503 Service Unavailable": the text after the code, cut short and
  // kept to printable ASCII, since it comes from the server and ends up in messages.
  std::string text;
  if (const size_t version = statusLine.find(' '); version != std::string_view::npos) {
    std::string_view rest = statusLine.substr(version + 1);
    const size_t code = rest.find(' ');
    rest = code == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(code + 1));
    for (char ch : rest.substr(0, kStatusTextLimit)) text += ch >= 0x20 && ch < 0x7F ? ch : '?';
  }
  std::lock_guard lock(m_statusTextMutex);
  m_lastHttpStatus = status;
  m_lastHttpStatusText = std::move(text);
}

CString CHttpTransport::LastHttpStatusText() const {
  std::lock_guard lock(m_statusTextMutex);
  return CString::FromUtf8(m_lastHttpStatusText);
}

CHttpTransport::Exchange::~Exchange() {
  if (file >= 0) ::close(file);
}

int CHttpTransport::Request(const char* verb, RpcProgress& progress, const RpcSegment* chain, DWORD totalLength,
                            BYTE** body, DWORD* bodyLength, DWORD* bytesReceived, const char16_t* fileName,
                            CHttpBodySink* sink) {
  m_lastError = 0;
  m_lastStep = nullptr;
  m_lastCurlCode = 0;
  KeepHttpStatus(0, {});
  m_cancelled = false;
  m_cancelRequested = false;
  if (body) *body = nullptr;
  if (bodyLength) *bodyLength = 0;
  if (!m_open) return RPC_ERR_NOT_INITIALIZED;
  if (!m_curl)
    if (const int status = PrepareCurl()) return status;
  const bool post = std::string_view(verb) == "POST";
  DWORD chainLength = 0;
  if (post && (!chain || totalLength == 0 || !RpcChainLength(chain, &chainLength) || chainLength != totalLength))
    return RPC_ERR_ILLEGAL_VALUE;

  CURL* easy = m_curl->easy;
  // A small body goes out in one piece with the request head: one send, one
  // segment, where the read callback would make two.
  const bool inlineBody = post && totalLength <= kInlineBodyBytes;
  if (inlineBody) {
    m_inlineBody.clear();
    for (const RpcSegment* segment = chain; segment; segment = segment->next)
      m_inlineBody.append(reinterpret_cast<const char*>(segment->bytes), segment->length);
  }
  const bool prepared =
      (post ? curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, inlineBody ? m_inlineBody.data() : nullptr) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(totalLength)) == CURLE_OK
            : curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK) &&
      ApplyCaFile();
  if (!prepared) return Fail(HttpStep::kOpenRequest, kErrInvalidParameter, 0);

  int status = ApplyProxy();
  if (status != RPC_OK) return status;

  for (;;) {
    Exchange exchange;
    exchange.progress = &progress;
    exchange.chain = exchange.segment = chain;
    exchange.inlineBody = inlineBody;
    exchange.bodyLength = totalLength;
    exchange.fileName = fileName;
    exchange.sink = sink;
    exchange.bytesReceivedOut = bytesReceived;
    status = Perform(exchange);
    if (exchange.sendFailed && IsProxyList()) {
      // The proxy in use did not take the request: move on to the next entry.
      const DWORD sendError = m_lastError;
      m_lastError = 0; // a failure that the rotation gets past is not the request's
      m_lastStep = nullptr;
      ++m_proxyIndex;
      if (const int proxyStatus = ApplyProxy(); proxyStatus != RPC_OK) return proxyStatus;
      if (m_proxyIndex == 0) ++m_listRounds;
      if (m_listRounds >= 2) return Fail(HttpStep::kSendRequest, sendError, RPC_ERR_TIMEOUT_CONNECT);
      continue;
    }
    if (status == RPC_OK) {
      if (body) *body = exchange.buffer;
      if (bodyLength) *bodyLength = exchange.length;
    }
    return status;
  }
}

// The CA file goes to the handle when it differs from the one it has.
bool CHttpTransport::ApplyCaFile() {
  if (m_curl->caFileApplied == m_caFile) return true;
  m_curl->caFileApplied.reset();
  if (curl_easy_setopt(m_curl->easy, CURLOPT_CAINFO, m_caFile.empty() ? nullptr : m_caFile.c_str()) != CURLE_OK)
    return false;
  m_curl->caFileApplied = m_caFile;
  return true;
}

bool CHttpTransport::IsSendFailure(int curlCode, const Exchange& exchange) const {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: // only the connect time-out is left to libcurl
      return true;
    case CURLE_SEND_ERROR:
      return !exchange.connected;
    default:
      return WinErrorFromCurl(curlCode) == kErrWinHttpSecureFailure;
  }
}

int CHttpTransport::Perform(Exchange& exchange) {
  // The callbacks' data is the transport (set once on the handle); they find
  // the running request here.
  m_exchange = &exchange;
  exchange.started = Exchange::Clock::now();
  exchange.Touch();
  const auto rc = static_cast<CURLcode>(RunTransfer());
  m_exchange = nullptr;
  m_lastCurlCode = rc;
  if (exchange.abortStatus != RPC_OK) return exchange.abortStatus;
  if (m_cancelled) return Fail(HttpStep::kReceiveResponse, kErrWinHttpCancelled, 0);

  if (rc != CURLE_OK) {
    const DWORD error = WinErrorFromCurl(rc);
    if (rc == CURLE_PARTIAL_FILE) return RPC_ERR_EOF; // the server closed before the announced length
    if (IsSendFailure(rc, exchange)) {
      exchange.sendFailed = true;
      return Fail(HttpStep::kSendRequest, error, RPC_ERR_TIMEOUT_CONNECT);
    }
    if (!exchange.statusSeen && rc == CURLE_SEND_ERROR) return Fail(HttpStep::kSendData, error, RPC_ERR_TIMEOUT_SEND);
    const char16_t* step = exchange.headersComplete ? BodyWaitStep(exchange) : HttpStep::kReceiveResponse;
    // The request reached the server, which may have acted on it: a lost or
    // oversized answer is a receive or protocol error, never "cannot connect"
    // or "out of memory", which the retry rules would send again.
    if (exchange.connected && error == kErrWinHttpConnectionError) {
      Fail(step, error, 0);
      return RPC_ERR_RECEIVE;
    }
    if (exchange.connected && rc == CURLE_OUT_OF_MEMORY && !exchange.headersComplete) {
      Fail(step, kErrWinHttpInvalidServerResponse, 0); // a head beyond libcurl's limits
      return RPC_ERR_HTTP_PROTOCOL;
    }
    return Fail(step, error, exchange.headersComplete ? RPC_ERR_TIMEOUT_RECEIVE : RPC_ERR_TIMEOUT_REQUEST);
  }
  // A challenge left unanswered (no or wrong credentials) or any other answer
  // than 200 is a protocol error; so is a body that came up short.
  if (exchange.status != 200 || !exchange.headersComplete) return RPC_ERR_HTTP_PROTOCOL;
  if (exchange.received != exchange.length) return RPC_ERR_EOF;
  if (exchange.toMemory && !exchange.direct) {
    exchange.buffer = static_cast<BYTE*>(m_pool->Alloc(exchange.length, 8));
    if (!exchange.buffer) return RPC_ERR_NO_MEMORY;
    std::memcpy(exchange.buffer, exchange.inMemory.data(), exchange.length);
  }
  return RPC_OK;
}

void CHttpTransport::Cancel() {
  m_cancelRequested = true;
  std::lock_guard lock(m_wakeMutex);
  if (m_runningIn) curl_multi_wakeup(static_cast<CURLM*>(m_runningIn));
}

int CHttpTransport::RunTransfer() {
  CURL* easy = m_curl->easy;
  CURLM* multi = m_curl->multi;
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  {
    std::lock_guard lock(m_wakeMutex);
    m_runningIn = multi;
  }
  // What curl_easy_perform does, in a multi handle a cancel can wake: the
  // callbacks look at the cancel and the time-outs at each pass.
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      const CURLMsg* message = curl_multi_info_read(multi, &left);
      result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
      break;
    }
    if (m_cancelRequested) { // woken, and no callback came in this pass to see it
      m_cancelled = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(multi, nullptr, 0, m_longestWaitMs, nullptr) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  {
    std::lock_guard lock(m_wakeMutex);
    m_runningIn = nullptr;
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

const char16_t* CHttpTransport::BodyWaitStep(const Exchange& exchange) {
  m_message = CString::Formatted(HttpStep::kQueryAvailable, static_cast<int>(exchange.received),
                                 static_cast<int>(exchange.length));
  return m_message.c_str();
}

bool CHttpTransport::StartBody(Exchange& exchange) {
  if (!exchange.contentLength || exchange.lengthUnusable) {
    exchange.abortStatus = Fail(HttpStep::kQueryHeader, kErrWinHttpHeaderNotFound, RPC_ERR_TIMEOUT_REQUEST);
    return false;
  }
  if (*exchange.contentLength == 0 || *exchange.contentLength > 0xFFFFFFFFull) {
    exchange.abortStatus = RPC_ERR_HTTP_PROTOCOL;
    return false;
  }
  exchange.length = static_cast<DWORD>(*exchange.contentLength);
  exchange.progress->bytesToReceive = exchange.length;
  if (exchange.sink) return true;
  if (exchange.fileName) {
    const std::string path = CString(exchange.fileName).ToUtf8();
    exchange.file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (exchange.file < 0) {
      exchange.abortStatus = Fail(HttpStep::kOpenFile, WinErrorFromErrno(errno), RPC_ERR_TIMEOUT_RECEIVE);
      return false;
    }
    return true;
  }
  // Held in memory: only up to the cap. A small body goes straight into the
  // pool; for a larger one nothing is reserved before the bytes come (the pool
  // gets it once it is complete), so an announced length alone takes no memory.
  if (exchange.length > m_maxReplyBytes) {
    exchange.abortStatus = RPC_ERR_HTTP_PROTOCOL;
    return false;
  }
  exchange.toMemory = true;
  if (exchange.length <= kDirectReplyBytes) {
    exchange.buffer = static_cast<BYTE*>(m_pool->Alloc(exchange.length, 8));
    if (!exchange.buffer) {
      exchange.abortStatus = RPC_ERR_NO_MEMORY;
      return false;
    }
    exchange.direct = true;
  }
  return true;
}

int CHttpTransport::OnConnected(void* context, char*, char*, int, int) {
  CHttpTransport& self = *static_cast<CHttpTransport*>(context);
  Exchange& exchange = *self.m_exchange;
  exchange.connected = true;
  exchange.Touch();
  self.Notify(*exchange.progress, kRpcPhaseConnected);
  self.Notify(*exchange.progress, kRpcPhaseSendBody);
  if (self.m_cancelled) {
    exchange.abortStatus = self.Fail(HttpStep::kSendRequest, kErrWinHttpCancelled, 0);
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

void CHttpTransport::NoteInlineBodySent(Exchange& exchange) {
  if (!exchange.inlineBody || exchange.inlineSent) return;
  exchange.inlineSent = true;
  exchange.progress->bytesSent = exchange.bodyLength;
  Notify(*exchange.progress, kRpcPhaseSent);
}

size_t CHttpTransport::OnRead(char* buffer, size_t size, size_t count, void* context) {
  CHttpTransport& self = *static_cast<CHttpTransport*>(context);
  Exchange& exchange = *self.m_exchange;
  exchange.Touch();
  if (self.m_cancelRequested) self.m_cancelled = true;
  if (self.m_cancelled) {
    exchange.abortStatus = self.Fail(HttpStep::kSendData, kErrWinHttpCancelled, 0);
    return CURL_READFUNC_ABORT;
  }
  size_t room = size * count;
  size_t copied = 0;
  while (room > 0 && exchange.segment) {
    const RpcSegment& segment = *exchange.segment;
    const size_t n = std::min<size_t>(room, segment.length - exchange.segmentOffset);
    if (n > 0) std::memcpy(buffer + copied, segment.bytes + exchange.segmentOffset, n);
    copied += n;
    room -= n;
    exchange.segmentOffset += static_cast<DWORD>(n);
    if (exchange.segmentOffset == segment.length) {
      exchange.segment = segment.next;
      exchange.segmentOffset = 0;
    }
  }
  exchange.progress->bytesSent += static_cast<DWORD>(copied);
  self.Notify(*exchange.progress, kRpcPhaseSent);
  return copied;
}

int CHttpTransport::OnSeek(void* context, long long offset, int origin) {
  // libcurl rewinds the body when it has to send it again (after a proxy challenge).
  Exchange& exchange = *static_cast<CHttpTransport*>(context)->m_exchange;
  if (origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
  const RpcSegment* segment = exchange.chain;
  long long left = offset;
  while (segment && left >= segment->length) {
    left -= segment->length;
    segment = segment->next;
  }
  if (!segment && left > 0) return CURL_SEEKFUNC_FAIL;
  exchange.segment = segment;
  exchange.segmentOffset = static_cast<DWORD>(left);
  exchange.progress->bytesSent = static_cast<DWORD>(offset);
  return CURL_SEEKFUNC_OK;
}

size_t CHttpTransport::OnHeader(char* buffer, size_t size, size_t count, void* context) {
  CHttpTransport& self = *static_cast<CHttpTransport*>(context);
  Exchange& exchange = *self.m_exchange;
  const size_t total = size * count;
  const std::string_view line(buffer, total);
  exchange.Touch();

  if (line.starts_with("HTTP/")) { // a new answer: interim, challenge or final
    self.NoteInlineBodySent(exchange);
    exchange.statusSeen = true;
    exchange.headersComplete = false;
    exchange.contentLength.reset();
    exchange.lengthUnusable = false;
    exchange.status = 0;
    curl_easy_getinfo(self.m_curl->easy, CURLINFO_RESPONSE_CODE, &exchange.status);
    if (exchange.status >= 200) self.KeepHttpStatus(exchange.status, line);
    return total;
  }
  if (line == "\r\n" || line == "\n") {
    if (exchange.status >= 100 && exchange.status < 200) return total;
    exchange.headersComplete = true;
    self.Notify(*exchange.progress, kRpcPhaseResponse);
    if (self.m_cancelRequested) self.m_cancelled = true;
    if (self.m_cancelled) {
      exchange.abortStatus = self.Fail(HttpStep::kReceiveResponse, kErrWinHttpCancelled, 0);
      return 0;
    }
    if (exchange.status == 407) return total; // libcurl answers it when it has credentials
    if (exchange.status != 200) {
      exchange.abortStatus = RPC_ERR_HTTP_PROTOCOL;
      return 0;
    }
    return self.StartBody(exchange) ? total : 0;
  }
  if (StartsWithNoCase(line, "Content-Length:")) {
    const auto value = ParseLength(line.substr(15));
    if (!value || (exchange.contentLength && *exchange.contentLength != *value)) exchange.lengthUnusable = true;
    exchange.contentLength = value;
  }
  return total;
}

size_t CHttpTransport::OnWrite(char* buffer, size_t size, size_t count, void* context) {
  CHttpTransport& self = *static_cast<CHttpTransport*>(context);
  Exchange& exchange = *self.m_exchange;
  const size_t total = size * count;
  exchange.Touch();
  if (exchange.status != 200 || !exchange.headersComplete) return total; // bodies of other answers are dropped
  if (self.m_cancelRequested) self.m_cancelled = true;
  if (self.m_cancelled) {
    exchange.abortStatus = self.Fail(HttpStep::kReceiveData, kErrWinHttpCancelled, 0);
    return 0;
  }
  if (total > exchange.length - exchange.received) { // more than announced
    exchange.abortStatus = RPC_ERR_HTTP_PROTOCOL;
    return 0;
  }
  if (exchange.sink) {
    ULONG written = 0;
    if (exchange.sink->Write(buffer, static_cast<ULONG>(total), &written) != 0 || written != total) {
      exchange.abortStatus = self.Fail(HttpStep::kWriteFile, 0, RPC_ERR_TIMEOUT_RECEIVE);
      return 0;
    }
  } else if (exchange.file >= 0) {
    if (!WriteAll(exchange.file, buffer, total)) {
      exchange.abortStatus = self.Fail(HttpStep::kWriteFile, WinErrorFromErrno(errno), RPC_ERR_TIMEOUT_RECEIVE);
      return 0;
    }
  } else if (exchange.direct) {
    std::memcpy(exchange.buffer + exchange.received, buffer, total);
  } else {
    exchange.inMemory.insert(exchange.inMemory.end(), buffer, buffer + total);
  }
  exchange.received += static_cast<DWORD>(total);
  exchange.progress->bytesReceived += static_cast<DWORD>(total);
  if (exchange.bytesReceivedOut) *exchange.bytesReceivedOut += static_cast<DWORD>(total);
  self.Notify(*exchange.progress, kRpcPhaseReceived);
  return total;
}

int CHttpTransport::OnProgress(void* context, long long, long long dlNow, long long ulTotal, long long ulNow) {
  CHttpTransport& self = *static_cast<CHttpTransport*>(context);
  Exchange& exchange = *self.m_exchange;
  if (self.m_cancelRequested) self.m_cancelled = true;
  if (self.m_cancelled) {
    exchange.abortStatus = self.Fail(HttpStep::kReceiveResponse, kErrWinHttpCancelled, 0);
    return 1;
  }
  if (ulTotal > 0 && ulNow >= ulTotal) self.NoteInlineBodySent(exchange);
  if (ulNow != exchange.lastUl || dlNow != exchange.lastDl) {
    exchange.lastUl = ulNow;
    exchange.lastDl = dlNow;
    exchange.Touch();
  }
  if (!exchange.connected) return 0; // libcurl's connect time-out covers this phase

  // The time-out that applies is the one of the phase the request is in.
  long timeoutMs;
  const char16_t* step;
  int timeoutCode;
  if (!exchange.statusSeen && ulTotal > 0 && ulNow < ulTotal) {
    timeoutMs = self.m_sendTimeoutMs;
    step = HttpStep::kSendData;
    timeoutCode = RPC_ERR_TIMEOUT_SEND;
  } else if (!exchange.headersComplete) {
    timeoutMs = self.m_receiveTimeoutMs;
    step = HttpStep::kReceiveResponse;
    timeoutCode = RPC_ERR_TIMEOUT_REQUEST;
  } else {
    timeoutMs = self.m_receiveTimeoutMs;
    step = nullptr; // waiting for more of the body: named when it strikes
    timeoutCode = RPC_ERR_TIMEOUT_RECEIVE;
  }
  const auto now = Exchange::Clock::now();
  const bool phaseTimedOut = timeoutMs > 0 && now - exchange.lastActivity > std::chrono::milliseconds(timeoutMs);
  // Every byte moved earns the call more time at the lowest rate we accept, so
  // a large request or reply that keeps flowing is never cut off; a trickle is.
  const long long moved = std::max(exchange.lastUl, 0LL) + std::max(exchange.lastDl, 0LL);
  const auto allowed = std::chrono::milliseconds(self.m_overallTimeoutMs) +
                       std::chrono::milliseconds(moved * 1000 / kMinTransferBytesPerSecond);
  const bool callTimedOut = self.m_overallTimeoutMs > 0 && now - exchange.started > allowed;
  if (phaseTimedOut || callTimedOut) {
    exchange.abortStatus = self.Fail(step ? step : self.BodyWaitStep(exchange), kErrWinHttpTimeout, timeoutCode);
    return 1;
  }
  return 0;
}
