#pragma once
// CHttpTransport: the HTTP(S) carriage of the middleware's server traffic.
// One instance talks to one server through one libcurl easy handle (so the
// connection is kept between requests). It posts RPC requests, fetches plain
// downloads, applies the configured proxy (a list rotates on failures, "DIRECT"
// meaning none), answers proxy challenges, enforces the time-outs of the
// parameter block by the phase in which they strike, and turns every failure
// into an RPC status while keeping a Windows-style error number and the name
// of the failed step for the caller's message.
//
// Peer and host verification of HTTPS are always on; a CA file can be given.
// Used by one thread at a time; Cancel may come from any thread.
#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/transport/HttpParams.h"
#include "middleware/rpc/transport/RpcProgress.h"
#include "middleware/rpc/transport/RpcTransport.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>

class CMemPool;
class CHttpBodySink;

// Names of the steps a failure is reported with.
namespace HttpStep {
inline constexpr const char16_t* kOpenLibrary = u"Open HTTP library";
inline constexpr const char16_t* kCreateConnection = u"Create HTTP connection";
inline constexpr const char16_t* kSetTimeouts = u"Set timeouts";
inline constexpr const char16_t* kOpenRequest = u"Open HTTP request";
inline constexpr const char16_t* kSetProxy = u"Set Option Proxy HTTP request";
inline constexpr const char16_t* kSetProxyAutologon = u"Set Option Proxy Autologon HTTP request";
inline constexpr const char16_t* kSendRequest = u"Send HTTP request";
inline constexpr const char16_t* kSendData = u"Send RPC data via HTTP";
inline constexpr const char16_t* kReceiveResponse = u"Receive HTTP response";
inline constexpr const char16_t* kQueryStatus = u"Query HTTP status";
inline constexpr const char16_t* kQueryHeader = u"Query HTTP header";
inline constexpr const char16_t* kOpenFile = u"open file failed for receiving data";
inline constexpr const char16_t* kQueryAvailable = u"Query length of available data (Recv %d of %d)";
inline constexpr const char16_t* kReceiveData = u"Receive RPC response via HTTP";
inline constexpr const char16_t* kWriteFile = u"Receive RPC write to file failed";
} // namespace HttpStep

class CHttpTransport : public CRpcTransport {
 public:
  static constexpr int kTextLimit = 199; // the transport's texts are cut to this many characters
  static constexpr size_t kStatusTextLimit = 80; // of the server's HTTP status text
  static constexpr int kDefaultConnectTimeout = 10;
  static constexpr int kDefaultSendTimeout = 30;
  static constexpr int kDefaultReceiveTimeout = 300;
  static constexpr DWORD kDefaultMaxReplyBytes = 256u * 1024u * 1024u;
  static constexpr long long kMinTransferBytesPerSecond = 1024;
  // Bodies up to this size are sent together with the request head.
  static constexpr DWORD kInlineBodyBytes = 60u * 1024u;
  // Reply bodies up to this size get their room in the pool as soon as their
  // length is known; larger ones only once all their bytes have come.
  static constexpr DWORD kDirectReplyBytes = 64u * 1024u;

  CHttpTransport();
  ~CHttpTransport() override;
  CHttpTransport(const CHttpTransport&) = delete;
  CHttpTransport& operator=(const CHttpTransport&) = delete;

  // 0, or 18 for a null pool or missing/unusable host or path. The libcurl
  // handle is made at the first request, which answers with the mapped status
  // when that fails.
  int Open(CMemPool* pool, const HttpParams& params) override;
  // Sends the chain as the body of a POST; *body points into the pool.
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override;
  // A GET whose body goes to the sink, else to the file, else into the pool.
  int DoGet(BYTE** body, DWORD* bodyLength, DWORD* bytesReceived, const char16_t* fileName, CHttpBodySink* sink);
  int Close();

  // Stand-in for the logged-on user's credentials: sent only to a configured
  // proxy that asks for them, never to the server or a proxy from the environment.
  void SetProxyCredentials(const CString& user, const CString& password);
  // Certificates to trust in addition to (or instead of) the system's store.
  void SetCaFile(const CString& path) { m_caFile = path.ToUtf8(); }
  // Ends the running request with 39 at once, waking its wait for the
  // network (any thread).
  void Cancel();
  // The longest wait for the network before the time-outs are looked at again.
  void SetLongestWait(std::chrono::milliseconds wait) { m_longestWaitMs = static_cast<int>(wait.count()); }

