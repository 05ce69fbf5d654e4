#include "middleware/rpc/transport/OvClient.h"

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/stream/RpcCharset.h"
#include "middleware/rpc/transport/HttpTransport.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

void SleepFor(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Statistics are 32-bit and wrap rather than overflow.
LONG WrapAdd(LONG a, std::int64_t b) {
  return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

COvClient::COvClient() : COvClient(std::make_unique<CHttpTransport>(), SleepFor) {}

COvClient::COvClient(std::unique_ptr<CRpcTransport> transport, Sleeper sleeper)
    : m_transport(std::move(transport)), m_sleeper(sleeper ? std::move(sleeper) : Sleeper(SleepFor)) {}

COvClient::~COvClient() = default;

CHttpTransport* COvClient::HttpTransport() { return dynamic_cast<CHttpTransport*>(m_transport.get()); }

int COvClient::OpenUtf16(const HttpParams& params) {
  m_lastError = 0;
  m_lastErrorStep = nullptr;
  m_open = false;
  if (!m_pool.Create(kPoolSize)) return RPC_ERR_NO_MEMORY;
  m_pool.KeepBlocksOnReset(kKeptPoolBytes);
  if (const int status = m_transport->Open(&m_pool, params); status != RPC_OK) {
    m_lastError = m_transport->LastSystemError();
    m_lastErrorStep = m_transport->LastStep();
    return status;
  }
  if (const int status = RpcCheckCharset(RPC_CHARSET_UTF16); status != RPC_OK) return status;

  m_streamOptions = RpcStreamOptions{};
  m_streamOptions.charset = RPC_CHARSET_UTF16;
  m_requestHeader = UvoRpcRequestHeader{};
  m_lastServerFigure = m_serverFigureSum = m_lastCallTime = m_totalCallTime = 0;
  m_callCount = m_bytesSent = m_bytesReceived = 0;

  m_retryCount = 0;
  m_retryDelay = 1;
  m_retryOnTimeout = m_retryOnError = false;
  if (params.retryCount > 0) {
    m_retryCount = params.retryCount;
    m_retryDelay = params.retryDelay > 1 ? params.retryDelay : 1;
    m_retryOnTimeout = params.retryOnTimeout != 0;
    m_retryOnError = params.retryOnError != 0;
  }

  m_open = true;
  m_sequence = 1;
  m_version = nullptr;
  m_procedureName = nullptr;
  m_procedureNumber = 0;
  m_currentStream = nullptr;
  m_progressCallback = params.progressCallback;
  m_callbackContext = params.callbackContext;
  return RPC_OK;
}

int COvClient::BeginCall(const char* version, const char* procedureName, WORD procedureNumber, CRpcStream& stream) {
  m_lastError = 0;
  m_lastErrorStep = nullptr;
  if (!m_open) return RPC_ERR_NOT_INITIALIZED;
  m_callStart = std::chrono::steady_clock::now();
  m_pool.Reset(); // results of the previous call end here

  m_requestHeader = UvoRpcRequestHeader{};
  m_requestHeader.sequence = m_sequence;
  m_sequence = WrapAdd(m_sequence, 1);
  m_requestHeader.charset = static_cast<BYTE>(m_streamOptions.charset);
  m_requestHeader.type = zav::rpc::kMessageTypeCall;
  m_requestHeader.checksum = 0;
  m_requestHeader.procedure = procedureNumber;
  // Up to 32 characters; a shorter text keeps its terminator, a longer one is cut without.
  if (version) {
    const std::size_t length = ::strnlen(version, sizeof m_requestHeader.version);
    std::memcpy(m_requestHeader.version, version, length); // the rest stays zero
  }

  m_version = version;
  m_procedureName = procedureName;
  m_procedureNumber = procedureNumber;
  m_currentStream = &stream;
  return stream.Reset();
}

bool COvClient::ShouldRetry(int status) const {
  switch (status) {
    case RPC_ERR_CONNECT:
    case RPC_ERR_EOF:
    case RPC_ERR_REFUSED: return true;
    case RPC_ERR_TIMEOUT_CONNECT: return m_retryOnTimeout;
    default: return m_retryOnError;
  }
}

int COvClient::PostOnce(RpcProgress& progress, const RpcSegment* chain, DWORD total, BYTE** reply,
                        DWORD* replyLength) {
  const int status = m_transport->Post(progress, chain, total, reply, replyLength);
  m_lastError = m_transport->LastSystemError();
  m_lastErrorStep = m_transport->LastStep();
  return status;
}

int COvClient::SendReceive() {
  if (!m_currentStream) return RPC_ERR_NOT_INITIALIZED;
  CRpcStream& stream = *m_currentStream;

  RpcSegment* chain = nullptr;
  DWORD total = 0;
  if (const int status = stream.ScrambleMessage(&chain, &total); status != RPC_OK) return status;
  if (const int status = RpcStoreChecksum(chain); status != RPC_OK) return status;

  RpcProgress progress;
  const void* version = nullptr;
  const void* name = nullptr;
  if (const int status = RpcConvertString(&m_pool, RPC_CHARSET_ISO8859_1, RPC_CHARSET_UTF16, m_version, &version);
      status != RPC_OK)
    return status;
  if (const int status = RpcConvertString(&m_pool, RPC_CHARSET_ISO8859_1, RPC_CHARSET_UTF16, m_procedureName, &name);
      status != RPC_OK)
    return status;
  progress.version = static_cast<const char16_t*>(version);
  progress.procedureName = static_cast<const char16_t*>(name);
  progress.procedureNumber = m_procedureNumber;
  progress.attempts = m_retryCount + 1;
  progress.observer = m_progressCallback;
  progress.context = m_callbackContext;

  // The same sealed bytes go out on every attempt.
  BYTE* reply = nullptr;
  DWORD replyLength = 0;
  LONG attempt = 1;
  int status = PostOnce(progress, chain, total, &reply, &replyLength);
  while (status != RPC_OK) {
    if (attempt >= m_retryCount + 1 || !ShouldRetry(status)) return status;
    m_sleeper(static_cast<DWORD>(m_retryDelay) * 1000u);
    ++attempt;
    status = PostOnce(progress, chain, total, &reply, &replyLength);
  }

  m_bytesSent = WrapAdd(m_bytesSent, total);
  m_bytesReceived = WrapAdd(m_bytesReceived, replyLength);
  m_version = nullptr;
  m_procedureNumber = 0;

  if (const int attach = stream.AttachReply(reply, replyLength); attach != RPC_OK) return attach;
  if (const int header = stream.ReadReplyHeader(m_replyHeader); header != RPC_OK) return header;
  m_callCount = WrapAdd(m_callCount, 1);
  m_serverFigureSum = WrapAdd(m_serverFigureSum, m_replyHeader.serverFigure);
  m_lastServerFigure = m_replyHeader.serverFigure;
  return RPC_OK;
}

int COvClient::EndCall() {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_callStart).count();
  m_lastCallTime = static_cast<LONG>(std::min<long long>(elapsed, 0x7FFFFFFF));
  m_totalCallTime = WrapAdd(m_totalCallTime, m_lastCallTime);
  return RPC_OK;
}

int ParseBinding(const char16_t* binding, char16_t* host, std::size_t hostCapacity, LONG* port) {
  constexpr std::size_t kPrefixLength = 7;
  constexpr std::size_t kMaxHost = kBindingHostCapacity - 1;
  if (host && hostCapacity > 0) host[0] = u'\0';
  if (port) *port = 0;
  if (!binding || !*binding || !host || !port) return RPC_ERR_ILLEGAL_VALUE;

  const std::u16string_view text(binding);
  if (text.find(u':') != kPrefixLength) return RPC_ERR_ILLEGAL_VALUE;
  const std::size_t bracket = text.find(u'[', kPrefixLength + 1);
  if (bracket == std::u16string_view::npos) return RPC_ERR_ILLEGAL_VALUE;
  const std::u16string_view name = text.substr(kPrefixLength + 1, bracket - kPrefixLength - 1);
  if (name.empty() || name.size() > kMaxHost || name.size() + 1 > hostCapacity) return RPC_ERR_ILLEGAL_VALUE;

  long value = 0;
  for (std::size_t i = bracket + 1; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 65535) return RPC_ERR_ILLEGAL_VALUE;
  }
  if (value < 1) return RPC_ERR_ILLEGAL_VALUE;

  std::copy(name.begin(), name.end(), host);
  host[name.size()] = u'\0';
  *port = static_cast<LONG>(value);
  return RPC_OK;
}
