#pragma once
// COvClient: the base of the generated RPC clients. It owns the pool of the
// current call, the transport to the server, the sequence counter and the
// headers of the call, the retry rules and the call statistics. A generated
// proxy drives one call as BeginCall, encode, SendReceive, decode, EndCall;
// results point into the pool and stay valid until the next BeginCall.
// Used by one thread at a time.
#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/transport/HttpParams.h"
#include "middleware/rpc/transport/RpcProgress.h"
#include "middleware/rpc/transport/RpcTransport.h"
#include "platform/WinTypes.h"
#include "utility/MemPool.h"

#include <chrono>
#include <cstddef>
#include <atomic>
#include <functional>
#include <memory>

class CHttpTransport;

class COvClient {
 public:
  using Sleeper = std::function<void(DWORD milliseconds)>;
  static constexpr std::uint32_t kPoolSize = 100000;
  // What the pool keeps from call to call beyond its first block: a call's
  // request, reply and decoded records up to a reply of some 10,000 hits, which
  // then take no block of the heap. The memory stays in the process's heap
  // either way (CMemPool::PrepareProcessHeap).
  static constexpr std::uint32_t kKeptPoolBytes = 32u << 20;

  COvClient();
  // A client over another carriage and with another way of pausing between
  // attempts (tests).
  COvClient(std::unique_ptr<CRpcTransport> transport, Sleeper sleeper);
  virtual ~COvClient();
  COvClient(const COvClient&) = delete;
  COvClient& operator=(const COvClient&) = delete;

  int OpenUtf16(const HttpParams& params);
  int BeginCall(const char* version, const char* procedureName, WORD procedureNumber, CRpcStream& stream);
  // Seals the message, posts it with the retry rules and reads the reply header.
  int SendReceive();
  int EndCall();

  CMemPool& Pool() { return m_pool; }
  const RpcStreamOptions& StreamOptions() const { return m_streamOptions; }
  CRpcTransport& Transport() { return *m_transport; }
  // The HTTP transport for its own settings (proxy credentials, CA file);
  // null when the client runs over another carriage.
  CHttpTransport* HttpTransport();

  bool IsOpen() const { return m_open; }
  DWORD LastSystemError() const { return m_lastError; }
  const char16_t* LastErrorStep() const { return m_lastErrorStep; }
  // The HTTP status code and text of the last answer; an open keeps them, so
  // they still tell what the server said after a failed reopen.
  long LastHttpStatus() const { return m_transport->LastHttpStatus(); }
  CString LastHttpStatusText() const { return m_transport->LastHttpStatusText(); }
  LONG LastServerFigure() const { return m_lastServerFigure; }
  LONG ServerFigureSum() const { return m_serverFigureSum; }
  LONG LastCallTime() const { return m_lastCallTime; }
  LONG TotalCallTime() const { return m_totalCallTime; }
  LONG CallCount() const { return m_callCount; }
  LONG BytesSent() const { return m_bytesSent; }
  LONG BytesReceived() const { return m_bytesReceived; }
  LONG Sequence() const { return m_sequence; }
  LONG RetryCount() const { return m_retryCount; }
  LONG RetryDelay() const { return m_retryDelay; }
  const UvoRpcRequestHeader& RequestHeader() const { return m_requestHeader; }
  UvoRpcRequestHeader& RequestHeader() { return m_requestHeader; }
  const UvoRpcReplyHeader& ReplyHeader() const { return m_replyHeader; }

 private:
  int PostOnce(RpcProgress& progress, const RpcSegment* chain, DWORD total, BYTE** reply, DWORD* replyLength);
  bool ShouldRetry(int status) const;

  LONG m_lastServerFigure = 0;
  LONG m_serverFigureSum = 0;
  LONG m_lastCallTime = 0;
  LONG m_totalCallTime = 0;
  LONG m_callCount = 0;
  LONG m_bytesSent = 0;
  LONG m_bytesReceived = 0;
  // Read by error lines on other threads while a call may run.
  std::atomic<DWORD> m_lastError{0};
  std::atomic<const char16_t*> m_lastErrorStep{nullptr};
  bool m_open = false;
  CMemPool m_pool;
  std::unique_ptr<CRpcTransport> m_transport;
  Sleeper m_sleeper;
  RpcStreamOptions m_streamOptions;
  CRpcStream* m_currentStream = nullptr;
  LONG m_retryCount = 0;
  LONG m_retryDelay = 1;
  bool m_retryOnTimeout = false;
  bool m_retryOnError = false;
  LONG m_sequence = 0;
  UvoRpcRequestHeader m_requestHeader{};
  UvoRpcReplyHeader m_replyHeader{};
  std::chrono::steady_clock::time_point m_callStart{};
  const char* m_version = nullptr;
  const char* m_procedureName = nullptr;
  DWORD m_procedureNumber = 0;
  RpcProgressCallback m_progressCallback = nullptr;
  DWORD m_callbackContext = 0;
};

// Reads a binding text "prefix:host[port]" (a seven-character prefix, as the
// format "uvo_rpc:%s[%d]" writes it). 0 with the host in the buffer (room for
// hostCapacity characters with the terminator) and the port; 18 otherwise,
// the buffer then holding an empty text.
inline constexpr std::size_t kBindingHostCapacity = 79;
int ParseBinding(const char16_t* binding, char16_t* host, std::size_t hostCapacity, LONG* port);