  DWORD LastSystemError() const override { return m_lastError; }
  const char16_t* LastStep() const override { return m_lastStep; }
  int LastCurlCode() const { return m_lastCurlCode; }
  long LastHttpStatus() const override { return m_lastHttpStatus; }
  CString LastHttpStatusText() const override;
  bool IsOpen() const { return m_open; }
  bool IsSecure() const { return m_secure; }
  int Port() const { return m_port; }
  const CString& Path() const { return m_path; }
  long ConnectTimeoutMs() const { return m_connectTimeoutMs; }
  long SendTimeoutMs() const { return m_sendTimeoutMs; }
  long ReceiveTimeoutMs() const { return m_receiveTimeoutMs; }
  // The most one call may take in all before its bytes earn it more: each
  // phase at its own time-out, the receive time-out once for the answer's head
  // and once for its body; 0 when a phase has no time-out. Each byte sent or
  // received adds the time it takes at kMinTransferBytesPerSecond, so servers
  // that trickle bytes are bounded while slow large transfers go through.
  long OverallTimeoutMs() const { return m_overallTimeoutMs; }
  DWORD MaxReplyBytes() const { return m_maxReplyBytes; }
  // The proxy list entry in use and the rotation state (for diagnostics and tests).
  const CString& CurrentProxyEntry() const { return m_currentEntry; }
  int ProxyIndex() const { return m_proxyIndex; }
  int ListRounds() const { return m_listRounds; }

 private:
  struct Exchange;
  struct CurlHandle;

  int Request(const char* verb, RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
              DWORD* bodyLength, DWORD* bytesReceived, const char16_t* fileName, CHttpBodySink* sink);
  int Perform(Exchange& exchange);
  // Runs the prepared transfer to its end in the handle's multi handle: libcurl's code.
  int RunTransfer();
  int PrepareCurl();
  bool WorkOutOpening(const HttpParams& params);
  int ApplyProxy();
  bool ApplyCaFile();
  bool IsProxyList() const;
  int Fail(const char16_t* step, DWORD systemError, int timeoutCode);
  void Notify(RpcProgress& progress, LONG phase);
  bool IsSendFailure(int curlCode, const Exchange& exchange) const;
  void NoteInlineBodySent(Exchange& exchange);
  // The step of a failure while waiting for more of the body: the message
  // field with the bytes received so far and the announced length.
  const char16_t* BodyWaitStep(const Exchange& exchange);

  // curl callbacks
  static size_t OnRead(char* buffer, size_t size, size_t count, void* context);
  static int OnSeek(void* context, long long offset, int origin);
  static size_t OnHeader(char* buffer, size_t size, size_t count, void* context);
  static size_t OnWrite(char* buffer, size_t size, size_t count, void* context);
  static int OnProgress(void* context, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
  static int OnConnected(void* context, char* primaryIp, char* localIp, int primaryPort, int localPort);
  bool StartBody(Exchange& exchange);
  void KeepHttpStatus(long status, std::string_view statusLine);

  DWORD m_lastError = 0;
  const char16_t* m_lastStep = nullptr;
  int m_lastCurlCode = 0;
  // Kept from the last final answer's status line; read by error reports on other threads.
  std::atomic<long> m_lastHttpStatus{0};
  mutable std::mutex m_statusTextMutex;
  std::string m_lastHttpStatusText;
  bool m_open = false;
  CMemPool* m_pool = nullptr;
  std::unique_ptr<CurlHandle> m_curl;
  Exchange* m_exchange = nullptr; // the running request, for libcurl's callbacks
  std::string m_inlineBody; // the current small body, kept for libcurl until the request ends
  bool m_secure = false;
  bool m_cancelled = false;
  std::atomic<bool> m_cancelRequested{false};
  std::mutex m_wakeMutex;
  void* m_runningIn = nullptr; // the multi handle of the running transfer, for Cancel to wake
  int m_longestWaitMs = 1000;
  int m_port = 0;
  CString m_path;
  CString m_message;
  CString m_host;
  std::string m_server;  // scheme, host and port: the idle pool's key
  std::string m_url;
  CString m_proxy;
  bool m_useProxy = true;
  bool m_useWpad = false;
  bool m_namedProxy = false;
  int m_proxyIndex = -1;
  int m_listRounds = -1;
  CString m_currentEntry;
  CString m_savedList;
  long m_connectTimeoutMs = 0;
  long m_sendTimeoutMs = 0;
  long m_receiveTimeoutMs = 0;
  long m_overallTimeoutMs = 0;
  DWORD m_maxReplyBytes = kDefaultMaxReplyBytes;
  std::string m_proxyUser;
  std::string m_proxyPassword;
  unsigned m_credentialsVersion = 0;
  std::string m_caFile;

  // The parameters of the latest opening that succeeded: an opening with the
  // same ones (each sign-in opens its clients anew) keeps what was worked out
  // from them. A path token is drawn afresh at every opening.
  struct Opening {
    std::u16string host, path, proxy;
    INT port = 0, https = 0, useProxy = 0, useWpad = 0;
    INT connectTimeout = 0, sendTimeout = 0, receiveTimeout = 0;
    DWORD maxReplyBytes = 0;
    static Opening Of(const HttpParams& params);
    bool Matches(const HttpParams& params) const;
  };
  std::optional<Opening> m_opened;
};
